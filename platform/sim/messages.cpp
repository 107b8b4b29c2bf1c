// Messages: their names in the log, delivery to a window's procedure (sent,
// across tasks, or posted), the message queues and loop, and the default
// window procedure.
#include <algorithm>
#include <cstring>

#include "platform/sim/internal.h"

namespace sim {

namespace {

// Carries a message from the call that sends or posts it to the procedure of the window it names,
// and logs it on the way. A send goes through Deliver, which runs CallProc at once within the same
// task and hands over to SendAcross for another one. A post waits in the receiving task's queue
// until that task's GetMessage takes it and DispatchMessage passes it to DispatchPosted, which
// also ends in CallProc. What a procedure leaves alone can come to DefaultProc, whose handling may
// send or post again, so these functions are re-entered while an outer message is still being
// handled.
struct MessageNameRow {
    UINT message;
    const char* name;
};
// Searched from the top in both directions, number to name and name to number. The last three rows
// name the desktop's own messages 0x7F01 to 0x7F03 for the log.
const MessageNameRow kMessageNames[] = {
    {1, "WM_CREATE"},
    {2, "WM_DESTROY"},
    {3, "WM_MOVE"},
    {5, "WM_SIZE"},
    {6, "WM_ACTIVATE"},
    {7, "WM_SETFOCUS"},
    {8, "WM_KILLFOCUS"},
    {12, "WM_SETTEXT"},
    {13, "WM_GETTEXT"},
    {14, "WM_GETTEXTLENGTH"},
    {15, "WM_PAINT"},
    {16, "WM_CLOSE"},
    {17, "WM_QUERYENDSESSION"},
    {18, "WM_QUIT"},
    {22, "WM_ENDSESSION"},
    {32, "WM_SETCURSOR"},
    {48, "WM_SETFONT"},
    {49, "WM_GETFONT"},
    {176, "EM_GETSEL"},
    {177, "EM_SETSEL"},
    {256, "WM_KEYDOWN"},
    {257, "WM_KEYUP"},
    {258, "WM_CHAR"},
    {260, "WM_SYSKEYDOWN"},
    {261, "WM_SYSKEYUP"},
    {262, "WM_SYSCHAR"},
    {272, "WM_INITDIALOG"},
    {273, "WM_COMMAND"},
    {274, "WM_SYSCOMMAND"},
    {278, "WM_INITMENU"},
    {279, "WM_INITMENUPOPUP"},
    {287, "WM_MENUSELECT"},
    {768, "WM_CUT"},
    {769, "WM_COPY"},
    {770, "WM_PASTE"},
    {771, "WM_CLEAR"},
    {776, "WM_DRAWCLIPBOARD"},
    {781, "WM_CHANGECBCHAIN"},
    {32513, "click"},
    {32514, "drag"},
    {32515, "answer"},
};

// Formats by message because the same two parameters may hold a pointer, a window or packed
// numbers. What has no case of its own ends as two hexadecimal numbers.
std::string Params(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        const char* text = reinterpret_cast<const char*>(lParam);
        // At most 60 bytes are shown, and the dots mark a cut: a text of 75 bytes gives its first
        // 60 and "...", one of exactly 60 gives no dots. A null pointer is logged as an empty
        // text.
        std::string t = text ? std::string(text).substr(0, 60) : "";
        return Printf("0, \"%s\"%s", Hex(t).c_str(), text && std::strlen(text) > 60 ? "..." : "");
    }
    // Here lParam is an address, which may differ from run to run, so a plain "&" stands for it
    // and logs stay comparable.
    if (message == WM_CREATE || message == WM_GETTEXT || message == WM_INITDIALOG)
        return Printf("%lu, &", (unsigned long)wParam);
    // WM_ACTIVATE carries its state and the minimized flag in wParam, so that is printed as a
    // number; for the other three wParam is a window and gets its name.
    if (message == WM_CHANGECBCHAIN || message == WM_ACTIVATE || message == WM_SETFOCUS || message == WM_KILLFOCUS)
        return Printf("%s, %s",
                      message == WM_ACTIVATE ? Printf("%lu", (unsigned long)wParam).c_str()
                                             : Name(reinterpret_cast<HWND>(wParam)).c_str(),
                      Name(reinterpret_cast<HWND>(lParam)).c_str());
    if (message == WM_SIZE) return Printf("%lu, %u x %u", (unsigned long)wParam, LOWORD(lParam), HIWORD(lParam));
    if (message == WM_SETFONT) return Printf("%s, %ld", Name(reinterpret_cast<HWND>(wParam)).c_str(), (long)lParam);
    // A control's notice carries the control in lParam, named as every window
    // is; any other lParam (another program may send anything) stays a number.
    if (message == WM_COMMAND && lParam && Find(reinterpret_cast<HWND>(lParam)))
        return Printf("%#lx, %s", (unsigned long)wParam, Name(reinterpret_cast<HWND>(lParam)).c_str());
    return Printf("%#lx, %#lx", (unsigned long)wParam, (unsigned long)lParam);
}

}  // namespace

