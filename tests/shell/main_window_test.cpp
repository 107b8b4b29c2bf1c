// The program's start and end on the simulated desktop: the order of the
// creation and destruction steps, the start-up failures, the pane's size and
// what the settings file holds after a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory.h"
#include "platform/sim/desktop.h"
#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/bytes.h"

namespace {

// "Plimo for Window", the caption before a dictionary is loaded.
const char kFirstCaption[] = "Plimo for Window";

// Each test gets a fresh fixture, so it has its own simulated desktop with the real WinMain on it,
// and starts without a settings file unless it puts one there first. The usual path is to prepare
// files, start a copy, act on it through the desktop, then compare the call log, the window state
// and DUREVO.INI.
class MainWindow : public ::testing::Test {
protected:
    // The screen size is part of the expected numbers: the maximized sizes checked below all
    // follow from 640 by 480.
    MainWindow() : desktop(sim::Program{&WinMain}, DurevoResources())
    {
        desktop.SetScreen(640, 480);
        MemResetCounts();
    }
    // Runs even when an ASSERT has left the test body early, so an allocation failure set by one
    // test can't reach the next. The desktop member is destroyed after this body, with the
    // failures already switched off.
    ~MainWindow() override
    {
        MemFailAt(0);
        MemFailFrom(0);
    }

    std::string Settings() { return support::ReadFile(desktop.WindowsDir() + "/DUREVO.INI"); }
    // Tests only whether the file can be opened, so an empty file counts as existing.
    bool SettingsExist() { return std::ifstream(desktop.WindowsDir() + "/DUREVO.INI").good(); }
    void PutSettings(const std::string& bytes) { Write(desktop.WindowsDir() + "/DUREVO.INI", bytes); }
    // Returns the full path, which the tests put into the settings file as the dictionary's
    // FileName.
    std::string PutFile(const std::string& name, const std::string& bytes)
    {
        std::string path = desktop.Root() + "/" + name;
        Write(path, bytes);
        return path;
    }

