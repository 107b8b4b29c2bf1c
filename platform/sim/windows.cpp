// Windows, classes and messages of the simulated desktop: creation and
// destruction with their notices, placement and show state, activation and
// the keyboard focus, the message queues and the default window procedure.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/sim/internal.h"

namespace sim {

// The size of a minimized window's icon.
constexpr int kIcon = 36;

namespace {

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool HasFrame(const Window* w) { return (w->style & (WS_THICKFRAME | WS_DLGFRAME)) || (w->style & DS_MODALFRAME); }
bool HasCaption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

void ClientOrigin(const Window* w, int& x, int& y)
{
    x = w->rect.left;
    y = w->rect.top;
    if (w->parent) {
        int px = 0, py = 0;
        ClientOrigin(Find(w->parent), px, py);
        x += px;
        y += py;
        return;
    }
    if (HasFrame(w)) x += kFrame, y += kFrame;
    if (HasCaption(w)) y += kCaption;
    if (w->menu) y += kMenuBar;
}

bool Within(HWND inner, HWND outer)
{
    for (Window* w = Find(inner); w; w = Find(w->parent))
        if (w->hwnd == outer) return true;
    return false;
}

void SetState(Window* w, Show state)
{
    State& s = S();
    if (w->show == Show::Normal) w->normal = w->rect;
    w->show = state;
    if (state == Show::Normal) {
        w->rect = w->normal;
    } else if (state == Show::Maximized) {
        w->rect = RECT{-kFrame, -kFrame, s.screenWidth + kFrame, s.screenHeight + kFrame};
    } else {
        int slot = 0;
        for (auto& [id, other] : s.windows)
            if (other.get() != w && !other->destroyed && !other->parent && other->show == Show::Minimized) ++slot;
        const LONG left = 8 + 72 * slot;
        w->rect = RECT{left, s.screenHeight - kIcon - 4, left + kIcon, s.screenHeight - 4};
    }
}

struct MessageNameRow {
    UINT message;
    const char* name;
};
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

std::string Params(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        const char* text = reinterpret_cast<const char*>(lParam);
        std::string t = text ? std::string(text).substr(0, 60) : "";
        return Printf("0, \"%s\"%s", Hex(t).c_str(), text && std::strlen(text) > 60 ? "..." : "");
    }
    if (message == WM_CREATE || message == WM_GETTEXT || message == WM_INITDIALOG)
        return Printf("%lu, &", (unsigned long)wParam);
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

bool MessageByName(const std::string& name, long& value)
{
    for (auto& row : kMessageNames)
        if (name == row.name && row.message < 0x7F00) return value = row.message, true;
    return false;
}

std::string MessageName(UINT message)
{
    for (auto& row : kMessageNames)
        if (row.message == message) return row.name;
    return Printf("0x%04X", message);
}

Window* Find(HWND hwnd)
{
    if (!hwnd) return nullptr;
    State& s = S();
    auto it = s.windows.find(static_cast<int>(reinterpret_cast<std::uintptr_t>(hwnd)));
    return it == s.windows.end() ? nullptr : it->second.get();
}

Window* FindLive(HWND hwnd)
{
    Window* w = Find(hwnd);
    return w && !w->destroyed ? w : nullptr;
}

std::string Name(HWND hwnd)
{
    if (!hwnd) return "NULL";
    Window* w = Find(hwnd);
    const unsigned long n = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(hwnd));
    if (!w && n >= 0x7D00 && n <= 0x7D13) return Printf("o%lu", n - 0x7D00);  // a stock object
    if (!w) return Printf("h%lu", n);
    if (!w->task) return w->foreignName.empty() ? Printf("w%lu", n) : w->foreignName;
    return Printf("w%lu", n);
}

HWND TopLevel(HWND hwnd)
{
    Window* w = Find(hwnd);
    while (w && w->parent) w = Find(w->parent);
    return w ? w->hwnd : nullptr;
}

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

Window* NewWindow(Kind kind, const std::string& className, Task* task, HWND parent, DWORD style, int x, int y,
                  int width, int height)
{
    State& s = S();
    auto w = std::make_unique<Window>();
    w->hwnd = NewHandle();
    w->id = static_cast<int>(reinterpret_cast<std::uintptr_t>(w->hwnd));
    w->kind = kind;
    w->className = className;
    w->task = task;
    w->style = style;
    w->parent = parent;
    w->rect = RECT{x, y, x + width, y + height};
    w->normal = w->rect;
    Window* raw = w.get();
    s.windows[w->id] = std::move(w);
    if (parent) {
        Find(parent)->children.push_back(raw->hwnd);
    } else {
        s.zOrder.insert(s.zOrder.begin(), raw->hwnd);
    }
    return raw;
}

LRESULT CallProc(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    const bool posted = s.deliveringPosted;
    s.deliveringPosted = false;
    if (message < 0x7F00) {
        RecordAlways(Printf("%s <- %s(%s)", Name(w->hwnd).c_str(), MessageName(message).c_str(),
                            Params(message, wParam, lParam).c_str()));
        w->received.push_back(Received{message, wParam, lParam, posted, ++s.moment});
    }
    // The desktop's quiet calls are its own; what a procedure does in them is
    // the program's, and shows in the log like everything else.
    const int quiet = s.quiet;
    s.quiet = 0;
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

LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = FindLive(hwnd);
    if (!w) return 0;
    if (!w->task || w->task == CurrentTask()) return CallProc(w, message, wParam, lParam);
    if (w->task->finished) return 0;
    return SendAcross(w, message, wParam, lParam);
}

void Post(Task* t, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    t->queue.push_back(Posted{hwnd, message, wParam, lParam});
}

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

void DestroyTree(HWND hwnd)
{
    // WM_DESTROY goes to the parent first, then to each child; the windows
    // are gone, children first, once every notice has been handled.
    Deliver(hwnd, WM_DESTROY, 0, 0);
    Window* w = Find(hwnd);
    if (!w) return;
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        if (FindLive(c)) DestroyTree(c);
    State& s = S();
    w->destroyed = true;
    w->visible = false;
    if (s.focus == hwnd) s.focus = nullptr;
    if (s.active == hwnd) s.active = nullptr;
    if (s.clipOpen && s.clipOpener == hwnd) CloseClipboardFor(hwnd);
    auto it = std::find(s.zOrder.begin(), s.zOrder.end(), hwnd);
    if (it != s.zOrder.end()) s.zOrder.erase(it);
    if (Window* p = Find(w->parent)) {
        auto c = std::find(p->children.begin(), p->children.end(), hwnd);
        if (c != p->children.end()) p->children.erase(c);
    }
}

void RemoveTaskWindows(Task* t)
{
    State& s = S();
    for (auto& [id, w] : s.windows) {
        if (w->task != t || w->destroyed) continue;
        w->destroyed = true;
        w->visible = false;
        if (s.focus == w->hwnd) s.focus = nullptr;
        if (s.active == w->hwnd) s.active = nullptr;
        if (s.clipOpen && s.clipOpener == w->hwnd) CloseClipboardFor(w->hwnd);
        auto it = std::find(s.zOrder.begin(), s.zOrder.end(), w->hwnd);
        if (it != s.zOrder.end()) s.zOrder.erase(it);
    }
}

LRESULT DispatchPosted(const Posted& m)
{
    Window* w = FindLive(m.hwnd);
    if (!w) return 0;
    if (m.message == kMsgPlace) {
        const RECT place = w->placeTo;
        Place(m.hwnd, place.left, place.top, place.right - place.left, place.bottom - place.top,
              SWP_NOZORDER | SWP_NOACTIVATE | static_cast<UINT>(m.wParam));
        return 0;
    }
    S().deliveringPosted = true;
    return CallProc(w, m.message, m.wParam, m.lParam);
}

}  // namespace sim

