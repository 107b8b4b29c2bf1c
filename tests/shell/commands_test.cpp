// The menu commands on the simulated desktop: the chooser's record and what
// follows it, the toggles with their interlock, Copy, the help requests.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/bytes.h"

namespace {

class Commands : public ShellTest {
protected:
    std::string ReadSettings() { return support::ReadFile(desk.WindowsDir() + "/DUREVO.INI"); }
    // A copy past its first notice, with text translated into the pane and
    // the bytes from start to end of the pane selected.
    int StartWithSelection(const char* options, const char* dictionary, const char* text, int start, int end)
    {
        const int copy = StartWithDictionary(options, dictionary);
        desk.PutClipboardText("start");
        desk.PutClipboardText(text);
        desk.SelectInPane(copy, start, end);
        desk.ClearLog();
        return copy;
    }
    // Ends the copy by its Exit command and returns the settings file.
    std::string ExitAndReadSettings(int copy)
    {
        desk.ChooseMenu(copy, IDM_EXIT);
        EXPECT_FALSE(desk.Running(copy));
        EXPECT_EQ(desk.ExitCode(copy), 0);
        return ReadSettings();
    }
};

TEST_F(Commands, ChooserGetsItsRecordAndLoadsTheChoice)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=0\nAutoReply=0\n");
    desk.PutClipboardText("cat dog");
    const std::string other = WriteFile("other.dic", "dog wanwan\n");

    desk.ChooseMenu(copy, IDM_OPENDIC);
    ASSERT_FALSE(desk.Choosers().empty());
    const sim::ChooserRecord& rec = desk.Choosers().back();
    EXPECT_TRUE(rec.open);
    EXPECT_EQ(rec.deviations, std::vector<std::string>{});
    EXPECT_EQ(rec.structSize, 72u);
    EXPECT_EQ(rec.owner, desk.MainWindow(copy));
    EXPECT_EQ(rec.instance, desk.Instance(copy));
    const std::vector<std::string> filter = {"PLIMO\x8E\xAB\x8F\x91\xCC\xA7\xB2\xD9(*.dic)", "*.dic",
                                             "\x82\xB7\x82\xD7\x82\xC4\x82\xCC\xCC\xA7\xB2\xD9(*.*)", "*.*"};
    ASSERT_EQ(rec.filter.size(), filter.size());
    for (std::size_t i = 0; i < filter.size(); ++i) EXPECT_EQ(HexOf(rec.filter[i]), HexOf(filter[i])) << i;
    EXPECT_EQ(rec.filterIndex, 1u);
    EXPECT_EQ(rec.maxFile, 144u);
    EXPECT_EQ(rec.maxFileTitle, 16u);
    EXPECT_EQ(rec.flags, 0x1004u);
    EXPECT_EQ(HexOf(rec.title), HexOf("\x8E\xAB\x8F\x91\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x91\x49\x91\xF0"));
    EXPECT_TRUE(rec.hasDefExt);
    EXPECT_EQ(rec.defExt, "*.DIC");
    EXPECT_EQ(rec.fileFirstByte, 0);  // emptied although a dictionary is remembered

    desk.ChooseFile(other);
    EXPECT_EQ(desk.Text(desk.MainWindow(copy)), "Plimo for Windows - other.dic");
    // The completed load translates the clipboard again with the new pairs.
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "cat wanwan");
    const std::string ini = ExitAndReadSettings(copy);
    EXPECT_NE(ini.find("FileName=" + other), std::string::npos) << ini;
    EXPECT_NE(ini.find("Title=other.dic"), std::string::npos) << ini;
}

TEST_F(Commands, ChooserCancelledKeepsEverything)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=0\nAutoReply=0\n");
    const std::string caption = desk.Text(desk.MainWindow(copy));
    const std::size_t boxes = desk.Boxes().size();

    desk.ChooseMenu(copy, IDM_OPENDIC);
    desk.CancelChooser();

    EXPECT_EQ(desk.Text(desk.MainWindow(copy)), caption);
    EXPECT_EQ(desk.Boxes().size(), boxes);
    desk.PutClipboardText("a dog");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "a inu");  // the dictionary in use goes on working
    // The emptied path keeps the dictionary keys from being written again:
    // the file still names the dictionary it named before.
    const std::string ini = ExitAndReadSettings(copy);
    EXPECT_NE(ini.find("FileName=" + desk.Root() + "/test.dic"), std::string::npos) << ini;
}

