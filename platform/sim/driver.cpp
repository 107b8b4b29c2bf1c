// The driver's actions and observations: what the script does as the user and
// as the other programs, and what it reads back as a person would see it.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "platform/sim/internal.h"

namespace sim {
namespace {

// Turns a handle into its live window or throws, with what in front of the message, so callers use
// the result without a null check.
Window* Need(HWND hwnd, const char* what)
{
    Window* w = FindLive(hwnd);
    if (!w) throw DesktopError(std::string(what) + ": no such window");
    return w;
}

// The hidden window that stands for "another program" when the script uses
// the clipboard.
HWND Other()
{
    State& s = S();
    // The window is found again by its foreignName, so one hidden window serves the script's
    // clipboard calls and stays the same owner between them. A window added under that same name
    // would match too.
    for (auto& [id, w] : s.windows)
        if (!w->task && !w->destroyed && w->foreignName == "another program") return w->hwnd;
    Window* w = NewWindow(Kind::Foreign, "other", nullptr, nullptr, WS_OVERLAPPEDWINDOW, 0, 0, 0, 0);
    w->foreignName = "another program";
    return w->hwnd;
}

// The last match in the order of s.windows wins, so this gives the newest window only while that
// order follows creation. Null when no window of the kind is open.
Window* Latest(Kind kind)
{
    State& s = S();
    Window* found = nullptr;
    for (auto& [id, w] : s.windows)
        if (w->kind == kind && !w->destroyed && !w->ended) found = w.get();
    return found;
}

// Looks among the box's direct children only, and gives null when no live button has that id.
HWND Button(Window* box, int id)
{
    for (HWND c : box->children)
        if (Window* b = FindLive(c); b && b->kind == Kind::Button && b->controlId == id) return c;
    return nullptr;
}

// The user clicks button id of the latest open box of that kind (named what).
void ClickBoxButton(Kind kind, const std::string& what, int id)
{
    Window* box = Latest(kind);
    if (!box) throw DesktopError("no " + what + " is open");
    HWND b = Button(box, id);
    if (!b) throw DesktopError("the " + what + " has no button " + std::to_string(id));
    // The click is queued for the task that owns the box and handled on that task, not here.
    // RunUntilIdle then gives it the chance to run before the script goes on.
    Post(box->task, b, kMsgClick, 0, 0);
    RunUntilIdle();
}

// Another program's window has no task and so no queue of its own; its messages wait in the shared
// foreignQueue. Nothing runs until the caller calls RunUntilIdle, which lets several messages be
// queued as one group.
void PostTo(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!w->task) {
        S().foreignQueue.push_back(Posted{w->hwnd, message, wParam, lParam});
        return;
    }
    Post(w->task, w->hwnd, message, wParam, lParam);
}

// Checks the top-level window and not w itself: a pane's own enabled flag may still be set while a
// box has disabled the frame around it.
void NeedInput(Window* w)
{
    Window* top = FindLive(TopLevel(w->hwnd));
    if (!top || !top->enabled)
        throw DesktopError(Current()->Describe(w->hwnd) + " takes no input while a box it owns is open");
}

// Both fields change together, since MenuOpen and MenuBarSelected read the menu's state from the
// pair. menuSelected keeps its old value.
void CloseMenu(State& s)
{
    s.menuWindow = nullptr;
    s.menuPopup = -1;
}

// Replaces the whole clipboard in one go: open, empty, set one format, close, then let the copies
// react. With text a NUL is added, so "abc" makes a block of 4 bytes; without it the block holds
// 3.
void PutData(UINT format, const std::string& bytes, bool text, HWND as = nullptr)
{
    State& s = S();
    HWND other = as ? as : Other();
    // A clipboard that this same window already holds for the script is no error. The sequence
    // below still ends with CloseClipboard, so such a hold does not outlast this call.
    if (s.clipOpen && !(s.clipOpener == other && s.clipOpenerTask == 0))
        throw DesktopError("the clipboard is open by " + Current()->Describe(s.clipOpener));
    OpenClipboard(other);
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size() + (text ? 1 : 0));
    Block* b = FindBlock(h);
    std::memcpy(b->store.data(), bytes.data(), bytes.size());
    if (text) b->store[bytes.size()] = '\0';
    // From here the handle belongs to the clipboard, as with the Windows call of that name, so it
    // is not freed here.
    SetClipboardData(format, h);
    CloseClipboard();
    RunUntilIdle();
}

}  // namespace

