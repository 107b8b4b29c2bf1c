// The settings file read at start and written at the end: defaults, the
// options kept as the file has them, the cuts of the dictionary keys and what
// the end of a run leaves in the file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/ini_store.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "tests/settings/profile_fixture.h"
#include "tests/shell/fake_window.h"

namespace {

// Runs the settings code on real INI files in a temporary folder, while the shared fake record
// supplies the screen size and the window's rectangle. A typical test puts a DUREVO.INI in place,
// reads it into the option and dictionary globals, writes them back and compares the whole file.
// SetUp first fills those globals with junk and resets the fake, so a value that a read fails to
// set is noticed. The last two tests need none of this: one formats numbers directly, the other
// passes a SettingsStore and gets its results in structs and buffers.
class Settings : public ProfileFolder {
protected:
    void SetUp() override
    {
        ProfileFolder::SetUp();
        fake = FakeWindow();
        // None of the tests expects this value, so an option that was not read cannot pass for a
        // default.
        AutoActive = ReplaceClip = AutoReply = 0x7777;
        // Fills the buffers to their last byte and leaves no terminator, so a test must read or
        // assign both before it uses them as strings.
        std::memset(DictPath, 'p', sizeof DictPath);
        std::memset(DictTitle, 't', sizeof DictTitle);
    }

    // The end of a run: the writing steps in their order.
    void WriteAll()
    {
        // Sections that the file lacks are added at its end, so in a new file this order puts
        // [Position] first and [Option] last.
        WritePlacementSettings(FakeHwnd());
        WriteDictionarySettings();
        WriteOptionSettings();
    }

    // The text has already gone through Shown, so the expected text has to go through it as well.
    std::string Ini() { return Shown(Get("DUREVO.INI")); }
};

TEST_F(Settings, NoFileGivesTheDefaultsAndAFirstRunWritesPositionAndOptions)
{
    // Starts from -1, which is none of the defaults, so an untouched variable is noticed.
    int x = -1, y = -1, width = -1, height = -1;
    ReadPlacementSettings(&x, &y, &width, &height);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);

    ReadOptionSettings();
    ReadDictionarySettings();
    EXPECT_EQ(AutoActive, 1);
    EXPECT_EQ(ReplaceClip, 0);
    EXPECT_EQ(AutoReply, 0);
    EXPECT_EQ(Shown(DictPath), Shown(""));
    EXPECT_EQ(Shown(DictTitle), Shown(""));
    EXPECT_FALSE(Exists("DUREVO.INI")) << "reading must not create the file";

    fake.rect = {0, 0, 320, 240};
    WriteAll();
    // A file made from nothing gets CR LF line ends and a blank line between sections.
    // [Dictionary] is absent because the path was read as empty.
    EXPECT_EQ(Ini(), Shown("[Position]\r\nLeft=0\r\nTop=0\r\nWidth=320\r\nHeight=240\r\n\r\n"
                           "[Option]\r\nAutoActive=1\r\nReplaceClip=0\r\nAutoReply=0\r\n"));
}

TEST_F(Settings, HalfTheScreenIsASigned16BitHalving)
{
    struct {
        int width, height;
        int wantWidth, wantHeight;
    } cases[] = {
        {640, 480, 320, 240},
        {641, 481, 320, 240},            // toward zero
        {65535, -3, 0, -1},              // 65535 is -1 in 16 bits; -3 / 2 is -1
        {98304, 32768, -16384, -16384},  // 0x18000 and 0x8000 are -32768 in 16 bits
    };
    for (const auto& c : cases) {
        fake.screenWidth = c.width;
        fake.screenHeight = c.height;
        int x, y, width, height;
        // No file was put in place, so the size falls back to half of the fake screen.
        ReadPlacementSettings(&x, &y, &width, &height);
        EXPECT_EQ(width, c.wantWidth) << c.width;
        EXPECT_EQ(height, c.wantHeight) << c.height;
    }
}

TEST_F(Settings, PlacementIsReadAsItStands)
{
    // The window would lie outside the 640 by 480 screen, yet nothing is clamped: only the cut to
    // 16 bits changes a value, turning 70000 into 4464.
    Put("DUREVO.INI", "[Position]\nLeft=-20\nTop=5000\nWidth=1\nHeight=70000\n");
    int x, y, width, height;
    ReadPlacementSettings(&x, &y, &width, &height);
    EXPECT_EQ(x, -20);
    EXPECT_EQ(y, 5000);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 70000 - 65536) << "the program holds placement in 16 bits";
}

// The three numbers are the globals expected after reading. They are unsigned 16-bit, so -1 in the
// file is 0xFFFF here and is written back as -1.
struct OptionCase {
    const char* name;
    const char* file;
    WORD autoActive, replaceClip, autoReply;
    const char* written;  // the [Option] section after the run
};

