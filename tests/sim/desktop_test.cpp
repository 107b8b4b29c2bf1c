// The simulated desktop against what the program relies on: creation and
// destruction sequences, placement and size notices, tasks and SendMessage
// across them, modal boxes that keep windows receiving, the clipboard and
// its chain, global blocks, the edit control, menus and dialogs from the
// resource script, the file chooser and the failures a scenario can ask for.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "tests/sim/test_program.h"

using namespace testprog;

namespace {

// Handle values are known only at run time, so the expected log lines in these tests are put
// together from this text instead of being written out in full.
std::string W(HWND h) { return Handle(h); }

// -- Creation, placement, destruction ------------------------------------

TEST_F(DesktopTest, StartRunsCreateInsideCreateWindowThenShowsWithSizeNotice)
{
    // Start carries the copy through its whole startup before it returns: the log, the windows and
    // the focus are checked straight afterwards without a Run() in between.
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    HWND pane = desktop.Pane(copy);
    ASSERT_TRUE(main && pane);
    const std::string m = W(main), p = W(pane);
    // The filter names DestroyWindow although none is expected, so a stray one would show up as an
    // extra entry. The order proves the nesting: the edit pane is created after the main window's
    // WM_CREATE has begun and before ShowWindow, which is why its first size is still 0 x 0.
    EXPECT_SEQUENCE(LogFrom(0, {"CreateWindow", "ShowWindow", m + " <- ", p + " <- ", "DestroyWindow"}),
                    {"copy1: CreateWindow(\"TestClass\", \"Test\", 0xcf0000, 10, 20, 300, 200, NULL, 0)",
                     "copy1: " + m + " <- WM_CREATE(0, &)",
                     "copy1: CreateWindow(\"edit\", \"\", 0x50200844, 0, 0, 0, 0, " + m + ", 101)",
                     "copy1: " + p + " <- WM_CREATE(0, &)", "copy1: " + p + " <- WM_SIZE(0, 0 x 0)",
                     "copy1: ShowWindow(" + m + ", 1)", "copy1: " + m + " <- WM_ACTIVATE(1, NULL)",
                     "copy1: " + m + " <- WM_SETFOCUS(NULL, NULL)",
                     // Client size: 300 - 2 * 4 wide, 200 - 2 * 4 - 20 - 18 high.
                     "copy1: " + m + " <- WM_SIZE(0, 292 x 154)"});
    EXPECT_TRUE(desktop.IsVisible(main));
    EXPECT_EQ(desktop.Active(), main);
    EXPECT_EQ(desktop.FocusWindow(), main);
    EXPECT_TRUE(desktop.Running(copy));
}

TEST_F(DesktopTest, CreateHandlerThatFailsMakesCreateWindowReturnNull)
{
    // A handler that returns true answers the message itself through result; one that returns
    // false leaves the message to the normal processing. Here -1 as the answer to WM_CREATE
    // refuses the window, and the program ends with 3, the same code it gives when the window's
    // class is made to fail in FailuresAScenarioAsksFor.
    handler = [](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_CREATE) return false;
        result = -1;
        return true;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    EXPECT_FALSE(desktop.Running(copy));
    EXPECT_EQ(desktop.ExitCode(copy), 3);
}

TEST_F(DesktopTest, ShowStatesSendSizeNoticesAndRestoreKeepsNormalPlace)
{
    // Starting minimized means the window has never been shown at its normal place. The Restore
    // further down must still find 10, 20 and 300 x 200, so that place has to be kept from
    // creation through both the minimized and the maximized state.
    const int copy = desktop.Start(SW_SHOWMINIMIZED);
    HWND main = desktop.MainWindow(copy);
    const std::string m = W(main);
    EXPECT_TRUE(desktop.IsMinimized(main));
    EXPECT_SEQUENCE(LogFrom(0, {m + " <- WM_SIZE"}), {"copy1: " + m + " <- WM_SIZE(1, 0 x 0)"});
    // A minimized window activated gets no focus from the default procedure.
    EXPECT_EQ(desktop.Active(), main);
    EXPECT_EQ(desktop.FocusWindow(), nullptr);

    std::size_t mark = desktop.Log().size();
    desktop.Maximize(main);
    EXPECT_TRUE(desktop.IsMaximized(main));
    RECT r = desktop.Rect(main);
    // A maximized window hangs its 4-pixel frame over the screen edges: from -4 to 644 is 648
    // wide, and less the two frame sides that leaves a client area of 640. The client height of
    // 442 comes from a window height of 488, less 8 for the frame, 20 and 18.
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.right, 644);
    EXPECT_SEQUENCE(LogFrom(mark, {m + " <- WM_SIZE"}), {"copy1: " + m + " <- WM_SIZE(2, 640 x 442)"});

    mark = desktop.Log().size();
    desktop.Restore(main);
    r = desktop.Rect(main);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 310);
    EXPECT_EQ(r.bottom, 220);
    EXPECT_SEQUENCE(LogFrom(mark, {m + " <- WM_SIZE"}), {"copy1: " + m + " <- WM_SIZE(0, 292 x 154)"});

    mark = desktop.Log().size();
    // The mark is taken before the move and not renewed before the resize, so the last check
    // covers both calls and allows one size notice for the pair. A window of 400 x 300 has a
    // client area of 400 - 8 = 392 by 300 - 8 - 20 - 18 = 254.
    desktop.Move(main, -30, 5);
    EXPECT_EQ(desktop.Rect(main).left, -30);
    EXPECT_TRUE(LogFrom(mark, {m + " <- WM_SIZE"}).empty()) << "a move alone changes no size";
    desktop.Resize(main, 400, 300);
    EXPECT_SEQUENCE(LogFrom(mark, {m + " <- WM_SIZE"}), {"copy1: " + m + " <- WM_SIZE(0, 392 x 254)"});
}