bool Desktop::Symbol(const std::string& name, long& value) const { return sim::Symbol(name, value); }

HWND Desktop::AddForeignWindow(const std::string& name, bool editor)
{
    Window* w =
        NewWindow(Kind::Foreign, editor ? "editor" : "viewer", nullptr, nullptr, WS_OVERLAPPEDWINDOW, 40, 40, 300, 200);
    w->foreignName = name;
    w->editor = editor;
    // An editor is seen on the screen, a viewer is not. Front and ZOrder therefore skip viewers,
    // and adding one does not change what a person sees.
    w->visible = editor;
    w->text = name;
    return w->hwnd;
}

void Desktop::JoinViewerChain(HWND foreign)
{
    Window* w = Need(foreign, "join the viewer chain");
    if (w->task) throw DesktopError("only another program's window joins the chain from the script");
    // Set before the call, so the flag already holds for whatever SetClipboardViewer itself
    // delivers to this window.
    w->viewerMember = true;
    // The next viewer has to be kept: LeaveViewerChain hands it to ChangeClipboardChain to join
    // the two sides of the gap.
    w->foreignNext = SetClipboardViewer(foreign);
    RunUntilIdle();
}

void Desktop::LeaveViewerChain(HWND foreign)
{
    Window* w = Need(foreign, "leave the viewer chain");
    if (w->task || !w->viewerMember) throw DesktopError("that window is not another program's member of the chain");
    // Must come while foreignNext still names the next viewer; the membership flag is dropped only
    // after the chain has been told.
    ChangeClipboardChain(foreign, w->foreignNext);
    w->viewerMember = false;
    RunUntilIdle();
}

void Desktop::PutClipboardText(const std::string& bytes) { PutData(CF_TEXT, bytes, true); }
// Adds no NUL, even for CF_TEXT, so a scenario can offer text that lacks its terminator.
// PutClipboardText is the one that adds it.
void Desktop::PutClipboardData(UINT format, const std::string& bytes, HWND owner)
{
    // A null owner skips the check and PutData falls back to the hidden window. A window of a copy
    // is refused, because the script acts only for other programs.
    if (owner && Need(owner, "put data on the clipboard")->task)
        throw DesktopError("only another program's window puts data on the clipboard from the script");
    PutData(format, bytes, false, owner);
}

void Desktop::TakeFocusAway()
{
    SetFocus(nullptr);
    RunUntilIdle();
}

LRESULT Desktop::SendFromOtherProgram(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Need(window, "send a message to");
    const LRESULT result = SendMessage(window, message, wParam, lParam);
    // Stored before the other tasks run, so LastSendResult gives this reply and the same value is
    // returned below.
    state_->lastResult = result;
    RunUntilIdle();
    return result;
}

void Desktop::PostFromOtherProgram(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Need(window, "post a message to");
    PostMessage(window, message, wParam, lParam);
    RunUntilIdle();
}

void Desktop::SetReader(HWND viewer, bool reads) { Need(viewer, "read the clipboard")->reader = reads; }

void Desktop::ReadOn(HWND window, UINT message)
{
    Window* w = Need(window, "read the clipboard");
    if (w->task) throw DesktopError("only another program's window reads the clipboard from the script");
    w->readOn = message;
}

const std::vector<std::string>& Desktop::ReadsBy(HWND foreign) const
{
    // Find instead of Need: what a window read can still be asked for after the window is
    // destroyed.
    Window* w = Find(foreign);
    if (!w) throw DesktopError("no such window");
    return w->reads;
}

// First of the step-by-step calls: open, then empty and set as often as wanted, then close. Only
// CloseClipboardNow runs the tasks, so the copies' posted messages wait until the change is
// complete.
void Desktop::OpenClipboardAs(HWND window)
{
    State& s = *state_;
    HWND as = window ? Need(window, "open the clipboard")->hwnd : Other();
    if (Find(as)->task) throw DesktopError("only another program's window opens the clipboard from the script");
    if (s.clipOpen) throw DesktopError("the clipboard is already open by " + Describe(s.clipOpener));
    OpenClipboard(as);
}

// Opener task 0 stands for the script. This keeps the step calls from emptying, filling or closing
// a clipboard that a copy of the program has open.
static void NeedHeldByScript(const State& s)
{
    if (!s.clipOpen || s.clipOpenerTask != 0) throw DesktopError("the script does not hold the clipboard open");
}

