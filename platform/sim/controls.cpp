// The desktop's own windows: the edit control, buttons, the dialog manager
// with its modal loop, message boxes, the file chooser, and the windows that
// stand for other programs; plus the help engine's record, the stock objects
// and the string calls.
#include <sys/stat.h>
#include <algorithm>
#include <cstring>

#include "platform/sim/internal.h"

namespace sim {

// Dialog base units of the system font: 8 pixels across, 16 down, so one
// dialog unit is 2 pixels either way.
constexpr int kBaseX = 8;
constexpr int kBaseY = 16;

namespace {

// Multiplying before dividing keeps the integer result exact: a width of 5 units gives 5 * 8 / 4 =
// 10 pixels, where 8 / 4 taken per unit would round if the base width were not a multiple of 4.
int DluX(int v) { return v * kBaseX / 4; }
int DluY(int v) { return v * kBaseY / 8; }

// The selection is the half-open range from selStart to selEnd. It must be ordered and lie within
// the text, which EM_SETSEL ensures, because substr throws when the start is past the end of the
// string.
void CopySelection(Window* w)
{
    if (w->selStart == w->selEnd) return;  // nothing selected: the clipboard stays as it is
    const std::string part =
        w->text.substr(static_cast<std::size_t>(w->selStart), static_cast<std::size_t>(w->selEnd - w->selStart));
    if (!OpenClipboard(w->hwnd)) return;
    EmptyClipboard();
    // One byte more than the selection, for the NUL that ends CF_TEXT data.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, part.size() + 1);
    if (char* p = static_cast<char*>(GlobalLock(h))) {
        std::memcpy(p, part.c_str(), part.size() + 1);
        GlobalUnlock(h);
        // The block is unlocked before it is handed over. By the clipboard's rule it belongs to
        // the clipboard from then on, so it is not freed here.
        SetClipboardData(CF_TEXT, h);
    }
    CloseClipboard();
}

// Falls back to the first child when none is an enabled tab stop, so the result is null only for a
// box without children. Unlike MoveTabStop, this does not ask whether the control is visible.
HWND FirstTabStop(Window* d)
{
    for (HWND c : d->children)
        if (Window* w = FindLive(c); w && (w->style & WS_TABSTOP) && w->enabled) return c;
    return d->children.empty() ? nullptr : d->children.front();
}

// Takes the size of the client area and adds the frame on both sides and the caption, if the style
// has one. WS_VISIBLE is masked out so that the box starts hidden; OpenBox shows it once its
// controls exist and WM_INITDIALOG has run.
Window* MakeBox(Kind kind, Task* t, HWND owner, DWORD style, const std::string& caption, int x, int y, int clientW,
                int clientH)
{
    const int width = clientW + 2 * kFrame;
    // WS_CAPTION is made of two bits, one of which is WS_BORDER, so the whole mask is compared; a
    // plain bit test would give a merely bordered box a caption.
    const int height = clientH + 2 * kFrame + ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0);
    Window* d = NewWindow(kind, "#32770", t, nullptr, style & ~WS_VISIBLE, x, y, width, height);
    d->text = caption;
    // A control may be passed as the owner; its top-level window takes the role, since that is the
    // window to be disabled.
    d->owner = owner ? TopLevel(owner) : nullptr;
    return d;
}

Window* AddControl(Window* d, const std::string& cls, const std::string& text, int id, DWORD style, int x, int y, int w,
                   int h)
{
    // Class names are matched in lower case, and anything but a button or an edit control becomes
    // a static.
    Kind kind = cls == "button" ? Kind::Button : cls == "edit" ? Kind::Edit : Kind::Static;
    Window* c = NewWindow(kind, cls, d->task, d->hwnd, style, x, y, w, h);
    c->text = text;
    c->controlId = id;
    c->visible = (style & WS_VISIBLE) != 0;
    return c;
}

// Opens a box: the owner is disabled while it is open, the box is shown and
// active. Returns the owner that was disabled, if any.
HWND OpenBox(Window* d)
{
    // Stays null when the owner was already disabled. CloseBox then leaves it disabled, so a box
    // opened over another box's owner does not enable that owner too early.
    HWND disabled = nullptr;
    if (Window* o = FindLive(d->owner); o && o->enabled) {
        o->enabled = false;
        disabled = o->hwnd;
    }
    d->visible = true;
    // Taken at the first showing, so a caption changed during WM_INITDIALOG is the one that is
    // kept.
    if (!d->shownOnce) d->firstCaption = d->text;
    d->shownOnce = true;
    Activate(d->hwnd);
    return disabled;
}

void CloseBox(Window* d, HWND disabled)
{
    const HWND hwnd = d->hwnd;
    // The owner is enabled before the box is destroyed, because a disabled window could not take
    // the activation back. It is looked up again since it may have gone while the box was open.
    if (Window* o = FindLive(disabled)) o->enabled = true;
    Quiet quiet;
    DestroyWindow(hwnd);
}

// The colon counts as a separator too, so "C:A.TXT" gives "A.TXT". A path that ends in a separator
// gives an empty name.
std::string Base(const std::string& path)
{
    std::size_t s = path.find_last_of("\\/:");
    return s == std::string::npos ? path : path.substr(s + 1);
}

// The foreign window whose procedure is running on this thread, or null. ForeignProc sets and
// restores it; ActingName reads it.
thread_local const Window* acting = nullptr;

}  // namespace

