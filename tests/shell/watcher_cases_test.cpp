// The clipboard change as another program and the user see it: each case of
// the watcher's table, the load's own notice, the raise and the paste target,
// two copies in one chain, and changes while a loader message box is open.
#include <gtest/gtest.h>

#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"

namespace {

const char kAllOn[] = "AutoActive=1\nReplaceClip=1\nAutoReply=1\n";

// Each case starts from a minimized copy with every option on whose pane
// shows "inu", another viewer after it in the chain and another program's
// editor holding the focus; then the case's change comes.
struct Case {
    const char* name;
    bool dictionary;
    void (*change)(sim::Desktop&, int copy, HWND editor);
    const char* pane;       // afterwards; "" for unchanged
    const char* clipboard;  // CF_TEXT afterwards; "-" for none
    bool raised;
    std::size_t pastes;
    bool toOwnWindow;  // the paste request's target: the program's own window, or the editor
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WatcherCases : public ShellTest, public testing::WithParamInterface<Case> {};

TEST_P(WatcherCases, DoWhatTheTableSays)
{
    const Case& c = GetParam();
    HWND viewer = desk.AddForeignWindow("viewer", false);
    desk.JoinViewerChain(viewer);
    const int copy = c.dictionary ? StartWithDictionary(kAllOn) : (Settings("", "", kAllOn), desk.Start(SW_SHOWNORMAL));
    desk.PutClipboardText("dog");
    HWND editor = desk.AddForeignWindow("editor", true);
    desk.Minimize(desk.MainWindow(copy));
    desk.Focus(editor);
    const std::string paneBefore = desk.Text(desk.Pane(copy));
    const std::size_t pastes = desk.Pastes().size();
    const std::size_t seen = desk.ReceivedBy(viewer).size();

    c.change(desk, copy, editor);

    EXPECT_EQ(HexOf(desk.Text(desk.Pane(copy))), HexOf(*c.pane ? c.pane : paneBefore));
    EXPECT_EQ(desk.ClipboardHasText() ? desk.ClipboardText() : "-", c.clipboard);
    EXPECT_EQ(!desk.IsMinimized(desk.MainWindow(copy)), c.raised);
    const auto posted = PastesAfter(pastes);
    ASSERT_EQ(posted.size(), c.pastes);
    if (!posted.empty()) {
        EXPECT_EQ(posted[0].target, c.toOwnWindow ? desk.MainWindow(copy) : editor);
    }
    // Every case passes the notice on.
    ASSERT_GT(desk.ReceivedBy(viewer).size(), seen);
    EXPECT_EQ(desk.ReceivedBy(viewer)[seen].message, static_cast<UINT>(WM_DRAWCLIPBOARD));

    // And every case ends with the one-shot flag cleared: the next text is
    // translated (where there is a dictionary to translate with).
    desk.Focus(editor);
    desk.PutClipboardText("the cat");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), c.dictionary ? "the neko" : paneBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, WatcherCases,
                         testing::Values(
                             // No dictionary: nothing read, nothing posted, even with AutoReply on.
                             Case{.name = "NoDictionary",
                                  .dictionary = false,
                                  .change = [](sim::Desktop& d, int, HWND) { d.PutClipboardText("a cat"); },
                                  .pane = "",
                                  .clipboard = "a cat",
                                  .raised = false,
                                  .pastes = 0,
                                  .toOwnWindow = false},
                             // Another program holds the clipboard open: nothing at all.
                             Case{.name = "ClipboardHeld",
                                  .dictionary = true,
                                  .change =
                                      [](sim::Desktop& d, int copy, HWND editor) {
                                          d.HoldClipboard();
                                          SendMessage(d.MainWindow(copy), WM_DRAWCLIPBOARD, 0, 0);
                                          d.Run();
                                          d.ReleaseClipboard();
                                          (void)editor;
                                      },
                                  .pane = "",
                                  .clipboard = "inu",
                                  .raised = false,
                                  .pastes = 0,
                                  .toOwnWindow = false},
                             // A picture: the pane keeps its text, but the paste request goes.
                             Case{.name = "NoText",
                                  .dictionary = true,
                                  .change = [](sim::Desktop& d, int, HWND) { d.PutClipboardData(CF_BITMAP, "BM"); },
                                  .pane = "",
                                  .clipboard = "-",
                                  .raised = false,
                                  .pastes = 1,
                                  .toOwnWindow = false},
                             // After a Copy that copied nothing the flag is still set: the next
                             // change, made by another program, is shown untranslated.
                             Case{.name = "PassThrough",
                                  .dictionary = true,
                                  .change =
                                      [](sim::Desktop& d, int copy, HWND editor) {
                                          d.Restore(d.MainWindow(copy));
                                          d.SelectInPane(copy, 0, 0);
                                          d.ChooseMenu(copy, IDM_COPY);
                                          d.Minimize(d.MainWindow(copy));
                                          d.Focus(editor);
                                          d.PutClipboardText("a cat");
                                      },
                                  .pane = "a cat",
                                  .clipboard = "a cat",
                                  .raised = false,
                                  .pastes = 1,
                                  .toOwnWindow = false},
                             Case{.name = "Translated",
                                  .dictionary = true,
                                  .change = [](sim::Desktop& d, int, HWND) { d.PutClipboardText("a cat"); },
                                  .pane = "a neko",
                                  .clipboard = "a neko",
                                  .raised = true,
                                  .pastes = 1,
                                  .toOwnWindow = true}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

class WatcherEvents : public ShellTest {};

// A completed load posts its own notice: the clipboard is translated with the
// new pairs, and the next viewer hears of it too, with 0 and 0.
TEST_F(WatcherEvents, CompletedLoadTranslatesAgainAndPassesItsNoticeOn)
{
    HWND viewer = desk.AddForeignWindow("viewer", false);
    desk.JoinViewerChain(viewer);
    desk.PutClipboardText("cat dog");
    const std::size_t seen = desk.ReceivedBy(viewer).size();

    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=0\nAutoReply=0\n");

    EXPECT_EQ(desk.Text(desk.Pane(copy)), "neko inu");
    EXPECT_EQ(desk.ClipboardText(), "cat dog");
    ASSERT_EQ(desk.ReceivedBy(viewer).size(), seen + 1);
    const sim::Received& notice = desk.ReceivedBy(viewer).back();
    EXPECT_EQ(notice.message, static_cast<UINT>(WM_DRAWCLIPBOARD));
    EXPECT_EQ(notice.wParam, 0u);
    EXPECT_EQ(notice.lParam, 0);
    EXPECT_FALSE(notice.posted);  // passed on by the program, not posted to it
}

// AutoActive brings a maximized window back to its normal size and to the
// front; without AutoReply's partner the paste goes where the focus was.
TEST_F(WatcherEvents, RaiseRestoresAMaximizedWindow)
{
    const int copy = StartWithDictionary("AutoActive=1\nReplaceClip=0\nAutoReply=0\n");
    HWND editor = desk.AddForeignWindow("editor", true);
    desk.Maximize(desk.MainWindow(copy));
    desk.Focus(editor);
    ASSERT_EQ(desk.Front(), editor);

    desk.PutClipboardText("cat");

    EXPECT_FALSE(desk.IsMaximized(desk.MainWindow(copy)));
    EXPECT_FALSE(desk.IsMinimized(desk.MainWindow(copy)));
    EXPECT_EQ(desk.Front(), desk.MainWindow(copy));
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "neko");
}

TEST_F(WatcherEvents, WithoutTheRaiseThePasteGoesToTheEditor)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=1\nAutoReply=1\n");
    HWND editor = desk.AddForeignWindow("editor", true);
    desk.Focus(editor);
    const std::size_t before = desk.Pastes().size();

