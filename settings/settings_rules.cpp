// The settings' keys, defaults and reading rules over a front end's store.
#include "settings/settings_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace {
// The store's answer and its own default pass through the same narrowing, so a file value of 65537
// reads as 1 and even a default comes back within 16 bits.
int ReadNumber(const SettingsStore* store, const char* section, const char* key, int defaultValue)
{
    return SettingNumber(store->readInt(store->context, section, key, defaultValue));
}

// An option held as 65535 is written as "-1"; ReadOptions reads that as -1 and casts it back to
// 65535, so the round trip loses nothing.
void WriteNumber(const SettingsStore* store, const char* section, const char* key, int value)
{
    char text[8];
    FormatSettingNumber(value, text);
    store->writeText(store->context, section, key, text);
}
}  // namespace

// Only the low half counts: 65535 gives -1, and 65536 gives 0, which turns an option off although
// the file's number is not zero.
std::int16_t SettingNumber(std::uint32_t read) { return static_cast<std::int16_t>(read); }

// The array reference fixes the buffer's size at compile time. The longest text, "-32768", takes 7
// of the 8 bytes with its NUL.
void FormatSettingNumber(int value, char (&text)[8])
{
    // A minus sign, five digits and the NUL always fit.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
}

// The cast comes before the division: 1920 gives 960, but 40000 first becomes -25536 and gives
// -12768.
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
    // While ReplaceClip is 0 the store is not asked at all. If the options are then written
    // unchanged, WriteOptions puts 0 over whatever AutoReply the file had.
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

std::string DictFileKey(int n)
{
    std::string key = "FileName";
    // Entry 1 carries no number, so it is the same key that ReadDictionary and WriteDictionary
    // use.
    if (n != 1) key += std::to_string(n);
    return key;
}

std::vector<std::string> ReadMoreDictionaries(const SettingsStore* store, std::size_t pathSize)
{
    std::vector<std::string> more;
    // One buffer serves every key. It must have room for the NUL, because the search below finds
    // the path's end by it.
    std::string path(pathSize, '\0');
    for (int n = 2; n <= kMaxDictFiles; ++n) {
        store->readText(store->context, "Dictionary", DictFileKey(n).c_str(), path.data(), path.size());
        // The first NUL ends this path; bytes left behind it by a longer earlier path are ignored.
        const std::size_t length = path.find('\0');
        // A gap hides what follows: with FileName2 and FileName4 but no FileName3, only FileName2
        // is returned.
        if (length == 0) break;
        more.emplace_back(path, 0, length);
    }
    return more;
}

void WriteMoreDictionaries(const SettingsStore* store, const std::vector<std::string>& more,
                           const std::vector<std::string>& asRead)
{
    if (more == asRead) return;
    // An empty path would end the list there and lose the ones after it.
    std::vector<const std::string*> kept;
    // The pointers refer into more, which stays unchanged here. Skipping empty entries closes
    // gaps: "A", "", "B" become FileName2=A and FileName3=B.
    for (const std::string& path : more) {
        if (!path.empty() && kept.size() < static_cast<std::size_t>(kMaxDictFiles - 1)) kept.push_back(&path);
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
        store->writeText(store->context, "Dictionary", DictFileKey(static_cast<int>(i) + 2).c_str(), kept[i]->c_str());
    // The store has no call to remove a key, so an empty text ends the list. With three paths read
    // and one kept, i runs over 1 and 2 and empties FileName3 and FileName4; a list that did not
    // shrink skips this loop.
    for (std::size_t i = kept.size(); i < asRead.size(); ++i)
        store->writeText(store->context, "Dictionary", DictFileKey(static_cast<int>(i) + 2).c_str(), "");
}

DesktopSettings ReadDesktopSettings(const SettingsStore* store)
{
    DesktopSettings settings;
    settings.paused = ReadNumber(store, "Option", "Paused", 0) != 0;
    settings.keepInTray = ReadNumber(store, "Option", "KeepInTray", 0) != 0;
    settings.startAtLogin = ReadNumber(store, "Option", "StartAtLogin", 0) != 0;
    char key[64];
    // Text beyond 63 bytes is cut. It is kept as written, without being parsed, so an invalid
    // shortcut survives until ParseShortcut sees it.
    store->readText(store->context, "Option", "PauseKey", key, sizeof key);
    if (key[0] != '\0') settings.pauseKey = key;
    return settings;
}

void WriteDesktopSettings(const SettingsStore* store, const DesktopSettings& settings, const DesktopSettings& asRead)
{
    // Values are compared as switches, not as file text: a Paused of 5 was read as true and stays
    // 5 in the file while the switch stays on.
    const auto writeSwitch = [&](const char* key, bool value, bool read) {
        if (value != read) WriteNumber(store, "Option", key, value ? 1 : 0);
    };
    writeSwitch("Paused", settings.paused, asRead.paused);
    if (settings.pauseKey != asRead.pauseKey)
        store->writeText(store->context, "Option", "PauseKey", settings.pauseKey.c_str());
    writeSwitch("KeepInTray", settings.keepInTray, asRead.keepInTray);
    writeSwitch("StartAtLogin", settings.startAtLogin, asRead.startAtLogin);
}

namespace {
struct NamedModifier {
    const char* name;
    std::uint8_t modifier;
};
// Several names share one bit, so ParseShortcut treats "Win+Super+A" as a repeated modifier and
// rejects it.
constexpr NamedModifier kModifiers[] = {
    {"Ctrl", kShortcutCtrl},   {"Control", kShortcutCtrl}, {"Alt", kShortcutAlt},    {"Shift", kShortcutShift},
    {"Super", kShortcutSuper}, {"Win", kShortcutSuper},    {"Meta", kShortcutSuper},
};
// The spelling here is the one KeyName returns, whatever case was typed: "pageup" gives "PageUp".
constexpr const char* kNamedKeys[] = {"Space", "Insert", "Delete", "Home",  "End",   "PageUp",    "PageDown",
                                      "Up",    "Down",   "Left",   "Right", "Pause", "ScrollLock"};

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: std::tolower is undefined for a negative char other than EOF, which a
        // byte above 127 can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Returns a view into the caller's characters, not a copy. Text of blanks alone comes back empty.
std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The key's own name, or the empty string when name is none; *standsAlone
// tells a key that may go without Ctrl, Alt or Super.
std::string KeyName(std::string_view name, bool* standsAlone)
{
    *standsAlone = false;
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    // A lone "F" was already taken as a letter above. No named key starts with F, so a failure in
    // this branch can end the search at once.
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f')) {
        int number = 0;
        for (const char c : name.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return "";
            number = number * 10 + (c - '0');
        }
        // The leading zero is tested on the text because the number hides it: "F01" would count as
        // 1.
        if (name[1] == '0' || number < 1 || number > 24) return "";
        *standsAlone = true;
        // Appended, not "F" + ...: GCC 12 warns of an overlap that cannot happen.
        std::string key = "F";
        key += std::to_string(number);
        return key;
    }
    for (const char* key : kNamedKeys) {
        if (SameLetters(name, key)) {
            *standsAlone = SameLetters(name, "Pause") || SameLetters(name, "ScrollLock");
            return key;
        }
    }
    return "";
}
}  // namespace