// On false, value is left as it was, so the caller must look at the result first.
bool MessageByName(const std::string& name, long& value)
{
    // The bound keeps out the desktop's own rows: "click" is 0x7F01 and is not found by name,
    // though MessageName still prints it.
    for (auto& row : kMessageNames)
        if (name == row.name && row.message < 0x7F00) return value = row.message, true;
    return false;
}

std::string MessageName(UINT message)
{
    for (auto& row : kMessageNames)
        if (row.message == message) return row.name;
    // A number without a row still gets a stable name: 0x0400 becomes "0x0400".
    return Printf("0x%04X", message);
}

// The window must be non-null; Deliver and DispatchPosted look it up with FindLive first.
LRESULT CallProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    // The flag is taken and cleared before the procedure runs. Left set, it would mark messages
    // sent from inside that procedure as posted too.
    const bool posted = s.deliveringPosted;
    s.deliveringPosted = false;
    if (message < 0x7F00) {
        RecordAlways(Printf("%s <- %s(%s)", Name(w->hwnd).c_str(), MessageName(message).c_str(),
                            Params(message, wParam, lParam).c_str()));
        // Noted before the procedure is called, so messages it causes get higher moments: if this
        // one is 5, the first one sent from within it is 6.
        w->received.push_back(Received{message, wParam, lParam, posted, ++s.moment});
    }
    // The desktop's quiet calls are its own; what a procedure does in them is
    // the program's, and shows in the log like everything else.
    const int quiet = s.quiet;
    s.quiet = 0;
    // A destructor puts the saved count back on each return below and also when an exception
    // unwinds the procedure, as the end of a session can make happen.
    struct QuietAgain {
        int q;
        ~QuietAgain() { S().quiet = q; }
    } again{quiet};
    switch (w->kind) {
        case Kind::Program:
            return w->proc ? w->proc(w->hwnd, message, wParam, lParam) : DefaultProc(w->hwnd, message, wParam, lParam);
        case Kind::Edit:
            return EditProc(w, message, wParam, lParam);
        case Kind::Button:
            return ButtonProc(w, message, wParam, lParam);
        case Kind::Static:
            return DefaultProc(w->hwnd, message, wParam, lParam);
        case Kind::Dialog:
        case Kind::MessageBox:
        case Kind::Chooser: {
            if (w->dlgProc) {
                const INT_PTR handled = w->dlgProc(w->hwnd, message, wParam, lParam);
                // For WM_INITDIALOG a zero is itself the answer, so it goes back to the caller
                // instead of falling through to DialogDefault. For other messages zero means not
                // handled.
                if (message == WM_INITDIALOG) return handled;
                if (handled) return handled;
            }
            return DialogDefault(w, message, wParam, lParam);
        }
        case Kind::Foreign:
            return ForeignProc(w, message, wParam, lParam);
    }
    return 0;
}

// Returns the procedure's result, or 0 when no live window or running task is there to answer.
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindLive(hwnd);
    if (!w) return 0;
    // Windows of the script have no task and are called directly, whoever sends. When the script
    // itself sends to a copy's window, the tasks differ and the send goes across.
    if (!w->task || w->task == CurrentTask()) return CallProc(w, message, wParam, lParam);
    // A finished task will not serve its sent messages again, so waiting for its reply would not
    // end.
    if (w->task->finished) return 0;
    return SendAcross(w, message, wParam, lParam);
}

void Post(Task* t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    t->queue.push_back(Posted{hwnd, message, wParam, lParam});
}

