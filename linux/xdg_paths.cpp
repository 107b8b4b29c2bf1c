// The XDG base directories of durevo-qt's files.
#include "linux/xdg_paths.h"

#include <cstdlib>

std::string SettingsPath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config != nullptr && config[0] == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : "") + "/.config";
    }
    return folder + "/durevo/durevo.ini";
}
