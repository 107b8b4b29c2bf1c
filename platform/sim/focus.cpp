// Activation and the keyboard focus: which top-level window is active, which
// window has the focus, and the notices that move them (WM_ACTIVATE,
// WM_KILLFOCUS, WM_SETFOCUS).
#include <algorithm>

#include "platform/sim/internal.h"

namespace sim {

void Activate(HWND hwnd)
{
    State& s = S();
    HWND top = TopLevel(hwnd);
    Window* w = FindLive(top);
    if (!w || s.active == top) return;
    HWND old = s.active;
    s.active = top;
    auto it = std::find(s.zOrder.begin(), s.zOrder.end(), top);
    if (it != s.zOrder.end()) s.zOrder.erase(it);
    s.zOrder.insert(s.zOrder.begin(), top);
    if (old) Deliver(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    // The focus does not stay behind in a window that is no longer active. It
    // is told which window the activation gives the focus to, and that window
    // is told which one had it.
    if (s.focus && !Within(s.focus, top)) {
        HWND lost = s.focus;
        s.focus = nullptr;
        s.lostByActivation = lost;
        Window* now = FindLive(top);
        Deliver(lost, WM_KILLFOCUS, reinterpret_cast<WPARAM>(now ? FocusOnActivation(now) : nullptr), 0);
    }
    w = FindLive(top);
    if (!w) return;
    const WPARAM minimized = w->show == Show::Minimized ? 1 : 0;
    Deliver(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized), reinterpret_cast<LPARAM>(old));
    S().lostByActivation = nullptr;
}

void ActivateOther(HWND leaving)
{
    State& s = S();
    Window* w = Find(leaving);
    HWND next = nullptr;
    Window* owner = w ? FindLive(w->owner) : nullptr;
    if (owner && owner->visible && owner->enabled) next = owner->hwnd;
    for (HWND h : s.zOrder) {
        if (next) break;
        Window* c = FindLive(h);
        if (c && h != leaving && c->visible && c->enabled && !Within(h, leaving)) next = h;
    }
    if (next) {
        Activate(next);
        return;
    }
    if (s.active != TopLevel(leaving)) return;
    HWND old = s.active;
    s.active = nullptr;
    Deliver(old, WM_ACTIVATE, WA_INACTIVE, 0);
    if (s.focus) {
        HWND lost = s.focus;
        s.focus = nullptr;
        Deliver(lost, WM_KILLFOCUS, 0, 0);
    }
}

void SetFocusTo(HWND hwnd)
{
    State& s = S();
    if (hwnd && s.active != TopLevel(hwnd)) Activate(hwnd);
    if (s.focus == hwnd) return;
    HWND old = s.focus;
    s.focus = hwnd;
    const HWND from = old ? old : FindLive(s.lostByActivation) ? s.lostByActivation : nullptr;
    s.lostByActivation = nullptr;
    if (old) Deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && s.focus == hwnd) Deliver(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
}

}  // namespace sim

using namespace sim;

HWND SetFocus(HWND hwnd)
{
    State& s = S();
    Record("SetFocus(%s)", Name(hwnd).c_str());
    if (hwnd && !FindLive(hwnd)) return nullptr;
    HWND old = s.focus;
    SetFocusTo(hwnd);
    return old;
}

HWND GetFocus(void)
{
    State& s = S();
    HWND f = s.faults.noFocus ? nullptr : s.focus;
    Record("GetFocus() -> %s", Name(f).c_str());
    return f;
}

HWND GetActiveWindow(void)
{
    State& s = S();
    Record("GetActiveWindow() -> %s", Name(s.active).c_str());
    return s.active;
}