// A file that another program removes right after the chooser took it
// cannot be opened: the loader says so, the old dictionary stays, and the
// chosen path is remembered all the same.
TEST_F(Commands, ChooserConfirmedOnAFileThatFailsToLoad)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=0\nAutoReply=0\n");
    const std::string path = desk.Root() + "/gone.dic";
    std::ofstream(path) << "cat tora\n";

    desk.ChooseMenu(copy, IDM_OPENDIC);
    desk.ChooseFile(path, /*vanishes=*/true);

    const sim::BoxRecord* box = desk.OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(HexOf(box->text), HexOf(path + ": \x8E\xAB\x8F\x91\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x83\x49"
                                             "\x81\x5B\x83\x76\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1"));
    EXPECT_EQ(box->style, static_cast<UINT>(MB_ICONHAND));
    desk.AnswerBox();
    EXPECT_EQ(desk.Text(desk.MainWindow(copy)), "Plimo for Windows - test.dic");
    desk.PutClipboardText("cat");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "neko");

    const std::string ini = ExitAndReadSettings(copy);
    EXPECT_NE(ini.find("FileName=" + path + "\n"), std::string::npos) << ini;
}

TEST_F(Commands, ChooserRefusesAPathLongerThanItsBuffer)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=0\nAutoReply=0\n");
    std::string dir = desk.Root();
    while (dir.size() < 150) {
        dir += "/nested-folder";
        mkdir(dir.c_str(), 0700);
    }
    const std::string far = dir + "/far.dic";
    std::ofstream(far) << "cat tora\n";
    desk.ChooseMenu(copy, IDM_OPENDIC);
    desk.ChooseFile(far);
    // Like a cancel: no message, the dictionary in use goes on.
    EXPECT_EQ(desk.OpenBox(), nullptr);
    EXPECT_EQ(desk.Text(desk.MainWindow(copy)), "Plimo for Windows - test.dic");
    desk.PutClipboardText("cat");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "neko");
    // The path stayed empty, so the dictionary keys are not written and the
    // file keeps the dictionary it named.
    const std::string ini = ExitAndReadSettings(copy);
    EXPECT_NE(ini.find("FileName=" + desk.Root() + "/test.dic\n"), std::string::npos) << ini;
}

// The Windows program's timing of the interlock: the partner's toggle is
// posted, and once the queue is worked off the check marks and the settings
// file follow both. Every row of the interlock itself is the clipboard
// rules' (tests/clip/clip_rules_test.cpp).
struct ToggleCase {
    const char* name;
    const char* options;  // as the settings give them
    UINT command;
    bool active, replace, reply;  // check marks once the queue is worked off
    const char* written;          // what the settings file gets
};

void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }

class Toggles : public Commands, public testing::WithParamInterface<ToggleCase> {};

TEST_P(Toggles, EndWithTheirMarks)
{
    const ToggleCase& c = GetParam();
    Settings("", "", c.options);
    const int copy = desk.Start(SW_SHOWNORMAL);
    desk.ClearLog();

    desk.ChooseMenu(copy, c.command);

    EXPECT_EQ(desk.Checked(copy, IDM_AUTOACTIVE), c.active);
    EXPECT_EQ(desk.Checked(copy, IDM_REPLACECLIP), c.replace);
    EXPECT_EQ(desk.Checked(copy, IDM_AUTOREPLY), c.reply);
    for (const auto& call : CallsOf(copy, {"SendMessage"}))
        EXPECT_EQ(call.find("WM_COMMAND"), std::string::npos) << "the interlock must post, not send: " << call;
    const std::string ini = ExitAndReadSettings(copy);
    EXPECT_NE(ini.find(c.written), std::string::npos) << ini;
}

INSTANTIATE_TEST_SUITE_P(Cases, Toggles,
                         testing::Values(ToggleCase{.name = "AutoReplyOnTurnsReplaceClipOn",
                                                    .options = "AutoActive=0\nReplaceClip=0\nAutoReply=0\n",
                                                    .command = IDM_AUTOREPLY,
                                                    .active = false,
                                                    .replace = true,
                                                    .reply = true,
                                                    .written = "AutoActive=0\nReplaceClip=1\nAutoReply=1\n"},
                                         ToggleCase{.name = "ReplaceClipOffTurnsAutoReplyOff",
                                                    .options = "AutoActive=0\nReplaceClip=1\nAutoReply=1\n",
                                                    .command = IDM_REPLACECLIP,
                                                    .active = false,
                                                    .replace = false,
                                                    .reply = false,
                                                    .written = "AutoActive=0\nReplaceClip=0\nAutoReply=0\n"}),
                         [](const testing::TestParamInfo<ToggleCase>& i) { return std::string(i.param.name); });

