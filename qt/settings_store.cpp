// The settings file through the shared settings rules and the INI engine.
#include "qt/settings_store.h"

#include <sys/stat.h>

#include <cerrno>

#include "settings/ini_store.h"
#include "settings/settings_rules.h"

namespace {
// Linux paths are longer than the Windows program's 143 bytes, and a path cut
// short would name another file: the dictionary keys are read whole, up to
// the longest path the system takes.
constexpr std::size_t kLinuxPathSize = 4096;

std::string ReadText(const SettingsStore& store, const char* section, const char* key)
{
    std::string text(kLinuxPathSize, '\0');
    store.readText(store.context, section, key, text.data(), text.size());
    text.resize(text.find('\0'));
    return text;
}

// Makes each missing folder of path's directory, for the user alone.
void MakeParentFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}
}  // namespace

StoredSettings ReadSettings(const std::string& path, int screenWidth, int screenHeight)
{
    const SettingsStore store = IniSettingsStore(path.c_str());
    StoredSettings settings;
    const PlacementSettings placement = ReadPlacement(&store, screenWidth, screenHeight);
    settings.placement = {placement.x, placement.y, placement.width, placement.height, true};
    settings.options = ReadOptions(&store);
    settings.dictPath = ReadText(store, "Dictionary", "FileName");
    settings.dictTitle = ReadText(store, "Dictionary", "Title");
    settings.pasteKey = ParsePasteKey(ReadText(store, "Option", "PasteKey"));
    return settings;
}

void WriteSettings(const std::string& path, const std::optional<Placement>& placement, const StoredSettings& settings)
{
    MakeParentFolders(path);
    const SettingsStore store = IniSettingsStore(path.c_str());
    if (placement) {
        if (placement->hasPosition) {
            WritePlacement(&store, {placement->left, placement->top, placement->width, placement->height});
        } else {
            // Where the window stands is not known here: the position keys keep
            // what another session wrote.
            char number[8];
            FormatSettingNumber(placement->width, number);
            store.writeText(store.context, "Position", "Width", number);
            FormatSettingNumber(placement->height, number);
            store.writeText(store.context, "Position", "Height", number);
        }
    }
    WriteDictionary(&store, settings.dictPath.c_str(), settings.dictTitle.c_str());
    WriteOptions(&store, settings.options);
}