std::string ActingName()
{
    return acting ? (acting->foreignName.empty() ? Name(acting->hwnd) : acting->foreignName) : "";
}

namespace {

// The edit control tells its parent, as Windows' does, with its identifier in
// the low word of wParam, the notification in the high word and itself in lParam.
void Notify(Window* w, WORD code)
{
    if (FindLive(w->parent))
        Deliver(w->parent, WM_COMMAND, MAKEWPARAM(w->controlId, code), reinterpret_cast<LPARAM>(w->hwnd));
}

// The user changed the text: EN_UPDATE before it is shown, EN_CHANGE after.
void Changed(Window* w)
{
    Notify(w, kEnUpdate);
    // The parent's handler for EN_UPDATE may destroy the control, so it is looked up again before
    // the second notification.
    if (FindLive(w->hwnd)) Notify(w, kEnChange);
}

}  // namespace

// Throughout, 0 <= selStart <= selEnd <= text size must hold, because the erase and replace calls
// below use both values unchecked. Each case that changes the text therefore sets the selection
// anew before it tells the parent, whose handler may send further messages to this control.
LRESULT EditProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int length = static_cast<int>(w->text.size());
    const bool readOnly = (w->style & ES_READONLY) != 0;
    switch (message) {
        case WM_SETTEXT:
            w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // The old offsets could lie beyond the end of the new text.
            w->selStart = w->selEnd = 0;
            // Recorded before the parent is told, so a text that its handler sets in turn comes
            // later in the list.
            S().editTexts.push_back({w->hwnd, w->text});
            // A multi-line control does not report a text set by WM_SETTEXT;
            // a single-line one does.
            if (!(w->style & ES_MULTILINE)) Changed(w);
            return TRUE;
        case WM_SETFOCUS:
            Notify(w, kEnSetFocus);
            return 0;
        case WM_KILLFOCUS:
            Notify(w, kEnKillFocus);
            return 0;
        case EM_SETSEL: {
            int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
            int end = static_cast<int>(lParam);
            if (start == -1) {
                // A start of -1 removes the selection and leaves the caret at its end: 2 to 5
                // becomes 5 to 5.
                w->selStart = w->selEnd;
                return 0;
            }
            // A negative end means the end of the text. With a length of 10, the pair 0 and -1
            // selects 0 to 10, and the pair 8 and 3 is swapped below to 3 to 8.
            if (end < 0 || end > length) end = length;
            start = std::clamp(start, 0, length);
            if (start > end) std::swap(start, end);
            w->selStart = start;
            w->selEnd = end;
            return 0;
        }
        case EM_GETSEL:
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(w->selStart);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(w->selEnd);
            // The packed result holds 16 bits for each end, so positions above 65535 come out
            // whole only through the two pointers.
            return MAKELONG(w->selStart, w->selEnd);
        case WM_COPY:
            CopySelection(w);
            return 0;
        case WM_CUT:
        case WM_CLEAR:
        case WM_PASTE:
            // Copying is handled above this test, so it still works in a read-only control.
            if (readOnly) return 0;
            if (message != WM_PASTE) {
                // The copy has to come before the erase, which removes the selected text. WM_CLEAR
                // shares the rest of the path without touching the clipboard.
                if (message == WM_CUT) CopySelection(w);
                w->text.erase(static_cast<std::size_t>(w->selStart), static_cast<std::size_t>(w->selEnd - w->selStart));
                w->selEnd = w->selStart;
                Changed(w);
            } else if (OpenClipboard(w->hwnd)) {
                if (HANDLE h = GetClipboardData(CF_TEXT)) {
                    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
                        // The block may lack a NUL, so the search for one is bounded by the
                        // block's size.
                        std::string add(p, strnlen(p, GlobalSize(h)));
                        w->text.replace(static_cast<std::size_t>(w->selStart),
                                        static_cast<std::size_t>(w->selEnd - w->selStart), add);
                        // The caret ends up behind the inserted text: pasting 4 bytes over the
                        // selection 2 to 5 leaves it at 6.
                        w->selStart = w->selEnd = w->selStart + static_cast<int>(add.size());
                        GlobalUnlock(h);
                    }
                }
                // Closed before the parent is notified, so that its handler can open the clipboard
                // itself.
                CloseClipboard();
                Changed(w);
            }
            return 0;
        case WM_KEYDOWN: {
            // The edit control copies its selection by itself on Ctrl+C and Ctrl+Insert.
            Task* t = CurrentTask();
            const bool ctrl = t && t->ctrlDown;
            if (ctrl && (wParam == 'C' || wParam == VK_INSERT)) CallProc(w, WM_COPY, 0, 0);
            return 0;
        }
        case WM_CHAR:
            // Codes below the space, such as Enter, Tab and Backspace, insert nothing.
            if (readOnly || wParam < 0x20) return 0;
            // Replaces the selection with one character; with an empty selection this is a plain
            // insertion at the caret.
            w->text.replace(static_cast<std::size_t>(w->selStart), static_cast<std::size_t>(w->selEnd - w->selStart), 1,
                            static_cast<char>(wParam));
            w->selStart = w->selEnd = w->selStart + 1;
            Changed(w);
            return 0;
        default:
            return DefaultProc(w->hwnd, message, wParam, lParam);
    }
}

