// What every front end keeps in DUREVO.INI and how it reads it: the keys and
// their defaults, the 16 bits a number is held in, and AutoReply read only
// while ReplaceClip is on. The front end supplies the low-level reading and
// writing (a SettingsStore): the profile functions on Windows, the INI engine
// of settings/ini_file.h (settings/ini_store.h) elsewhere. No platform here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clip/options.h"

// The settings file's name, without a directory: where it lives is the
// front end's business.
inline constexpr char kSettingsFileName[] = "DUREVO.INI";

// The buffers of the dictionary keys, each with its NUL: a path of at most 143
// bytes and a file title of at most 15 are read.
inline constexpr std::size_t kDictPathSize = 144;
inline constexpr std::size_t kDictTitleSize = 16;

// The low-level reading and writing, by section and key.
struct SettingsStore {
    void* context;
    // The number under key as a profile reader gives it (see ini_file.h), or
    // defaultValue when it is absent.
    std::uint32_t (*readInt)(void* context, const char* section, const char* key, int defaultValue);
    // The text under key (empty when absent), cut to size - 1 bytes, with its NUL.
    void (*readText)(void* context, const char* section, const char* key, char* buffer, std::size_t size);
    // The outcome of a write is not looked at.
    void (*writeText)(void* context, const char* section, const char* key, const char* text);
};

// The main window's outer position and size.
struct PlacementSettings {
    int x, y, width, height;
};

// A number as the program holds it: the low 16 bits, signed.
std::int16_t SettingNumber(std::uint32_t read);
// A number as it is written: the 16-bit value in decimal ("%d"), with its NUL.
void FormatSettingNumber(int value, char (&text)[8]);
// The default of a size key: half the screen's measure, halved as a signed
// 16-bit number (toward zero).
int HalfScreen(int screenMeasure);

// Placement: Left and Top default to 0, Width and Height to half the screen.
PlacementSettings ReadPlacement(const SettingsStore* store, int screenWidth, int screenHeight);
// Writes the four Position keys. A window that ends minimized writes none of
// them (its rectangle is its icon's): the front end then does not call this.
void WritePlacement(const SettingsStore* store, const PlacementSettings& placement);

// AutoActive defaults to 1, ReplaceClip to 0. Pasting the result back only
// makes sense once it is in the clipboard, so AutoReply is read only while
// ReplaceClip is on, and starts off otherwise, whatever its key says.
Options ReadOptions(const SettingsStore* store);
void WriteOptions(const SettingsStore* store, const Options& options);

// The dictionary keys into buffers of kDictPathSize and kDictTitleSize bytes;
// empty when absent. A path cut at 143 bytes or a title cut at 15 is cut byte
// by byte, like any text the profile functions give.
void ReadDictionary(const SettingsStore* store, char* path, char* title);
// Nothing while path is empty (no dictionary chosen, or the chooser
// cancelled): the file keeps the dictionary it named. Else FileName and
// Title, an empty title too.
void WriteDictionary(const SettingsStore* store, const char* path, const char* title);