// The window is looked up anew because it may have been destroyed between the post and the
// dispatch.
LRESULT DispatchPosted(const Posted& m)
{
    Window* w = FindLive(m.hwnd);
    if (!w) return 0;
    if (m.message == kMsgPlace) {
        // The rectangle holds edges while Place wants a size: left 10, right 310 gives a width of
        // 300.
        const RECT place = w->placeTo;
        Place(m.hwnd, place.left, place.top, place.right - place.left, place.bottom - place.top,
              SWP_NOZORDER | SWP_NOACTIVATE | static_cast<UINT>(m.wParam));
        return 0;
    }
    // Set only here, directly before CallProc takes it; the returns above must not leave it set
    // for a later send.
    S().deliveringPosted = true;
    return CallProc(w, m.message, m.wParam, m.lParam);
}

}  // namespace sim

using namespace sim;

// The window and range filters are ignored. Order matters: sent messages first, then posted ones,
// then the quit flag, and only then a wait.
BOOL GetMessage(LPMSG msg, HWND, UINT, UINT)
{
    Task* t = CurrentTask();
    if (!t) Fail("GetMessage called by the script");
    for (;;) {
        if (!t->sent.empty()) {
            // Another participant is waiting for the reply. The message is handled in here and not
            // returned to the program, then the loop looks again, since handling it may have
            // queued or sent more.
            ServeSent(t, Wait::Input);
            continue;
        }
        if (!t->queue.empty() && TakesPosted(t)) {
            const Posted m = TakePosted(t);
            *msg = MSG{m.hwnd, m.message, m.wParam, m.lParam, 0, POINT{0, 0}};
            return TRUE;
        }
        // Reached with posted messages still queued only if TakesPosted holds them back, and then
        // it holds the quit back as well. So WM_QUIT comes after the queue is drained, and
        // clearing the flag gives it once.
        if (t->quit && TakesPosted(t)) {
            t->quit = false;
            Record("GetMessage -> WM_QUIT(%d)", t->quitCode);
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(t->quitCode), 0, 0, POINT{0, 0}};
            return FALSE;
        }
        WaitInput(t);
    }
}