// A click reaches the parent as WM_COMMAND, and the parent's reply becomes the click's result. The
// space bar is turned into the same click message, so a disabled button ignores it as well.
LRESULT ButtonProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgClick) {
        if (!w->enabled) return 0;
        // The zero in the high word is the notification code for a click.
        return Deliver(w->parent, WM_COMMAND, MAKEWPARAM(w->controlId, 0), reinterpret_cast<LPARAM>(w->hwnd));
    }
    if (message == WM_KEYDOWN && wParam == ' ') return CallProc(w, kMsgClick, 0, 0);
    return DefaultProc(w->hwnd, message, wParam, lParam);
}

LRESULT DialogDefault(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG:
            // TRUE asks for the default focus; DialogBox then remembers the first tab stop as the
            // focus target.
            return TRUE;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) {
                // The remembered control may have been destroyed since, in which case the first
                // tab stop takes its place.
                HWND f = FindLive(w->focusTarget) ? w->focusTarget : FirstTabStop(w);
                if (f) SetFocusTo(f);
            }
            return 0;
        case WM_CLOSE: {
            Quiet quiet;
            // Posted, not sent, so WM_CLOSE returns first and the modal loop takes the cancel as
            // an ordinary message later. lParam is null when the box has no Cancel button.
            PostMessage(w->hwnd, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(w->hwnd, IDCANCEL)));
            return 0;
        }
        case WM_COMMAND:
            if (w->kind == Kind::MessageBox) {
                // A box with only an OK button takes Esc as OK.
                w->ended = true;
                w->result = LOWORD(wParam) == IDCANCEL && !GetDlgItem(w->hwnd, IDCANCEL) ? IDOK : LOWORD(wParam);
            } else if (w->kind == Kind::Chooser && LOWORD(wParam) == IDCANCEL) {
                // In a chooser, other commands leave the box open; a choice ends it through
                // kMsgFinish. A program's own dialog gets neither treatment and has to call
                // EndDialog.
                w->ended = true;
                w->result = 0;
            }
            return 0;
        case kMsgFinish:
            // Setting the flag closes nothing yet: RunModal sees it on its next pass, and its
            // caller destroys the box.
            w->ended = true;
            w->result = static_cast<INT_PTR>(wParam);
            return 0;
        default:
            return DefaultProc(w->hwnd, message, wParam, lParam);
    }
}

