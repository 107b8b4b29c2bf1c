// Placement and show state: a window's rectangle and client area, minimized
// and maximized, ShowWindow with its size notices, SetWindowPos and
// MoveWindow, and the system's metrics of frames and the screen.
#include <algorithm>

#include "platform/sim/internal.h"

namespace sim {

// The size of a minimized window's icon.
constexpr int kIcon = 36;

namespace {

// WS_CAPTION is made of WS_BORDER and WS_DLGFRAME, so a window with a caption counts as framed
// here too; WS_BORDER alone does not.
bool HasFrame(const Window* w) { return (w->style & (WS_THICKFRAME | WS_DLGFRAME)) || (w->style & DS_MODALFRAME); }
// Both bits of WS_CAPTION must be set. A plain non-zero test would take a window with just
// WS_BORDER or WS_DLGFRAME for a captioned one.
bool HasCaption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

// Finds where a window's client area begins on the screen. A child's rectangle is relative to its
// parent's client area, so the recursion climbs to the top-level window and adds up the offsets on
// the way back.
void ClientOrigin(const Window* w, int& x, int& y)
{
    x = w->rect.left;
    y = w->rect.top;
    if (w->parent) {
        int px = 0, py = 0;
        ClientOrigin(Find(w->parent), px, py);
        x += px;
        y += py;
        // A child adds nothing for a frame, caption or menu of its own, which agrees with
        // ClientSize.
        return;
    }
    if (HasFrame(w)) x += kFrame, y += kFrame;
    if (HasCaption(w)) y += kCaption;
    if (w->menu) y += kMenuBar;
}

// The normal rectangle is saved only while leaving Normal, so going from minimized to maximized
// and then back still finds the original one. From Normal to Normal it is saved and put back
// unchanged.
void SetState(Window* w, Show state)
{
    State& s = S();
    if (w->show == Show::Normal) w->normal = w->rect;
    w->show = state;
    if (state == Show::Normal) {
        w->rect = w->normal;
    } else if (state == Show::Maximized) {
        // The frame hangs outside the screen on all four sides. On a screen 640 wide, a framed
        // window's client area is (640 + 2 * kFrame) - 2 * kFrame = 640 wide.
        w->rect = RECT{-kFrame, -kFrame, s.screenWidth + kFrame, s.screenHeight + kFrame};
    } else {
        int slot = 0;
        // The window itself is left out of the count, so minimizing it again does not push it
        // along by its own slot. With two other icons the slot is 2 and the left edge 8 + 72 * 2 =
        // 152.
        for (auto& [id, other] : s.windows)
            if (other.get() != w && !other->destroyed && !other->parent && other->show == Show::Minimized) ++slot;
        const LONG left = 8 + 72 * slot;
        w->rect = RECT{left, s.screenHeight - kIcon - 4, left + kIcon, s.screenHeight - 4};
    }
}

}  // namespace

// The inverse of the offsets in ClientOrigin: frame, caption and menu bar come off a top-level
// window, while a child's client area is its whole rectangle.
void ClientSize(const Window* w, int& width, int& height)
{
    if (w->show == Show::Minimized) {
        width = height = 0;
        return;
    }
    width = w->rect.right - w->rect.left;
    height = w->rect.bottom - w->rect.top;
    if (!w->parent) {
        if (HasFrame(w)) width -= 2 * kFrame, height -= 2 * kFrame;
        if (HasCaption(w)) height -= kCaption;
        if (w->menu) height -= kMenuBar;
    }
    // A window smaller than its own frame would come out negative, and such a size would turn into
    // a huge one when packed into WM_SIZE.
    width = std::max(width, 0);
    height = std::max(height, 0);
}

void SendSizeNotice(Window* w)
{
    int width = 0, height = 0;
    ClientSize(w, width, height);
    const WPARAM kind = w->show == Show::Minimized   ? SIZE_MINIMIZED
                        : w->show == Show::Maximized ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
    Deliver(w->hwnd, WM_SIZE, kind, MAKELPARAM(width, height));
}

}  // namespace sim

using namespace sim;