void Desktop::EmptyClipboardNow()
{
    NeedHeldByScript(*state_);
    EmptyClipboard();
}

// Unlike PutData this does not empty first, so repeated calls can put several formats side by
// side. Call EmptyClipboardNow before them to drop the old contents.
void Desktop::SetClipboardNow(UINT format, const std::string& bytes, bool text)
{
    NeedHeldByScript(*state_);
    // One byte more for text leaves room for the NUL written below; without it that write would go
    // past the end of the block.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size() + (text ? 1 : 0));
    Block* b = FindBlock(h);
    std::memcpy(b->store.data(), bytes.data(), bytes.size());
    if (text) b->store[bytes.size()] = '\0';
    SetClipboardData(format, h);
}

void Desktop::CloseClipboardNow()
{
    NeedHeldByScript(*state_);
    CloseClipboard();
    RunUntilIdle();
}

void Desktop::HoldClipboard()
{
    State& s = *state_;
    if (s.clipOpen) throw DesktopError("the clipboard is already open by " + Describe(s.clipOpener));
    OpenClipboard(Other());
}

void Desktop::ReleaseClipboard()
{
    State& s = *state_;
    if (!s.clipOpen || s.clipOpenerTask != 0) throw DesktopError("the script does not hold the clipboard");
    CloseClipboard();
    RunUntilIdle();
}

// True whoever has the clipboard open, a copy of the program as well as the script.
bool Desktop::ClipboardHeld() const { return state_->clipOpen; }

void Desktop::Focus(HWND window)
{
    Window* w = Need(window, "focus");
    NeedInput(w);
    SetFocusTo(window);
    RunUntilIdle();
}

void Desktop::ChooseMenu(int copy, UINT command)
{
    HWND main = MainWindow(copy);
    Window* w = Need(main, "choose a menu command");
    NeedInput(w);
    // An icon has no menu bar; only its system menu is there.
    if (w->show == Show::Minimized)
        throw DesktopError("copy " + std::to_string(copy) + "'s window is minimized: it has no menu bar");
    // The count comes first because operator[] on a missing key would add an empty entry for a
    // window that has no menu.
    Menu* m = state_->menus.count(w->menu) ? state_->menus[w->menu].get() : nullptr;
    if (!FindItem(m, command))
        throw DesktopError("copy " + std::to_string(copy) + "'s menu has no item " + std::to_string(command));
    // A click leaves whatever the keyboard did in the menu. Clicking the menu
    // bar activates the window first; opening the popup sends WM_INITMENU and
    // WM_INITMENUPOPUP; the choice posts the command.
    CloseMenu(*state_);
    if (state_->active != main) {
        Activate(main);
        // Lets the messages of the activation be handled before the popup opens, as they would be
        // for a real click.
        RunUntilIdle();
    }
    OpenPopup(main, PopupOf(m, command));
    // Looked at after the popup opened, whose notice may have changed it: a
    // grayed or inactive item takes no click, and the popup stays open.
    MenuItem* item = FindItem(m, command);
    // Returns without an error and without WM_COMMAND. The popup is left open, so a script can
    // tell this case by MenuOpen being true afterwards.
    if (!item || (item->state & (MF_GRAYED | MF_DISABLED))) return;
    // The menu is closed before the command is posted, so a handler that opens a box does not run
    // with the menu still marked open.
    CloseMenu(*state_);
    PostTo(w, WM_COMMAND, command, 0);
    RunUntilIdle();
}

// The menu has three states: no live menuWindow means it is not in use, a popup index of 0 or more
// means that popup is open, and -1 means only the bar is selected. A destroyed window counts as
// not in use.
bool Desktop::MenuOpen() const { return FindLive(state_->menuWindow) && state_->menuPopup >= 0; }
bool Desktop::MenuBarSelected() const { return FindLive(state_->menuWindow) && state_->menuPopup < 0; }