namespace {

// Another program opens the clipboard and records the text it finds.
void ReadClipboard(Window* w)
{
    // Begins with the worst outcome and is replaced as each step succeeds. The "=" put before real
    // text tells a text that happens to read "(no text)" from the marker itself.
    std::string seen = "(cannot open)";
    if (OpenClipboard(w->hwnd)) {
        seen = "(no text)";
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(h))) {
                seen = "=" + std::string(p, strnlen(p, GlobalSize(h)));
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
    }
    w->reads.push_back(seen);
}

}  // namespace

// Runs until the queue is empty or batching is turned on, which is tested again before each
// message because a procedure may change either. A message whose window has gone is dropped.
void HandleForeignQueue()
{
    State& s = S();
    while (!s.foreignQueue.empty() && !s.batch) {
        // Copied and removed before the procedure runs, since that may add to the queue or enter
        // this loop again.
        const Posted m = s.foreignQueue.front();
        s.foreignQueue.pop_front();
        if (Window* w = FindLive(m.hwnd)) {
            s.deliveringPosted = true;
            CallProc(w, m.message, m.wParam, m.lParam);
        }
    }
}

LRESULT ForeignProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Passing a message on can run another foreign window's procedure inside this one, so the
    // previous value is kept and put back at the end.
    const Window* outer = acting;
    acting = w;
    LRESULT result = 0;
    // The first test is needed because zero means never, while a message numbered zero would
    // otherwise match it.
    if (w->readOn && message == w->readOn) ReadClipboard(w);
    if (message == WM_DRAWCLIPBOARD && w->viewerMember) {
        // The notice goes down the chain before this window reads, so with A followed by B, B's
        // read comes before A's.
        if (w->foreignNext) SendMessage(w->foreignNext, message, wParam, lParam);
        if (w->reader) ReadClipboard(w);
    } else if (message == WM_PASTE && w->editor) {
        ReadClipboard(w);
    } else if (message == WM_CHANGECBCHAIN && w->viewerMember) {
        // wParam is the window that leaves and lParam the one after it. In a chain A, B, C from
        // which B leaves, A finds B as its next window and links to C; if C leaves, A passes the
        // message on to B.
        if (reinterpret_cast<HWND>(wParam) == w->foreignNext)
            w->foreignNext = reinterpret_cast<HWND>(lParam);
        else if (w->foreignNext)
            SendMessage(w->foreignNext, message, wParam, lParam);
    } else {
        result = DefaultProc(w->hwnd, message, wParam, lParam);
    }
    acting = outer;
    return result;
}

// Boxes hand the focus to a control, the remembered one if it still exists. Other windows take it
// themselves, except that a minimized window leaves no window with the focus.
HWND FocusOnActivation(Window* top)
{
    if (top->kind == Kind::Dialog || top->kind == Kind::MessageBox || top->kind == Kind::Chooser)
        return FindLive(top->focusTarget) ? top->focusTarget : FirstTabStop(top);
    return top->show == Show::Minimized ? nullptr : top->hwnd;
}

namespace {

// Tab and Shift+Tab: the next or the previous tab stop of the box, round.
void MoveTabStop(Window* d, bool back)
{
    std::vector<HWND> stops;
    for (HWND c : d->children)
        if (Window* w = FindLive(c); w && (w->style & WS_TABSTOP) && w->enabled && w->visible) stops.push_back(c);
    if (stops.empty()) return;
    auto at = std::find(stops.begin(), stops.end(), S().focus);
    // Stays at the first stop when the focus is on none of them.
    std::size_t i = 0;
    if (at != stops.end()) {
        const std::size_t k = static_cast<std::size_t>(at - stops.begin());
        // Adding the size before subtracting keeps the unsigned index from wrapping below zero:
        // with 3 stops, going back from the first gives (0 + 3 - 1) % 3 = 2, the last.
        i = back ? (k + stops.size() - 1) % stops.size() : (k + 1) % stops.size();
    }
    SetFocusTo(stops[i]);
}

}  // namespace

