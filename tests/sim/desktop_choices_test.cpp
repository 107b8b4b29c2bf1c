// The places where the desktop acts as Windows does beyond the basics: Alt+F4
// and the keyboard menu from anywhere in a window, Tab in dialog boxes, the
// other window in focus messages, the edit control's notifications, the call
// log while boxes close, batches of other programs' actions, and a copy's
// memory taken back when it ends.
#include <algorithm>

#include "core/memory.h"
#include "tests/sim/test_program.h"

using namespace testprog;

namespace {

// The match is on the whole line, not on a part of it, so the text passed in must carry the prefix
// of the task that made the call, as in "copy1: GetSystemMetrics(0)".
bool Logged(const sim::Desktop& d, const std::string& line)
{
    return std::find(d.Log().begin(), d.Log().end(), line) != d.Log().end();
}

// A dialog procedure that ends on OK or Cancel, and looks at the screen as it
// is destroyed, as a program may.
std::vector<std::string> dialogSeen;
// Both buttons end the box with the same result 1, so dialogSeen is what tells an OK from a
// Cancel. The call made on WM_DESTROY has no use for its value: it leaves a log line that the
// Alt+F4 test looks for, as proof that calls are still recorded while the box is going away.
INT_PTR CALLBACK DialogProc(HWND d, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        dialogSeen.push_back(LOWORD(wParam) == IDOK ? "ok" : "cancel");
        EndDialog(d, 1);
        return TRUE;
    }
    if (message == WM_DESTROY) GetSystemMetrics(SM_CXSCREEN);
    return FALSE;
}

// Menu command 201 opens TestDialog, 206 TabDialog.
void OpenDialogsOnCommands()
{
    // The record is a global of this file because DialogProc is a plain function and can capture
    // nothing. Without the clearing, a second test in the same process would start with the first
    // one's answers.
    dialogSeen.clear();
    handler = [](HWND w, UINT message, WPARAM wParam, LPARAM, LRESULT& r) {
        if (message != WM_COMMAND || (LOWORD(wParam) != 201 && LOWORD(wParam) != 206)) return false;
        // DialogBox is modal: it returns after DialogProc has called EndDialog, so the WM_COMMAND
        // handler stays on the stack all the time the box is open, and the script goes on around
        // it.
        DialogBox(reinterpret_cast<HINSTANCE>(1), LOWORD(wParam) == 201 ? "TestDialog" : "TabDialog", w, DialogProc);
        r = 0;
        return true;
    };
}