TEST_F(DesktopTest, CloseFromSystemMenuDestroysParentFirstThenChildAndEndsTheCopy)
{
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    HWND pane = desktop.Pane(copy);
    const std::size_t mark = desktop.Log().size();
    desktop.Close(main);
    // The value 7 is followed all the way: PostQuitMessage(7) is called while the parent handles
    // WM_DESTROY, GetMessage hands it out as WM_QUIT, and WinMain returns it as the exit code. The
    // quit is only noted at first, so the child still gets its WM_DESTROY before the message loop
    // ends.
    EXPECT_SEQUENCE(LogFrom(mark, {W(main) + " <- ", W(pane) + " <- ", "DestroyWindow", "PostQuitMessage", "GetMessage",
                                   "WinMain"}),
                    {"copy1: " + W(main) + " <- WM_SYSCOMMAND(0xf060, 0)", "copy1: " + W(main) + " <- WM_CLOSE(0, 0)",
                     "copy1: DestroyWindow(" + W(main) + ")", "copy1: " + W(main) + " <- WM_ACTIVATE(0, NULL)",
                     "copy1: " + W(main) + " <- WM_KILLFOCUS(NULL, NULL)",  // the focus leaves before the end
                     "copy1: " + W(main) + " <- WM_DESTROY(0, 0)", "copy1: PostQuitMessage(7)",
                     "copy1: " + W(pane) + " <- WM_DESTROY(0, 0)",  // the parent hears first, then its child
                     "copy1: GetMessage -> WM_QUIT(7)", "copy1: WinMain returns 7"});
    EXPECT_FALSE(desktop.Running(copy));
    EXPECT_EQ(desktop.ExitCode(copy), 7);
    EXPECT_FALSE(desktop.Exists(pane));
}

TEST_F(DesktopTest, AltF4ClosesLikeTheSystemMenu)
{
    const int copy = desktop.Start(SW_SHOWNORMAL);
    // The two flags are Ctrl and then Alt, so this is Alt+F4 without Ctrl. It goes to the active
    // window, which is the copy's main window after a normal start.
    desktop.PressKey(VK_F4, false, true);
    EXPECT_FALSE(desktop.Running(copy));
}

// -- Tasks -----------------------------------------------------------------

TEST_F(DesktopTest, SecondCopyGetsPreviousInstanceAndItsOwnGlobals)
{
    const int one = desktop.Start(SW_SHOWNORMAL);
    const int two = desktop.Start(SW_SHOWNORMAL);
    ASSERT_TRUE(desktop.Running(one) && desktop.Running(two));
    // The open parenthesis in the filter keeps out the "WinMain returns" entries. Three entries
    // remain for two copies: the first copy's WinMain and RegisterClass, then the second's WinMain
    // alone, because a copy that is given a previous instance does not register the class again.
    const auto calls = LogFrom(0, {"WinMain(", "RegisterClass"});
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NE(calls[0].find(", NULL, "), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("RegisterClass"), std::string::npos);
    EXPECT_EQ(calls[2].find(", NULL, "), std::string::npos)
        << "a later copy gets the first one's instance: " << calls[2];
    // The second copy's window is in front and active.
    EXPECT_EQ(desktop.Active(), desktop.MainWindow(two));

    // Each copy counts its own messages.
    int seenOne = -1, seenTwo = -1;
    // One handler serves both copies, so the window it is called for has to tell which copy is
    // running. messagesSeen is read inside the handler for that reason: there it is the value
    // belonging to the copy whose window got the ping.
    handler = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != kMsgPing) return false;
        (w == desktop.MainWindow(1) ? seenOne : seenTwo) = messagesSeen;
        result = 0;
        return true;
    };
    PostMessage(desktop.MainWindow(1), kMsgPing, 0, 0);
    PostMessage(desktop.MainWindow(2), kMsgPing, 0, 0);
    desktop.Run();
    EXPECT_GT(seenOne, 0);
    EXPECT_GT(seenTwo, 0);
    EXPECT_NE(seenOne, seenTwo);
}

TEST_F(DesktopTest, SendMessageAcrossCopiesRunsOnTheReceiversTaskAndReturnsItsResult)
{
    desktop.Start(SW_SHOWNORMAL);
    desktop.Start(SW_SHOWNORMAL);
    HWND first = desktop.MainWindow(1), second = desktop.MainWindow(2);
    // Thread ids stand for tasks here. If SendMessage simply called the receiver's window
    // procedure on the sender's thread, both ids would be equal and the test would fail.
    std::thread::id receiverThread, senderThread;
    LRESULT got = 0;
    std::vector<std::string> order;
    // wParam numbers the steps of one nested exchange: 1 starts the second copy, 2 is its question
    // to the first, and 3 is the first's question back while the second still waits inside
    // SendMessage. A desktop that did not serve sent messages during that wait would lock up at
    // step 3.
    handler = [&](HWND w, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != kMsgPing) return false;
        if (w == second && wParam == 1) {  // the second copy asks the first
            senderThread = std::this_thread::get_id();
            order.push_back("send");
            got = SendMessage(first, kMsgPing, 2, 0);
            order.push_back("returned");
        } else if (w == first && wParam == 2) {
            receiverThread = std::this_thread::get_id();
            order.push_back("first handles");
            // A send back to the waiting sender is served while it waits.
            SendMessage(second, kMsgPing, 3, 0);
            order.push_back("first done");
            result = 42;
            // Returning here keeps the 42, since the shared ending below would set the result to
            // 0. The other steps fall through to that ending.
            return true;
        } else if (w == second && wParam == 3) {
            order.push_back("second serves");
        }
        result = 0;
        return true;
    };
    // Only step 1 is posted from outside. Steps 2 and 3 are sent from within the handler, so one
    // Run() covers the whole exchange.
    PostMessage(second, kMsgPing, 1, 0);
    desktop.Run();
    EXPECT_EQ(got, 42);
    EXPECT_NE(receiverThread, senderThread);
    EXPECT_EQ(order, (std::vector<std::string>{"send", "first handles", "second serves", "first done", "returned"}));
}