// True means the key has been used up and the caller must not dispatch it. Other keys, and keys
// for windows that are not in a box, come back false and take the normal path.
bool IsDialogKey(Task* t, const Posted& m)
{
    if (m.message != WM_KEYDOWN || (m.wParam != VK_ESCAPE && m.wParam != VK_RETURN && m.wParam != VK_TAB)) return false;
    // The key is addressed to the control with the focus, so the box is found from there.
    HWND top = TopLevel(m.hwnd);
    Window* d = FindLive(top);
    if (!d || (d->kind != Kind::Dialog && d->kind != Kind::MessageBox && d->kind != Kind::Chooser)) return false;
    // The dialog manager's own look-ups are not the program's calls.
    Quiet quiet;
    if (m.wParam == VK_TAB) {
        MoveTabStop(d, t && t->shiftDown);
        return true;
    }
    if (m.wParam == VK_ESCAPE) {
        // Sent even when the box has no Cancel button; lParam is null then, and the box decides
        // what the command means.
        Deliver(top, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(top, IDCANCEL)));
        return true;
    }
    // If several buttons carry the default style, the last one among the children wins. With none,
    // the command below is IDOK with a null handle.
    HWND def = nullptr;
    for (HWND c : d->children)
        if (Window* b = FindLive(c); b && b->kind == Kind::Button && (b->style & 0x0F) == BS_DEFPUSHBUTTON) def = c;
    Window* b = FindLive(def);
    Deliver(top, WM_COMMAND, MAKEWPARAM(b ? b->controlId : IDOK, 0), reinterpret_cast<LPARAM>(def));
    return true;
}

// Serves the task until the box has ended, taking one kind of work per pass: sent messages first,
// because their senders are waiting, then a posted one, else it waits for input. Every path
// returns to the top, so nothing more is taken once a handler has ended the box.
INT_PTR RunModal(Task* t, Window* box)
{
    const HWND hwnd = box->hwnd;
    for (;;) {
        // Looked up by handle on every pass, since any handler may have destroyed the box. Find is
        // used instead of FindLive because the result of a destroyed box is still wanted.
        Window* b = Find(hwnd);
        if (!b || b->destroyed || b->ended) return b ? b->result : 0;
        if (!t->sent.empty()) {
            ServeSent(t, Wait::Input);
            continue;
        }
        // Posted messages can be held back while the queue is not empty; the loop then waits as if
        // there were none.
        if (!t->queue.empty() && TakesPosted(t)) {
            const Posted m = TakePosted(t);
            if (IsDialogKey(t, m)) continue;
            MSG msg{m.hwnd, m.message, m.wParam, m.lParam, 0, POINT{0, 0}};
            Quiet quiet;
            TranslateMessage(&msg);
            DispatchPosted(m);
            continue;
        }
        WaitInput(t);
    }
}

}  // namespace sim

using namespace sim;

// Marks the dialog and returns, so the handler that called it runs to its end before the box
// closes. A call during WM_INITDIALOG works too: RunModal then returns on its first pass without
// taking a message.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    Record("EndDialog(%s, %ld)", Name(dialog).c_str(), static_cast<long>(result));
    Window* d = FindLive(dialog);
    if (!d || d->kind != Kind::Dialog) return FALSE;
    d->ended = true;
    d->result = result;
    return TRUE;
}

