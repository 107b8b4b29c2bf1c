// The Qt program's PasteKey setting: the key press that asks for a paste.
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
        {"", PasteKey::kCtrlV},
        {"Ctrl+V", PasteKey::kCtrlV},
        {"Shift+Insert", PasteKey::kShiftInsert},
        {" shift+insert\t", PasteKey::kShiftInsert},
        {"CTRL+SHIFT+V", PasteKey::kCtrlShiftV},
        {"Ctrl+Shift+V", PasteKey::kCtrlShiftV},
        {"Alt+V", PasteKey::kCtrlV},
        {"Shift + Insert", PasteKey::kCtrlV},
    };
    for (const Case& c : cases) EXPECT_EQ(ParsePasteKey(c.text), c.key) << '"' << c.text << '"';
}
}  // namespace