TEST_F(DesktopTest, MessageBoxKeepsEveryWindowReceivingUntilTheScriptAnswers)
{
    int boxResult = 0;
    int pingsDuringBox = 0;
    int noticesDuringBox = 0;
    bool inBox = false;
    // inBox is true only while a MessageBox call has not returned, so the two counters ignore what
    // arrives outside that time. This matters for WM_DRAWCLIPBOARD, which also comes once when the
    // window joins the viewer chain at creation.
    handler = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT& result) {
        // There is no return here: the message falls through to the final false, so the normal
        // WM_CREATE processing still takes place after the window has joined the chain.
        if (message == WM_CREATE) SetClipboardViewer(w);
        if (message == WM_DRAWCLIPBOARD) {
            if (inBox) ++noticesDuringBox;
            result = 0;
            return true;
        }
        if (message == WM_COMMAND) {
            inBox = true;
            // The call does not return until the script answers, which holds this handler open
            // while others run on top of it. The text contains bytes above 0x7F and must reach the
            // record unchanged. With two boxes open the handler is nested twice, and the inner one
            // clears inBox first; nothing is counted after that point.
            boxResult = MessageBox(NULL, "\x83\x65\x83\x58\x83\x67", "Title", MB_ICONEXCLAMATION);
            inBox = false;
            result = 0;
            return true;
        }
        if (message == kMsgPing) {
            if (inBox) ++pingsDuringBox;
            result = 0;
            return true;
        }
        return false;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    // ChooseMenu returns although the command handler is still waiting inside MessageBox, which
    // lets the script look at the open box and go on working with the desktop.
    desktop.ChooseMenu(copy, 201);
    const sim::BoxRecord* box = desktop.OpenBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "\x83\x65\x83\x58\x83\x67");
    EXPECT_EQ(box->style, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(box->owner, nullptr);
    EXPECT_TRUE(desktop.IsEnabled(main)) << "a box without owner leaves the window usable";
    PostMessage(main, kMsgPing, 0, 0);
    desktop.Run();
    EXPECT_EQ(pingsDuringBox, 1);
    // A clipboard change of another program is sent to the window while the box is open.
    desktop.PutClipboardText("x");
    EXPECT_EQ(noticesDuringBox, 1);
    desktop.ChooseMenu(copy, 202);  // the menu still works: a second box on top
    // Records stay in Boxes() after their box has closed, oldest first. AnswerBox takes the newest
    // open box, so index 1 closes before index 0, matching the order in which the nested calls can
    // return.
    ASSERT_EQ(desktop.Boxes().size(), 2u);
    desktop.AnswerBox();
    EXPECT_FALSE(desktop.Boxes()[1].open);
    EXPECT_TRUE(desktop.Boxes()[0].open);
    desktop.AnswerBox();
    EXPECT_EQ(boxResult, IDOK);
    EXPECT_EQ(desktop.OpenBox(), nullptr);
    EXPECT_EQ(desktop.Active(), main) << "activation comes back to the window when the box goes";
}

// -- The clipboard ---------------------------------------------------------

struct Viewer {
    // The window after this one in the viewer chain, or null at its end. Each member keeps this
    // link itself, so it has to be corrected whenever the next window leaves.
    HWND next = nullptr;
    std::vector<std::string> seen;
};

TEST_F(DesktopTest, ViewerChainJoinNoticeAndChangeNoticesThroughTheChain)
{
    Viewer v;
    handler = [&](HWND w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        result = 0;
        if (message == WM_CREATE) {
            // The first WM_DRAWCLIPBOARD arrives inside this call, before its return value has
            // been stored. next is still null then, so that first notice is recorded but not
            // passed on.
            v.next = SetClipboardViewer(w);
            return true;
        }
        if (message == WM_DRAWCLIPBOARD) {
            v.seen.push_back("draw");
            // Passing the notice on is each viewer's duty: the desktop tells only the first
            // member, and a viewer that kept the notice to itself would cut off the ones behind
            // it.
            if (v.next) SendMessage(v.next, message, wParam, lParam);
            return true;
        }
        if (message == WM_CHANGECBCHAIN) {
            v.seen.push_back("chain");
            // wParam is the window that leaves. If it is the neighbour, the link skips over it to
            // the window behind; otherwise the news is passed along until it reaches the member
            // whose neighbour is leaving.
            if (reinterpret_cast<HWND>(wParam) == v.next)
                v.next = GET_WM_CHANGECBCHAIN_NEXT(wParam, lParam);
            else if (v.next)
                SendMessage(v.next, message, wParam, lParam);
            return true;
        }
        if (message == WM_DESTROY) {
            // The window leaves the chain while its handle still exists and names its own
            // successor, so that the member in front can link past it.
            ChangeClipboardChain(w, v.next);
            PostQuitMessage(0);
            return true;
        }
        return false;
    };
    HWND editor = desktop.AddForeignWindow("editor", true);
    HWND other = desktop.AddForeignWindow("viewer", false);
    // The foreign viewer joins before the copy starts. New members go to the front, so it becomes
    // the copy's next window and can show whether notices are passed on.
    desktop.JoinViewerChain(other);
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    EXPECT_EQ(v.next, other);
    EXPECT_EQ(v.seen, std::vector<std::string>{"draw"}) << "the joining window hears of the clipboard inside the call";
    EXPECT_EQ(desktop.FirstViewer(), main);

    desktop.PutClipboardText("abc");
    EXPECT_EQ(v.seen.size(), 2u);
    const auto& got = desktop.ReceivedBy(other);
    // The two notices are the one from this viewer's own joining and the one for "abc" passed on
    // by the copy. The draw notice at the copy's joining is not among them, because the copy had
    // no next window at that moment.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_DRAWCLIPBOARD)) << "passed on by the program";
    EXPECT_EQ(desktop.ClipboardText(), "abc");
    // The explicit length of 4 keeps the NUL in the expected string. The block holds the
    // terminator as well, while ClipboardText gives the text without it.
    EXPECT_EQ(desktop.ClipboardBlock(), std::string("abc\0", 4));

    // Another program's viewer that joins later comes first; when it leaves,
    // the chain's first member is told and nobody else is.
    HWND later = desktop.AddForeignWindow("later", false);
    desktop.JoinViewerChain(later);
    desktop.PutClipboardData(CF_BITMAP, "pict");
    // The count goes from 2 to 3 for the bitmap alone, so the later viewer's joining sent nothing
    // to this window. The notice reaches it through that viewer, which stands in front of it in
    // the chain.
    EXPECT_EQ(v.seen.size(), 3u);
    EXPECT_TRUE(desktop.ClipboardHas(CF_BITMAP));
    EXPECT_FALSE(desktop.ClipboardHasText());
    desktop.LeaveViewerChain(later);
    EXPECT_EQ(desktop.FirstViewer(), main);
    EXPECT_EQ(v.seen.size(), 3u) << "the first member leaving tells nobody";

    // The program leaving tells the new first member with its next window.
    desktop.JoinViewerChain(later);
    // Closing runs the handler's WM_DESTROY branch. With the chain being later, main, other, the
    // first member must be told that main leaves and that other follows it, which is what wParam
    // and lParam are checked for.
    desktop.Close(main);
    const auto& last = desktop.ReceivedBy(later);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back().message, static_cast<UINT>(WM_CHANGECBCHAIN));
    EXPECT_EQ(reinterpret_cast<HWND>(last.back().wParam), main);
    EXPECT_EQ(reinterpret_cast<HWND>(last.back().lParam), other);
    (void)editor;
}

