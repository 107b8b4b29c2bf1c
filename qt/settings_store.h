// The program's settings file, wherever the platform keeps it (on Linux
// $XDG_CONFIG_HOME/durevo/durevo.ini, linux/xdg_paths.h): the sections, keys
// and reading rules of the Windows program's DUREVO.INI (docs/settings.md),
// the desktop programs' keys (further dictionaries, pause, the pause key,
// the tray, start at login), and one key of this program's own, PasteKey.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clip/options.h"
#include "qt/paste_key.h"
#include "settings/settings_rules.h"

struct Placement {
    int left = 0, top = 0, width = 0, height = 0;  // outer edges, as the keys hold them
    // A window that does not know where it is (on Wayland): its Left and Top
    // are then neither used nor written.
    bool hasPosition = true;
};

struct StoredSettings {
    Placement placement;
    Options options;
    std::string dictPath;  // empty: no dictionary remembered
    std::string dictTitle;
    PasteKey pasteKey = PasteKey::kFollowWindow;
    // The dictionaries after the first (dictPath), in the order they are read.
    std::vector<std::string> moreDictPaths;
    // Pause, the pause key, the tray and the login entry.
    DesktopSettings desktop;
    // As the file held them at start: a key is written only when its value
    // changed since.
    std::vector<std::string> moreDictPathsRead;
    DesktopSettings desktopRead;
};

// Reads the file at path; screenWidth and screenHeight give the default size.
// A file that is there but cannot be read gives the defaults, and *problem
// says why: "PATH: REASON" (the system's reason). A missing file
// is no problem: *problem is then empty.
StoredSettings ReadSettings(const std::string& path, int screenWidth, int screenHeight, std::string* problem);

// Writes the keys as the Windows program does when its window is destroyed:
// the placement unless it is absent (a minimized window), the dictionary keys
// only while a dictionary is named, then the three options. Other keys and
// bytes of the file stay. The folder is made when missing. Returns the
// problem, "PATH: REASON", at the first key that could not be
// written (the file is then as it was before that key), or the empty string.
std::string WriteSettings(const std::string& path, const std::optional<Placement>& placement,
                          const StoredSettings& settings);

// Makes each missing folder of path's directory, for the user alone: the
// settings file's, and those of the other files the program writes for its
// user (the login entry). A folder that cannot be made is left to the
// file's own write to report.
void MakeParentFolders(const std::string& path);
