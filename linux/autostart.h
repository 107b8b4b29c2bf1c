// The login entry in the desktop's autostart folder
// ($XDG_CONFIG_HOME/autostart): a desktop entry that starts durevo-qt in the
// tray.
#pragma once

#include <string>

// Writes the entry at path, starting program (its absolute path) with
// --minimized, or removes it. Returns the problem, "PATH: REASON", or the
// empty string; removing an entry that is not there is no problem.
std::string SetAutostart(const std::string& path, const std::string& program, bool on);