TEST_F(DesktopTest, ClipboardOpenIsRefusedWhileAnotherWindowHoldsIt)
{
    // It starts as TRUE so that the first check can pass only if the handler really ran and was
    // refused. The FALSE left behind does the same for the second check.
    BOOL opened = TRUE;
    handler = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != kMsgPing) return false;
        opened = OpenClipboard(w);
        if (opened) CloseClipboard();
        result = 0;
        return true;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    desktop.HoldClipboard();
    PostMessage(desktop.MainWindow(copy), kMsgPing, 0, 0);
    desktop.Run();
    EXPECT_FALSE(opened);
    desktop.ReleaseClipboard();
    PostMessage(desktop.MainWindow(copy), kMsgPing, 0, 0);
    desktop.Run();
    EXPECT_TRUE(opened);
}

TEST_F(DesktopTest, ResizeInPlaceKeepsHandleAndAddressZeroFillsAndIsNoChange)
{
    int notices = 0;
    struct Case {
        SIZE_T size;
        bool ok;
    };
    std::vector<std::pair<bool, bool>> results;  // (resize succeeded, address kept)
    handler = [&](HWND w, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        result = 0;
        if (message == WM_DRAWCLIPBOARD) {
            ++notices;
            return true;
        }
        if (message != kMsgPing) return false;
        // The wanted size travels in wParam, so the same handler serves all three attempts on the
        // same clipboard block.
        const SIZE_T size = wParam;
        OpenClipboard(w);
        HANDLE h = GetClipboardData(CF_TEXT);
        char* p = static_cast<char*>(GlobalLock(h));
        // The block is locked at this point and GMEM_MOVEABLE is not given, so it may change size
        // only where it lies. That is what lets p stay in use after the call.
        const bool ok = GlobalReAlloc(h, size, GMEM_ZEROINIT) != NULL;
        // This is a second lock on the same block, taken to compare addresses. It is the reason
        // for the two GlobalUnlock calls below.
        char* again = static_cast<char*>(GlobalLock(h));
        results.push_back({ok, again == p});
        if (ok) {
            bool zero = true;
            // "hello" and its NUL fill bytes 0 to 5, so the bytes added by growing begin at 6.
            // When the block shrinks to 3 bytes the loop does not run at all.
            for (SIZE_T i = 6; i < size; ++i) zero = zero && p[i] == 0;
            EXPECT_TRUE(zero);
            EXPECT_EQ(GlobalSize(h), size);
            // Two letters and the NUL are exactly 3 bytes, so the text also fits the shrunken
            // block. The failed attempt with 64001 skips this, which is why the block still reads
            // "xy" at the end.
            lstrcpy(p, "xy");
        }
        GlobalUnlock(h);
        GlobalUnlock(h);
        CloseClipboard();
        return true;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    PostMessage(main, WM_NULL, 0, 0);
    desktop.Run();
    // The window is not in the chain here: notices would come from its own join only.
    desktop.PutClipboardText("hello");
    for (SIZE_T size : {SIZE_T{64000}, SIZE_T{3}, SIZE_T{64001}}) {
        PostMessage(main, kMsgPing, size, 0);
        desktop.Run();
    }
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], std::make_pair(true, true));
    EXPECT_EQ(results[1], std::make_pair(true, true));
    EXPECT_FALSE(results[2].first) << "a locked block cannot grow beyond its room";
    EXPECT_EQ(desktop.ClipboardBlock(), std::string("xy\0", 3));
    EXPECT_EQ(notices, 0);
}

