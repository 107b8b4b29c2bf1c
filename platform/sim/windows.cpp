// Windows and classes of the simulated desktop: registration, creation and
// destruction with their notices, the tree of parents and children, and what
// each window keeps (its text, its controls' texts, its enabled state).
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/sim/internal.h"

namespace sim {

namespace {

// The cast to unsigned char matters: std::toupper is undefined for a negative char, and bytes from
// 0x80 up are negative where char is signed. The result serves as a key for matching class and
// icon names regardless of case.
std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Looks a window up by its handle's number. A destroyed window is still found, since destruction
// only sets a flag on its entry; code that needs a window in use must call FindLive instead.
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

// Gives the name a handle has in the call log. Handles that belong to no window get a name too:
// 0x7D05 becomes "o5", and any other unknown one, such as a copy's instance, becomes "h" with its
// number.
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

// Climbs by parent and not by owner, so an owned window is its own top level. It uses Find, so the
// climb also works from a window already destroyed.
HWND TopLevel(HWND hwnd)
{
    Window* w = Find(hwnd);
    while (w && w->parent) w = Find(w->parent);
    return w ? w->hwnd : nullptr;
}

// Enters a window in the desktop without sending any message. A parent that is given must be a
// known window, because it is dereferenced unchecked; CreateWindowEx tests for that before
// calling. The rectangle holds edges, not sizes: x 10 with width 100 gives a right edge of 110.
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
    // The move hands over ownership only; the window itself stays where it is on the heap, so raw
    // remains valid.
    s.windows[w->id] = std::move(w);
    if (parent) {
        Find(parent)->children.push_back(raw->hwnd);
    } else {
        // Only windows without a parent are in the z-order, and a new one goes in front. Children
        // are reached through their parent's list.
        s.zOrder.insert(s.zOrder.begin(), raw->hwnd);
    }
    return raw;
}

void DestroyTree(HWND hwnd)
{
    // WM_DESTROY goes to the parent first, then to each child; the windows
    // are gone, children first, once every notice has been handled.
    Deliver(hwnd, WM_DESTROY, 0, 0);
    Window* w = Find(hwnd);
    if (!w) return;
    // A copy is walked because each child takes itself out of w->children at the end of its own
    // DestroyTree, which would upset a loop over the list itself. A child that a handler destroyed
    // meanwhile is skipped by the FindLive test.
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

// Ends a copy's windows without sending them WM_DESTROY, as TaskMain calls this after WinMain has
// returned or been unwound. The entries stay in the map, and in their parents' child lists, marked
// as destroyed.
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

// A window counts as within itself, so DestroyWindow's focus test covers both the window and
// everything below it.
bool Within(HWND inner, HWND outer)
{
    for (Window* w = Find(inner); w; w = Find(w->parent))
        if (w->hwnd == outer) return true;
    return false;
}

}  // namespace sim

using namespace sim;

// Classes are shared by all copies and keyed by upper-case name, so a second copy that registers
// the same name gets 0 while the first one's class stands. TaskMain clears them when the last copy
// ends.
ATOM RegisterClass(const WNDCLASS* wc)
{
    State& s = S();
    const std::string name = wc && wc->lpszClassName ? wc->lpszClassName : "";
    Record("RegisterClass(\"%s\", style %#x, menu \"%s\")", Hex(name).c_str(), wc ? wc->style : 0,
           wc && wc->lpszMenuName && IS_INTRESOURCE(wc->lpszMenuName) == 0 ? Hex(wc->lpszMenuName).c_str() : "");
    if (!wc || name.empty() || !wc->lpfnWndProc) return 0;
    if (s.faults.registerClass) return 0;
    const std::string key = Upper(name);
    // The three control names are refused because CreateWindowEx turns them into built-in kinds
    // before it looks at the registered classes.
    if (s.classes.count(key) || key == "EDIT" || key == "STATIC" || key == "BUTTON") return 0;
    ClassInfo& c = s.classes[key];
    // The caller's strings may be gone after this call, so the class keeps copies, and the
    // pointers in its WNDCLASS are then turned to those copies. The strings must be set before
    // their c_str() is taken.
    c.wc = *wc;
    c.name = name;
    c.menuName = wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName) ? wc->lpszMenuName : "";
    c.wc.lpszClassName = c.name.c_str();
    c.wc.lpszMenuName = c.menuName.c_str();
    // The size is read after the insertion, so the first class gets 0xC001; 0 is left to mean
    // failure.
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name)
{
    const bool ordinal = IS_INTRESOURCE(name);
    Record("LoadIcon(%s, %s)", instance ? "instance" : "NULL",
           ordinal ? Printf("#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name))).c_str()
                   : Printf("\"%s\"", Hex(name).c_str()).c_str());
    if (!instance) return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x7F00));
    // A null name counts as an ordinal as well, so HasIcon is asked only about real strings.
    if (ordinal || !HasIcon(name)) return nullptr;
    std::vector<std::string>& icons = S().icons;
    auto it = std::find(icons.begin(), icons.end(), Upper(name));
    if (it == icons.end()) it = icons.insert(icons.end(), Upper(name));
    // The handle is the name's place in the list plus 0x7E01: the first icon loaded gets 0x7E01, a
    // second name 0x7E02, and loading the first again, in any case, gives 0x7E01 once more.
    return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x7E01 + (it - icons.begin())));
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    Record("LoadCursor(%s, #%u)", instance ? "instance" : "NULL",
           IS_INTRESOURCE(name) ? static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)) : 0u);
    if (!instance && name == IDC_ARROW) return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x7F10));
    return nullptr;
}

