// The PasteKey setting, the key each kind of window pastes with, and the
// sender that sends nothing.
#include "qt/paste_key.h"

#include <array>
#include <cctype>
#include <string>

namespace {
std::string Folded(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::string folded;
    for (std::size_t i = begin; i < end; ++i) {
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    return folded;
}

// Terminal emulators whose key for pasting the clipboard is Ctrl+Shift+V,
// by either half of WM_CLASS, folded to lower case. Several name themselves
// by a reverse domain name or a server process.
constexpr std::array kCtrlShiftVTerminals = {
    "gnome-terminal",
    "gnome-terminal-server",
    "konsole",
    "xfce4-terminal",
    "alacritty",
    "kitty",
    "foot",
    "footclient",
    "terminator",
    "tilix",
    "terminix",
    "st",
    "st-256color",
    "stterm",
    "stterm-256color",
    "wezterm",
    "org.wezfurlong.wezterm",
    "lxterminal",
    "mate-terminal",
    "qterminal",
    "sakura",
    "terminology",
    "guake",
    "tilda",
    "yakuake",
    "roxterm",
    "termite",
    "cool-retro-term",
    "deepin-terminal",
    "kgx",
    "org.gnome.console",
    "ptyxis",
    "org.gnome.ptyxis",
    "com.raggesilver.blackbox",
    "blackbox",
    "ghostty",
    "com.mitchellh.ghostty",
    "contour",
    "rio",
    "hyper",
    "tabby",
    "lxqt-terminal",
    "elementary-terminal",
    "io.elementary.terminal",
};
constexpr std::array kCtrlAltVTerminals = {"urxvt", "rxvt-unicode", "urxvtc", "urxvtd"};
constexpr std::array kNoKeyTerminals = {"xterm", "uxterm", "lxterm"};

template <typename List>
bool Names(const List& names, const std::string& name)
{
    if (name.empty()) return false;
    for (const char* known : names) {
        if (name == known) return true;
    }
    return false;
}

class NoPasteSender : public PasteSender {
public:
    bool Available() const override { return false; }
    void Send(PasteKey, std::function<void(const PasteSent&)> done) override { done(PasteSent{}); }
};
}  // namespace

std::unique_ptr<PasteSender> MakeNoPasteSender() { return std::make_unique<NoPasteSender>(); }

PasteKey ParsePasteKey(std::string_view text)
{
    const std::string folded = Folded(text);
    if (folded == "ctrl+v") return PasteKey::kCtrlV;
    if (folded == "shift+insert") return PasteKey::kShiftInsert;
    if (folded == "ctrl+shift+v") return PasteKey::kCtrlShiftV;
    if (folded == "ctrl+alt+v") return PasteKey::kCtrlAltV;
    return PasteKey::kFollowWindow;
}

PasteKey PasteKeyForClass(std::string_view instance, std::string_view windowClass)
{
    const std::string names[] = {Folded(instance), Folded(windowClass)};
    for (const std::string& name : names) {
        if (Names(kNoKeyTerminals, name)) return PasteKey::kNone;
        if (Names(kCtrlAltVTerminals, name)) return PasteKey::kCtrlAltV;
        if (Names(kCtrlShiftVTerminals, name)) return PasteKey::kCtrlShiftV;
    }
    return PasteKey::kCtrlV;
}

const char* PasteKeyName(PasteKey key)
{
    switch (key) {
        case PasteKey::kCtrlV:
            return "Ctrl+V";
        case PasteKey::kShiftInsert:
            return "Shift+Insert";
        case PasteKey::kCtrlShiftV:
            return "Ctrl+Shift+V";
        case PasteKey::kCtrlAltV:
            return "Ctrl+Alt+V";
        case PasteKey::kFollowWindow:
            return "the window's key";
        case PasteKey::kNone:
            break;
    }
    return "no key";
}