TEST_F(DesktopTest, AltF4AnywhereInAWindowClosesItsTopLevelWindow)
{
    OpenDialogsOnCommands();
    const int copy = desktop.Start(SW_SHOWNORMAL);
    desktop.ChooseMenu(copy, 201);
    ASSERT_EQ(desktop.Describe(desktop.FocusWindow()), "copy 1 dialog box button 1");
    desktop.PressKey(VK_F4, false, true);  // on the OK button: the box gets WM_CLOSE, so IDCANCEL
    EXPECT_FALSE(desktop.OpenDialog());
    EXPECT_EQ(dialogSeen, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(Logged(desktop, "copy1: GetSystemMetrics(0)")) << "a call made while the box closes is logged";
    // The empty selection is made for its side effect: it puts the focus in the pane, a child
    // window. Alt+F4 then has to find its way up from the child to the main window.
    desktop.SelectInPane(copy, 0, 0);
    ASSERT_EQ(desktop.FocusWindow(), desktop.Pane(copy));
    desktop.PressKey(VK_F4, false, true);
    EXPECT_FALSE(desktop.Running(copy)) << "Alt+F4 in the pane closes the main window";
}

TEST_F(DesktopTest, TabAndShiftTabMoveBetweenTabStopsRound)
{
    OpenDialogsOnCommands();
    const int copy = desktop.Start(SW_SHOWNORMAL);
    desktop.ChooseMenu(copy, 206);
    const HWND dialog = desktop.OpenDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(desktop.Describe(desktop.FocusWindow()), "copy 1 dialog box button 1");
    const HWND ok = desktop.FocusWindow();
    // The mark is taken after the box has opened and set its first focus, so the log read from
    // here holds just the change made by Tab. From button 1 Tab goes to button 3, the next Tab
    // comes round to button 1, and Shift+Tab from there goes backwards round to button 3.
    const std::size_t mark = desktop.Log().size();
    desktop.PressKey(VK_TAB);
    EXPECT_EQ(desktop.Describe(desktop.FocusWindow()), "copy 1 dialog box button 3");
    const HWND other = desktop.FocusWindow();
    // Each focus message names the other window.
    EXPECT_SEQUENCE(LogFrom(mark, {Handle(ok) + " <- WM_KILLFOCUS", Handle(other) + " <- WM_SETFOCUS"}),
                    {"copy1: " + Handle(ok) + " <- WM_KILLFOCUS(" + Handle(other) + ", NULL)",
                     "copy1: " + Handle(other) + " <- WM_SETFOCUS(" + Handle(ok) + ", NULL)"});
    desktop.PressKey(VK_TAB);
    EXPECT_EQ(desktop.FocusWindow(), ok);
    desktop.PressKey(VK_TAB, false, false, true);
    EXPECT_EQ(desktop.FocusWindow(), other);
    const std::size_t beforeEsc = desktop.Log().size();
    desktop.DialogKey(VK_ESCAPE);
    EXPECT_FALSE(desktop.OpenDialog());
    EXPECT_TRUE(LogFrom(beforeEsc, {"GetDlgItem"}).empty()) << "the dialog manager's own look-up is not logged";
}

TEST_F(DesktopTest, ActivationTellsTheFocusWindowsWhoGainsAndWhoLost)
{
    const int copy = desktop.Start(SW_SHOWNORMAL);
    const HWND main = desktop.MainWindow(copy);
    const HWND editor = desktop.AddForeignWindow("notepad", true);
    desktop.Focus(editor);
    EXPECT_TRUE(Logged(desktop, "copy1: " + Handle(main) + " <- WM_KILLFOCUS(notepad, NULL)"));
    // The main window already had a WM_SETFOCUS when it was started. Reading from this mark keeps
    // that one out, leaving the pair for the way back from the foreign window: the loser is told
    // first, then the gainer.
    const std::size_t mark = desktop.Log().size();
    desktop.Focus(main);
    EXPECT_SEQUENCE(LogFrom(mark, {"notepad <- WM_KILLFOCUS", Handle(main) + " <- WM_SETFOCUS"}),
                    {"script: notepad <- WM_KILLFOCUS(" + Handle(main) + ", NULL)",
                     "copy1: " + Handle(main) + " <- WM_SETFOCUS(notepad, NULL)"});
}

TEST_F(DesktopTest, EditControlNotifiesItsParentWithItsIdentifier)
{
    // The ping makes a second edit control inside the window procedure, so that it belongs to the
    // copy's own task. For a child window the menu argument of CreateWindow carries the control's
    // identifier, here 102 beside the pane's 101. The new handle travels back as the result of the
    // sent message.
    handler = [](HWND w, UINT message, WPARAM, LPARAM, LRESULT& r) {
        if (message != kMsgPing) return false;
        r = reinterpret_cast<LRESULT>(CreateWindow("edit", NULL, WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w,
                                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(102)), NULL, NULL));
        return true;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    const HWND main = desktop.MainWindow(copy), pane = desktop.Pane(copy);
    const HWND edit = reinterpret_cast<HWND>(desktop.SendFromOtherProgram(main, kMsgPing, 0, 0));
    ASSERT_TRUE(edit);
    // The order of these three steps gives the order of the expected notices. The pane gains the
    // focus (101 256), loses it to the new control (101 512, then 102 256), and the typed letter
    // brings the update notice before the change notice (102 1024, then 102 768).
    desktop.SelectInPane(copy, 0, 0);
    desktop.Focus(edit);
    desktop.TypeText("a");
    std::vector<std::string> notices;
    for (const sim::Received& r : desktop.ReceivedBy(main))
        if (r.message == WM_COMMAND)
            notices.push_back(std::to_string(LOWORD(r.wParam)) + " " + std::to_string(HIWORD(r.wParam)) +
                              (reinterpret_cast<HWND>(r.lParam) == pane   ? " pane"
                               : reinterpret_cast<HWND>(r.lParam) == edit ? " edit"
                                                                          : " ?"));
    // EN_SETFOCUS 0x100, EN_KILLFOCUS 0x200, EN_UPDATE 0x400, EN_CHANGE 0x300.
    EXPECT_EQ(notices, (std::vector<std::string>{"101 256 pane", "101 512 pane", "102 256 edit", "102 1024 edit",
                                                 "102 768 edit"}));
}

TEST_F(DesktopTest, MenusOpenWithInitMessagesByClickAndByKeyboard)
{
    std::vector<UINT> commands;
    handler = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& r) {
        if (message != WM_COMMAND) return false;
        commands.push_back(LOWORD(wParam));
        r = 0;
        return true;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    const HWND main = desktop.MainWindow(copy);
    const std::size_t mark = desktop.Log().size();
    desktop.ChooseMenu(copy, 203);
    const std::string w = Handle(main);
    EXPECT_SEQUENCE(LogFrom(mark, {w + " <- WM_INIT", w + " <- WM_COMMAND"}),
                    {"copy1: " + w + " <- WM_INITMENU(0x1, 0)", "copy1: " + w + " <- WM_INITMENUPOPUP(0x201, 0x1)",
                     "copy1: " + w + " <- WM_COMMAND(0xcb, 0)"});
    desktop.PressKey('M', false, true);  // Alt+M: the popup &More
    EXPECT_TRUE(desktop.MenuOpen());
    desktop.PressKey('F');  // &Four is grayed: nothing
    EXPECT_TRUE(desktop.MenuOpen());
    desktop.PressKey('S');  // &Six
    EXPECT_FALSE(desktop.MenuOpen());
    desktop.PressKey('H', false, true);  // &Help: &Five is inactive
    desktop.PressKey('F');
    desktop.PressKey(VK_ESCAPE);
    EXPECT_FALSE(desktop.MenuOpen());
    EXPECT_TRUE(desktop.MenuBarSelected()) << "one Esc closes the popup only";
    desktop.PressKey(VK_ESCAPE);
    EXPECT_FALSE(desktop.MenuBarSelected());
    EXPECT_EQ(commands, (std::vector<UINT>{203, 206}));

    // One key at a time: Alt alone selects the bar (WM_INITMENU only), a
    // mnemonic opens its popup (WM_INITMENUPOPUP only), the item's chooses.
    std::size_t at = desktop.Log().size();
    desktop.PressKey(VK_MENU);
    EXPECT_TRUE(desktop.MenuBarSelected());
    desktop.PressKey('M');
    desktop.PressKey('S');
    EXPECT_SEQUENCE(LogFrom(at, {w + " <- WM_INIT"}),
                    {"copy1: " + w + " <- WM_INITMENU(0x1, 0)", "copy1: " + w + " <- WM_INITMENUPOPUP(0x201, 0x1)"});
    // F10 does the same; Enter opens the first popup; F10 leaves the menu.
    desktop.PressKey(VK_F10);
    desktop.PressKey(VK_RETURN);
    EXPECT_TRUE(desktop.MenuOpen());
    desktop.PressKey(VK_F10);
    EXPECT_FALSE(desktop.MenuOpen() || desktop.MenuBarSelected());
    // A click on a grayed or an inactive item does nothing; the popup stays open.
    desktop.ChooseMenu(copy, 204);
    EXPECT_TRUE(desktop.MenuOpen());
    desktop.ChooseMenu(copy, 205);
    EXPECT_TRUE(desktop.MenuOpen());
    desktop.PressKey(VK_ESCAPE);
    desktop.PressKey(VK_ESCAPE);
    EXPECT_EQ(commands, (std::vector<UINT>{203, 206, 206}));

    desktop.Minimize(main);
    EXPECT_THROW(desktop.ChooseMenu(copy, 203), sim::DesktopError) << "an icon has no menu bar";
    desktop.Restore(main);
    desktop.ChooseMenu(copy, 203);
    EXPECT_EQ(commands.size(), 4u);
}

TEST_F(DesktopTest, BatchHoldsPostedMessagesWhileSentOnesRun)
{
    int pings = 0;
    handler = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT& r) {
        if (message != kMsgPing) return false;
        ++pings;
        r = pings;
        return true;
    };
    const int copy = desktop.Start(SW_SHOWNORMAL);
    const HWND main = desktop.MainWindow(copy);
    desktop.SetBatch(true);
    desktop.PostFromOtherProgram(main, kMsgPing, 0, 0);
    desktop.PostFromOtherProgram(main, kMsgPing, 0, 0);
    EXPECT_EQ(pings, 0);
    // The result is the counter after this ping. A 1 shows that neither of the two messages posted
    // earlier has run before it; the step below then lets one of them through, which makes 2.
    EXPECT_EQ(desktop.SendFromOtherProgram(main, kMsgPing, 0, 0), 1) << "a sent message runs at once";
    desktop.Step(copy, 1);
    EXPECT_EQ(pings, 2);
    EXPECT_THROW(desktop.Step(copy, 2), sim::DesktopError) << "only one message waits";
    desktop.SetBatch(false);
    EXPECT_EQ(pings, 3);
    EXPECT_THROW(desktop.Step(copy, 1), sim::DesktopError) << "a step belongs in a batch";
}