// Creates the window hidden, sends WM_CREATE, and shows it only afterwards if WS_VISIBLE was asked
// for. Handlers run on the way and may destroy the window, so it is looked up again after them.
// The window belongs to the copy whose thread makes the call.
HWND CreateWindowEx(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                    HWND parent, HMENU menu, HINSTANCE, LPVOID param)
{
    State& s = S();
    const std::string cls = className ? className : "";
    Record("CreateWindow(\"%s\", \"%s\", %#x, %d, %d, %d, %d, %s, %lu)", Hex(cls).c_str(),
           windowName ? Hex(windowName).c_str() : "", static_cast<unsigned>(style), x, y, width, height,
           Name(parent).c_str(), static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(menu)));
    const std::string key = Upper(cls);
    // The call is already in the log at this point, so a failure asked for by the script still
    // leaves its line.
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
    // For a child the menu argument carries the control's id, the number GetDlgItem searches for;
    // a top-level window takes its menu from its class.
    if (style & WS_CHILD) {
        w->controlId = static_cast<int>(reinterpret_cast<std::intptr_t>(menu));
    } else if (info && !info->menuName.empty()) {
        w->menu = LoadMenuResource(info->menuName);
    }
    const HWND hwnd = w->hwnd;
    // CREATESTRUCT lists height before width and y before x. The style passed on is the caller's
    // own, with WS_VISIBLE still in it, although the window is not yet visible.
    CREATESTRUCT cs{param,      nullptr,   menu, parent, height, width, y, x, static_cast<LONG>(style),
                    windowName, className, 0};
    // A result of -1 from WM_CREATE refuses the creation. The window and any children made so far
    // are then destroyed with their notices, and the caller gets NULL.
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
    // DestroyTree drops the focus from a window only after its WM_DESTROY has been handled; doing
    // it here clears it for the whole tree before the first notice goes out.
    if (s.focus && Within(s.focus, hwnd)) s.focus = nullptr;
    DestroyTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return FindLive(hwnd) ? TRUE : FALSE; }

// A window is visible only if its parents are too: a shown child in a hidden parent gives FALSE.
// The last lookup is for a dead handle, for which the loop does not run at all.
BOOL IsWindowVisible(HWND hwnd)
{
    for (Window* w = FindLive(hwnd); w; w = FindLive(w->parent))
        if (!w->visible) return FALSE;
    return FindLive(hwnd) ? TRUE : FALSE;
}

// Returns the state before the call, not success: TRUE if the window was disabled. Enabling a
// disabled window twice gives TRUE, then FALSE.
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

// A child answers with its parent, a top-level window with its owner, which may be NULL.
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

// Searches direct children only, in order of creation, and takes the first live one with the id.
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
    // The text is cut to 60 bytes before it is escaped, so the cut cannot split an escape.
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
    // Without such a control the caller still gets an empty, terminated string, provided the
    // buffer has room for one byte.
    if (text && size > 0) text[0] = '\0';
    return 0;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text)
{
    Record("SetWindowText(%s, \"%s\")", Name(hwnd).c_str(), Hex(text ? text : "").c_str());
    if (!FindLive(hwnd)) return FALSE;
    return Deliver(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// The text comes from the window's own answer to WM_GETTEXT, so a window procedure can have its
// say. A dead handle yields 0 and an empty string.
int GetWindowText(HWND hwnd, LPSTR text, int size)
{
    if (!FindLive(hwnd)) {
        if (text && size > 0) text[0] = '\0';
        return 0;
    }
    return static_cast<int>(Deliver(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}
