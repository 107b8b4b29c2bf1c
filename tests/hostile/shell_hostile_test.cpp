// The whole program on the simulated desktop against a settings file full of
// garbage, paths longer than the settings hold, clipboard texts of megabytes
// and of nothing, and memory running out at each request of its start.
#include <filesystem>
#include <fstream>
#include <random>

#include "core/core_texts.h"
#include "core/memory.h"
#include "core/scan.h"
#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/reference.h"

namespace {

// Each pair of the test dictionary changes this text.
const std::string kText = "a cat, a dog, x, \x8E\xAB\x8F\x91";

const std::vector<ref::Pair> kTestPairs = {{"cat", "neko"}, {"dog", "inu"}, {"x", ""}, {"\x8E\xAB\x8F\x91", "jisho"}};

// After a load that could not add every pair: how many of the test pairs it
// kept, read from the pane's translation of text (each pair changes it). The
// count must be short of all and must not fall as the refused request moves
// later; *last carries it from one run to the next.
std::size_t PairsKept(const std::string& pane, const std::string& text, std::size_t* last)
{
    std::size_t pairs = kTestPairs.size();
    for (std::size_t k = 0; k < kTestPairs.size(); ++k) {
        const std::vector<ref::Pair> kept(kTestPairs.begin(), kTestPairs.begin() + static_cast<long>(k));
        if (pane == ref::Scan(kept, text, kTranslateBufferSize)) pairs = k;
    }
    EXPECT_LT(pairs, kTestPairs.size()) << HexOf(pane);
    EXPECT_GE(pairs, *last);
    *last = pairs;
    return pairs;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShellHostile : public ShellTest {
protected:
    std::string Ini() const { return desk.WindowsDir() + "/DUREVO.INI"; }
    void WriteIni(const std::string& bytes) const { std::ofstream(Ini(), std::ios::binary) << bytes; }

    // The copy still does its work: a dictionary chosen from the menu loads,
    // and a clipboard change is translated with it.
    void ExpectItStillWorks(int copy)
    {
        ASSERT_TRUE(desk.Running(copy));
        HWND window = desk.MainWindow(copy);
        ASSERT_TRUE(desk.Exists(window));
        EXPECT_TRUE(desk.IsVisible(window));
        desk.ChooseMenu(copy, IDM_OPENDIC);
        desk.ChooseFile(WriteFile("chosen.dic", kTestDictionary));
        EXPECT_EQ(desk.Text(window), "Plimo for Windows - chosen.dic");
        desk.PutClipboardText("one");
        desk.PutClipboardText("a cat and a dog");
        EXPECT_EQ(desk.Text(desk.Pane(copy)), "a neko and a inu");
    }

    // Ends the copy and checks that it ended as a copy should, leaving a
    // settings file that a fresh start reads without trouble.
    void CloseAndRestart(int copy)
    {
        desk.Close(desk.MainWindow(copy));
        ASSERT_FALSE(desk.Running(copy));
        EXPECT_EQ(desk.ExitCode(copy), 0);
        const std::string written = ReadAll(Ini());
        for (const char* key : {"AutoActive=", "ReplaceClip=", "AutoReply="})
            EXPECT_NE(written.find(key), std::string::npos) << key << " in " << HexOf(written);
        const int again = desk.Start(SW_SHOWNORMAL);
        while (desk.OpenBox()) desk.AnswerBox();
        EXPECT_TRUE(desk.Running(again));
        desk.Close(desk.MainWindow(again));
        EXPECT_EQ(desk.ExitCode(again), 0);
    }
};

// Settings files no person wrote: binary bytes, values beyond 16 and 32 bits,
// negative sizes, lines that are neither sections nor keys. The program
// starts, works and ends normally with each.
TEST_F(ShellHostile, GarbageSettingsFiles)
{
    std::mt19937 random(1220);
    std::string binary(4096, '\0');
    for (char& c : binary) c = static_cast<char>(random() & 0xFF);
    struct Case {
        const char* name;
        std::string ini;
    };
    const Case cases[] = {
        {"binary bytes", binary},
        {"binary bytes in known sections", "[Position]\n" + binary.substr(0, 500) + "\n[Option]\n" +
                                               binary.substr(500, 500) + "\n[Dictionary]\n" + binary.substr(1000, 500)},
        {"huge and negative values",
         "[Position]\nLeft=-2147483648\nTop=99999999999999999999\nWidth=-1\nHeight=0\n"
         "[Option]\nAutoActive=-1\nReplaceClip=4294967297\nAutoReply=-99999\n"},
        {"text where numbers belong",
         "[Position]\nLeft=left\nTop= 12\nWidth=0x200\nHeight=+-3\n[Option]\nAutoActive=yes\nReplaceClip=\n"},
        {"lines that are not settings",
         "[Position\nLeft\n=5\n[]\n[[Option]]\nAutoActive==1\n" + std::string(100000, 'L') + "\n\r\r\n\x1A\x00\n"},
        {"a remembered path of binary bytes",
         "[Dictionary]\nFileName=\x01\x02\x82\xA0\xFF\x7F/\\\x1A\nTitle=\xFF\xFE\xFD\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini);
        const int copy = desk.Start(SW_SHOWNORMAL);
        // A remembered dictionary that cannot be opened says so; nothing else does.
        while (const sim::BoxRecord* box = desk.OpenBox()) {
            EXPECT_EQ(box->style, static_cast<UINT>(MB_ICONHAND)) << HexOf(box->text);
            EXPECT_NE(box->text.find(kFmtCannotOpen + 2), std::string::npos) << HexOf(box->text);
            desk.AnswerBox();
        }
        ExpectItStillWorks(copy);
        CloseAndRestart(copy);
    }
}

// The settings hold at most 143 bytes of the path and 15 of the title. A
// longer path is cut, and the cut path is what is loaded and written back.
TEST_F(ShellHostile, RememberedPathLongerThanTheSettingsHold)
{
    std::string dir = desk.Root() + "/";
    dir += std::string(143 - dir.size() - 4 - 20, 'd');
    std::filesystem::create_directory(dir);
    const std::string path = dir + "/" + std::string(143 - dir.size() - 1 - 4, 'p') + ".dic";
    ASSERT_EQ(path.size(), 143u);
    std::ofstream(path, std::ios::binary) << kTestDictionary;
    const std::string title(40, 'T');
    WriteIni("[Dictionary]\nFileName=" + path + std::string(300, 'X') + "\nTitle=" + title + "\n");

    const int copy = desk.Start(SW_SHOWNORMAL);
    EXPECT_EQ(desk.OpenBox(), nullptr);
    EXPECT_EQ(desk.Text(desk.MainWindow(copy)), "Plimo for Windows - " + title.substr(0, 15));
    desk.PutClipboardText("cat");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "neko");
    desk.Close(desk.MainWindow(copy));
    const std::string written = ReadAll(Ini());
    EXPECT_NE(written.find("FileName=" + path + "\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Title=" + title.substr(0, 15) + "\n"), std::string::npos) << written;

    // A cut path that names no file: the open error names the cut path.
    WriteIni("[Dictionary]\nFileName=" + desk.Root() + "/" + std::string(400, 'q') + "\nTitle=t\n");
    const int second = desk.Start(SW_SHOWNORMAL);
    const sim::BoxRecord* box = desk.OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, (desk.Root() + "/" + std::string(400, 'q')).substr(0, 143) + (kFmtCannotOpen + 2));
    desk.AnswerBox();
    EXPECT_TRUE(desk.Running(second));
    EXPECT_EQ(desk.Text(desk.MainWindow(second)), "Plimo for Window");
}

// A chooser that hands back a path longer than the 144 bytes it was given
// room for: whatever it does, the program keeps at most 143 bytes of it, says
// what it could not open, and keeps the dictionary it had.
TEST_F(ShellHostile, ChosenPathLongerThanItsBuffer)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=0\n");
    desk.PutClipboardText("first");
    std::string dir = desk.Root();
    while (dir.size() < 200) {
        dir += "/" + std::string(60, 'd');
        std::filesystem::create_directory(dir);
    }
    const std::string path = dir + "/long.dic";
    std::ofstream(path, std::ios::binary) << "cat CAT\n";
    desk.ChooseMenu(copy, IDM_OPENDIC);
    desk.ChooseFile(path);
    while (const sim::BoxRecord* box = desk.OpenBox()) {
        EXPECT_EQ(box->text, path.substr(0, 143) + (kFmtCannotOpen + 2));
        desk.AnswerBox();
    }
    desk.PutClipboardText("a cat");
    const std::string pane = desk.Text(desk.Pane(copy));
    EXPECT_TRUE(pane == "a neko" || pane == "a CAT") << HexOf(pane);
    desk.Close(desk.MainWindow(copy));
    EXPECT_EQ(desk.ExitCode(copy), 0);
    const std::string written = ReadAll(Ini());
    const std::size_t at = written.find("FileName=");
    if (at != std::string::npos) {
        EXPECT_LE(written.find('\n', at) - at - 9, 143u) << written;
    }
}