using namespace sim;

ATOM RegisterClass(const WNDCLASS* wc)
{
    State& s = S();
    const std::string name = wc && wc->lpszClassName ? wc->lpszClassName : "";
    Record("RegisterClass(\"%s\", style %#x, menu \"%s\")", Hex(name).c_str(), wc ? wc->style : 0,
           wc && wc->lpszMenuName && IS_INTRESOURCE(wc->lpszMenuName) == 0 ? Hex(wc->lpszMenuName).c_str() : "");
    if (!wc || name.empty() || !wc->lpfnWndProc) return 0;
    if (s.faults.registerClass) return 0;
    const std::string key = Upper(name);
    if (s.classes.count(key) || key == "EDIT" || key == "STATIC" || key == "BUTTON") return 0;
    ClassInfo& c = s.classes[key];
    c.wc = *wc;
    c.name = name;
    c.menuName = wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName) ? wc->lpszMenuName : "";
    c.wc.lpszClassName = c.name.c_str();
    c.wc.lpszMenuName = c.menuName.c_str();
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name)
{
    const bool ordinal = IS_INTRESOURCE(name);
    Record("LoadIcon(%s, %s)", instance ? "instance" : "NULL",
           ordinal ? Printf("#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name))).c_str()
                   : Printf("\"%s\"", Hex(name).c_str()).c_str());
    if (!instance) return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x7F00));
    if (ordinal || !HasIcon(name)) return nullptr;
    std::vector<std::string>& icons = S().icons;
    auto it = std::find(icons.begin(), icons.end(), Upper(name));
    if (it == icons.end()) it = icons.insert(icons.end(), Upper(name));
    return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x7E01 + (it - icons.begin())));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    Record("LoadCursor(%s, #%u)", instance ? "instance" : "NULL",
           IS_INTRESOURCE(name) ? static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)) : 0u);
    if (!instance && name == IDC_ARROW) return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x7F10));
    return nullptr;
}