// The check marks the options get at start, as the settings gave them: once
// each, in menu order, marked exactly when the flag is on.
TEST_F(Commands, OptionsReadAtStartGetTheirCheckMarks)
{
    const struct {
        const char* name;
        const char* options;
        bool active, replace, reply;
    } cases[] = {
        {.name = "5 stays 5", .options = "AutoActive=5\n", .active = true, .replace = false, .reply = false},
        {.name = "AutoReply without ReplaceClip is off",
         .options = "ReplaceClip=0\nAutoReply=1\n",
         .active = true,
         .replace = false,
         .reply = false},
        {.name = "AutoReply with ReplaceClip is read",
         .options = "ReplaceClip=2\nAutoReply=-1\n",
         .active = true,
         .replace = true,
         .reply = true},
        {.name = "ReplaceClip missing turns AutoReply off",
         .options = "AutoReply=1\n",
         .active = true,
         .replace = false,
         .reply = false},
        {.name = "0 is off", .options = "AutoActive=0\n", .active = false, .replace = false, .reply = false},
        {.name = "the low 16 bits count",
         .options = "AutoActive=65536\nReplaceClip=65537\n",
         .active = false,
         .replace = true,
         .reply = false},
    };
    for (const auto& c : cases) {
        Settings("", "", c.options);
        desk.ClearLog();
        const int copy = desk.Start(SW_SHOWNORMAL);
        EXPECT_EQ(desk.Checked(copy, IDM_AUTOACTIVE), c.active) << c.name;
        EXPECT_EQ(desk.Checked(copy, IDM_REPLACECLIP), c.replace) << c.name;
        EXPECT_EQ(desk.Checked(copy, IDM_AUTOREPLY), c.reply) << c.name;
        const std::vector<std::string> calls = CallsOf(copy, {"CheckMenuItem"});
        ASSERT_EQ(calls.size(), 3u) << c.name;
        const auto flagsOf = [](const std::string& call) { return call.substr(call.rfind(", ") + 2); };
        EXPECT_NE(calls[0].find(", 109, "), std::string::npos) << c.name << ": " << calls[0];
        EXPECT_NE(calls[1].find(", 110, "), std::string::npos) << c.name << ": " << calls[1];
        EXPECT_NE(calls[2].find(", 111, "), std::string::npos) << c.name << ": " << calls[2];
        EXPECT_EQ(flagsOf(calls[0]), c.active ? "0x8)" : "0)") << c.name;
        EXPECT_EQ(flagsOf(calls[1]), c.replace ? "0x8)" : "0)") << c.name;
        EXPECT_EQ(flagsOf(calls[2]), c.reply ? "0x8)" : "0)") << c.name;
        desk.ChooseMenu(copy, IDM_EXIT);
    }
}

TEST_F(Commands, FiveToggledTwiceBecomesOne)
{
    Settings("", "", "AutoActive=5\n");
    const int copy = desk.Start(SW_SHOWNORMAL);
    ASSERT_TRUE(desk.Checked(copy, IDM_AUTOACTIVE));
    desk.ChooseMenu(copy, IDM_AUTOACTIVE);
    EXPECT_FALSE(desk.Checked(copy, IDM_AUTOACTIVE));
    desk.ChooseMenu(copy, IDM_AUTOACTIVE);
    EXPECT_TRUE(desk.Checked(copy, IDM_AUTOACTIVE));
    EXPECT_NE(ExitAndReadSettings(copy).find("AutoActive=1\n"), std::string::npos);
}

TEST_F(Commands, InterlockIsPostedAfterWhatIsQueued)
{
    Settings("", "", "AutoActive=0\nReplaceClip=1\nAutoReply=1\n");
    const int copy = desk.Start(SW_SHOWNORMAL);
    const std::string w = LogName(desk.MainWindow(copy));
    desk.ClearLog();
    desk.ChooseMenu(copy, IDM_REPLACECLIP);
    EXPECT_CALLS(CallsOf(copy, {"PostMessage"}), {"PostMessage(" + w + ", WM_COMMAND, 0x6f, 0)"});
}

// Identifiers outside 102..111, the pane's own notifications (101) among
// them, go to the default procedure with the message's own parameters; the
// program's commands do not.
TEST_F(Commands, OtherIdentifiersGoToTheDefaultProcedure)
{
    Settings("", "", "AutoActive=0\nReplaceClip=0\nAutoReply=0\n");
    const int copy = desk.Start(SW_SHOWNORMAL);
    HWND main = desk.MainWindow(copy);
    const std::string w = LogName(main);
    desk.ClearLog();
    for (WPARAM id : {101, 112, IDM_AUTOACTIVE}) desk.SendFromOtherProgram(main, WM_COMMAND, id, 7);
    EXPECT_CALLS(CallsOf(copy, {"DefWindowProc"}), {"DefWindowProc(" + w + ", WM_COMMAND, 0x65, 0x7)",
                                                    "DefWindowProc(" + w + ", WM_COMMAND, 0x70, 0x7)"});
    EXPECT_TRUE(desk.Checked(copy, IDM_AUTOACTIVE));  // 109 is the program's own: toggled on
}

