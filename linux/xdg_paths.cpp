// The XDG base directories of durevo-qt's files.
#include "linux/xdg_paths.h"

#include <cstdlib>

namespace {
std::string ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // The null check must come first; an empty value then fails the slash test, since its first
    // character is the terminating NUL.
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        // A std::string cannot be built from a null pointer, so an unset HOME counts as empty and
        // gives "/.config".
        folder = std::string(home != nullptr ? home : "") + "/.config";
    }
    return folder;
}
}  // namespace

std::string SettingsPath() { return ConfigFolder() + "/durevo/durevo.ini"; }

std::string AutostartPath() { return ConfigFolder() + "/autostart/durevo-qt.desktop"; }