TEST_F(DesktopTest, GrowingMovesABlockThatMayMoveAndALockedOneGrowsInPlaceOrFails)
{
    struct Seen {
        bool ok;
        bool sameAddress;
        std::string bytes;  // the block's first bytes through a lock taken after
    };
    std::vector<Seen> seen;
    handler = [&](HWND w, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != kMsgPing) return false;
        result = 0;
        OpenClipboard(w);
        HANDLE h = GetClipboardData(CF_TEXT);
        char* before = static_cast<char*>(GlobalLock(h));
        if (wParam == 0) GlobalUnlock(h);  // not locked while it grows: it may move
        // The steps ask for 100, 200, 300 and 3 bytes. Step 0 grows an unlocked block, step 1 a
        // locked one with GMEM_MOVEABLE, step 2 a locked one that must stay in place, and step 3
        // shrinks a locked one.
        const SIZE_T size = wParam == 3 ? 3 : 100 * (wParam + 1);
        const UINT flags = GMEM_ZEROINIT | (wParam == 1 ? GMEM_MOVEABLE : 0);
        const bool ok = GlobalReAlloc(h, size, flags) != NULL;
        // After the move the earlier address belongs to the old bytes, not to the block any more.
        // If the X turned up in the bytes read through the new lock, the block would not have
        // moved.
        if (ok && wParam == 1) before[0] = 'X';  // through the lock taken before the move
        char* after = static_cast<char*>(GlobalLock(h));
        seen.push_back({ok, after == before, std::string(after, 8)});
        GlobalUnlock(h);
        // Step 0 gave back its first lock before the block grew, so it has only the new one to
        // release. The other steps hold two.
        if (wParam != 0) GlobalUnlock(h);
        CloseClipboard();
        return true;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    desktop.PutClipboardText("hello");
    HANDLE block = desktop.ClipboardHandle(CF_TEXT);
    for (WPARAM step : {0, 1}) {
        PostMessage(main, kMsgPing, step, 0);
        desktop.Run();
    }
    // It is set only after the first two steps, as the remaining ones need a block with no room
    // beside it. It affects growing only: step 3 still succeeds because it shrinks.
    desktop.Fail().noGrowInPlace = true;
    for (WPARAM step : {2, 3}) {
        PostMessage(main, kMsgPing, step, 0);
        desktop.Run();
    }
    const std::string hello("hello\0\0\0", 8);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].ok && !seen[0].sameAddress) << "an unlocked block moves when it grows";
    EXPECT_EQ(seen[0].bytes, hello) << "its bytes move with it, the new ones zero-filled";
    EXPECT_TRUE(seen[1].ok && !seen[1].sameAddress) << "GMEM_MOVEABLE moves a locked block";
    EXPECT_EQ(seen[1].bytes, hello) << "a write through the earlier lock's address does not reach it";
    EXPECT_FALSE(seen[2].ok) << "a locked block with no room beside it cannot grow";
    EXPECT_TRUE(seen[3].ok && seen[3].sameAddress) << "it can still shrink in place";
    EXPECT_EQ(desktop.ClipboardHandle(CF_TEXT), block) << "the handle stays through every move";
    // The refused growth to 300 leaves the block as it was, and the following cut to 3 keeps its
    // first three bytes. The terminator is gone, so the whole block is compared rather than its
    // text.
    EXPECT_EQ(desktop.ClipboardBlock(), std::string("hel", 3));
}

// -- Failure injection -----------------------------------------------------

TEST_F(DesktopTest, FailuresAScenarioAsksFor)
{
    // The exit code tells how far startup came: 2 when the class cannot be registered, 3 when the
    // main window cannot be made and 4 when its pane cannot. These switches stay on until the test
    // resets them.
    desktop.Fail().registerClass = true;
    const int a = desktop.Start(SW_SHOWNORMAL);
    EXPECT_EQ(desktop.ExitCode(a), 2);
    desktop.Fail().registerClass = false;
    desktop.Fail().createClass = {"TestClass"};
    const int b = desktop.Start(SW_SHOWNORMAL);
    EXPECT_EQ(desktop.ExitCode(b), 3);
    // The program asks for class "edit" in lower case, so this also shows that class names are
    // matched without regard to case.
    desktop.Fail().createClass = {"EDIT"};
    const std::size_t mark = desktop.Log().size();
    const int c = desktop.Start(SW_SHOWNORMAL);
    EXPECT_EQ(desktop.ExitCode(c), 4);
    const auto destroyed = LogFrom(mark, {"DestroyWindow", "PostQuitMessage"});
    EXPECT_EQ(destroyed.size(), 2u) << "the main window is destroyed in full when its pane cannot be made";
    desktop.Fail().createClass.clear();

    // Each ping adds three answers in a fixed order: whether the lock worked, whether the resize
    // worked, and whether any window had the focus. Two pings give the six values compared at the
    // end.
    std::vector<bool> locks;
    handler = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != kMsgPing) return false;
        OpenClipboard(w);
        HANDLE h = GetClipboardData(CF_TEXT);
        void* p = GlobalLock(h);
        locks.push_back(p != nullptr);
        if (p) GlobalUnlock(h);
        locks.push_back(GlobalReAlloc(h, 10, GMEM_ZEROINIT) != NULL);
        CloseClipboard();
        locks.push_back(GetFocus() != NULL);
        result = 0;
        return true;
    };
    const int d = desktop.Start(SW_SHOWNORMAL);
    desktop.PutClipboardText("t");
    // The two "next" switches are used up by the first call they hit: the test does not reset
    // them, yet the second ping expects success. noFocus lasts until it is cleared, which happens
    // between the pings.
    desktop.Fail().nextClipboardTextLock = true;
    desktop.Fail().nextReAlloc = true;
    desktop.Fail().noFocus = true;
    PostMessage(desktop.MainWindow(d), kMsgPing, 0, 0);
    desktop.Run();
    desktop.Fail().noFocus = false;
    PostMessage(desktop.MainWindow(d), kMsgPing, 0, 0);
    desktop.Run();
    EXPECT_EQ(locks, (std::vector<bool>{false, false, false, true, true, true})) << "each failure happens once";
}

// -- The edit control, focus and paste requests ----------------------------