// Between a toggle and the partner's toggle that its interlock posted, a
// clipboard notice already queued is handled with exactly the flags of that
// moment: AutoReply on, ReplaceClip still off, so the paste request goes out
// for the untranslated text.
TEST_F(Commands, NoticeInTheInterlockGapActsOnTheFlagsOfThatMoment)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=0\nAutoReply=0\n");
    HWND editor = desk.AddForeignWindow("editor", true);
    desk.PutClipboardText("a cat");
    desk.Focus(editor);
    const std::size_t before = desk.Pastes().size();

    PostMessage(desk.MainWindow(copy), WM_COMMAND, IDM_AUTOREPLY, 0);
    PostMessage(desk.MainWindow(copy), WM_DRAWCLIPBOARD, 0, 0);
    desk.Run();

    EXPECT_EQ(desk.Text(desk.Pane(copy)), "a neko");
    EXPECT_EQ(desk.ClipboardText(), "a cat");  // not written back
    ASSERT_EQ(PastesAfter(before).size(), 1u);
    EXPECT_TRUE(desk.Checked(copy, IDM_REPLACECLIP));  // the interlock caught up afterwards
    EXPECT_TRUE(desk.Checked(copy, IDM_AUTOREPLY));
}

// A dictionary whose results translate once more ("neko" is also a search
// string), so a copied translation shows whether it was translated again.
const char kTwiceDictionary[] = "cat neko\nneko tama\ndog inu\n";

// Copy from the pane: the selection goes to the clipboard and is shown as
// it is, even with ReplaceClip on, and nothing is written back.
TEST_F(Commands, CopyShowsTheSelectionUntranslated)
{
    // The pane: "neko and inu", "neko and" selected.
    const int copy =
        StartWithSelection("AutoActive=0\nReplaceClip=1\nAutoReply=0\n", kTwiceDictionary, "cat and dog", 0, 8);

    desk.ChooseMenu(copy, IDM_COPY);

    EXPECT_EQ(desk.ClipboardText(), "neko and");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "neko and");
    EXPECT_TRUE(CallsOf(copy, {"GlobalReAlloc"}).empty());
    // The flag served that one notice only.
    desk.PutClipboardText("cat");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "neko");
}

// With nothing selected the copy leaves the clipboard alone; the flag then
// waits for the next change, whoever makes it.
TEST_F(Commands, CopyOfNothingPassesTheNextChangeThrough)
{
    const int copy = StartWithSelection("AutoActive=0\nReplaceClip=0\nAutoReply=0\n", kTestDictionary, "dog", 1, 1);

    desk.ChooseMenu(copy, IDM_COPY);
    EXPECT_EQ(desk.ClipboardText(), "dog");
    desk.PutClipboardText("cat");

    EXPECT_EQ(desk.Text(desk.Pane(copy)), "cat");
    desk.PutClipboardText("cat");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "neko");
}

// Ctrl+C is the pane's own copy, not the menu's: no command runs, and the
// copied text is a clipboard change like any other, translated once more.
TEST_F(Commands, CtrlCInThePaneIsTranslatedNotACopyCommand)
{
    // The pane: "neko neko", the first "neko" selected.
    const int copy =
        StartWithSelection("AutoActive=0\nReplaceClip=0\nAutoReply=0\n", kTwiceDictionary, "cat cat", 0, 4);

    desk.PressKey('C', true);

    EXPECT_EQ(desk.ClipboardText(), "neko");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "tama");
    for (const auto& line : desk.Log()) EXPECT_EQ(line.find("WM_COMMAND"), std::string::npos) << line;
}

TEST_F(Commands, HelpRequests)
{
    Settings("", "", "");
    const int copy = desk.Start(SW_SHOWNORMAL);
    desk.ChooseMenu(copy, IDM_HELPONHELP);
    desk.ChooseMenu(copy, IDM_HELPSEARCH);
    desk.ChooseMenu(copy, IDM_HELPCONTENTS);

    const auto& help = desk.Help();
    ASSERT_EQ(help.size(), 3u);
    EXPECT_EQ(help[0].window, desk.MainWindow(copy));
    EXPECT_FALSE(help[0].hasFile);
    EXPECT_EQ(help[0].command, 4u);
    EXPECT_EQ(help[0].data, 0u);
    EXPECT_EQ(help[1].file, "DUREVO.HLP");
    EXPECT_EQ(help[1].command, 0x0105u);
    EXPECT_NE(help[1].data, 0u);  // the address of an empty keyword, not none
    EXPECT_EQ(help[1].key, "");
    EXPECT_EQ(help[2].file, "DUREVO.HLP");
    EXPECT_EQ(help[2].command, 3u);
    EXPECT_EQ(help[2].data, 0u);
}

}  // namespace
