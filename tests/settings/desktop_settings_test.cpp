// The desktop programs' own keys over an INI file by its path: further
// dictionaries, pause, the tray, start at login, and the shortcut's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/ini_store.h"
#include "settings/settings_rules.h"
#include "tests/settings/temp_folder.h"

namespace {
using Paths = std::vector<std::string>;
using DesktopKeys = TempFolder;

// The file holds none of the keys that are read, so the result must equal a value-initialised
// DesktopSettings. The defaults in the struct and the fallbacks of the reader therefore have to be
// changed together.
TEST_F(DesktopKeys, DefaultsLeaveTheProgramAsItWas)
{
    Put("d.ini", "[Option]\nAutoActive=1\n");
    const std::string path = dir + "/d.ini";
    const SettingsStore store = IniSettingsStore(path.c_str());
    const DesktopSettings read = ReadDesktopSettings(&store);
    EXPECT_EQ(read, DesktopSettings{});
    EXPECT_FALSE(read.paused || read.keepInTray || read.startAtLogin);
    EXPECT_EQ(read.pauseKey, "Ctrl+Alt+P");
    EXPECT_EQ(ReadMoreDictionaries(&store, 4096), Paths{});

    // Written unchanged, the file keeps every byte.
    WriteDesktopSettings(&store, read, read);
    // The last argument is the list as it was read before. Empty against empty is no change, so no
    // [Dictionary] section is added.
    WriteMoreDictionaries(&store, {}, {});
    EXPECT_EQ(Shown(Get("d.ini")), Shown("[Option]\nAutoActive=1\n"));
}

TEST_F(DesktopKeys, ValuesReadAsEveryNumberAndTextDoes)
{
    Put("d.ini",
        "[Option]\nPaused=5\nKeepInTray=65536\nStartAtLogin=-1\nPauseKey=  ctrl+shift+F5  \n"
        "[Dictionary]\nFileName=/a.dic\nFileName2=/b.dic\nfilename3=/c.dic\nFileName5=/after-a-gap.dic\n");
    const std::string path = dir + "/d.ini";
    const SettingsStore store = IniSettingsStore(path.c_str());
    const DesktopSettings read = ReadDesktopSettings(&store);
    EXPECT_TRUE(read.paused) << "any value but 0 is on";
    EXPECT_FALSE(read.keepInTray) << "65536 keeps its low 16 bits: 0";
    // The low 16 bits of -1 are 0xFFFF, which is not 0, so a negative value counts as on.
    EXPECT_TRUE(read.startAtLogin);
    EXPECT_EQ(read.pauseKey, "ctrl+shift+F5") << "kept as written, blanks around it dropped";
    // The list begins at FileName2, leaving /a.dic out. The lower-case filename3 is still found,
    // and FileName5 is never reached because the missing FileName4 ends the list.
    EXPECT_EQ(ReadMoreDictionaries(&store, 4096), (Paths{"/b.dic", "/c.dic"})) << "the list ends at FileName4";
    // The size counts the terminating null, so 4 leaves room for three characters: "/b.dic"
    // becomes "/b.".
    EXPECT_EQ(ReadMoreDictionaries(&store, 4), (Paths{"/b.", "/c."})) << "cut to the buffer";
}

TEST_F(DesktopKeys, OnlyWhatChangedIsWrittenAndAShorterListEndsWhereItShould)
{
    Put("d.ini", "; mine\n[Dictionary]\nFileName=/a.dic\nFileName2=/b.dic\nFileName3=/c.dic\nFileName4=/d.dic\n");
    const std::string path = dir + "/d.ini";
    const SettingsStore store = IniSettingsStore(path.c_str());
    const DesktopSettings read = ReadDesktopSettings(&store);
    const Paths readList = ReadMoreDictionaries(&store, 4096);
    ASSERT_EQ(readList.size(), 3u);

    DesktopSettings now = read;
    now.keepInTray = true;
    now.pauseKey = "Ctrl+Alt+F9";
    WriteDesktopSettings(&store, now, read);
    // One path replaces three: FileName2 takes /x.dic, while FileName3 and FileName4 are emptied
    // because the old list reached that far. The old list must match the file, or leftover keys
    // would come back as dictionaries.
    WriteMoreDictionaries(&store, {"/x.dic"}, readList);
    // Compared byte for byte, so the comment line, FileName and the order of the new keys count
    // too. Paused and StartAtLogin are absent because they did not change.
    EXPECT_EQ(Shown(Get("d.ini")), Shown("; mine\n[Dictionary]\nFileName=/a.dic\nFileName2=/x.dic\nFileName3=\n"
                                         "FileName4=\n\n[Option]\nPauseKey=Ctrl+Alt+F9\nKeepInTray=1\n"));
    EXPECT_EQ(ReadMoreDictionaries(&store, 4096), Paths{"/x.dic"});
    DesktopSettings again = ReadDesktopSettings(&store);
    EXPECT_EQ(again, now);

    // Switched off again: written as 0, not left out.
    again.keepInTray = false;
    // The state to compare with is now, the one last written. Against read, where keepInTray was
    // already false, there would be no difference and KeepInTray=1 would stay in the file.
    WriteDesktopSettings(&store, again, now);
    EXPECT_FALSE(ReadDesktopSettings(&store).keepInTray);

    // A list longer than the keys keeps its first kMaxDictFiles - 1 after
    // FileName; an empty path is skipped so that it cannot end the list early.
    Paths many;
    for (int i = 0; i < kMaxDictFiles + 3; ++i) many.push_back("/m" + std::to_string(i));
    WriteMoreDictionaries(&store, many, {"/x.dic"});
    // With 16 as the limit, many holds 19 paths, /m0 to /m18. FileName2 to FileName16 have room
    // for 15, so /m0 to /m14 come back.
    EXPECT_EQ(ReadMoreDictionaries(&store, 4096), Paths(many.begin(), many.begin() + kMaxDictFiles - 1));
    // The path moves up to FileName2 although it stands second in the list, and the key after it
    // must read as empty to end the list there.
    WriteMoreDictionaries(&store, {"", "/y.dic", ""}, many);
    EXPECT_EQ(ReadMoreDictionaries(&store, 4096), Paths{"/y.dic"});
    // Numbers count from 1 and the first key carries none, so the further dictionaries start at
    // number 2.
    EXPECT_EQ(DictFileKey(1), "FileName");
    EXPECT_EQ(DictFileKey(kMaxDictFiles), "FileName16");
}

TEST(Shortcuts, HowTheirTextReads)
{
    struct Case {
        const char* text;
        ShortcutParse parse;
        const char* formatted;  // the shortcut written back, for kShortcut
    };
    // Accepted texts come back in one spelling: " alt + control + p " loses its blanks, control
    // becomes Ctrl, and the modifiers are put in a fixed order. Win and Meta both become Super.
    // Function keys run from F1 to F24 without a leading zero, so F05 is refused.
    const Case cases[] = {
        {"Ctrl+Alt+P", ShortcutParse::kShortcut, "Ctrl+Alt+P"},
        {" alt + control + p ", ShortcutParse::kShortcut, "Ctrl+Alt+P"},
        {"Shift+Win+7", ShortcutParse::kShortcut, "Shift+Super+7"},
        {"Meta+space", ShortcutParse::kShortcut, "Super+Space"},
        {"Ctrl+Shift+PageDown", ShortcutParse::kShortcut, "Ctrl+Shift+PageDown"},
        {"F12", ShortcutParse::kShortcut, "F12"},
        {"Shift+f24", ShortcutParse::kShortcut, "Shift+F24"},
        {"Pause", ShortcutParse::kShortcut, "Pause"},
        {"none", ShortcutParse::kNone, nullptr},
        {" None ", ShortcutParse::kNone, nullptr},
        // A key that typing needs, alone or with Shift alone.
        {"P", ShortcutParse::kInvalid, nullptr},
        {"Shift+P", ShortcutParse::kInvalid, nullptr},
        {"Space", ShortcutParse::kInvalid, nullptr},
        // Not one key with its modifiers.
        {"", ShortcutParse::kInvalid, nullptr},
        {"Ctrl+Alt", ShortcutParse::kInvalid, nullptr},
        {"Ctrl+P+Q", ShortcutParse::kInvalid, nullptr},
        {"Ctrl+Ctrl+P", ShortcutParse::kInvalid, nullptr},
        {"Ctrl+Control+P", ShortcutParse::kInvalid, nullptr},
        {"Ctrl++P", ShortcutParse::kInvalid, nullptr},
        {"Ctrl+Alt+P+", ShortcutParse::kInvalid, nullptr},
        {"Ctrl+Alt+Esc", ShortcutParse::kInvalid, nullptr},
        {"Ctrl+F0", ShortcutParse::kInvalid, nullptr},
        {"Ctrl+F25", ShortcutParse::kInvalid, nullptr},
        {"Ctrl+F05", ShortcutParse::kInvalid, nullptr},
        {"Ctrl+\xE3\x81\x82", ShortcutParse::kInvalid, nullptr},
        {"Ctrl-Alt-P", ShortcutParse::kInvalid, nullptr},
    };
    for (const Case& c : cases) {
        // Set anew for each case to a value no case parses to, so that a parse writing to its
        // result without finding a shortcut shows up below.
        Shortcut shortcut{kShortcutAlt, "unchanged"};
        EXPECT_EQ(ParseShortcut(c.text, &shortcut), c.parse) << '"' << c.text << '"';
        if (c.formatted) {
            EXPECT_EQ(FormatShortcut(shortcut), c.formatted) << c.text;
            Shortcut again;
            // The written form must parse back to the same shortcut, or a saved setting would
            // change its meaning when read again.
            EXPECT_EQ(ParseShortcut(FormatShortcut(shortcut), &again), ShortcutParse::kShortcut) << c.text;
            EXPECT_EQ(again, shortcut) << c.text;
        } else {
            EXPECT_EQ(shortcut, (Shortcut{kShortcutAlt, "unchanged"})) << c.text << ": left as it was";
        }
    }
    Shortcut fallback;
    // The built-in default has to be a valid shortcut itself; the fields below mean nothing if it
    // does not parse.
    ASSERT_EQ(ParseShortcut(kDefaultPauseKey, &fallback), ShortcutParse::kShortcut);
    EXPECT_EQ(fallback.modifiers, kShortcutCtrl | kShortcutAlt);
    EXPECT_EQ(fallback.key, "P");
}
}  // namespace