ShortcutParse ParseShortcut(std::string_view text, Shortcut* shortcut)
{
    // Tested on the whole text before splitting, so "Ctrl+none" is invalid rather than no
    // shortcut. The output is assigned only on success; kNone and kInvalid leave it untouched.
    if (SameLetters(Trimmed(text), "none")) return ShortcutParse::kNone;
    Shortcut parsed;
    bool standsAlone = false;
    while (true) {
        const std::size_t plus = text.find('+');
        const std::string_view name = Trimmed(text.substr(0, plus));
        // Catches empty text, a doubled plus as in "Ctrl++P", and a trailing one as in "Ctrl+".
        if (name.empty()) return ShortcutParse::kInvalid;
        std::uint8_t modifier = 0;
        for (const NamedModifier& m : kModifiers) {
            if (SameLetters(name, m.name)) modifier = m.modifier;
        }
        if (modifier != 0) {
            if ((parsed.modifiers & modifier) != 0) return ShortcutParse::kInvalid;
            parsed.modifiers = static_cast<std::uint8_t>(parsed.modifiers | modifier);
        } else {
            if (!parsed.key.empty()) return ShortcutParse::kInvalid;
            parsed.key = KeyName(name, &standsAlone);
            if (parsed.key.empty()) return ShortcutParse::kInvalid;
        }
        // The last name has no plus after it. Going on would wrap plus + 1 to 0, read the same
        // name again and reject it as a repeat.
        if (plus == std::string_view::npos) break;
        text.remove_prefix(plus + 1);
    }
    if (parsed.key.empty()) return ShortcutParse::kInvalid;
    // Shift does not count here: "Shift+A" is refused, while "Shift+F5" passes because KeyName
    // marked F5 as standing alone.
    if (!standsAlone && (parsed.modifiers & (kShortcutCtrl | kShortcutAlt | kShortcutSuper)) == 0)
        return ShortcutParse::kInvalid;
    *shortcut = parsed;
    return ShortcutParse::kShortcut;
}

std::string FormatShortcut(const Shortcut& shortcut)
{
    std::string text;
    // The order is fixed here, not by how the shortcut was typed: "shift+ctrl+a", once parsed,
    // comes out as "Ctrl+Shift+A".
    for (const auto& [modifier, name] : {std::pair{kShortcutCtrl, "Ctrl"}, std::pair{kShortcutAlt, "Alt"},
                                         std::pair{kShortcutShift, "Shift"}, std::pair{kShortcutSuper, "Super"}}) {
        if ((shortcut.modifiers & modifier) != 0) text += std::string(name) + "+";
    }
    return text + shortcut.key;
}
