// The settings' keys, defaults and reading rules over a front end's store.
#include "settings/settings_rules.h"

#include <cstdio>

namespace {
int ReadNumber(const SettingsStore* store, const char* section, const char* key, int defaultValue)
{
    return SettingNumber(store->readInt(store->context, section, key, defaultValue));
}

void WriteNumber(const SettingsStore* store, const char* section, const char* key, int value)
{
    char text[8];
    FormatSettingNumber(value, text);
    store->writeText(store->context, section, key, text);
}
}  // namespace

std::int16_t SettingNumber(std::uint32_t read) { return static_cast<std::int16_t>(read); }

void FormatSettingNumber(int value, char (&text)[8])
{
    // A minus sign, five digits and the NUL always fit.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
}

int HalfScreen(int screenMeasure) { return static_cast<std::int16_t>(screenMeasure) / 2; }

PlacementSettings ReadPlacement(const SettingsStore* store, int screenWidth, int screenHeight)
{
    PlacementSettings placement;
    placement.x = ReadNumber(store, "Position", "Left", 0);
    placement.y = ReadNumber(store, "Position", "Top", 0);
    placement.width = ReadNumber(store, "Position", "Width", HalfScreen(screenWidth));
    placement.height = ReadNumber(store, "Position", "Height", HalfScreen(screenHeight));
    return placement;
}

void WritePlacement(const SettingsStore* store, const PlacementSettings& placement)
{
    WriteNumber(store, "Position", "Left", placement.x);
    WriteNumber(store, "Position", "Top", placement.y);
    WriteNumber(store, "Position", "Width", placement.width);
    WriteNumber(store, "Position", "Height", placement.height);
}

Options ReadOptions(const SettingsStore* store)
{
    Options options;
    options.autoActive = static_cast<std::uint16_t>(ReadNumber(store, "Option", "AutoActive", 1));
    options.replaceClip = static_cast<std::uint16_t>(ReadNumber(store, "Option", "ReplaceClip", 0));
    options.autoReply =
        options.replaceClip ? static_cast<std::uint16_t>(ReadNumber(store, "Option", "AutoReply", 0)) : 0;
    return options;
}

void WriteOptions(const SettingsStore* store, const Options& options)
{
    WriteNumber(store, "Option", "AutoActive", options.autoActive);
    WriteNumber(store, "Option", "ReplaceClip", options.replaceClip);
    WriteNumber(store, "Option", "AutoReply", options.autoReply);
}

void ReadDictionary(const SettingsStore* store, char* path, char* title)
{
    store->readText(store->context, "Dictionary", "FileName", path, kDictPathSize);
    store->readText(store->context, "Dictionary", "Title", title, kDictTitleSize);
}

void WriteDictionary(const SettingsStore* store, const char* path, const char* title)
{
    if (path[0] == '\0') return;
    store->writeText(store->context, "Dictionary", "FileName", path);
    store->writeText(store->context, "Dictionary", "Title", title);
}
