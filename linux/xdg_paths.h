// Where durevo-qt keeps its files on a Linux desktop.
#pragma once

#include <string>

// $XDG_CONFIG_HOME/durevo/durevo.ini, or ~/.config/durevo/durevo.ini when
// XDG_CONFIG_HOME is unset, empty or not an absolute path.
std::string SettingsPath();
// $XDG_CONFIG_HOME/autostart/durevo-qt.desktop (the same fallback): the
// entry that starts the program at login.
std::string AutostartPath();