    static void Write(const std::string& path, const std::string& bytes)
    {
        // Binary mode keeps line ends as given, which matters because some tests write "\r\n" and
        // others a bare "\n". An existing file is replaced, not added to.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    // The log lines from `from` on that contain one of the marks, each
    // without its "copyN: " prefix.
    std::vector<std::string> Calls(std::size_t from, const std::vector<std::string>& marks) const
    {
        std::vector<std::string> out;
        const auto& log = desktop.Log();
        // Marks are plain substrings and log order is kept, so the result can be compared as a
        // sequence. Lines of every copy are taken; a test with two copies can't tell from the
        // result which one made a call.
        for (std::size_t i = from; i < log.size(); ++i) {
            for (const std::string& m : marks) {
                if (log[i].find(m) == std::string::npos) continue;
                // Cuts at the first ": " only; a line without one is kept whole.
                std::size_t colon = log[i].find(": ");
                out.push_back(colon == std::string::npos ? log[i] : log[i].substr(colon + 2));
                // A line that contains several marks is still listed once.
                break;
            }
        }
        return out;
    }

    // The log's spelling of a window handle, the same form as LogName in the shell fixture. A null
    // handle would give "w0", so tests should check handles first.
    static std::string Name(HWND h) { return "w" + std::to_string(reinterpret_cast<std::uintptr_t>(h)); }

    sim::Desktop desktop;
};

TEST_F(MainWindow, FirstStartBuildsTheWindowInOrderAndTheEndWritesTheSettings)
{
    const int copy = desktop.Start(SW_SHOWNORMAL, "ignored words");
    HWND main = desktop.MainWindow(copy);
    HWND pane = desktop.Pane(copy);
    ASSERT_TRUE(main && pane);
    const std::string m = Name(main), p = Name(pane);
    // The menu's handle is taken from the log, out of the result after "-> " (three characters,
    // hence the + 3). With no GetMenu line, at(0) throws and the test fails there.
    const std::string getMenu = Calls(0, {"GetMenu(" + m}).at(0);
    const std::string menu = getMenu.substr(getMenu.find("-> ") + 3);

    // WM_CREATE is delivered inside CreateWindow, so joining the clipboard chain, the menu checks
    // and the pane's creation all come before ShowWindow. The pane is made with size 0 by 0 and
    // gets its real size only by the MoveWindow that follows ShowWindow. WM_SETFONT appears twice,
    // once as sent and once as received by the pane.
    EXPECT_CALLS(
        Calls(0, {"LoadIcon", "LoadCursor", "RegisterClass", "CreateWindow", m + " <- WM_CREATE", "SetClipboardViewer",
                  "CheckMenuItem", "GetStockObject", "WM_SETFONT", "ShowWindow", "UpdateWindow", "MoveWindow"}),
        {"LoadIcon(instance, \"ICON1\")",  // the program's own icon
         "LoadCursor(NULL, #32512)",       // the standard arrow
         "GetStockObject(0)",              // the white brush, for the class
         "RegisterClass(\"DurevoWClass\", style 0, menu \"MainMenu\")",
         "CreateWindow(\"DurevoWClass\", \"Plimo for Window\", 0xcf0000, 0, 0, 320, 240, NULL, 0)",
         m + " <- WM_CREATE(0, &)", "SetClipboardViewer(" + m + ") -> NULL", "CheckMenuItem(" + menu + ", 109, 0x8)",
         "CheckMenuItem(" + menu + ", 110, 0)", "CheckMenuItem(" + menu + ", 111, 0)",
         "CreateWindow(\"edit\", \"\", 0x50200844, 0, 0, 0, 0, " + m + ", 101)", "GetStockObject(16)",
         "SendMessage(" + p + ", WM_SETFONT, o16, 1)", p + " <- WM_SETFONT(o16, 1)", "ShowWindow(" + m + ", 1)",
         "MoveWindow(" + p + ", 0, 0, 312, 194, 1)", "UpdateWindow(" + m + ")"});
    EXPECT_EQ(desktop.Text(main), kFirstCaption);
    EXPECT_EQ(desktop.Text(pane), "");
    EXPECT_TRUE(desktop.IsVisible(main));
    EXPECT_TRUE(desktop.Checked(copy, IDM_AUTOACTIVE));
    EXPECT_FALSE(desktop.Checked(copy, IDM_REPLACECLIP));
    EXPECT_FALSE(desktop.Checked(copy, IDM_AUTOREPLY));
    EXPECT_FALSE(SettingsExist()) << "nothing is saved before the end";
    // The pane covers the client area: 320 - 2 * 4 wide, 240 - 2 * 4 - 20 - 18 high.
    RECT r = desktop.Rect(pane);
    EXPECT_EQ(r.right - r.left, 312);
    EXPECT_EQ(r.bottom - r.top, 194);

    // Remembering the log's length limits the next check to the calls made by the ending.
    const std::size_t mark = desktop.Log().size();
    desktop.ChooseMenu(copy, IDM_EXIT);
    // The window leaves the clipboard chain first and posts the quit message last. The rectangle
    // is fetched before the test for a minimized window, so that test decides only whether the
    // placement is written. The font's handle isn't fixed, so "DeleteObject(..." matches by its
    // beginning.
    EXPECT_CALLS(
        Calls(mark, {"ChangeClipboardChain", "GetWindowRect", "IsIconic", "WinHelp", "DeleteObject", "PostQuitMessage",
                     "WinMain returns"}),
        {"ChangeClipboardChain(" + m + ", NULL)", "GetWindowRect(" + m + ")", "IsIconic(" + m + ")",
         "WinHelp(" + m + ", \"DUREVO.HLP\", 0x2, 0)", "DeleteObject(...", "PostQuitMessage(0)", "WinMain returns 0"});
    EXPECT_FALSE(desktop.Running(copy));
    EXPECT_EQ(desktop.ExitCode(copy), 0);
    // With no file to begin with, [Position] is created ahead of [Option], and no [Dictionary]
    // section appears because none was loaded.
    EXPECT_EQ(Settings(),
              "[Position]\r\nLeft=0\r\nTop=0\r\nWidth=320\r\nHeight=240\r\n\r\n"
              "[Option]\r\nAutoActive=1\r\nReplaceClip=0\r\nAutoReply=0\r\n");
}

TEST_F(MainWindow, TheMenuReadsAsTheResourceScriptHasIt)
{
    const int copy = desktop.Start(SW_SHOWNORMAL);
    const std::string file = "\x83\x74\x83\x40\x83\x43\x83\x8B(&F)";
    const std::string edit = "\x95\xD2\x8F\x57(&E)";
    const std::string option = "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93(&O)";
    const std::string help = "\x83\x77\x83\x8B\x83\x76(&H)";
    // One entry for each menu line: a top-level title alone, an item as "title|text|command id", a
    // separator as "title|-". The literal after \x08 is split because a hex escape would otherwise
    // take the C of "Ctrl" as a further digit.
    const std::vector<std::string> want = {
        file,
        file + "|\x8E\xAB\x8F\x91\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x91\x49\x91\xF0(&O)...|104",
        file + "|-",
        file + "|Plimo fow Windows\x82\xCC\x8F\x49\x97\xB9(&X)|103",
        edit,
        edit +
            "|\x83\x52\x83\x73\x81\x5B(&C)\x08"
            "Ctrl+C|105",
        option,
        option + "|\x96\x7C\x96\xF3\x94\xAD\x90\xB6\x8E\x9E\x82\xC9\x91\x4F\x96\xCA\x82\xC9\x88\xDA\x93\xAE(&F)|109",
        option + "|-",
        option +
            "|\x83\x4E\x83\x8A\x83\x62\x83\x76\x83\x7B\x81\x5B\x83\x68\x82\xF0\x92\xBC\x90\xDA\x96\x7C\x96\xF3(&D)|110",
        option + "|\x96\x7C\x96\xF3\x8C\xE3\x82\xC9\x8C\x8B\x89\xCA\x82\xF0\x8E\xA9\x93\xAE\x95\xD4\x91\x97(&R)|111",
        help,
        help + "|\x96\xDA\x8E\x9F(&C)|108",
        help + "|\x83\x4C\x81\x5B\x83\x8F\x81\x5B\x83\x68\x82\xC5\x8C\x9F\x8D\xF5(&S)...|107",
        help + "|\x83\x77\x83\x8B\x83\x76\x82\xCC\x8E\x67\x82\xA2\x95\xFB(&H)|106",
        help + "|-",
        help + "|\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x8F\xEE\x95\xF1(&A)...|102",
    };
    const std::vector<std::string> got = desktop.MenuTexts(copy);
    // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(HexOf(got[i]), HexOf(want[i])) << "line " << i;
}

TEST_F(MainWindow, ARememberedDictionaryIsInPlaceWhenTheWindowFirstShows)
{
    const std::string path = PutFile("eiwa.dic", "apple ringo\n");
    PutSettings("[Dictionary]\r\nFileName=" + path + "\r\nTitle=eiwa.dic\r\n");
    // Put there before the start, so both notices find text: the one from joining the chain and
    // the one the loader posts.
    desktop.PutClipboardText("an apple");
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    const std::string m = Name(main);

    // The caption is set inside the creation, before the pane and the show;
    // the notice the loader posts is handled once the window is up.
    EXPECT_CALLS(Calls(0, {"SetWindowText", "CreateWindow(\"edit\"", "ShowWindow", "PostMessage",
                           m + " <- WM_DRAWCLIPBOARD", "SetDlgItemText"}),
                 {// The notice that joining the chain brings finds no dictionary yet.
                  m + " <- WM_DRAWCLIPBOARD(0, 0)", "SetWindowText(" + m + ", \"Plimo for Windows - eiwa.dic\")",
                  "PostMessage(" + m + ", WM_DRAWCLIPBOARD, 0, 0)",
                  "CreateWindow(\"edit\", \"\", 0x50200844, 0, 0, 0, 0, " + m + ", 101)", "ShowWindow(" + m + ", 1)",
                  m + " <- WM_DRAWCLIPBOARD(0, 0)", "SetDlgItemText(" + m + ", 101, \"\")",
                  "ShowWindow(" + m + ", 9)",  // AutoActive is on by default
                  "SetDlgItemText(" + m + ", 101, \"an ringo\")"});
    EXPECT_EQ(desktop.Text(main), "Plimo for Windows - eiwa.dic");
    // "apple" becomes "ringo", while "an" has no entry and stays.
    EXPECT_EQ(desktop.Text(desktop.Pane(copy)), "an ringo");

    desktop.Close(main);
    EXPECT_EQ(desktop.ExitCode(copy), 0);
    const std::string ini = Settings();
    EXPECT_NE(ini.find("[Dictionary]\r\nFileName=" + path + "\r\nTitle=eiwa.dic\r\n"), std::string::npos) << ini;
}

TEST_F(MainWindow, ADictionaryThatCannotBeOpenedIsReportedBeforeTheWindowShows)
{
    const std::string path = desktop.Root() + "/gone.dic";
    PutSettings("[Dictionary]\nFileName=" + path + "\nTitle=gone.dic\n");
    const int copy = desktop.Start(SW_SHOWNORMAL);
    // Start returns while the box is still open, with the program waiting inside the window's
    // creation. That is why the window exists below but is hidden and has no pane.
    const sim::BoxRecord* box = desktop.OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, path +
                             ": \x8E\xAB\x8F\x91\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49\x81\x5B\x83\x76"
                             "\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1");
    EXPECT_EQ(box->style, static_cast<UINT>(MB_ICONHAND));
    EXPECT_EQ(box->owner, nullptr);
    HWND main = desktop.MainWindow(copy);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(desktop.IsVisible(main));
    EXPECT_EQ(desktop.Pane(copy), nullptr);