TEST_F(DesktopTest, EditPaneTextSelectionCopyAndOwnCopyKeys)
{
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    HWND pane = desktop.Pane(copy);
    handler = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != kMsgPing) return false;
        // The second byte is 0x5C, the code of a backslash, and must come back as plain text.
        // Selections count bytes: these two take 0 and 1, the space is 2, and "one" runs from 3 up
        // to but not including 6.
        SetDlgItemText(w, kPaneId, "\x95\x5C one two");
        result = 0;
        return true;
    };
    PostMessage(main, kMsgPing, 0, 0);
    desktop.Run();
    EXPECT_EQ(desktop.Text(pane), "\x95\x5C one two");
    desktop.SelectInPane(copy, 3, 6);
    EXPECT_EQ(desktop.PaneSelection(copy), "one");
    EXPECT_EQ(desktop.FocusWindow(), pane);
    desktop.TypeText("zz");
    EXPECT_EQ(desktop.Text(pane), "\x95\x5C one two") << "read-only: typing changes nothing";
    desktop.PressKey('C', true);
    EXPECT_EQ(desktop.ClipboardText(), "one");
    EXPECT_EQ(desktop.ClipboardOwner(), pane);
    // From 0 to -1 selects the whole text, as with the edit control's own EM_SETSEL message.
    desktop.SelectInPane(copy, 0, -1);
    desktop.PressKey(VK_INSERT, true);
    EXPECT_EQ(desktop.ClipboardText(), "\x95\x5C one two");
    desktop.SelectInPane(copy, 2, 2);
    desktop.PressKey('C', true);
    EXPECT_EQ(desktop.ClipboardText(), "\x95\x5C one two") << "an empty selection copies nothing";
}

TEST_F(DesktopTest, FocusIsDesktopWideAndPasteRequestsAreRecordedWithTheirTarget)
{
    HWND editor = desktop.AddForeignWindow("editor", true);
    handler = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != kMsgPing) return false;
        // GetFocus can return a window of another program here, and the paste request goes to
        // whatever it names. With noFocus set it returns null, and the request is still recorded,
        // with "no window" as its target.
        PostMessage(GetFocus(), WM_PASTE, 0, 0);
        result = 0;
        return true;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    desktop.Focus(editor);
    EXPECT_EQ(desktop.Active(), editor);
    PostMessage(main, kMsgPing, 0, 0);
    desktop.Run();
    desktop.Fail().noFocus = true;
    PostMessage(main, kMsgPing, 0, 0);
    desktop.Run();
    ASSERT_EQ(desktop.Pastes().size(), 2u);
    EXPECT_EQ(desktop.Pastes()[0].to, "editor");
    EXPECT_EQ(desktop.Pastes()[0].copy, 1);
    EXPECT_EQ(desktop.Pastes()[1].to, "no window");
    const auto& got = desktop.ReceivedBy(editor);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().message, static_cast<UINT>(WM_PASTE));
    EXPECT_TRUE(got.back().posted);
}

// -- Menus, dialogs and the resource script --------------------------------

TEST_F(DesktopTest, MenuFromTheResourceScriptWithCheckMarksAndCommands)
{
    UINT command = 0;
    handler = [&](HWND w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message != WM_COMMAND) return false;
        command = GET_WM_COMMAND_ID(wParam, lParam);
        EXPECT_EQ(lParam, 0);
        // The chosen item is checked before 202 is unchecked, so picking 202 itself would leave it
        // without a mark. The test picks 203, which moves the mark from one item to the other.
        CheckMenuItem(GetMenu(w), command, MF_BYCOMMAND | MF_CHECKED);
        CheckMenuItem(GetMenu(w), 202, MF_BYCOMMAND | MF_UNCHECKED);
        result = 0;
        return true;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    // Each entry shows the popup's text, the item's text and its command id, separated by bars,
    // with any state words at the end; a lone dash is a separator. The string with \x08 is split
    // in two because the C of Ctrl is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    EXPECT_EQ(desktop.MenuTexts(copy),
              (std::vector<std::string>{"\x95\x5C(&T)",
                                        "\x95\x5C(&T)|One\x08"
                                        "Ctrl+1|201",
                                        "\x95\x5C(&T)|-", "\x95\x5C(&T)|Two|202", "&More", "&More|Three|203",
                                        "&More|&Four|204 GRAYED", "&More|&Six|206", "&Help HELP",
                                        "&Help|&Five|205 INACTIVE"}));
    EXPECT_TRUE(desktop.Checked(copy, 202));
    EXPECT_FALSE(desktop.Checked(copy, 203));
    desktop.ChooseMenu(copy, 203);
    EXPECT_EQ(command, 203u);
    EXPECT_TRUE(desktop.Checked(copy, 203));
    EXPECT_FALSE(desktop.Checked(copy, 202));
    EXPECT_THROW(desktop.ChooseMenu(copy, 999), sim::DesktopError);
    // Each window has its own menu.
    const int other = desktop.Start(SW_SHOWNORMAL);
    EXPECT_TRUE(desktop.Checked(other, 202));
}

