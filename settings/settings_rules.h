// What every front end keeps in DUREVO.INI and how it reads it: the keys and
// their defaults, the 16 bits a number is held in, AutoReply read only while
// ReplaceClip is on, and the desktop programs' own keys (further dictionaries,
// pause, the tray, start at login) with the shortcut's text. The front end
// supplies the low-level reading and writing (a SettingsStore): the profile
// functions on Windows, the INI engine of settings/ini_file.h
// (settings/ini_store.h) elsewhere. No platform here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// --- The desktop programs' own keys ---
//
// Read and written only by the Win32 build and durevo-qt; the simulated
// desktop keeps to the keys above. Each has a default that leaves the
// program as it always was, and each is written only when its value differs
// from the one read at start, so a file stays as it was until the user
// changes something.

// Further dictionaries, read after the one FileName names, in order:
// [Dictionary] FileName2, FileName3, ... up to FileName<kMaxDictFiles>. The
// list ends at the first key that is absent or empty.
inline constexpr int kMaxDictFiles = 16;

// The key of the list's entry n (from 1): "FileName", "FileName2", ...
std::string DictFileKey(int n);

// The paths after the first, each read whole up to pathSize - 1 bytes.
std::vector<std::string> ReadMoreDictionaries(const SettingsStore* store, std::size_t pathSize);

// Writes FileName2 onward for the paths after the first (the first
// kMaxDictFiles - 1 that are not empty), then empties the keys of the paths
// read at start (asRead) that the list no longer has, so that it ends where
// it should. Nothing is written while more is what was read.
void WriteMoreDictionaries(const SettingsStore* store, const std::vector<std::string>& more,
                           const std::vector<std::string>& asRead);

// The default pause shortcut: rarely taken by desktops or programs, and
// the same key on every layout Durevo's users type on.
inline constexpr char kDefaultPauseKey[] = "Ctrl+Alt+P";

struct DesktopSettings {
    bool paused = false;                      // [Option] Paused: 0 runs, any other value pauses
    std::string pauseKey = kDefaultPauseKey;  // [Option] PauseKey; see ParseShortcut
    bool keepInTray = false;                  // [Option] KeepInTray: closing the window keeps Durevo in the tray
    bool startAtLogin = false;                // [Option] StartAtLogin
    bool operator==(const DesktopSettings&) const = default;
};

// An absent or empty PauseKey gives the default.
DesktopSettings ReadDesktopSettings(const SettingsStore* store);
// Writes each key whose value differs from asRead (a switch as 0 or 1).
void WriteDesktopSettings(const SettingsStore* store, const DesktopSettings& settings, const DesktopSettings& asRead);

// --- Shortcuts ---

enum ShortcutModifier : std::uint8_t {
    kShortcutCtrl = 1,
    kShortcutAlt = 2,
    kShortcutShift = 4,
    kShortcutSuper = 8,  // the Windows key, Super or Meta on Linux desktops
};

// A key with its modifiers. key is the key's name as FormatShortcut writes
// it: "A" to "Z", "0" to "9", "F1" to "F24", or one of "Space", "Insert",
// "Delete", "Home", "End", "PageUp", "PageDown", "Up", "Down", "Left",
// "Right", "Pause", "ScrollLock". Each program maps the name to its
// platform's key (a virtual-key code, an X keysym, a portal trigger).
struct Shortcut {
    std::uint8_t modifiers = 0;
    std::string key;
    bool operator==(const Shortcut&) const = default;
};

enum class ShortcutParse : std::uint8_t {
    kShortcut,  // a shortcut to register
    kNone,      // "none": the user wants no shortcut
    kInvalid,   // not a shortcut: the program says so and registers none
};

// Reads a shortcut as people write one: names joined by '+', in any order
// and any case, blanks around each ignored ("ctrl + alt + p"); "Control",
// "Win", "Meta" and "Super" name modifiers too.
// A key alone, or with Shift alone, would take a key away from typing:
// only F1 to F24, Pause and ScrollLock may stand without Ctrl, Alt or Super.
// Each modifier at most once, and exactly one key.
ShortcutParse ParseShortcut(std::string_view text, Shortcut* shortcut);

// The shortcut's text: the modifiers in the order Ctrl, Alt, Shift, Super,
// then the key ("Ctrl+Alt+P"). ParseShortcut reads it back.
std::string FormatShortcut(const Shortcut& shortcut);