    // Answering lets the creation go on: a dictionary that fails to open doesn't stop the program.
    desktop.AnswerBox();
    EXPECT_TRUE(desktop.IsVisible(main));
    EXPECT_EQ(desktop.Text(main), kFirstCaption);

    // The path is still remembered for the next start.
    desktop.Close(main);
    // The search includes the bare "\n" of the prepared file, so the line must survive with its
    // own ending; "\r\n" would not match.
    EXPECT_NE(Settings().find("FileName=" + path + "\n"), std::string::npos);
}

TEST_F(MainWindow, ThePaneFollowsRestoredAndMaximizedSizesOnly)
{
    const int copy = desktop.Start(SW_SHOWMINIMIZED);
    HWND main = desktop.MainWindow(copy);
    HWND pane = desktop.Pane(copy);
    EXPECT_TRUE(desktop.IsMinimized(main));
    RECT r = desktop.Rect(pane);
    // The pane still has the 0 by 0 it was created with, because a minimized window doesn't resize
    // it.
    EXPECT_EQ(r.right - r.left, 0) << "no size while the window is an icon";

    desktop.Restore(main);
    r = desktop.Rect(pane);
    EXPECT_EQ(r.right - r.left, 312);
    EXPECT_EQ(r.bottom - r.top, 194);

    desktop.Maximize(main);
    r = desktop.Rect(pane);
    // A maximized window is 648 by 488, the screen plus a 4 pixel border on each side. Less the
    // borders the width is 640, and 488 - 8 - 20 - 18 gives the height of 442.
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 442);

