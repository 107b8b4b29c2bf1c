// The clipboard watcher on the simulated desktop: the order of its platform
// calls, the failures that need the desktop's fault switches, the write-back
// at its limits and the viewer chain.
#include <gtest/gtest.h>

#include "shell/resource.h"
#include "tests/shell/shell_fixture.h"

namespace {

const std::vector<std::string> kWatcherCalls = {"SendMessage",   "OpenClipboard",  "GetClipboardData", "GlobalLock",
                                                "GlobalReAlloc", "GlobalUnlock",   "SetDlgItemText",   "ShowWindow",
                                                "SetWindowPos",  "CloseClipboard", "GetFocus",         "PostMessage"};

class Watcher : public ShellTest {
protected:
    // A copy with every option on, started and past its first (passed
    // through) notice, with another program's editor holding the focus.
    int StartAllOn(const std::string& dictionary = kTestDictionary)
    {
        const int copy = StartWithDictionary("AutoActive=1\nReplaceClip=1\nAutoReply=1\n", dictionary);
        desk.PutClipboardText("start");
        editor = desk.AddForeignWindow("editor", true);
        desk.Focus(editor);
        return copy;
    }
    HWND editor = nullptr;
};

// One translation with every option on, the notice passed to another viewer
// first: the whole sequence of the program's calls, in order.
TEST_F(Watcher, TranslationCallsComeInTheirOrder)
{
    HWND viewer = desk.AddForeignWindow("viewer", false);
    desk.JoinViewerChain(viewer);
    const int copy = StartAllOn();
    const std::string w = LogName(desk.MainWindow(copy));
    const std::size_t seen = desk.ReceivedBy(viewer).size();
    desk.ClearLog();

    desk.PutClipboardText("a cat");

    const std::vector<std::string> calls = CallsOf(copy, kWatcherCalls);
    ASSERT_GE(calls.size(), 3u);
    const std::string block = calls[2].substr(std::string("GetClipboardData(CF_TEXT) -> ").size());
    const std::vector<std::string> want = {
        "SendMessage(viewer, WM_DRAWCLIPBOARD, 0, 0)",
        "OpenClipboard(" + w + ")",
        "GetClipboardData(CF_TEXT) -> " + block,
        "GlobalLock(" + block + ")",
        "GlobalReAlloc(" + block + ", 7, 0x40)",  // "a neko" and its NUL, zero-filled
        "GlobalUnlock(" + block + ")",
        "SetDlgItemText(" + w + ", 101, \"\")",
        "ShowWindow(" + w + ", 9)",
        "SetWindowPos(" + w + ", HWND_TOP, 0, 0, 0, 0, 0x3)",
        "SetDlgItemText(" + w + ", 101, \"a neko\")",
        "CloseClipboard()",
        "GetFocus() -> " + w,  // looked up after the raise: the program's own window
        "PostMessage(" + w + ", WM_PASTE, 0, 0)",
    };
    EXPECT_CALLS(calls, want);
    EXPECT_EQ(desk.ClipboardBlock(), std::string("a neko", 7));
    // The write-back changed the block in place: nobody hears of it again.
    ASSERT_EQ(desk.ReceivedBy(viewer).size(), seen + 1);
    EXPECT_EQ(desk.ReceivedBy(viewer).back().message, static_cast<UINT>(WM_DRAWCLIPBOARD));
}

// The failures the desktop stages on request, each on a fresh translation.
struct FaultCase {
    const char* name;
    void (*arm)(sim::Faults&);
    const char* pane;       // what the pane shows afterwards
    const char* clipboard;  // what the clipboard holds afterwards
    bool raised;
    std::size_t pastes;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class WatcherFaults : public Watcher, public testing::WithParamInterface<FaultCase> {};

TEST_P(WatcherFaults, EndAsTheyShould)
{
    const FaultCase& c = GetParam();
    const int copy = StartAllOn();
    desk.PutClipboardText("dog");  // the pane now shows "inu"
    desk.Minimize(desk.MainWindow(copy));
    desk.Focus(editor);
    const std::size_t before = desk.Pastes().size();

    c.arm(desk.Fail());
    desk.PutClipboardText("a cat");

    EXPECT_EQ(HexOf(desk.Text(desk.Pane(copy))), HexOf(c.pane));
    EXPECT_EQ(HexOf(desk.ClipboardText()), HexOf(c.clipboard));
    EXPECT_EQ(!desk.IsMinimized(desk.MainWindow(copy)), c.raised);
    EXPECT_EQ(PastesAfter(before).size(), c.pastes);

    // Nothing is left behind: the next change is translated in full.
    desk.PutClipboardText("the dog");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "the inu");
    EXPECT_EQ(desk.ClipboardText(), "the inu");
}

INSTANTIATE_TEST_SUITE_P(Cases, WatcherFaults,
                         testing::Values(
                             // A block that cannot be locked counts as a clipboard without text:
                             // nothing shown or raised, but the paste request still goes.
                             FaultCase{.name = "LockFails",
                                       .arm = [](sim::Faults& f) { f.nextClipboardTextLock = true; },
                                       .pane = "inu",
                                       .clipboard = "a cat",
                                       .raised = false,
                                       .pastes = 1},
                             // A failed resize keeps the clipboard's text; the pane has the result.
                             FaultCase{.name = "ReAllocFails",
                                       .arm = [](sim::Faults& f) { f.nextReAlloc = true; },
                                       .pane = "a neko",
                                       .clipboard = "a cat",
                                       .raised = true,
                                       .pastes = 1},
                             // No focus window: the request has no target and is not posted.
                             FaultCase{.name = "NoFocusWindow",
                                       .arm = [](sim::Faults& f) { f.noFocus = true; },
                                       .pane = "a neko",
                                       .clipboard = "a neko",
                                       .raised = true,
                                       .pastes = 0}),
                         [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

// A text block that another program left without its NUL, or with no bytes at
// all, is not read past its end: it counts as a clipboard without text.
TEST_F(Watcher, TextBlockWithoutItsNulCountsAsNoText)
{
    const int copy = StartAllOn();
    desk.PutClipboardText("dog");
    const std::size_t before = desk.Pastes().size();

    desk.PutClipboardData(CF_TEXT, "a cat");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "inu");
    EXPECT_EQ(desk.ClipboardBlock(), "a cat");  // nothing written back either
    desk.PutClipboardData(CF_TEXT, "");
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "inu");
    EXPECT_EQ(PastesAfter(before).size(), 2u);  // as for any change without text
}

// The write-back at its limits: the longest result the buffer holds, and a
// result that deletes everything.
TEST_F(Watcher, WriteBackOfTheFullBuffer)
{
    const int copy = StartAllOn("c ccc\n");
    desk.PutClipboardText(std::string(40000, 'c'));

    // 120,000 bytes would come out; 21,333 replacements of three bytes and
    // the NUL fill the 64,000 bytes exactly.
    const std::string block = desk.ClipboardBlock();
    ASSERT_EQ(block.size(), 64000u);
    EXPECT_EQ(block.find_first_not_of('c'), 63999u);
    EXPECT_EQ(block.back(), '\0');
    EXPECT_EQ(desk.Text(desk.Pane(copy)), std::string(63999, 'c'));
}

TEST_F(Watcher, WriteBackOfAnEmptiedText)
{
    const int copy = StartAllOn();
    desk.PutClipboardText("dog");
    desk.PutClipboardText("xxx");

    EXPECT_EQ(desk.ClipboardBlock(), std::string(1, '\0'));
    EXPECT_EQ(desk.Text(desk.Pane(copy)), "");
}

TEST_F(Watcher, DoubleByteTextTranslatedAndWrittenBack)
{
    const int copy = StartAllOn();
    // A kanji pair of the dictionary, then one it does not know, kept whole.
    desk.PutClipboardText("\x8E\xAB\x8F\x91\x81\x5C\x88\x9F");
    EXPECT_EQ(HexOf(desk.Text(desk.Pane(copy))), HexOf("jisho\x81\x5C\x88\x9F"));
    EXPECT_EQ(HexOf(desk.ClipboardText()), HexOf("jisho\x81\x5C\x88\x9F"));
}

// The chain: a foreign viewer a joins, then b, then the program, so the chain
// runs program -> b -> a.
class Chain : public Watcher {
protected:
    void SetUp() override
    {
        a = desk.AddForeignWindow("a", false);
        b = desk.AddForeignWindow("b", false);
        desk.JoinViewerChain(a);
        desk.JoinViewerChain(b);
        copy = StartWithDictionary("AutoActive=0\nReplaceClip=0\nAutoReply=0\n");
        desk.PutClipboardText("start");
        desk.ClearLog();
    }
    int Count(HWND w, UINT message)
    {
        int n = 0;
        for (const auto& r : desk.ReceivedBy(w)) n += r.message == message;
        return n;
    }
    HWND a = nullptr, b = nullptr;
    int copy = 0;
};

TEST_F(Chain, NextViewerLeavingIsFollowedAndNotPassedOn)
{
    const int bBefore = Count(b, WM_CHANGECBCHAIN);
    const int aBefore = Count(a, WM_DRAWCLIPBOARD);
    desk.LeaveViewerChain(b);  // the program is told: b leaves, a followed it

    EXPECT_EQ(Count(b, WM_CHANGECBCHAIN), bBefore);
    EXPECT_EQ(Count(a, WM_CHANGECBCHAIN), 0);
    desk.PutClipboardText("cat");
    EXPECT_CALLS(CallsOf(copy, {"SendMessage"}), {"SendMessage(a, WM_DRAWCLIPBOARD, 0, 0)"});
    EXPECT_EQ(Count(a, WM_DRAWCLIPBOARD), aBefore + 1);
}

TEST_F(Chain, AnotherWindowLeavingIsPassedOnUnchanged)
{
    desk.LeaveViewerChain(a);  // the program is told: a leaves, none followed it

    EXPECT_CALLS(CallsOf(copy, {"SendMessage"}), {"SendMessage(b, WM_CHANGECBCHAIN, a, NULL)"});
    ASSERT_FALSE(desk.ReceivedBy(b).empty());
    const sim::Received& last = desk.ReceivedBy(b).back();
    EXPECT_EQ(last.message, static_cast<UINT>(WM_CHANGECBCHAIN));
    EXPECT_EQ(last.wParam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(last.lParam, 0);
    // The program still passes its notices to b.
    desk.PutClipboardText("cat");
    EXPECT_EQ(CallsOf(copy, {"SendMessage"}).back(), "SendMessage(b, WM_DRAWCLIPBOARD, 0, 0)");
}

// The program at the end of the chain: a change notice is not passed on, and
// one that names no window does not make it adopt the window it names next.
TEST_F(Watcher, NothingIsDoneWithoutANextViewer)
{
    const int copy = StartWithDictionary("AutoActive=0\nReplaceClip=0\nAutoReply=0\n");
    HWND stranger = desk.AddForeignWindow("stranger", false);
    desk.ClearLog();

    SendMessage(desk.MainWindow(copy), WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(stranger), 0);
    SendMessage(desk.MainWindow(copy), WM_CHANGECBCHAIN, 0, reinterpret_cast<LPARAM>(stranger));
    desk.Run();
    desk.PutClipboardText("cat");

    EXPECT_TRUE(CallsOf(copy, {"SendMessage"}).empty());
    EXPECT_TRUE(desk.ReceivedBy(stranger).empty());
}

}  // namespace