// Ctrl is read as of the last message retrieved, so this must be called before the next
// GetMessage. Ctrl+C gives 'C' - 'A' + 1 = 3, a plain C gives 'c', and Ctrl with a digit or space
// gives no character.
BOOL TranslateMessage(const MSG* msg)
{
    Task* t = CurrentTask();
    if (!t || !msg || msg->message != WM_KEYDOWN) return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    int ch = -1;
    if (vk >= 'A' && vk <= 'Z')
        ch = t->ctrlDown ? static_cast<int>(vk - 'A' + 1) : static_cast<int>(vk - 'A' + 'a');
    else if ((vk >= '0' && vk <= '9') || vk == ' ')
        ch = t->ctrlDown ? -1 : static_cast<int>(vk);
    else if (vk == VK_RETURN)
        ch = '\r';
    else if (vk == VK_ESCAPE)
        ch = 0x1B;
    else if (vk == VK_BACK)
        ch = 0x08;
    else if (vk == VK_TAB)
        ch = '\t';
    if (ch < 0) return FALSE;
    // Put at the front so the character comes before keys already waiting: with B's key down
    // queued, A's character is still read first.
    t->queue.push_front(Posted{msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg->lParam});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    // WM_QUIT and messages posted to no window have a null handle and end here.
    if (!msg || !msg->hwnd) return 0;
    return DispatchPosted(Posted{msg->hwnd, msg->message, msg->wParam, msg->lParam});
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    Task* me = CurrentTask();
    Record("PostMessage(%s, %s, %s)", Name(hwnd).c_str(), MessageName(message).c_str(),
           Params(message, wParam, lParam).c_str());
    // Noted before the checks below, so a paste aimed at a dead window is recorded too, as "no
    // window". The edit control is tested before the parent, or a pane would be called a
    // "control".
    if (message == WM_PASTE) {
        Window* w = FindLive(hwnd);
        std::string to = "no window";
        if (w && !w->task)
            to = w->foreignName.empty() ? Name(hwnd) : w->foreignName;
        else if (w)
            to = Printf("copy %d %s", w->task->id,
                        w->kind == Kind::Edit      ? "pane"
                        : w->parent                ? "control"
                        : w->kind == Kind::Program ? "main window"
                                                   : "box");
        s.pastes.push_back(PasteRecord{me ? me->id : 0, hwnd, to});
    }
    if (!hwnd) {
        // A message to no window is the poster's own, as the system has it;
        // the message loop hands it to no procedure.
        if (me) Post(me, nullptr, message, wParam, lParam);
        return me ? TRUE : FALSE;
    }
    Window* w = FindLive(hwnd);
    if (!w) return FALSE;
    if (!w->task) {
        // Another program takes it from its queue once the copies wait.
        s.foreignQueue.push_back(Posted{hwnd, message, wParam, lParam});
        return TRUE;
    }
    if (w->task->finished) return FALSE;
    Post(w->task, hwnd, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Record("SendMessage(%s, %s, %s)", Name(hwnd).c_str(), MessageName(message).c_str(),
           Params(message, wParam, lParam).c_str());
    return Deliver(hwnd, message, wParam, lParam);
}

// Only sets a flag, and GetMessage makes the message from it. A second call before that replaces
// the exit code.
void PostQuitMessage(int code)
{
    Record("PostQuitMessage(%d)", code);
    Task* t = CurrentTask();
    if (!t) return;
    t->quit = true;
    t->quitCode = code;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded, so a test can tell a message the program left to the
    // default procedure from one it handled itself; the desktop's own
    // controls call DefaultProc and are not recorded.
    Record("DefWindowProc(%s, %s, %s)", Name(hwnd).c_str(), MessageName(message).c_str(),
           Params(message, wParam, lParam).c_str());
    return DefaultProc(hwnd, message, wParam, lParam);
}

LRESULT sim::DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindLive(hwnd);
    if (!w) return 0;
    switch (message) {
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are the system's own and are masked off: 0xF063 counts as
            // SC_CLOSE, 0xF060.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Sent through the window's procedure rather than destroying it here, so a
                    // program that handles WM_CLOSE can keep the window open.
                    Deliver(hwnd, WM_CLOSE, 0, 0);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(hwnd, SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
                    break;
                case SC_RESTORE:
                    ShowWindow(hwnd, SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_SYSKEYDOWN: {
            // Bit 29 is set while Alt is held; F10 arrives as the same message without it and is
            // acted on at key up.
            if (!(lParam & (1 << 29))) return 0;
            // Alt+F4 closes the top-level window, wherever in it the focus is;
            // Alt and a letter open the popup of the menu bar with that mnemonic.
            const HWND top = TopLevel(hwnd);
            if (wParam == VK_F4) {
                // Keeps the post out of the call log, as the program did not make it. The close
                // then travels through the message loop like one chosen from the system menu.
                Quiet quiet;
                PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            } else if (wParam >= 'A' && wParam <= 'Z') {
                const int popup = PopupByMnemonic(top, static_cast<char>(wParam));
                if (popup >= 0) OpenPopup(top, popup);
            }
            return 0;
        }
        case WM_SYSKEYUP:
            // Alt released with no other key, or F10: the menu bar is selected.
            if (wParam == VK_MENU || wParam == VK_F10) SelectMenuBar(TopLevel(hwnd));
            return 0;
        case WM_ACTIVATE:
            // The high word is set for a minimized window, which gets no focus. Activate makes the
            // window active before it sends this, so SetFocus does not activate it a second time.
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(hwnd);
            return 0;
        case WM_SETTEXT:
            w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            return TRUE;
        case WM_GETTEXT: {
            char* out = reinterpret_cast<char*>(lParam);
            const std::size_t room = wParam;
            // Must come before the subtraction below: room is unsigned, and 0 - 1 would wrap to a
            // huge size.
            if (!out || room == 0) return 0;
            // Room counts the closing zero: with room 5 and a text of 8 bytes, 4 are copied and 4
            // is returned.
            const std::size_t n = std::min(room - 1, w->text.size());
            std::memcpy(out, w->text.data(), n);
            out[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            // Without the closing zero, so a buffer for WM_GETTEXT needs one byte more.
            return static_cast<LRESULT>(w->text.size());
        case WM_QUERYENDSESSION:
            // Agrees to the end of the session; a program that wants to object must answer this
            // itself.
            return TRUE;
        case WM_SETFONT:
            w->font = reinterpret_cast<HFONT>(wParam);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w->font);
        default:
            return 0;
    }
}