HWND CreateWindowEx(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                    HWND parent, HMENU menu, HINSTANCE, LPVOID param)
{
    State& s = S();
    const std::string cls = className ? className : "";
    Record("CreateWindow(\"%s\", \"%s\", %#x, %d, %d, %d, %d, %s, %lu)", Hex(cls).c_str(),
           windowName ? Hex(windowName).c_str() : "", static_cast<unsigned>(style), x, y, width, height,
           Name(parent).c_str(), static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(menu)));
    const std::string key = Upper(cls);
    for (const std::string& f : s.faults.createClass)
        if (Upper(f) == key) return nullptr;
    Kind kind = Kind::Program;
    const ClassInfo* info = nullptr;
    if (key == "EDIT")
        kind = Kind::Edit;
    else if (key == "STATIC")
        kind = Kind::Static;
    else if (key == "BUTTON")
        kind = Kind::Button;
    else {
        auto it = s.classes.find(key);
        if (it == s.classes.end()) return nullptr;
        info = &it->second;
    }
    if ((style & WS_CHILD) && !FindLive(parent)) return nullptr;
    Window* w = NewWindow(kind, info ? info->name : cls, CurrentTask(), (style & WS_CHILD) ? parent : nullptr,
                          style & ~WS_VISIBLE, x, y, width, height);
    w->text = windowName ? windowName : "";
    w->owner = (style & WS_CHILD) ? nullptr : parent;
    if (info) w->proc = info->wc.lpfnWndProc;
    if (style & WS_CHILD) {
        w->controlId = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
    } else if (info && !info->menuName.empty()) {
        w->menu = LoadMenuResource(info->menuName);
    }
    const HWND hwnd = w->hwnd;
    CREATESTRUCT cs{param,      nullptr,   menu, parent, height, width, y, x, static_cast<LONG>(style),
                    windowName, className, 0};
    if (CallProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyTree(hwnd);
        return nullptr;
    }
    w = FindLive(hwnd);
    if (!w) return nullptr;
    if (w->parent) SendSizeNotice(w);
    if (style & WS_VISIBLE) {
        if (w->parent) {
            if (Window* v = FindLive(hwnd)) v->visible = true, v->style |= WS_VISIBLE;
        } else {
            ShowWindow(hwnd, SW_SHOW);
        }
    }
    return FindLive(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    State& s = S();
    Record("DestroyWindow(%s)", Name(hwnd).c_str());
    Window* w = FindLive(hwnd);
    if (!w) return FALSE;
    // Hidden first, as the system does: the active window hands the
    // activation on before it hears of its end.
    if (!w->parent && w->visible) {
        w->visible = false;
        if (s.active == hwnd) ActivateOther(hwnd);
    }
    if (s.focus && Within(s.focus, hwnd)) s.focus = nullptr;
    DestroyTree(hwnd);
    return TRUE;
}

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
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            SetState(w, Show::Minimized);
            break;
        case SW_SHOWMAXIMIZED:
            SetState(w, Show::Maximized), activate = true;
            break;
        case SW_SHOW:
            activate = true;
            break;
        case SW_SHOWNA:
            break;
        default:
            return wasVisible;
    }
    if (!w->visible) s.showings.push_back({hwnd, s.editTexts.size()});
    w->visible = true;
    const bool wasActive = s.active == hwnd;
    if (activate) Activate(hwnd);
    // An icon can be the active window but holds no focus. Restored or
    // maximized while already active, it is told it is active again, as Win32
    // does, so that it takes the focus (DefWindowProc on WM_ACTIVATE).
    if (activate && wasActive && oldState == Show::Minimized && w->show != Show::Minimized)
        Deliver(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    if (command == SW_MINIMIZE && s.active == hwnd) ActivateOther(hwnd);
    w = FindLive(hwnd);
    if (!w) return wasVisible;
    int width = 0, height = 0;
    ClientSize(w, width, height);
    if (!w->shownOnce) w->firstCaption = w->text;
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

BOOL sim::Place(HWND hwnd, int x, int y, int width, int height, UINT flags)
{
    State& s = S();
    Window* w = FindLive(hwnd);
    if (!w) return FALSE;
    int oldWidth = 0, oldHeight = 0;
    ClientSize(w, oldWidth, oldHeight);
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        const LONG dx = x - r.left, dy = y - r.top;
        r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
    }
    if (!(flags & SWP_NOSIZE)) r.right = r.left + width, r.bottom = r.top + height;
    w->rect = r;
    if (!w->parent && w->show == Show::Normal) w->normal = r;
    if (!w->parent && !(flags & SWP_NOZORDER)) {
        auto it = std::find(s.zOrder.begin(), s.zOrder.end(), hwnd);
        if (it != s.zOrder.end()) s.zOrder.erase(it);
        s.zOrder.insert(s.zOrder.begin(), hwnd);
    }
    if (!w->parent && !(flags & SWP_NOACTIVATE) && w->visible) Activate(hwnd);
    w = FindLive(hwnd);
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
    return Place(hwnd, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect)
{
    Record("GetWindowRect(%s)", Name(hwnd).c_str());
    Window* w = FindLive(hwnd);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    if (Window* p = FindLive(w->parent)) {
        int x = 0, y = 0;
        ClientOrigin(p, x, y);
        rect->left += x, rect->right += x, rect->top += y, rect->bottom += y;
    }
    return TRUE;
}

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

BOOL IsWindow(HWND hwnd) { return FindLive(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd)
{
    for (Window* w = FindLive(hwnd); w; w = FindLive(w->parent))
        if (!w->visible) return FALSE;
    return FindLive(hwnd) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Record("EnableWindow(%s, %d)", Name(hwnd).c_str(), enable);
    Window* w = FindLive(hwnd);
    if (!w) return FALSE;
    const BOOL wasDisabled = w->enabled ? FALSE : TRUE;
    w->enabled = enable != FALSE;
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = FindLive(hwnd);
    return w && w->enabled ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd)
{
    Window* w = FindLive(hwnd);
    return w ? (w->parent ? w->parent : w->owner) : nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = FindLive(hwnd);
    return w ? w->controlId : 0;
}

HWND GetDlgItem(HWND dialog, int id)
{
    Window* d = FindLive(dialog);
    HWND found = nullptr;
    if (d)
        for (HWND c : d->children) {
            Window* w = FindLive(c);
            if (w && w->controlId == id) {
                found = c;
                break;
            }
        }
    Record("GetDlgItem(%s, %d) -> %s", Name(dialog).c_str(), id, Name(found).c_str());
    return found;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text)
{
    Record("SetDlgItemText(%s, %d, \"%s\")", Name(dialog).c_str(), id,
           Hex(std::string(text ? text : "").substr(0, 60)).c_str());
    S().log.back() += text && std::strlen(text) > 60 ? Printf(" (%zu bytes)", std::strlen(text)) : "";
    Window* d = FindLive(dialog);
    HWND item = nullptr;
    if (d)
        for (HWND c : d->children)
            if (Window* w = FindLive(c); w && w->controlId == id) item = c;
    if (!item) return FALSE;
    return Deliver(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int size)
{
    Window* d = FindLive(dialog);
    if (d)
        for (HWND c : d->children)
            if (Window* w = FindLive(c); w && w->controlId == id)
                return static_cast<UINT>(
                    Deliver(c, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
    if (text && size > 0) text[0] = '\0';
    return 0;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text)
{
    Record("SetWindowText(%s, \"%s\")", Name(hwnd).c_str(), Hex(text ? text : "").c_str());
    if (!FindLive(hwnd)) return FALSE;
    return Deliver(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR text, int size)
{
    if (!FindLive(hwnd)) {
        if (text && size > 0) text[0] = '\0';
        return 0;
    }
    return static_cast<int>(Deliver(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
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

BOOL GetMessage(LPMSG msg, HWND, UINT, UINT)
{
    Task* t = CurrentTask();
    if (!t) Fail("GetMessage called by the script");
    for (;;) {
        if (!t->sent.empty()) {
            ServeSent(t, Wait::Input);
            continue;
        }
        if (!t->queue.empty() && TakesPosted(t)) {
            const Posted m = TakePosted(t);
            *msg = MSG{m.hwnd, m.message, m.wParam, m.lParam, 0, POINT{0, 0}};
            return TRUE;
        }
        if (t->quit && TakesPosted(t)) {
            t->quit = false;
            Record("GetMessage -> WM_QUIT(%d)", t->quitCode);
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(t->quitCode), 0, 0, POINT{0, 0}};
            return FALSE;
        }
        WaitInput(t);
    }
}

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
    t->queue.push_front(Posted{msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg->lParam});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg || !msg->hwnd) return 0;
    return DispatchPosted(Posted{msg->hwnd, msg->message, msg->wParam, msg->lParam});
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = S();
    Task* me = CurrentTask();
    Record("PostMessage(%s, %s, %s)", Name(hwnd).c_str(), MessageName(message).c_str(),
           Params(message, wParam, lParam).c_str());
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
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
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
            if (!(lParam & (1 << 29))) return 0;
            // Alt+F4 closes the top-level window, wherever in it the focus is;
            // Alt and a letter open the popup of the menu bar with that mnemonic.
            const HWND top = TopLevel(hwnd);
            if (wParam == VK_F4) {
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
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) SetFocus(hwnd);
            return 0;
        case WM_SETTEXT:
            w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            return TRUE;
        case WM_GETTEXT: {
            char* out = reinterpret_cast<char*>(lParam);
            const std::size_t room = wParam;
            if (!out || room == 0) return 0;
            const std::size_t n = std::min(room - 1, w->text.size());
            std::memcpy(out, w->text.data(), n);
            out[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_QUERYENDSESSION:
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