    desktop.Minimize(main);
    r = desktop.Rect(pane);
    EXPECT_EQ(r.right - r.left, 640) << "the pane keeps its size while minimized";

    desktop.Restore(main);
    r = desktop.Rect(pane);
    EXPECT_EQ(r.right - r.left, 312);
}

// One way to leave the window before it is closed, and the placement the settings file should then
// hold.
struct EndCase {
    const char* name;
    // Runs between the start and the close; a plain function pointer is enough because the lambdas
    // capture nothing.
    void (*before)(sim::Desktop&, HWND);
    const char* position;  // the [Position] section written, nullptr: the old one kept
};

TEST_F(MainWindow, ThePlacementWrittenAtTheEnd)
{
    // The rectangle saved is the one on the screen, not the normal size behind it: a maximized
    // window stores -4, -4, 648, 488. Negative positions are written as they are, and a minimized
    // window leaves the old section alone.
    const EndCase cases[] = {
        {"closed as it was", [](sim::Desktop&, HWND) {}, "Left=10\r\nTop=20\r\nWidth=300\r\nHeight=200\r\n"},
        {"moved past the left edge", [](sim::Desktop& d, HWND w) { d.Move(w, -30, 5); },
         "Left=-30\r\nTop=5\r\nWidth=300\r\nHeight=200\r\n"},
        {"maximized", [](sim::Desktop& d, HWND w) { d.Maximize(w); },
         "Left=-4\r\nTop=-4\r\nWidth=648\r\nHeight=488\r\n"},
        {"minimized", [](sim::Desktop& d, HWND w) { d.Minimize(w); }, nullptr},
    };
    for (const EndCase& c : cases) {
        const std::string before = "[Position]\r\nLeft=10\r\nTop=20\r\nWidth=300\r\nHeight=200\r\n";
        // All cases share one desktop, so the file is written anew each time; otherwise a case
        // would start from the placement its predecessor saved.
        PutSettings(before);
        const int copy = desktop.Start(SW_SHOWNORMAL);
        HWND main = desktop.MainWindow(copy);
        c.before(desktop, main);
        desktop.Close(main);
        EXPECT_EQ(desktop.ExitCode(copy), 0) << c.name;
        const std::string ini = Settings();
        // The + 2 keeps the "\r\n" of the section's last line and drops the blank line that
        // separates it from [Option]. "[Position]\r\n" is 12 characters, so substr(12) leaves the
        // old values without their header.
        EXPECT_EQ(ini.substr(0, ini.find("\r\n\r\n") + 2),
                  "[Position]\r\n" + std::string(c.position ? c.position : before.substr(12)))
            << c.name;
    }
}