TEST_F(DesktopTest, DialogFromTemplateInitDialogOkAndEsc)
{
    // The dialog procedure is a plain function without captures, so it can reach only static
    // variables of this test. They outlive the test, which is why the list is cleared before use.
    static std::vector<std::string> seen;
    static RECT atInit;
    seen.clear();
    struct Proc {
        static INT_PTR CALLBACK Run(HWND d, UINT message, WPARAM wParam, LPARAM)
        {
            if (message == WM_INITDIALOG) {
                GetWindowRect(d, &atInit);
                seen.push_back("init");
                return TRUE;
            }
            if (message == WM_COMMAND && (wParam == IDOK || LOWORD(wParam) == IDCANCEL)) {
                seen.push_back(LOWORD(wParam) == IDOK ? "ok" : "cancel");
                // Both buttons end the dialog with 1, so result shows only that the value comes
                // back through DialogBox. Which way the dialog was closed is told by the list.
                EndDialog(d, 1);
                return TRUE;
            }
            return FALSE;
        }
    };
    INT_PTR result = 0;
    handler = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT& r) {
        if (message != WM_COMMAND) return false;
        // DialogBox returns only after EndDialog, so the command handler stays open while the
        // script inspects the dialog and its disabled owner.
        result = DialogBox(reinterpret_cast<HINSTANCE>(1), "TestDialog", w, Proc::Run);
        r = 0;
        return true;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    desktop.ChooseMenu(copy, 201);
    HWND dialog = desktop.OpenDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(desktop.Text(dialog), "About \"it\"");
    // 100 x 50 dialog units are 200 x 100 pixels of client area, plus a 4-pixel frame and the caption.
    EXPECT_EQ(atInit.right - atInit.left, 208);
    EXPECT_EQ(atInit.bottom - atInit.top, 128);
    // The fields are class, id, style, then x, y, width and height, and the text. Positions are in
    // pixels, twice the dialog units: the button is 100 wide and begins at 50, in the middle of
    // the 200-pixel client area.
    EXPECT_EQ(desktop.DialogControls(dialog),
              (std::vector<std::string>{
                  "static 65535 0x50000003 12,12,32,28 APPICON", "static 65535 0x50020000 60,12,120,20 Text",
                  "static 65535 0x50000000 60,36,120,20 More", "button 1 0x50010001 50,60,100,28 OK"}));
    EXPECT_FALSE(desktop.IsEnabled(main)) << "the owner is disabled while its dialog is open";
    EXPECT_EQ(desktop.Describe(desktop.FocusWindow()), "copy 1 dialog box button 1");
    EXPECT_THROW(desktop.ChooseMenu(copy, 201), sim::DesktopError);
    // Esc must arrive as a command with IDCANCEL, since the procedure reacts to nothing else that
    // could end it. The rounds below do the same for the button, for Enter, which presses OK, and
    // for closing the window, which counts as cancel.
    desktop.DialogKey(VK_ESCAPE);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(desktop.Exists(dialog));
    EXPECT_TRUE(desktop.IsEnabled(main));
    desktop.ChooseMenu(copy, 201);
    desktop.DialogButton(IDOK);
    desktop.ChooseMenu(copy, 201);
    desktop.DialogKey(VK_RETURN);
    desktop.ChooseMenu(copy, 201);
    desktop.DialogClose();
    EXPECT_EQ(seen, (std::vector<std::string>{"init", "cancel", "init", "ok", "init", "ok", "init", "cancel"}));
}

// A plain TEST without the fixture, because it makes its own desktops: the first has to fail while
// it is being built.
TEST(DesktopResources, ScriptErrorsNameFileAndLine)
{
    sim::ResourceSet bad;
    bad.main = "bad.rc";
    bad.files["bad.rc"] = "M MENU\nBEGIN\n  MENUITEM \"x\", NO_SUCH_ID\nEND\n";
    try {
        // The script is read in the constructor, so the error leaves from there and no destructor
        // runs for this object. Anything it had already set up must be given back on the way out,
        // or the next desktop could not start.
        sim::Desktop broken(sim::Program{&WinMain}, bad);
        ADD_FAILURE() << "no error";
    } catch (const sim::DesktopError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.rc:3"), std::string::npos) << e.what();
    }
    // The failed desktop left nothing behind: another one starts.
    sim::Desktop fine(sim::Program{&WinMain}, Resources());
    EXPECT_EQ(fine.Start(SW_SHOWNORMAL), 1);
}

// -- The file chooser and the help engine ----------------------------------

TEST_F(DesktopTest, ChooserRecordsWhatItIsGivenFillsPathCutsTitleRefusesLongPath)
{
    static char path[512];
    // Room for five characters and the NUL, so the file title "longname.dic" is cut to "longn".
    // The path buffer gets no such cutting.
    static char title[6];
    static DWORD pathRoom = sizeof path;
    // The value is neither TRUE nor FALSE, so the first check also proves that the handler stored
    // an answer.
    BOOL chosen = -1;
    handler = [&](HWND w, UINT message, WPARAM wParam, LPARAM, LRESULT& r) {
        if (message != WM_COMMAND) return false;
        OPENFILENAME ofn;
        std::memset(&ofn, 0, sizeof ofn);
        // Menu item 201 gives the structure size the chooser expects and 202 a different one,
        // which lets the last part of the test provoke exactly one deviation.
        ofn.lStructSize = wParam == 201 ? 72 : 76;
        ofn.hwndOwner = w;
        // The filter is a row of NUL-separated strings that ends with an empty one. The last \0
        // written here ends "*.*", and the literal's own terminator supplies the empty string
        // after it.
        ofn.lpstrFilter = "Texts (*.txt)\0*.txt\0All\0*.*\0";
        ofn.nFilterIndex = 1;
        path[0] = '\0';
        ofn.lpstrFile = path;
        ofn.nMaxFile = pathRoom;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof title;
        ofn.lpstrTitle = "Pick";
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
        ofn.lpstrDefExt = "*.TXT";
        chosen = GetOpenFileName(&ofn);
        r = 0;
        return true;
    };
    const std::string dir = desktop.Root() + "/dicts";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const std::string file = dir + "/longname.dic";
    std::ofstream(file) << "x";
    const int copy = desktop.Start(SW_SHOWNORMAL);
    HWND main = desktop.MainWindow(copy);
    desktop.ChooseMenu(copy, 201);
    ASSERT_EQ(desktop.Choosers().size(), 1u);
    const sim::ChooserRecord& rec = desktop.Choosers()[0];
    EXPECT_TRUE(rec.open);
    // The message after << is evaluated only when the check fails, so deviations[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(rec.deviations.empty()) << rec.deviations[0];
    EXPECT_EQ(rec.filter, (std::vector<std::string>{"Texts (*.txt)", "*.txt", "All", "*.*"}));
    EXPECT_EQ(rec.title, "Pick");
    EXPECT_EQ(rec.flags, 0x1004u);
    EXPECT_EQ(rec.maxFile, 512u);
    EXPECT_FALSE(desktop.IsEnabled(main));
    // The refused choice leaves the chooser open, so the next call can still pick the existing
    // file in the same dialog.
    EXPECT_THROW(desktop.ChooseFile(dir + "/missing.dic"), sim::DesktopError);
    desktop.ChooseFile(file);
    EXPECT_EQ(chosen, TRUE);
    EXPECT_EQ(std::string(path), file);
    EXPECT_EQ(std::string(title), "longn");

    // A path one byte too long for its buffer with the NUL: refused, as
    // Win32 refuses it, rather than cut into the name of another file.
    pathRoom = static_cast<DWORD>(file.size());
    // A path of n characters needs n + 1 bytes with its NUL, and the buffer is now declared as n.
    // The program gets FALSE, as if nothing had been picked.
    desktop.ChooseMenu(copy, 201);
    desktop.ChooseFile(file);
    EXPECT_EQ(chosen, FALSE);
    pathRoom = sizeof path;

    desktop.ChooseMenu(copy, 202);
    ASSERT_EQ(desktop.Choosers().size(), 3u);
    ASSERT_EQ(desktop.Choosers()[2].deviations.size(), 1u);
    // A wrong structure size is only noted. The chooser opens all the same and has to be cancelled
    // before the owner is enabled again.
    EXPECT_EQ(desktop.Choosers()[2].deviations[0], "lStructSize is 76, not 72");
    desktop.CancelChooser();
    EXPECT_EQ(chosen, FALSE);
    EXPECT_TRUE(desktop.IsEnabled(main));
}