// The controls must exist before WM_INITDIALOG, so that the procedure can fill them, and the box
// is shown after it, so that the user sees it filled. Returns -1 when there is no template or when
// the procedure destroyed the box during WM_INITDIALOG.
INT_PTR DialogBox(HINSTANCE, LPCSTR name, HWND owner, DLGPROC proc)
{
    State& s = S();
    Task* t = CurrentTask();
    // An ordinal is a number in place of a pointer and must not be read as a string. It finds no
    // template here.
    const bool ordinal = IS_INTRESOURCE(name);
    Record("DialogBox(\"%s\", %s)", ordinal ? "#" : Hex(name).c_str(), Name(owner).c_str());
    if (!t) Fail("DialogBox called by the script");
    const DialogTemplate* tmpl = ordinal ? nullptr : FindDialog(name);
    if (!tmpl) return -1;
    int ox = 0, oy = 0;
    // The template's position counts from the corner of the owner's window, or from the screen's
    // when there is no owner.
    if (Window* o = FindLive(owner)) ox = o->rect.left, oy = o->rect.top;
    Window* d = MakeBox(Kind::Dialog, t, owner, tmpl->style, tmpl->caption, ox + DluX(tmpl->x), oy + DluY(tmpl->y),
                        DluX(tmpl->width), DluY(tmpl->height));
    d->dlgProc = proc;
    // The handle is kept because the window may be destroyed during WM_INITDIALOG; d is looked up
    // again after it.
    const HWND hwnd = d->hwnd;
    for (const ControlTemplate& c : tmpl->controls)
        AddControl(d, c.className, c.text, c.id, c.style | WS_CHILD, DluX(c.x), DluY(c.y), DluX(c.width),
                   DluY(c.height));
    HWND focus = FirstTabStop(d);
    const LRESULT setFocus = CallProc(d, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), 0);
    d = FindLive(hwnd);
    if (!d) return -1;
    // Where the focus goes once the box is active: the first tab stop when
    // WM_INITDIALOG asked for it, else whatever the procedure chose.
    d->focusTarget = setFocus ? focus : nullptr;
    HWND disabled = nullptr;
    if (tmpl->style & WS_VISIBLE) {
        disabled = OpenBox(d);
    } else if (Window* o = FindLive(d->owner); o && o->enabled) {
        // A template without WS_VISIBLE still disables its owner: the box is modal even while it
        // stays hidden.
        o->enabled = false;
        disabled = o->hwnd;
    }
    if (!setFocus && s.focus && !FindLive(s.focus)) s.focus = nullptr;
    const INT_PTR result = RunModal(t, FindLive(hwnd));
    // The program may have destroyed the window itself, and then there is nothing left to close.
    if (Window* left = FindLive(hwnd)) CloseBox(left, disabled);
    Record("DialogBox returns %ld", static_cast<long>(result));
    return result;
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style)
{
    State& s = S();
    Task* t = CurrentTask();
    const std::string body = text ? text : "";
    const std::string title = caption ? caption : "";
    Record("MessageBox(%s, \"%s\", \"%s\", %#x)", Name(owner).c_str(), Hex(body).c_str(), Hex(title).c_str(), style);
    if (!t) Fail("MessageBox called by the script");
    // Recorded as open before the loop starts, so the script can find the box while the task waits
    // in it.
    s.boxes.push_back(BoxRecord{t->id, owner, body, title, style, true, 0});
    // An index and not a reference, because a box opened while this one runs appends to the vector
    // and may move its elements.
    const std::size_t index = s.boxes.size() - 1;
    const int width = 300, height = 100;
    // The position is worked out from the outer size of 300 by 100. MakeBox expects the client
    // size, so the frame and caption are subtracted here and added back there.
    Window* d = MakeBox(Kind::MessageBox, t, owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, title,
                        (s.screenWidth - width) / 2, (s.screenHeight - height) / 2, width - 2 * kFrame,
                        height - 2 * kFrame - kCaption);
    AddControl(d, "static", body, 0xFFFF, WS_CHILD | WS_VISIBLE, 40, 10, 240, 30);
    // The low four bits of the style choose the buttons. The default button is added first, so it
    // gets the initial focus as well as Enter.
    const UINT buttons = style & 0x0F;
    if (buttons == MB_OKCANCEL) {
        AddControl(d, "button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 44, 70, 24);
        AddControl(d, "button", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 150, 44, 70, 24);
    } else if (buttons == MB_YESNO) {
        AddControl(d, "button", "Yes", IDYES, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 44, 70, 24);
        AddControl(d, "button", "No", IDNO, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 150, 44, 70, 24);
    } else {
        AddControl(d, "button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 105, 44, 70, 24);
    }
    const HWND hwnd = d->hwnd;
    HWND disabled = OpenBox(d);
    const INT_PTR result = RunModal(t, FindLive(hwnd));
    if (Window* left = FindLive(hwnd)) CloseBox(left, disabled);
    s.boxes[index].open = false;
    s.boxes[index].answer = static_cast<int>(result);
    Record("MessageBox returns %d", static_cast<int>(result));
    return static_cast<int>(result);
}

// Copies the caller's record and notes its deviations before anything opens. The deviations do not
// stop the call by themselves; a missing file buffer does, as there would be nowhere to put the
// path.
BOOL GetOpenFileName(LPOPENFILENAME ofn)
{
    State& s = S();
    Task* t = CurrentTask();
    Record("GetOpenFileName(%s)", ofn ? Name(ofn->hwndOwner).c_str() : "NULL");
    if (!t) Fail("GetOpenFileName called by the script");
    if (!ofn) return FALSE;
    ChooserRecord rec{};
    rec.copy = t->id;
    rec.structSize = ofn->lStructSize;
    rec.owner = ofn->hwndOwner;
    rec.instance = ofn->hInstance;
    rec.filterIndex = ofn->nFilterIndex;
    rec.maxFile = ofn->nMaxFile;
    rec.maxFileTitle = ofn->nMaxFileTitle;
    rec.flags = ofn->Flags;
    rec.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    rec.hasTitle = ofn->lpstrTitle != nullptr;
    rec.defExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    rec.hasDefExt = ofn->lpstrDefExt != nullptr;
    // Read as an unsigned byte, so a first byte of 0xFF gives 255 and cannot be taken for the -1
    // that means no buffer.
    rec.fileFirstByte = ofn->lpstrFile ? static_cast<unsigned char>(ofn->lpstrFile[0]) : -1;
    auto deviate = [&](const std::string& what) { rec.deviations.push_back(what); };
    // The record the system reads is 72 bytes.
    if (ofn->lStructSize != 72) deviate(Printf("lStructSize is %u, not 72", ofn->lStructSize));
    if (!FindLive(ofn->hwndOwner)) deviate("hwndOwner is not a window");
    if (ofn->lpstrFilter) {
        // Pairs of label and pattern, each NUL-terminated, the list ending in a second NUL.
        const char* p = ofn->lpstrFilter;
        // The limit stops the walk through a list that lacks its second NUL.
        for (int n = 0; *p && n < 64; ++n) {
            rec.filter.push_back(p);
            // Steps over the string and its NUL. For "Text", "*.txt" and the final NUL, the walk
            // stops after two strings, which make one pair.
            p += std::strlen(p) + 1;
        }
        if (*p) deviate("the filter list does not end with a double NUL within 64 strings");
        if (rec.filter.size() % 2) deviate("the filter list holds a label without a pattern");
    }
    const DWORD pairs = static_cast<DWORD>(rec.filter.size() / 2);
    // The index counts from 1, so with 2 pairs the value 2 is still within the list.
    if (ofn->nFilterIndex > pairs)
        deviate(Printf("nFilterIndex %u is beyond the %u filter pairs", ofn->nFilterIndex, pairs));
    if (ofn->lpstrCustomFilter || ofn->nMaxCustFilter) deviate("a custom filter is given");
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) deviate("no file buffer");
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle == 0) deviate("a title buffer of size 0");
    if (ofn->lpstrFile && ofn->lpstrFile[0] != '\0') deviate("lpstrFile does not start with NUL");
    if (ofn->lpfnHook || ofn->lpTemplateName) deviate("a hook or template is given");
    if (ofn->lpstrInitialDir) deviate("an initial directory is given");
    rec.open = true;
    s.choosers.push_back(rec);
    // Kept as an index for the same reason as in MessageBox: the vector may grow while the chooser
    // is open.
    const std::size_t index = s.choosers.size() - 1;
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        s.choosers[index].open = false;
        return FALSE;
    }
    Window* d = MakeBox(Kind::Chooser, t, ofn->hwndOwner, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                        ofn->lpstrTitle ? ofn->lpstrTitle : "Open", 100, 60, 400, 300);
    AddControl(d, "button", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 300, 10, 80, 24);
    AddControl(d, "button", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 300, 40, 80, 24);
    const HWND hwnd = d->hwnd;
    HWND disabled = OpenBox(d);
    const INT_PTR result = RunModal(t, FindLive(hwnd));
    Window* left = FindLive(hwnd);
    // Copied out before CloseBox destroys the window that holds it.
    const std::string chosen = left ? left->chosen : "";
    if (left) CloseBox(left, disabled);
    s.choosers[index].open = false;
    if (!result) {
        Record("GetOpenFileName returns 0");
        return FALSE;
    }
    // A path that does not fit its buffer with the NUL is refused, as Win32
    // refuses it (FNERR_BUFFERTOOSMALL): a cut path would name another file.
    // The title is cut to its buffer.
    if (chosen.size() + 1 > ofn->nMaxFile) {
        Record("GetOpenFileName returns 0: the path needs %zu bytes", chosen.size() + 1);
        return FALSE;
    }
    const std::string& path = chosen;
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const std::string name = Base(chosen);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        // One byte is left for the NUL: a buffer of 8 cuts "longname.txt" to "longnam".
        const std::string title = name.substr(0, ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.c_str(), title.size() + 1);
    }
    // The offset is the length of everything before the name. "C:\DOCS\A.TXT" has 13 characters
    // and its name 5, so the name starts at 8; the dot is at 1 within the name, so the extension
    // starts at 8 + 1 + 1 = 10.
    ofn->nFileOffset = static_cast<WORD>(std::min<std::size_t>(chosen.size() - name.size(), 0xFFFF));
    // Searched in the name alone, so a dot in a folder's name is not taken for an extension.
    // Without a dot the extension offset is 0.
    const std::size_t dot = name.find_last_of('.');
    ofn->nFileExtension =
        static_cast<WORD>(dot == std::string::npos ? 0 : std::min<std::size_t>(ofn->nFileOffset + dot + 1, 0xFFFF));
    // Set after the buffers are filled, so a cancelled choice or a path that was too long stays
    // unconfirmed.
    s.choosers[index].confirmed = true;
    Record("GetOpenFileName returns 1: \"%s\"", Hex(path).c_str());
    return TRUE;
}