// Clipboard text of megabytes is translated up to the buffer's end and no
// further; text of no bytes gives an empty result.
TEST_F(ShellHostile, ClipboardTextsOfMegabytesAndOfNothing)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=1\nAutoReply=0\n");
    desk.PutClipboardText("first");  // the pass-through after the start

    std::string huge;
    while (huge.size() < 5'000'000) huge += "a cat, a dog, x \x8E\xAB\x8F\x91 ";
    const std::string want = ref::Scan(kTestPairs, huge.substr(0, 200'000), kTranslateBufferSize);
    ASSERT_GE(want.size(), kTranslateBufferSize - 6);
    desk.PutClipboardText(huge);
    EXPECT_EQ(desk.ClipboardText(), want);
    EXPECT_EQ(desk.ClipboardBlock().size(), want.size() + 1);
    EXPECT_EQ(desk.Text(desk.Pane(copy)), want);

    desk.PutClipboardText("");
    EXPECT_EQ(desk.ClipboardText(), "");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "");
    EXPECT_TRUE(desk.Running(copy));
}

// Another program's text block without its NUL, and one of no bytes at all:
// nothing reads past the block; such a block counts as no text, so the pane
// keeps what it showed and the block is left alone.
TEST_F(ShellHostile, ClipboardBlockWithoutItsNul)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=1\nAutoReply=0\n");
    desk.PutClipboardText("first");
    desk.PutClipboardText("a dog");
    ASSERT_EQ(desk.Text(desk.Pane(copy)), "a inu");
    for (const std::string& bytes : {std::string("a cat"), std::string()}) {
        SCOPED_TRACE(HexOf(bytes));
        desk.PutClipboardData(CF_TEXT, bytes);
        EXPECT_EQ(desk.Text(desk.Pane(copy)), "a inu");
        EXPECT_EQ(desk.ClipboardBlock().substr(0, bytes.size()), bytes);
        EXPECT_TRUE(desk.Running(copy));
    }
}