    desk.PutClipboardText("a dog");

    const auto posted = PastesAfter(before);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].target, editor);
    EXPECT_EQ(posted[0].copy, copy);
    EXPECT_EQ(desk.ClipboardText(), "a inu");  // what the editor will paste
    EXPECT_EQ(desk.Front(), editor);
}

// Two copies with ReplaceClip: the later one passes the notice to the earlier
// one first, which writes its result back; the later one translates that.
TEST_F(WatcherEvents, TwoCopiesTranslateInTurn)
{
    Settings(WriteFile("twice.dic", "cat neko\nneko tama\n"), "twice.dic",
             "AutoActive=0\nReplaceClip=1\nAutoReply=1\n");
    const int first = desk.Start(SW_SHOWNORMAL);
    const int second = desk.Start(SW_SHOWNORMAL);
    HWND editor = desk.AddForeignWindow("editor", true);
    desk.Focus(editor);
    const std::size_t before = desk.Pastes().size();

    desk.PutClipboardText("cat");

    EXPECT_EQ(desk.Text(desk.Pane(first)), "neko");
    EXPECT_EQ(desk.Text(desk.Pane(second)), "tama");
    EXPECT_EQ(desk.ClipboardText(), "tama");
    const auto posted = PastesAfter(before);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].copy, first);
    EXPECT_EQ(posted[1].copy, second);
    EXPECT_EQ(posted[0].target, editor);
    EXPECT_EQ(posted[1].target, editor);
}

// The loader's message boxes have no owner: changes go on being handled while
// one is open, with the pairs loaded so far.
const char kWarningInTheMiddle[] = "cat tora\n \t \ndog wanwan\n";

TEST_F(WatcherEvents, ChangeWhileALoadWarnsUsesThePairsSoFar)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=0\nAutoReply=0\n");
    const std::string path = WriteFile("warn.dic", kWarningInTheMiddle);
    desk.ChooseMenu(copy, IDM_OPENDIC);
    desk.ChooseFile(path);
    ASSERT_NE(desk.OpenBox(), nullptr);
    EXPECT_EQ(desk.OpenBox()->style, static_cast<UINT>(MB_ICONEXCLAMATION));

    desk.PutClipboardText("cat dog");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "tora dog");

    desk.AnswerBox();
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "tora wanwan");  // the completed load's own notice
}

// The same during the start: the window has no pane yet, so what it would
// show is lost, but the write-back and the paste request still happen.
TEST_F(WatcherEvents, ChangeDuringTheStartUpLoadHasNoPaneToShow)
{
    Settings(WriteFile("warn.dic", kWarningInTheMiddle), "warn.dic", "AutoActive=0\nReplaceClip=1\nAutoReply=1\n");
    HWND editor = desk.AddForeignWindow("editor", true);
    desk.Focus(editor);
    const int copy = desk.Start(SW_SHOWNORMAL);
    ASSERT_NE(desk.OpenBox(), nullptr);
    ASSERT_EQ(desk.Pane(copy), nullptr);
    const std::size_t before = desk.Pastes().size();

    desk.PutClipboardText("cat dog");
    EXPECT_EQ(desk.ClipboardText(), "tora dog");
    EXPECT_EQ(PastesAfter(before).size(), 1u);

    desk.AnswerBox();
    ASSERT_NE(desk.Pane(copy), nullptr);
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "");  // ReplaceClip is on: the load posts no notice
    EXPECT_EQ(desk.Text(desk.MainWindow(copy)), "Plimo for Windows - warn.dic");
}

}  // namespace
