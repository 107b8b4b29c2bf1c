// The pause key as the desktop portal is asked for it: the shortcuts'
// modifier names and XKB's keysym names, from the settings' own.
#include <gtest/gtest.h>

#include "linux/global_shortcut_portal.h"

TEST(PortalTrigger, NamesTheKeyAsThePortalReadsIt)
{
    const struct {
        const char* settings;
        const char* trigger;
    } cases[] = {
        {"Ctrl+Alt+P", "CTRL+ALT+p"},  // a letter is its unshifted keysym
        {"Super+Pause", "LOGO+Pause"},
        {"shift+ctrl+F9", "CTRL+SHIFT+F9"},  // the modifiers in one order
        {"Alt+Space", "ALT+space"},
        {"Ctrl+PageUp", "CTRL+Page_Up"},
        {"Ctrl+PageDown", "CTRL+Page_Down"},
        {"Super+ScrollLock", "LOGO+Scroll_Lock"},
        {"Ctrl+Alt+7", "CTRL+ALT+7"},
        {"Ctrl+Alt+Shift+Super+Delete", "CTRL+ALT+SHIFT+LOGO+Delete"},
        {"Ctrl+Home", "CTRL+Home"},
        {"Alt+Left", "ALT+Left"},
        {"F24", "F24"},
    };
    for (const auto& c : cases) {
        Shortcut keys;
        ASSERT_EQ(ParseShortcut(c.settings, &keys), ShortcutParse::kShortcut) << c.settings;
        EXPECT_EQ(PortalTrigger(keys), c.trigger) << c.settings;
    }
}