// Memory running out at each request of the start in turn, with a remembered
// dictionary of four pairs: the translation buffer, the line buffer, the
// table, then three blocks per pair. Each start ends in its failure's state,
// and the copy holds no block beyond what it keeps to the end.
TEST(ShellOutOfMemory, EveryRequestOfTheStart)
{
    std::size_t lastPairs = 0;
    for (unsigned long failAt = 1;; ++failAt) {
        SCOPED_TRACE("request " + std::to_string(failAt) + " fails");
        ASSERT_LT(failAt, 40u) << "the start never stops failing";
        const long before = MemLiveBlocks();
        bool failed = false;
        {
            sim::Desktop desk{sim::Program{WinMain}, DurevoResources()};
            const std::string dict = desk.Root() + "/test.dic";
            std::ofstream(dict, std::ios::binary) << kTestDictionary;
            std::ofstream(desk.WindowsDir() + "/DUREVO.INI", std::ios::binary)
                << "[Option]\nAutoActive=0\nReplaceClip=0\n[Dictionary]\nFileName=" << dict << "\nTitle=test.dic\n";
            desk.PutClipboardText("a cat");
            MemResetCounts();
            MemFailAt(failAt);
            const int copy = desk.Start(SW_SHOWNORMAL);
            failed = MemRequests() >= failAt;
            MemResetCounts();

            std::vector<std::string> boxes;
            while (const sim::BoxRecord* box = desk.OpenBox()) {
                boxes.push_back(box->text);
                desk.AnswerBox();
            }
            ASSERT_TRUE(desk.Running(copy));
            HWND window = desk.MainWindow(copy);
            EXPECT_TRUE(desk.IsVisible(window));
            const std::string caption = desk.Text(window);
            desk.PutClipboardText(kText);
            const std::string pane = desk.Text(desk.Pane(copy));

            std::size_t pairs = 0;
            if (!failed) {
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(caption, "Plimo for Windows - test.dic");
                EXPECT_EQ(pane, ref::Scan(kTestPairs, kText, kTranslateBufferSize));
                pairs = 4;
            } else if (failAt == 1) {
                // No translation buffer: the dictionary loads, nothing is translated.
                EXPECT_TRUE(boxes.empty());
                EXPECT_EQ(caption, "Plimo for Windows - test.dic");
                EXPECT_EQ(pane, "");  // nothing shown: the pane starts empty
                pairs = 4;
            } else {
                EXPECT_EQ(caption, "Plimo for Window");
                const char* message = failAt == 2 ? kMsgNoMemory : failAt == 3 ? kMsgNoTable : kMsgCannotAdd;
                EXPECT_EQ(boxes, std::vector<std::string>{message});
                if (failAt <= 3) {
                    EXPECT_EQ(pane, "");  // no dictionary: nothing translated, nothing shown
                } else {
                    // The pairs before the refused one translate; which pair
                    // was refused depends on what each costs, and shows in
                    // the pane, since each pair changes the text.
                    pairs = PairsKept(pane, kText, &lastPairs);
                }
            }
            desk.Close(window);
            EXPECT_EQ(desk.ExitCode(copy), 0);
            // What the copy keeps to its end: the buffer, and the table with
            // its pairs; the desktop takes them back when the copy ends.
            const bool noBuffer = failed && failAt == 1, noTable = failed && (failAt == 2 || failAt == 3);
            const long kept = (noBuffer ? 0 : 1) + (noTable ? 0 : 1 + 3 * static_cast<long>(pairs));
            EXPECT_EQ(static_cast<long>(desk.BlocksTakenBack(copy)), kept);
            EXPECT_EQ(MemLiveBlocks(), before);
        }
        if (!failed) {
            // At least the buffer, the line buffer, the table and three per pair.
            EXPECT_GE(failAt, 1u + 2 + 3 * 4 + 1);
            EXPECT_EQ(lastPairs, 3u);
            break;
        }
    }
}

