// The Qt program's paste key: the PasteKey setting, and the key each kind of
// window pastes the clipboard with when the setting names none.
#include "qt/paste_key.h"

#include <gtest/gtest.h>

namespace {
TEST(PasteKeySetting, NamesAndTheDefault)
{
    struct Case {
        const char* text;
        PasteKey key;
    };
    const Case cases[] = {
        {"", PasteKey::kFollowWindow},
        {"Ctrl+V", PasteKey::kCtrlV},
        {"ctrl+v", PasteKey::kCtrlV},
        {"Shift+Insert", PasteKey::kShiftInsert},
        {" shift+insert\t", PasteKey::kShiftInsert},
        {"CTRL+SHIFT+V", PasteKey::kCtrlShiftV},
        {"Ctrl+Shift+V", PasteKey::kCtrlShiftV},
        {"Ctrl+Alt+V", PasteKey::kCtrlAltV},
        {"Alt+V", PasteKey::kFollowWindow},
        {"Shift + Insert", PasteKey::kFollowWindow},
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePasteKey(c.text), c.key) << '"' << c.text << '"';
}

TEST(PasteKeyForClass, TerminalsEditorsAndXterm)
{
    struct Case {
        const char* instance;
        const char* windowClass;
        PasteKey key;
    };
    // WM_CLASS as the programs set it.
    const Case cases[] = {
        {"gnome-terminal-server", "Gnome-terminal", PasteKey::kCtrlShiftV},
        {"konsole", "konsole", PasteKey::kCtrlShiftV},
        {"xfce4-terminal", "Xfce4-terminal", PasteKey::kCtrlShiftV},
        {"Alacritty", "Alacritty", PasteKey::kCtrlShiftV},
        {"kitty", "kitty", PasteKey::kCtrlShiftV},
        {"foot", "foot", PasteKey::kCtrlShiftV},
        {"terminator", "Terminator", PasteKey::kCtrlShiftV},
        {"tilix", "Tilix", PasteKey::kCtrlShiftV},
        {"st-256color", "st-256color", PasteKey::kCtrlShiftV},
        {"org.wezfurlong.wezterm", "org.wezfurlong.wezterm", PasteKey::kCtrlShiftV},
        {"lxterminal", "Lxterminal", PasteKey::kCtrlShiftV},
        {"mate-terminal", "Mate-terminal", PasteKey::kCtrlShiftV},
        // One half is enough: a terminal started under another name keeps
        // its class.
        {"myterm", "Gnome-terminal", PasteKey::kCtrlShiftV},
        {"kitty", "", PasteKey::kCtrlShiftV},
        // rxvt-unicode pastes the clipboard with Ctrl+Alt+V; xterm with no key.
        {"urxvt", "URxvt", PasteKey::kCtrlAltV},
        {"xterm", "XTerm", PasteKey::kNone},
        {"uxterm", "UXTerm", PasteKey::kNone},
        // Editors and everything else, and a window without a class.
        {"gedit", "Gedit", PasteKey::kCtrlV},
        {"mousepad", "Mousepad", PasteKey::kCtrlV},
        {"test_peer", "test_peer", PasteKey::kCtrlV},
        {"", "", PasteKey::kCtrlV},
        // Names are whole: a program whose name only contains a terminal's.
        {"stellarium", "Stellarium", PasteKey::kCtrlV},
        {"kitty-notes", "Kitty-notes", PasteKey::kCtrlV},
        {"xterm-tools", "", PasteKey::kCtrlV},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasteKeyForClass(c.instance, c.windowClass), c.key) << c.instance << "/" << c.windowClass;
}
}  // namespace