// No help is opened: the request is recorded and reported as successful.
BOOL WinHelp(HWND window, LPCSTR file, UINT command, ULONG_PTR data)
{
    State& s = S();
    Task* t = CurrentTask();
    HelpRecord h{t ? t->id : 0, window, file != nullptr, file ? file : "", command, data, ""};
    // For these two commands data is the address of a string, which is copied now because the
    // caller may reuse it after the call. For other commands it is treated as a plain number and
    // never followed.
    if ((command == HELP_KEY || command == HELP_PARTIALKEY) && data) h.key = reinterpret_cast<const char*>(data);
    Record("WinHelp(%s, %s, %#x, %s)", Name(window).c_str(), file ? ("\"" + Hex(file) + "\"").c_str() : "NULL", command,
           (command == HELP_KEY || command == HELP_PARTIALKEY) ? (data ? ("\"" + Hex(h.key) + "\"").c_str() : "NULL")
                                                               : std::to_string(data).c_str());
    s.help.push_back(h);
    return TRUE;
}

// The handle is made from the object's number, so the same number gives the same handle each time:
// 13 gives 0x7D0D, which DeleteObject turns back into "o13". Numbers outside 0 to 19 give null.
HGDIOBJ GetStockObject(int object)
{
    State& s = S();
    HGDIOBJ h =
        object >= 0 && object <= 19 ? reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(0x7D00 + object)) : nullptr;
    Record("GetStockObject(%d)", object);
    s.objects.push_back(Printf("GetStockObject(%d) -> o%d", object, object));
    return h;
}