void Desktop::MenuKey(UINT vk)
{
    State& s = *state_;
    Window* w = Need(s.menuWindow, "choose from the menu");
    Menu* m = s.menus.count(w->menu) ? s.menus[w->menu].get() : nullptr;
    // An index past the end of the bar, as after a change to a shorter menu, closes the menu. The
    // cast to int matters: compared as unsigned, the -1 of a selected bar would be a huge number
    // and close it as well.
    if (!m || s.menuPopup >= static_cast<int>(m->bar.size())) return CloseMenu(s);
    // Alt or F10 leaves the menu, open or selected.
    if (vk == VK_MENU || vk == VK_F10) return CloseMenu(s);
    if (s.menuPopup < 0) {
        // The bar is selected: Esc leaves it, a popup's mnemonic or Enter
        // (the selected popup) opens one.
        if (vk == VK_ESCAPE) return CloseMenu(s);
        // Enter takes the popup remembered in menuSelected, which Esc in an open popup sets. A
        // negative result means that no popup has this mnemonic, and the bar simply stays
        // selected.
        const int popup = vk == VK_RETURN ? s.menuSelected : PopupByMnemonic(w->hwnd, static_cast<char>(vk));
        if (popup >= 0) OpenPopup(w->hwnd, popup);
        RunUntilIdle();
        return;
    }
    if (vk == VK_ESCAPE) {
        // The popup closes; the bar stays selected at it.
        s.menuSelected = s.menuPopup;
        // Only the index is reset; menuWindow stays set, and that is what makes this "bar
        // selected" and not "menu closed".
        s.menuPopup = -1;
        return;
    }
    for (const MenuItem& item : m->bar[static_cast<std::size_t>(s.menuPopup)].items) {
        // A letter's virtual key code equals its capital's character code (0x46 is 'F'), so the
        // two compare directly as long as Mnemonic gives capitals.
        if (item.separator || Mnemonic(item.text) != static_cast<char>(vk)) continue;
        // The first item with the mnemonic decides: when it is disabled, a later item with the
        // same letter is not tried and the popup stays open.
        if (item.state & (MF_GRAYED | MF_DISABLED)) return;  // a disabled item is not chosen
        CloseMenu(s);
        PostTo(w, WM_COMMAND, item.id, 0);
        RunUntilIdle();
        return;
    }
    // Any other key leaves the popup open, as a beep would.
}

void Desktop::PressKey(UINT vk, bool ctrl, bool alt, bool shift)
{
    State& s = *state_;
    // The menu takes the keys while the bar is selected or a popup is open.
    if (FindLive(s.menuWindow) && !ctrl && !alt) return MenuKey(vk);
    // Reached with no menu in use, or with Ctrl or Alt held; a combined key drops the menu and
    // goes on to the window.
    CloseMenu(s);
    // With no focus window the key goes to the active window, so keys still work after
    // TakeFocusAway while a window is active.
    HWND target = s.focus ? s.focus : s.active;
    Window* w = Need(target, "press a key (no window has the focus)");
    NeedInput(w);
    // Alt and F10 are system keys, alone as with another key; Alt also marks
    // the keys pressed with it.
    const bool system = alt || vk == VK_MENU || vk == VK_F10;
    // The low word is the repeat count 1, and bit 29 says that Alt is down. Alt+X gives
    // 0x20000001, while F10 alone gives 1 although it too is sent as a system key.
    const LPARAM flags = 1 | (alt || vk == VK_MENU ? (1 << 29) : 0);
    // The modifiers enclose the key: Ctrl down, Shift down, key down, key up, Shift up, Ctrl up.
    // All are queued before any task runs, in the order the program will take them. Alt gets no
    // messages of its own here; only the flag shows it.
    if (ctrl) PostTo(w, WM_KEYDOWN, VK_CONTROL, 1);
    if (shift) PostTo(w, WM_KEYDOWN, VK_SHIFT, 1);
    PostTo(w, system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, flags);
    PostTo(w, system ? WM_SYSKEYUP : WM_KEYUP, vk, flags);
    if (shift) PostTo(w, WM_KEYUP, VK_SHIFT, 1);
    if (ctrl) PostTo(w, WM_KEYUP, VK_CONTROL, 1);
    RunUntilIdle();
}

void Desktop::TypeText(const std::string& bytes)
{
    State& s = *state_;
    Window* w = Need(s.focus ? s.focus : s.active, "type (no window has the focus)");
    NeedInput(w);
    // Read as unsigned so that a byte above 0x7F keeps its value: 0xE4 arrives as 228 and not as a
    // sign-extended negative. Only WM_CHAR is posted, with no key down or up around it.
    for (unsigned char c : bytes) PostTo(w, WM_CHAR, c, 1);
    RunUntilIdle();
}