TEST_F(Settings, OptionsKeepTheirValuesAndAutoReplyNeedsReplaceClip)
{
    // In the written text a key that was in the file keeps its place, and the missing ones follow
    // in the order AutoActive, ReplaceClip, AutoReply.
    const OptionCase cases[] = {
        {.name = "5 stays 5",
         .file = "[Option]\nAutoActive=5\n",
         .autoActive = 5,
         .replaceClip = 0,
         .autoReply = 0,
         .written = "[Option]\nAutoActive=5\nReplaceClip=0\nAutoReply=0\n"},
        {.name = "AutoReply without ReplaceClip is off",
         .file = "[Option]\nReplaceClip=0\nAutoReply=1\n",
         .autoActive = 1,
         .replaceClip = 0,
         .autoReply = 0,
         .written = "[Option]\nReplaceClip=0\nAutoReply=0\nAutoActive=1\n"},
        {.name = "AutoReply with ReplaceClip is read",
         .file = "[Option]\nReplaceClip=2\nAutoReply=-1\n",
         .autoActive = 1,
         .replaceClip = 2,
         .autoReply = 0xFFFF,
         .written = "[Option]\nReplaceClip=2\nAutoReply=-1\nAutoActive=1\n"},
        {.name = "ReplaceClip missing turns AutoReply off",
         .file = "[Option]\nAutoReply=1\n",
         .autoActive = 1,
         .replaceClip = 0,
         .autoReply = 0,
         .written = "[Option]\nAutoReply=0\nAutoActive=1\nReplaceClip=0\n"},
        {.name = "0 is off",
         .file = "[Option]\nAutoActive=0\n",
         .autoActive = 0,
         .replaceClip = 0,
         .autoReply = 0,
         .written = "[Option]\nAutoActive=0\nReplaceClip=0\nAutoReply=0\n"},
        {.name = "the low 16 bits count",
         .file = "[Option]\nAutoActive=65536\nReplaceClip=65537\n",
         .autoActive = 0,
         .replaceClip = 1,
         .autoReply = 0,
         .written = "[Option]\nAutoActive=0\nReplaceClip=1\nAutoReply=0\n"},
    };
    for (const OptionCase& c : cases) {
        Put("DUREVO.INI", c.file);
        // The globals still hold the previous case's values, so the read has to set all three,
        // including those whose keys are missing.
        ReadOptionSettings();
        EXPECT_EQ(AutoActive, c.autoActive) << c.name;
        EXPECT_EQ(ReplaceClip, c.replaceClip) << c.name;
        EXPECT_EQ(AutoReply, c.autoReply) << c.name;
        // All three are written whatever was read, so an AutoReply=1 that was ignored because
        // ReplaceClip is off becomes 0 in the file.
        WriteOptionSettings();
        EXPECT_EQ(Ini(), Shown(c.written)) << c.name;
    }
}

TEST_F(Settings, DictionaryKeysAreCutToTheirBuffers)
{
    // Three bytes of drive and 197 letters make 200. The path keeps 143 of them and the title 15
    // of its 20, each followed by a terminator.
    const std::string path200 = "C:\\" + std::string(197, 'd');
    const std::string title20 = std::string(18, 'T') + "\x82\xA0";
    Put("DUREVO.INI", "[Dictionary]\nFileName=" + path200 + "\nTitle=" + title20 + "\n");
    ReadDictionarySettings();
    EXPECT_EQ(Shown(DictPath), Shown(path200.substr(0, 143)));
    EXPECT_EQ(Shown(DictTitle), Shown(title20.substr(0, 15)));

    // A title whose 15th byte begins a double-byte character is cut there all the same.
    Put("DUREVO.INI", "[Dictionary]\nFileName=a\nTitle=" + std::string(14, 'T') + "\x82\xA0\n");
    ReadDictionarySettings();
    // The cut counts bytes, not characters: fourteen letters and the lead byte 0x82 make 15, and
    // its second byte 0xA0 is dropped.
    EXPECT_EQ(Shown(DictTitle), Shown(std::string(14, 'T') + "\x82"));
}

TEST_F(Settings, APathWithoutTitleWritesAnEmptyTitle)
{
    Put("DUREVO.INI", "[Dictionary]\r\nFileName=C:\\\x95\x5C.dic\r\n");
    ReadDictionarySettings();
    EXPECT_EQ(Shown(DictPath), Shown("C:\\\x95\x5C.dic"));
    EXPECT_EQ(Shown(DictTitle), Shown(""));
    WriteDictionarySettings();
    // The second byte of 95 5C equals a backslash and must pass through reading and writing
    // unchanged. The missing title was read as empty, and it is written as a key with no value.
    EXPECT_EQ(Ini(), Shown("[Dictionary]\r\nFileName=C:\\\x95\x5C.dic\r\nTitle=\r\n"));
}