TEST_F(DesktopTest, HelpRequestsStockObjectsAndMetricsAreRecorded)
{
    handler = [&](HWND w, UINT message, WPARAM, LPARAM, LRESULT& r) {
        if (message != kMsgPing) return false;
        WinHelp(w, "X.HLP", HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>(""));
        // A null file name must stay distinguishable from an empty one, so the record has hasFile
        // beside the name itself.
        WinHelp(w, NULL, HELP_HELPONHELP, 0);
        HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
        SendMessage(GetDlgItem(w, kPaneId), WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
        // The stock font is deleted right after the pane was given it. The call is recorded, and
        // the pane still reports a font afterwards.
        DeleteObject(font);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
        r = 0;
        return true;
    };
    desktop.SetScreen(800, 600);
    const int copy = desktop.Start(SW_SHOWNORMAL);
    PostMessage(desktop.MainWindow(copy), kMsgPing, 0, 0);
    desktop.Run();
    ASSERT_EQ(desktop.Help().size(), 2u);
    EXPECT_EQ(desktop.Help()[0].file, "X.HLP");
    EXPECT_EQ(desktop.Help()[0].command, static_cast<UINT>(HELP_PARTIALKEY));
    EXPECT_EQ(desktop.Help()[0].key, "");
    EXPECT_FALSE(desktop.Help()[1].hasFile);
    EXPECT_NE(desktop.PaneFont(copy), nullptr);
    // The handler asks for one stock object only, number 16; the request for number 0 ahead of it
    // comes from the program's own startup. The list keeps the order of the calls.
    EXPECT_EQ(desktop.Objects(),
              (std::vector<std::string>{"GetStockObject(0) -> o0", "GetStockObject(16) -> o16", "DeleteObject(o16)"}));
}

TEST_F(DesktopTest, SessionEndAsksEveryWindowThenEndsCopiesWithoutDestroyingWindows)
{
    std::vector<std::string> seen;
    bool refuse = true;
    handler = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message == WM_QUERYENDSESSION) {
            seen.push_back("query");
            // While refuse is set, the first window asked says no and the asking stops there: one
            // "query" is recorded for two copies.
            result = refuse ? FALSE : TRUE;
            return true;
        }
        // wParam tells whether the session really ends. After a refusal both windows hear that it
        // goes on, including the one that was not asked. WM_DESTROY is recorded as well, only to
        // show that it does not come.
        if (message == WM_ENDSESSION) seen.push_back(wParam ? "end" : "goes on");
        if (message == WM_DESTROY) seen.push_back("destroy");
        return false;
    };
    const int one = desktop.Start(SW_SHOWNORMAL);
    const int two = desktop.Start(SW_SHOWNORMAL);
    EXPECT_FALSE(desktop.EndSession());
    EXPECT_TRUE(desktop.Running(one) && desktop.Running(two));
    EXPECT_EQ(seen, (std::vector<std::string>{"query", "goes on", "goes on"}));
    seen.clear();
    refuse = false;
    EXPECT_TRUE(desktop.EndSession());
    EXPECT_EQ(seen, (std::vector<std::string>{"query", "query", "end", "end"}));
    EXPECT_TRUE(desktop.EndedWithSession(one));
    EXPECT_TRUE(desktop.EndedWithSession(two));
    // The main window is gone with its copy although no "destroy" was recorded: at the end of a
    // session the windows vanish without that message.
    EXPECT_EQ(desktop.MainWindow(one), nullptr);
}

TEST_F(DesktopTest, EndingTheDesktopEndsCopiesThatStillRun)
{
    desktop.Start(SW_SHOWNORMAL);
    // The second copy starts minimized and without activation, so the desktop is taken down with
    // copies in two different show states. Neither is closed by the test.
    desktop.Start(SW_SHOWMINNOACTIVE);
    // The fixture's destructor unwinds both; nothing may hang or leak.
    EXPECT_EQ(desktop.Copies(), 2);
}

}  // namespace