TEST_F(MainWindow, ClosingFromTheSystemMenuEndsTheRunLikeExit)
{
    std::string files[2];
    std::vector<std::string> ends[2];
    for (int way = 0; way < 2; ++way) {
        // Both rounds start from the same bytes. The comment line and the unusual value 5 show
        // what the program leaves untouched when it saves.
        PutSettings("; kept\r\n[Option]\r\nAutoActive=5\r\n");
        const int copy = desktop.Start(SW_SHOWNORMAL);
        HWND main = desktop.MainWindow(copy);
        desktop.Move(main, 40, 30);
        desktop.ChooseMenu(copy, IDM_REPLACECLIP);
        const std::size_t mark = desktop.Log().size();
        if (way == 0)
            desktop.ChooseMenu(copy, IDM_EXIT);
        else
            desktop.Close(main);
        EXPECT_EQ(desktop.ExitCode(copy), 0);
        // Arguments are cut off because window handles can differ between the runs. "WinMain
        // returns 0" has no parenthesis and stays whole, so the return value is compared too.
        for (const std::string& call : Calls(mark, {"ChangeClipboardChain", "WinHelp", "PostQuitMessage", "WinMain"}))
            ends[way].push_back(call.substr(0, call.find('(')));
        files[way] = Settings();
    }
    // An existing section keeps its place and gains its missing keys, and a new section follows
    // after a blank line. ReplaceClip is 1 because the menu command switched it from its default
    // of 0.
    EXPECT_EQ(files[0],
              "; kept\r\n[Option]\r\nAutoActive=5\r\nReplaceClip=1\r\nAutoReply=0\r\n\r\n"
              "[Position]\r\nLeft=40\r\nTop=30\r\nWidth=320\r\nHeight=240\r\n");
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(ends[1], ends[0]);
    // One line for each of the four marks; without this, two empty lists would pass as equal.
    EXPECT_EQ(ends[0].size(), 4u);
}

TEST_F(MainWindow, StartUpFailuresEndWithExitCodeZero)
{
    // The failure stays set until it is cleared, so it is switched off before the second start,
    // which has to get as far as creating the window.
    desktop.Fail().registerClass = true;
    int copy = desktop.Start(SW_SHOWNORMAL);
    EXPECT_FALSE(desktop.Running(copy));
    EXPECT_EQ(desktop.ExitCode(copy), 0);
    EXPECT_TRUE(Calls(0, {"CreateWindow"}).empty());
    desktop.Fail().registerClass = false;

    desktop.Fail().createClass = {"DurevoWClass"};
    copy = desktop.Start(SW_SHOWNORMAL);
    EXPECT_FALSE(desktop.Running(copy));
    EXPECT_EQ(desktop.ExitCode(copy), 0);
    EXPECT_FALSE(SettingsExist()) << "no window, no destruction, nothing written";
    // Both failures are silent: the program ends without a message box.
    EXPECT_TRUE(desktop.Boxes().empty());
}