// The result is the earlier visibility, not success: FALSE also means that the window was hidden
// before. A child changes its visibility and nothing else.
BOOL ShowWindow(HWND hwnd, int command)
{
    State& s = S();
    Record("ShowWindow(%s, %d)", Name(hwnd).c_str(), command);
    Window* w = FindLive(hwnd);
    if (!w) return FALSE;
    const BOOL wasVisible = w->visible ? TRUE : FALSE;
    if (w->parent) {
        w->visible = command != SW_HIDE;
        return wasVisible;
    }
    // Measured before the state changes, for the comparison that decides on the size notice at the
    // end.
    int oldWidth = 0, oldHeight = 0;
    ClientSize(w, oldWidth, oldHeight);
    const Show oldState = w->show;
    bool activate = false;
    switch (command) {
        case SW_HIDE:
            if (!w->visible) return FALSE;
            w->visible = false;
            if (s.active == hwnd) ActivateOther(hwnd);
            return TRUE;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            SetState(w, Show::Normal), activate = true;
            break;
        case SW_SHOWNOACTIVATE:
            SetState(w, Show::Normal);
            break;
        case SW_SHOWMINIMIZED:
            SetState(w, Show::Minimized), activate = true;
            break;
        // Neither command activates the window. They differ further down, where SW_MINIMIZE also
        // gives up the activation if the window holds it.
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            SetState(w, Show::Minimized);
            break;
        case SW_SHOWMAXIMIZED:
            SetState(w, Show::Maximized), activate = true;
            break;
        // The state is left alone, so a minimized window shown this way stays an icon.
        case SW_SHOW:
            activate = true;
            break;
        case SW_SHOWNA:
            break;
        default:
            return wasVisible;
    }
    // Logged only on the step from hidden to visible, so this has to come before the flag is set.
    if (!w->visible) s.showings.push_back({hwnd, s.editTexts.size()});
    w->visible = true;
    // Read before Activate, which would otherwise make the answer true for a window that has just
    // become active.
    const bool wasActive = s.active == hwnd;
    if (activate) Activate(hwnd);
    // An icon can be the active window but holds no focus. Restored or
    // maximized while already active, it is told it is active again, as Win32
    // does, so that it takes the focus (DefWindowProc on WM_ACTIVATE).
    if (activate && wasActive && oldState == Show::Minimized && w->show != Show::Minimized)
        Deliver(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    if (command == SW_MINIMIZE && s.active == hwnd) ActivateOther(hwnd);
    // The calls above can end the window's life, so the old pointer must not be used after them.
    w = FindLive(hwnd);
    if (!w) return wasVisible;
    int width = 0, height = 0;
    ClientSize(w, width, height);
    if (!w->shownOnce) w->firstCaption = w->text;
    // The first showing sends a size even when nothing changed. The state is compared as well as
    // the size, since a change between normal and maximized may leave the size equal.
    if (!w->shownOnce || w->show != oldState || width != oldWidth || height != oldHeight) {
        w->shownOnce = true;
        SendSizeNotice(w);
    }
    return wasVisible;
}

BOOL UpdateWindow(HWND hwnd)
{
    Record("UpdateWindow(%s)", Name(hwnd).c_str());
    return FindLive(hwnd) ? TRUE : FALSE;
}

// Does the work for SetWindowPos and MoveWindow without recording a call itself; the callers do
// that under their own names.
BOOL sim::Place(HWND hwnd, int x, int y, int width, int height, UINT flags)
{
    State& s = S();
    Window* w = FindLive(hwnd);
    if (!w) return FALSE;
    int oldWidth = 0, oldHeight = 0;
    ClientSize(w, oldWidth, oldHeight);
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        // Both edges shift by the same amount, so a move keeps the size: 10..110 moved to x = 30
        // becomes 30..130. The size is applied afterwards, from the new left and top.
        const LONG dx = x - r.left, dy = y - r.top;
        r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
    }
    if (!(flags & SWP_NOSIZE)) r.right = r.left + width, r.bottom = r.top + height;
    w->rect = r;
    // While minimized or maximized, the saved rectangle is kept, and SetState returns to that one.
    if (!w->parent && w->show == Show::Normal) w->normal = r;
    if (!w->parent && !(flags & SWP_NOZORDER)) {
        auto it = std::find(s.zOrder.begin(), s.zOrder.end(), hwnd);
        // Taken out before it is put in front, so that the list holds the window once.
        if (it != s.zOrder.end()) s.zOrder.erase(it);
        s.zOrder.insert(s.zOrder.begin(), hwnd);
    }
    if (!w->parent && !(flags & SWP_NOACTIVATE) && w->visible) Activate(hwnd);
    w = FindLive(hwnd);
    // The window was placed before it went away, so this still counts as success.
    if (!w) return TRUE;
    int width2 = 0, height2 = 0;
    ClientSize(w, width2, height2);
    if (width2 != oldWidth || height2 != oldHeight) SendSizeNotice(w);
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    // HWND_TOP is the null window, so it shows as HWND_TOP rather than NULL.
    const std::string after = insertAfter ? Name(insertAfter) : "HWND_TOP";
    Record("SetWindowPos(%s, %s, %d, %d, %d, %d, %#x)", Name(hwnd).c_str(), after.c_str(), x, y, width, height, flags);
    return Place(hwnd, x, y, width, height, flags);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    Record("MoveWindow(%s, %d, %d, %d, %d, %d)", Name(hwnd).c_str(), x, y, width, height, repaint);
    // Position and size both apply, while the stacking order and the activation stay as they are.
    return Place(hwnd, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    Record("GetWindowRect(%s)", Name(hwnd).c_str());
    Window* w = FindLive(hwnd);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    // The result is in screen coordinates. A child at 10, 20 whose parent's client area begins at
    // 104, 80 is reported with its left top corner at 114, 100.
    if (Window* p = FindLive(w->parent)) {
        int x = 0, y = 0;
        ClientOrigin(p, x, y);
        rect->left += x, rect->right += x, rect->top += y, rect->bottom += y;
    }
    return TRUE;
}

// Leaves no entry in the record, unlike the other queries here. The corner is 0, 0, so right and
// bottom are the size, and both are zero for a minimized window.
BOOL GetClientRect(HWND hwnd, LPRECT rect)
{
    Window* w = FindLive(hwnd);
    if (!w || !rect) return FALSE;
    int width = 0, height = 0;
    ClientSize(w, width, height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

BOOL IsIconic(HWND hwnd)
{
    Record("IsIconic(%s)", Name(hwnd).c_str());
    Window* w = FindLive(hwnd);
    return w && w->show == Show::Minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    Record("IsZoomed(%s)", Name(hwnd).c_str());
    Window* w = FindLive(hwnd);
    return w && w->show == Show::Maximized ? TRUE : FALSE;
}

int GetSystemMetrics(int index)
{
    State& s = S();
    Record("GetSystemMetrics(%d)", index);
    switch (index) {
        case SM_CXSCREEN:
            return s.screenWidth;
        case SM_CYSCREEN:
            return s.screenHeight;
        case SM_CYCAPTION:
            return kCaption;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
        case SM_CXFRAME:
        case SM_CYFRAME:
            return kFrame;
        case SM_CYMENU:
            return kMenuBar;
        default:
            return 0;
    }
}