TEST_F(DesktopTest, ACopysBlocksAreTakenBackWhenItEndsAndRequestsCanFail)
{
    void* kept = nullptr;
    // It starts as a pointer that is not null, so the null found later must have come from
    // MemAlloc in the handler and not from a handler that did not run.
    void* refused = &kept;
    handler = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_CREATE) {
            kept = MemAlloc(100);
            MemFree(MemAlloc(200));
            refused = MemAlloc(300);
        }
        return false;
    };
    const long before = MemLiveBlocks();
    // The failure is chosen by size: the requests for 100 and 200 bytes go through and the one for
    // 300 is refused. The 200 are freed at once, so one block is live above the starting count,
    // and that one is taken back when the copy ends.
    desktop.Fail().allocSize = 300;
    const int copy = desktop.Start(SW_SHOWNORMAL);
    EXPECT_TRUE(kept);
    EXPECT_EQ(refused, nullptr);
    EXPECT_TRUE(Logged(desktop, "copy1: MemAlloc(300) -> NULL (failure asked for, request 3)"));
    EXPECT_EQ(MemLiveBlocks(), before + 1);
    desktop.Close(desktop.MainWindow(copy));
    ASSERT_FALSE(desktop.Running(copy));
    EXPECT_EQ(desktop.BlocksTakenBack(copy), 1u);
    EXPECT_EQ(MemLiveBlocks(), before);
}

}  // namespace