TEST_F(MainWindow, APaneThatCannotBeMadeStillSavesTheSettings)
{
    PutSettings("[Option]\r\nAutoActive=5\r\n");
    // The pane is created inside the main window's own creation, after it has joined the clipboard
    // chain. The window already exists when this fails, so its destruction runs: it leaves the
    // chain and saves its settings, unlike a main window that was never made.
    desktop.Fail().createClass = {"edit"};
    const std::size_t mark = desktop.Log().size();
    const int copy = desktop.Start(SW_SHOWNORMAL);
    EXPECT_FALSE(desktop.Running(copy));
    EXPECT_EQ(desktop.ExitCode(copy), 0);
    EXPECT_TRUE(Calls(mark, {"ShowWindow"}).empty()) << "no window is shown";
    EXPECT_TRUE(Calls(mark, {"DeleteObject"}).empty()) << "no font was set";
    EXPECT_FALSE(Calls(mark, {"ChangeClipboardChain"}).empty());
    // The placement is that of a window that was never shown, at its creation size, and the 5 is
    // again kept.
    EXPECT_EQ(Settings(),
              "[Option]\r\nAutoActive=5\r\nReplaceClip=0\r\nAutoReply=0\r\n\r\n"
              "[Position]\r\nLeft=0\r\nTop=0\r\nWidth=320\r\nHeight=240\r\n");
}

TEST_F(MainWindow, ASecondCopyUsesTheClassAndJoinsTheChainAhead)
{
    const int one = desktop.Start(SW_SHOWNORMAL);
    const int two = desktop.Start(SW_SHOWNORMAL);
    // Counted over both starts, so the second copy must have used the class without registering it
    // again.
    EXPECT_EQ(Calls(0, {"RegisterClass"}).size(), 1u);
    ASSERT_TRUE(desktop.Running(one) && desktop.Running(two));
    EXPECT_NE(desktop.MainWindow(one), desktop.MainWindow(two));
    EXPECT_EQ(desktop.FirstViewer(), desktop.MainWindow(two));

    // Each keeps its own options.
    desktop.ChooseMenu(two, IDM_AUTOACTIVE);
    EXPECT_TRUE(desktop.Checked(one, IDM_AUTOACTIVE));
    EXPECT_FALSE(desktop.Checked(two, IDM_AUTOACTIVE));

    // The copy that ends last decides what the file holds.
    desktop.Close(desktop.MainWindow(two));
    desktop.Close(desktop.MainWindow(one));
    EXPECT_EQ(desktop.ExitCode(one), 0);
    EXPECT_EQ(desktop.ExitCode(two), 0);
    EXPECT_NE(Settings().find("AutoActive=1\r\n"), std::string::npos);
}

TEST_F(MainWindow, WithoutTheTranslationBlockTheProgramRunsButTranslatesNothing)
{
    const std::string path = PutFile("eiwa.dic", "apple ringo\n");
    PutSettings("[Dictionary]\r\nFileName=" + path + "\r\nTitle=eiwa.dic\r\n");
    desktop.PutClipboardText("an apple");
    // Counting starts again here, right before the run, so that request number 1 is the program's
    // own.
    MemResetCounts();
    MemFailAt(1);  // the creation's first request is the translation block
    const int copy = desktop.Start(SW_SHOWNORMAL);
    // Switched off once the start is over, so the rest of the run gets its memory as usual.
    MemFailAt(0);
    ASSERT_TRUE(desktop.Running(copy));
    EXPECT_EQ(desktop.Text(desktop.MainWindow(copy)), "Plimo for Windows - eiwa.dic") << "the dictionary loads";
    desktop.PutClipboardText("apple pie");
    // With the block the pane would show "ringo pie". The clipboard check after it adds less,
    // since ReplaceClip is off by default and the text would stay anyway.
    EXPECT_EQ(desktop.Text(desktop.Pane(copy)), "");
    EXPECT_EQ(desktop.ClipboardText(), "apple pie");
    // The ending has to cope with the block that was never obtained and still return 0.
    desktop.ChooseMenu(copy, IDM_EXIT);
    EXPECT_EQ(desktop.ExitCode(copy), 0);
}

}  // namespace