// Nothing is freed; the call is recorded and any handle but null counts as deleted. Values from
// 0x7D00 to 0x7D13 are the 20 stock objects and are named by their number, others by their value.
BOOL DeleteObject(HGDIOBJ object)
{
    State& s = S();
    const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(object);
    const std::string name = !object                        ? "NULL"
                             : (v >= 0x7D00 && v <= 0x7D13) ? Printf("o%d", static_cast<int>(v - 0x7D00))
                                                            : Printf("h%lu", static_cast<unsigned long>(v));
    Record("DeleteObject(%s)", name.c_str());
    s.objects.push_back("DeleteObject(" + name + ")");
    return object ? TRUE : FALSE;
}

// A null text counts as empty, where strlen itself must not be given null.
int lstrlen(LPCSTR text)
{
    const int n = text ? static_cast<int>(std::strlen(text)) : 0;
    Record("lstrlen() -> %d", n);
    return n;
}

// The destination needs room for the text and its NUL, which is the count recorded here. A null on
// either side copies nothing and returns null.
LPSTR lstrcpy(LPSTR to, LPCSTR from)
{
    Record("lstrcpy(%zu bytes)", from ? std::strlen(from) + 1 : 0);
    if (!to || !from) return nullptr;
    return std::strcpy(to, from);
}