TEST_F(Settings, AnEmptyPathLeavesTheDictionaryKeysAlone)
{
    const std::string before = "[Dictionary]\nFileName=C:\\old.dic\nTitle=old.dic\n";
    Put("DUREVO.INI", before);
    DictPath[0] = '\0';  // the chooser was cancelled
    // A title alone must not be written: the path decides for both keys, so the file keeps its old
    // pair.
    std::strcpy(DictTitle, "new.dic");
    WriteDictionarySettings();
    EXPECT_EQ(Ini(), Shown(before));

    std::strcpy(DictPath, "C:\\new.dic");
    WriteDictionarySettings();
    EXPECT_EQ(Ini(), Shown("[Dictionary]\nFileName=C:\\new.dic\nTitle=new.dic\n"));
}

TEST_F(Settings, PlacementIsWrittenUnlessMinimized)
{
    const std::string before = "[Position]\nLeft=1\nTop=2\nWidth=3\nHeight=4\n";
    Put("DUREVO.INI", before);
    fake.minimized = true;
    // The icon's rectangle is 36 by 36; saving it would make the next run open a window of that
    // size.
    fake.rect = {10, 450, 46, 486};  // the icon
    WritePlacementSettings(FakeHwnd());
    EXPECT_EQ(Ini(), Shown(before));

    fake.minimized = false;
    fake.rect = {-20, -4, 300, 200};  // pushed past the left and top edges
    WritePlacementSettings(FakeHwnd());
    // Size is right minus left and bottom minus top: 300 - (-20) is 320 and 200 - (-4) is 204.
    // Negative positions are stored as they are.
    EXPECT_EQ(Ini(), Shown("[Position]\nLeft=-20\nTop=-4\nWidth=320\nHeight=204\n"));
}

TEST(SettingNumbers, AreWrittenAs16BitDecimals)
{
    // Only the low 16 bits are printed, as a signed number: 40000 - 65536 is -25536, and 65536
    // leaves 0.
    struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {-1, "-1"}, {32767, "32767"}, {-32768, "-32768"}, {40000, "-25536"}, {65536, "0"}};
    for (const auto& c : cases) {
        // The longest result, "-32768", takes six characters and a terminator, so it fits.
        char text[8];
        FormatSettingNumber(c.value, text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

// The same rules over an INI file by its path, as a front end without
// profile functions keeps its settings.
using IniSettings = TempFolder;

TEST_F(IniSettings, TheRulesReadAndWriteAnIniFileByItsPath)
{
    const std::string path = dir + "/settings.ini";
    const SettingsStore store = IniSettingsStore(path.c_str());
    // Has no [Position] section, so placement must come from the screen size passed in, and its
    // AutoReply=1 stands without ReplaceClip.
    Put("settings.ini", "; kept\n[Option]\nAutoActive=65536\nAutoReply=1\n[Dictionary]\nFileName=" +
                            std::string(150, 'p') + "\nTitle=t.dic\n");

    // The caller passes the screen size here: 641 halves to 320, and 98304 is -32768 in 16 bits,
    // which halves to -16384.
    const PlacementSettings placement = ReadPlacement(&store, 641, 98304);
    EXPECT_EQ(placement.x, 0);
    EXPECT_EQ(placement.y, 0);
    EXPECT_EQ(placement.width, 320);
    EXPECT_EQ(placement.height, -16384);
    const OptionSettings options = ReadOptions(&store);
    EXPECT_EQ(options.autoActive, 0);
    EXPECT_EQ(options.replaceClip, 0);
    EXPECT_EQ(options.autoReply, 0) << "AutoReply is read only while ReplaceClip is on";
    char dictPath[kDictPathSize], dictTitle[kDictTitleSize];
    ReadDictionary(&store, dictPath, dictTitle);
    EXPECT_EQ(std::string(dictPath), std::string(143, 'p'));
    EXPECT_STREQ(dictTitle, "t.dic");

    WritePlacement(&store, {-20, 4, 40000, 200});
    // With an empty path both keys stay as they are, so the file keeps all 150 letters although
    // reading gave only 143.
    WriteDictionary(&store, "", "ignored");
    WriteOptions(&store, {.autoActive = 5, .replaceClip = 1, .autoReply = 0xFFFF});
    // [Position] is written first but stands last, since a section the file lacks goes to its end.
    // The comment line survives, and the added lines take the file's plain line feeds.
    EXPECT_EQ(
        Shown(Get("settings.ini")),
        Shown("; kept\n[Option]\nAutoActive=5\nAutoReply=-1\nReplaceClip=1\n[Dictionary]\nFileName=" +
              std::string(150, 'p') + "\nTitle=t.dic\n\n[Position]\nLeft=-20\nTop=4\nWidth=-25536\nHeight=200\n"));
}

}  // namespace