void Desktop::SelectInPane(int copy, int start, int end)
{
    Window* pane = Need(Pane(copy), "select in the pane");
    NeedInput(pane);
    // A click into the pane gives it the focus; the drag selects.
    SetFocusTo(pane->hwnd);
    // The focus messages are handled first, so whatever the program does on gaining the focus
    // comes before the selection and cannot undo it.
    RunUntilIdle();
    // start travels in wParam and end in lParam, so the -1 that means "to the end" passes through
    // unchanged.
    PostTo(pane, EM_SETSEL, static_cast<WPARAM>(start), end);
    RunUntilIdle();
}

void Desktop::AnswerBox(int button) { ClickBoxButton(Kind::MessageBox, "message box", button); }

void Desktop::ChooseFile(const std::string& path, bool vanishes)
{
    Window* box = Latest(Kind::Chooser);
    if (!box) throw DesktopError("no file chooser is open");
    const ChooserRecord& rec = state_->choosers.back();
    struct stat st {};
    // The file is checked only when the program asked for OFN_FILEMUSTEXIST; otherwise a path to
    // nothing is accepted. A folder fails the check too. The throw comes before anything is stored
    // or posted, so the chooser stays open for another try.
    if ((rec.flags & OFN_FILEMUSTEXIST) && (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
        throw DesktopError("the chooser confirms only a file that exists: " + Hex(path));
    // Must be set before kMsgFinish is posted, since the message carries no path, only the 1 in
    // wParam.
    box->chosen = path;
    // Another program removes the file just after the chooser has taken it,
    // before the program opens it.
    if (vanishes) ::unlink(path.c_str());
    Post(box->task, box->hwnd, kMsgFinish, 1, 0);
    RunUntilIdle();
}

void Desktop::CancelChooser()
{
    Window* box = Latest(Kind::Chooser);
    if (!box) throw DesktopError("no file chooser is open");
    Post(box->task, Button(box, IDCANCEL), kMsgClick, 0, 0);
    RunUntilIdle();
}

void Desktop::DialogButton(int id) { ClickBoxButton(Kind::Dialog, "dialog box", id); }

void Desktop::DialogKey(UINT vk)
{
    Window* box = Latest(Kind::Dialog);
    if (!box) throw DesktopError("no dialog box is open");
    State& s = *state_;
    // The key goes to the focused control only when that control is inside this dialog, and
    // otherwise to the dialog itself. A focus left in another window so does not draw the key
    // away.
    HWND target = s.focus && TopLevel(s.focus) == box->hwnd ? s.focus : box->hwnd;
    Post(box->task, target, WM_KEYDOWN, vk, 1);
    Post(box->task, target, WM_KEYUP, vk, 1);
    RunUntilIdle();
}

void Desktop::DialogClose()
{
    Window* box = Latest(Kind::Dialog);
    if (!box) throw DesktopError("no dialog box is open");
    Post(box->task, box->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    RunUntilIdle();
}

// Shared by the four actions below. The command is posted as WM_SYSCOMMAND, so the program's own
// window procedure sees it and may act on it or refuse it.
static void SystemCommand(HWND window, WPARAM command)
{
    Window* w = Need(window, "use the system menu");
    if (w->parent || !w->task) throw DesktopError("only a program's top-level window has a system menu here");
    NeedInput(w);
    Post(w->task, window, WM_SYSCOMMAND, command, 0);
    RunUntilIdle();
}

void Desktop::Minimize(HWND window) { SystemCommand(window, SC_MINIMIZE); }
void Desktop::Maximize(HWND window) { SystemCommand(window, SC_MAXIMIZE); }
void Desktop::Restore(HWND window) { SystemCommand(window, SC_RESTORE); }
void Desktop::Close(HWND window) { SystemCommand(window, SC_CLOSE); }

static void Drag(HWND window, RECT to, UINT flags)
{
    Window* w = Need(window, "drag");
    if (w->parent || !w->task) throw DesktopError("only a program's top-level window can be dragged here");
    if (w->show != Show::Normal) throw DesktopError("a minimized or maximized window cannot be dragged");
    NeedInput(w);
    // The message has room only for the flags, so the new rectangle waits in the window and must
    // be there before the post.
    w->placeTo = to;
    Post(w->task, window, kMsgPlace, flags, 0);
    RunUntilIdle();
}

void Desktop::Move(HWND window, int x, int y)
{
    Window* w = Need(window, "move");
    // Width and height are carried over: a window at 40,40 to 340,240 moved to 100,50 becomes
    // 100,50 to 400,250.
    Drag(window, RECT{x, y, x + (w->rect.right - w->rect.left), y + (w->rect.bottom - w->rect.top)}, SWP_NOSIZE);
}

void Desktop::Resize(HWND window, int width, int height)
{
    Window* w = Need(window, "resize");
    // The top left corner stays and the far edges move, so a window at 40,40 resized to 500 by 300
    // ends at 540,340.
    Drag(window, RECT{w->rect.left, w->rect.top, w->rect.left + width, w->rect.top + height}, SWP_NOMOVE);
}

// What a person sees.

std::string Desktop::Text(HWND window) const { return Need(window, "read")->text; }
RECT Desktop::Rect(HWND window) const
{
    RECT r{};
    Quiet quiet;
    GetWindowRect(Need(window, "read")->hwnd, &r);
    return r;
}
bool Desktop::IsMinimized(HWND window) const { return Need(window, "read")->show == Show::Minimized; }
bool Desktop::IsMaximized(HWND window) const { return Need(window, "read")->show == Show::Maximized; }
bool Desktop::IsVisible(HWND window) const
{
    // A window counts as visible only if each parent above it is visible too, so a pane in a
    // hidden frame gives false.
    for (Window* w = FindLive(window); w; w = FindLive(w->parent))
        if (!w->visible) return false;
    // For a handle that is gone the loop does not run at all; this makes the answer false, where
    // the neighbouring queries throw.
    return FindLive(window) != nullptr;
}
bool Desktop::IsEnabled(HWND window) const { return Need(window, "read")->enabled; }
bool Desktop::Exists(HWND window) const { return FindLive(window) != nullptr; }
HWND Desktop::Active() const { return state_->active; }
HWND Desktop::FocusWindow() const { return state_->focus; }

HWND Desktop::Front() const
{
    // Relies on zOrder listing the front window first. Hidden windows are passed over, and null
    // means that nothing is visible.
    for (HWND h : state_->zOrder)
        if (Window* w = FindLive(h); w && w->visible) return h;
    return nullptr;
}

std::vector<HWND> Desktop::ZOrder() const
{
    std::vector<HWND> out;
    for (HWND h : state_->zOrder)
        if (Window* w = FindLive(h); w && w->visible) out.push_back(h);
    return out;
}

std::vector<HWND> Desktop::Children(HWND window) const
{
    std::vector<HWND> out;
    for (HWND c : Need(window, "read")->children)
        if (FindLive(c)) out.push_back(c);
    return out;
}

std::string Desktop::Describe(HWND window) const
{
    // Uses Find and does not throw, because error messages are built with it: a null or unknown
    // handle still gets a text, and a destroyed window can still be named.
    Window* w = Find(window);
    if (!window) return "no window";
    if (!w) return Name(window);
    if (!w->task) return w->foreignName.empty() ? Name(window) : w->foreignName;
    std::string who = "copy " + std::to_string(w->task->id) + " ";
    switch (w->kind) {
        case Kind::Program:
            return who + (w->parent ? "window " + Name(window) : "main window");
        case Kind::Edit:
            return who + "pane";
        case Kind::MessageBox:
            return who + "message box";
        case Kind::Chooser:
            return who + "file chooser";
        case Kind::Dialog:
            return who + "dialog box";
        default: {
            Window* top = FindLive(TopLevel(window));
            // Names the box that holds the control, so button 1 of a message box of copy 2 reads
            // "copy 2 message box button 1". In a main window, or when the top-level window is
            // gone, this part is empty.
            const std::string in = !top                            ? ""
                                   : top->kind == Kind::Dialog     ? "dialog box "
                                   : top->kind == Kind::MessageBox ? "message box "
                                   : top->kind == Kind::Chooser    ? "file chooser "
                                                                   : "";
            return who + in + (w->kind == Kind::Button ? "button " : "control ") + std::to_string(w->controlId);
        }
    }
}

// Throws separately for a missing window and a missing menu, so a failed script tells which one it
// was.
static Menu* MenuOfCopy(const Desktop& d, const State& s, int copy)
{
    Window* w = FindLive(d.MainWindow(copy));
    if (!w) throw DesktopError("copy " + std::to_string(copy) + " has no main window");
    auto it = s.menus.find(w->menu);
    if (it == s.menus.end()) throw DesktopError("copy " + std::to_string(copy) + "'s window has no menu");
    return it->second.get();
}

bool Desktop::Checked(int copy, UINT command) const
{
    MenuItem* i = FindItem(MenuOfCopy(*this, *state_, copy), command);
    // An absent item is an error here, so that it is not mistaken for an unchecked one; HasItem is
    // the call that answers false for it.
    if (!i) throw DesktopError("copy " + std::to_string(copy) + "'s menu has no item " + std::to_string(command));
    return (i->state & MF_CHECKED) != 0;
}

bool Desktop::HasItem(int copy, UINT command) const
{
    return FindItem(MenuOfCopy(*this, *state_, copy), command) != nullptr;
}

std::vector<std::string> Desktop::MenuTexts(int copy) const
{
    std::vector<std::string> out;
    // The flags that change how an entry looks or acts follow it, after a space.
    const auto flags = [](const MenuItem& i) {
        std::string f;
        if (i.state & MF_GRAYED) f += " GRAYED";
        if (i.state & MF_DISABLED) f += " INACTIVE";
        if (i.state & kMenuHelp) f += " HELP";
        return f;
    };
    for (const MenuItem& p : MenuOfCopy(*this, *state_, copy)->bar) {
        // Each popup's own title comes first, then its items. In a popup "Edit", a grayed item
        // "Undo" with id 25 gives "Edit|Undo|25 GRAYED", and a separator gives "Edit|-" with
        // neither id nor flags.
        out.push_back(p.text + flags(p));
        for (const MenuItem& i : p.items)
            out.push_back(p.text + "|" +
                          (i.separator ? std::string("-") : i.text + "|" + std::to_string(i.id) + flags(i)));
    }
    return out;
}

HFONT Desktop::PaneFont(int copy) const { return Need(Pane(copy), "read the pane")->font; }

std::string Desktop::PaneSelection(int copy) const
{
    Window* p = Need(Pane(copy), "read the pane");
    // selEnd is one past the last selected character: 2 and 5 give three characters, and equal
    // ends give an empty string.
    return p->text.substr(static_cast<std::size_t>(p->selStart), static_cast<std::size_t>(p->selEnd - p->selStart));
}

bool Desktop::ClipboardHasText() const { return state_->clipData.count(CF_TEXT) > 0; }
bool Desktop::ClipboardHas(UINT format) const { return state_->clipData.count(format) > 0; }

std::string Desktop::ClipboardBytes(UINT format) const
{
    auto it = state_->clipData.find(format);
    if (it == state_->clipData.end()) return "";
    Block* b = FindBlock(it->second);
    // Built with the block's size, so NULs inside the data are kept. A format that is absent and
    // one whose block is not found both give "", so use ClipboardHas to tell absent from empty.
    return b ? std::string(b->store.data(), b->size) : "";
}

std::string Desktop::ClipboardBlock() const { return ClipboardBytes(CF_TEXT); }

std::string Desktop::ClipboardText() const
{
    std::string block = ClipboardBlock();
    // Without a NUL in the block, find gives npos and the whole block is returned.
    return block.substr(0, block.find('\0'));
}

HWND Desktop::ClipboardOwner() const { return state_->clipOwner; }
HWND Desktop::FirstViewer() const { return state_->firstViewer; }
const std::vector<BoxRecord>& Desktop::Boxes() const { return state_->boxes; }

const BoxRecord* Desktop::OpenBox() const
{
    // Searched from the newest back, so with nested boxes the inner one is found. The pointer
    // leads into the boxes vector and may dangle once another box is recorded; do not keep it
    // across an action.
    for (auto it = state_->boxes.rbegin(); it != state_->boxes.rend(); ++it)
        if (it->open) return &*it;
    return nullptr;
}

HWND Desktop::OpenDialog() const
{
    Window* d = Latest(Kind::Dialog);
    return d ? d->hwnd : nullptr;
}

std::vector<std::string> Desktop::DialogControls(HWND dialog) const
{
    std::vector<std::string> out;
    for (HWND c : Need(dialog, "read the dialog")->children) {
        Window* w = FindLive(c);
        if (!w) continue;
        // One line per live control: class, id, style in hex, then x, y, width and height, as in
        // "button 1 0x50010000 10,20,50,14 OK". The text comes last because it may itself contain
        // spaces. The position is the stored rectangle, not the result of GetWindowRect.
        out.push_back(Printf("%s %d %#x %d,%d,%d,%d ", w->className.c_str(), w->controlId,
                             static_cast<unsigned>(w->style), static_cast<int>(w->rect.left),
                             static_cast<int>(w->rect.top), static_cast<int>(w->rect.right - w->rect.left),
                             static_cast<int>(w->rect.bottom - w->rect.top)) +
                      w->text);
    }
    return out;
}

const std::vector<ChooserRecord>& Desktop::Choosers() const { return state_->choosers; }
const std::vector<PasteRecord>& Desktop::Pastes() const { return state_->pastes; }
const std::vector<HelpRecord>& Desktop::Help() const { return state_->help; }
const std::vector<Received>& Desktop::ReceivedBy(HWND window) const
{
    Window* w = Find(window);
    if (!w) throw DesktopError("no such window");
    return w->received;
}

const std::vector<std::pair<HWND, std::string>>& Desktop::EditTexts() const { return state_->editTexts; }
const std::vector<std::pair<HWND, std::size_t>>& Desktop::Showings() const { return state_->showings; }
unsigned long Desktop::Moment() const { return state_->moment; }
LRESULT Desktop::LastSendResult() const { return state_->lastResult; }
std::string Desktop::FirstCaption(HWND window) const { return Need(window, "read")->firstCaption; }
DWORD Desktop::Style(HWND window) const
{
    Window* w = Need(window, "read");
    // Visibility is kept in a flag of its own, so it is merged in here to give the style as
    // Windows would report it.
    return w->style | (w->visible ? WS_VISIBLE : 0);
}
HWND Desktop::Owner(HWND window) const { return Need(window, "read")->owner; }

void Desktop::MoveDialog(int x, int y)
{
    Window* d = Latest(Kind::Dialog);
    if (!d) throw DesktopError("no dialog box is open");
    // Goes through Move and Drag, so their conditions hold here too: the dialog must not be
    // blocked by a box that it owns.
    Move(d->hwnd, x, y);
}

std::string Desktop::ClassLine(const std::string& name) const
{
    std::string key = name;
    // Class names do not depend on case in Windows, and the table is searched by the name in
    // capitals.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto it = state_->classes.find(key);
    if (it == state_->classes.end()) throw DesktopError("no class " + name + " is registered");
    const WNDCLASS& wc = it->second.wc;
    const auto value = [](const void* h) { return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(h)); };
    const unsigned long icon = value(wc.hIcon), cursor = value(wc.hCursor), brush = value(wc.hbrBackground);
    static const char* const kBrushes[] = {"WHITE_BRUSH",  "LTGRAY_BRUSH", "GRAY_BRUSH",
                                           "DKGRAY_BRUSH", "BLACK_BRUSH",  "NULL_BRUSH"};
    // Icon handles from 0x7E01 up are indexes into the icons list, so 0x7E03 is icons[2]. The
    // lower bound is tested first because the subtraction is unsigned and would wrap for smaller
    // values.
    const std::string iconName = icon >= 0x7E01 && icon - 0x7E01 < state_->icons.size() ? state_->icons[icon - 0x7E01]
                                 : icon == 0x7F00                                       ? "a system icon"
                                                                                        : Printf("%#lx", icon);
    const std::string cursorName = cursor == 0x7F10 ? "IDC_ARROW" : Printf("%#lx", cursor);
    // The six handles from 0x7D00 to 0x7D05 follow the order of kBrushes, so 0x7D02 is GRAY_BRUSH.
    // Another value, such as a color number used as a brush, is shown in hex.
    const std::string brushName = brush >= 0x7D00 && brush <= 0x7D05 ? kBrushes[brush - 0x7D00] : Printf("%#lx", brush);
    return Printf("style %#x, extra %d %d, icon %s, cursor %s, brush %s, menu %s", wc.style, wc.cbClsExtra,
                  wc.cbWndExtra, iconName.c_str(), cursorName.c_str(), brushName.c_str(), it->second.menuName.c_str());
}

std::vector<UINT> Desktop::ClipboardFormats() const
{
    std::vector<UINT> formats;
    for (auto& [format, handle] : state_->clipData) formats.push_back(format);
    return formats;
}

HANDLE Desktop::ClipboardHandle(UINT format) const
{
    auto it = state_->clipData.find(format);
    return it == state_->clipData.end() ? nullptr : it->second;
}
const std::vector<std::string>& Desktop::Objects() const { return state_->objects; }

}  // namespace sim
