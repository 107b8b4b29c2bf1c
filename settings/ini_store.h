// The settings' store over an INI file at a host path, for a front end that
// has no profile functions of its own.
#pragma once

#include "settings/settings_rules.h"

// A store that reads and writes the INI file at path (settings/ini_file.h).
// The path is not copied: it must outlive the store.
SettingsStore IniSettingsStore(const char* path);