// Memory running out at each request of a load chosen from the menu, over a
// dictionary in use: the caption keeps the old file's name unless the load
// completes, and what translates afterwards is what the failure leaves.
TEST(ShellOutOfMemory, EveryRequestOfALoadFromTheMenu)
{
    std::size_t lastPairs = 0;
    for (unsigned long failAt = 1;; ++failAt) {
        SCOPED_TRACE("request " + std::to_string(failAt) + " fails");
        ASSERT_LT(failAt, 40u) << "the load never stops failing";
        sim::Desktop desk{sim::Program{WinMain}, DurevoResources()};
        const std::string old = desk.Root() + "/old.dic", chosen = desk.Root() + "/new.dic";
        std::ofstream(old, std::ios::binary) << "cat OLD\n";
        std::ofstream(chosen, std::ios::binary) << kTestDictionary;
        std::ofstream(desk.WindowsDir() + "/DUREVO.INI", std::ios::binary)
            << "[Option]\nAutoActive=0\nReplaceClip=0\n[Dictionary]\nFileName=" << old << "\nTitle=old.dic\n";
        const int copy = desk.Start(SW_SHOWNORMAL);
        desk.PutClipboardText("first");
        HWND window = desk.MainWindow(copy);
        ASSERT_EQ(desk.Text(window), "Plimo for Windows - old.dic");

        desk.ChooseMenu(copy, IDM_OPENDIC);
        MemResetCounts();
        MemFailAt(failAt);
        desk.ChooseFile(chosen);
        const bool failed = MemRequests() >= failAt;
        MemResetCounts();
        std::vector<std::string> boxes;
        while (const sim::BoxRecord* box = desk.OpenBox()) {
            boxes.push_back(box->text);
            desk.AnswerBox();
        }
        const std::string caption = desk.Text(window);
        desk.PutClipboardText(kText);
        const std::string pane = desk.Text(desk.Pane(copy));

        if (!failed) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(caption, "Plimo for Windows - new.dic");
            EXPECT_EQ(pane, ref::Scan(kTestPairs, kText, kTranslateBufferSize));
            EXPECT_GE(failAt, 2u + 3 * 4 + 1);
            EXPECT_EQ(lastPairs, 3u);
            break;
        }
        EXPECT_EQ(caption, "Plimo for Windows - old.dic");
        if (failAt == 1) {
            EXPECT_EQ(boxes, std::vector<std::string>{kMsgNoMemory});
            EXPECT_EQ(pane, ref::Scan({{"cat", "OLD"}}, kText, kTranslateBufferSize));  // the old one, in use
        } else if (failAt == 2) {
            EXPECT_EQ(boxes, std::vector<std::string>{kMsgNoTable});
            EXPECT_EQ(pane, "first");  // no dictionary at all: the pane keeps what it had
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{kMsgCannotAdd});
            PairsKept(pane, kText, &lastPairs);
        }
        desk.Close(window);
        EXPECT_EQ(desk.ExitCode(copy), 0);
    }
}
}  // namespace
