// The small window that orders the dictionaries: a list of their paths, the
// first one the caption names, and buttons to add, remove and move them. It
// is built at run time, so the resource script stays the one the 16-bit
// program has.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/resident_win32.h"
#include "platform/win32/win32_texts.h"
#include "settings/settings_rules.h"

namespace {
const wchar_t kClassName[] = L"DurevoDictList";

// The state of one run, on the stack of EditDictionaryList. The buttons edit paths, a working
// copy, and the caller's list is written only after OK. done ends the message loop; accepted stays
// false on every way out but OK.
struct ListDialog {
    HWND window = nullptr;
    HWND list = nullptr;
    std::vector<std::string> paths;
    bool done = false;
    bool accepted = false;
};
// Null except while EditDictionaryList runs. The window procedure tests it because messages also
// arrive while the window is being created, before it is set.
ListDialog* Open = nullptr;

std::wstring Wide(const std::string& text) { return ProgramTextWide(text.c_str()); }

// With nothing selected the list box answers LB_ERR, which is -1, so callers test for a negative
// index.
int Selected() { return static_cast<int>(SendMessageW(Open->list, LB_GETCURSEL, 0, 0)); }

// The list shown again from the paths, with item at selected.
void Refill(int selected)
{
    SendMessageW(Open->list, LB_RESETCONTENT, 0, 0);
    for (const std::string& path : Open->paths)
        SendMessageW(Open->list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(path).c_str()));
    const int count = static_cast<int>(Open->paths.size());
    // Removing the last of three paths asks for item 2 of the two left; this makes it 1.
    if (selected >= count) selected = count - 1;
    SendMessageW(Open->list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    const int now = Selected();
    // At least one path has to stay, so Remove needs two. With three paths and the first selected,
    // Remove and Down are enabled and Up is not.
    EnableWindow(GetDlgItem(Open->window, kDictListRemove), count > 1 && now >= 0);
    EnableWindow(GetDlgItem(Open->window, kDictListUp), now > 0);
    EnableWindow(GetDlgItem(Open->window, kDictListDown), now >= 0 && now + 1 < count);
    EnableWindow(GetDlgItem(Open->window, kDictListAdd), count < kMaxDictFiles);
}

void AddFile()
{
    // The chooser reads this buffer as the initial file name, so it has to start as an empty
    // string.
    char path[kDictPathSize] = "";
    char title[kDictTitleSize] = "";
    OPENFILENAME chooser = {};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = Open->window;
    chooser.lpstrFilter = kDictListFilter;
    chooser.nFilterIndex = 1;
    chooser.lpstrFile = path;
    chooser.nMaxFile = sizeof path;
    chooser.lpstrFileTitle = title;
    chooser.nMaxFileTitle = sizeof title;
    chooser.lpstrTitle = kDictListAddTitle;
    chooser.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileName(&chooser)) return;
    // A file already in the list keeps its place.
    for (std::size_t i = 0; i < Open->paths.size(); ++i) {
        // The paths are compared as text without regard to case; a file already there is selected
        // instead of being added twice.
        if (lstrcmpiA(Open->paths[i].c_str(), path) == 0) {
            Refill(static_cast<int>(i));
            return;
        }
    }
    Open->paths.push_back(path);
    Refill(static_cast<int>(Open->paths.size()) - 1);
}

// Swaps the selected path with its neighbour, -1 being up and 1 down, and keeps it selected.
// Moving item 0 up gives -1 and does nothing.
void Move(int by)
{
    const int at = Selected();
    const int to = at + by;
    if (at < 0 || to < 0 || to >= static_cast<int>(Open->paths.size())) return;
    std::swap(Open->paths[static_cast<std::size_t>(at)], Open->paths[static_cast<std::size_t>(to)]);
    Refill(to);
}

void Remove()
{
    const int at = Selected();
    if (at < 0 || Open->paths.size() <= 1) return;
    Open->paths.erase(Open->paths.begin() + at);
    // The same index now names the path that followed the removed one; Refill steps back when
    // there was none.
    Refill(at);
}

// Ends the window's loop, which waits for a posted message: a choice can
// come as a sent one.
void Finish()
{
    Open->done = true;
    PostMessageW(Open->window, WM_NULL, 0, 0);
}

HWND Button(HWND parent, int id, const char* text, int x, int y, int width)
{
    HWND button = CreateWindowExW(
        0, L"BUTTON", ProgramTextWide(text).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, y, width,
        26, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    return button;
}

LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_COMMAND:
            if (!Open) break;
            switch (LOWORD(wParam)) {
                case kDictListAdd:
                    AddFile();
                    return 0;
                case kDictListRemove:
                    Remove();
                    return 0;
                case kDictListUp:
                    Move(-1);
                    return 0;
                case kDictListDown:
                    Move(1);
                    return 0;
                case kDictListBox:
                    // A new selection changes which buttons make sense, and Refill sets them. The
                    // selection is read before Refill empties the list.
                    if (HIWORD(wParam) == LBN_SELCHANGE) Refill(Selected());
                    return 0;
                case IDOK:
                    Open->accepted = true;
                    Finish();
                    return 0;
                case IDCANCEL:
                    Finish();
                    return 0;
                default:
                    break;
            }
            break;
        // Counts as a cancel. It does not reach DefWindowProcW, which would destroy the window
        // while the loop still uses it.
        case WM_CLOSE:
            if (Open) Finish();
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace

// Returns true only when OK was chosen and the list differs from the one passed in. On cancel or
// failure *paths is untouched.
bool EditDictionaryList(HWND owner, std::vector<std::string>* paths)
{
    if (Open) return false;  // one at a time
    // Registered once, at the first call; the result is kept, so a failure then makes later calls
    // return false too.
    static const ATOM registered = [] {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = ListProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        return RegisterClassW(&windowClass);
    }();
    if (!registered) return false;

    ListDialog dialog;
    dialog.paths = *paths;
    RECT frame = {0, 0, 560, 250};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // 560 by 250 is the inside of the window, which the controls are laid out for. The frame is
    // added around it, leaving left and top negative, so the size is taken as a difference.
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    RECT ownerRect;
    GetWindowRect(owner, &ownerRect);
    dialog.window = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, ProgramTextWide(kDictListTitle).c_str(), style,
                                    ownerRect.left + 30, ownerRect.top + 30, frame.right - frame.left,
                                    frame.bottom - frame.top, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!dialog.window) return false;
    Open = &dialog;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Without LBS_SORT the list box keeps the order of paths, so an item's index is also its index
    // in paths.
    dialog.list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY, 10, 10,
                                  420, 230, dialog.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDictListBox)),
                                  GetModuleHandleW(nullptr), nullptr);
    SendMessageW(dialog.list, LB_SETHORIZONTALEXTENT, 1200, 0);
    Button(dialog.window, kDictListAdd, kDictListAddText, 440, 10, 110);
    Button(dialog.window, kDictListRemove, kDictListRemoveText, 440, 42, 110);
    Button(dialog.window, kDictListUp, kDictListUpText, 440, 84, 110);
    Button(dialog.window, kDictListDown, kDictListDownText, 440, 116, 110);
    Button(dialog.window, IDOK, kDictListOkText, 440, 182, 110);
    Button(dialog.window, IDCANCEL, kDictListCancelText, 440, 214, 110);
    for (HWND child = GetWindow(dialog.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Refill(0);

    // Modal as a dialog box is: the owner waits, the rest of the program's
    // messages (the clipboard's too) go on being handled.
    EnableWindow(owner, FALSE);
    ShowWindow(dialog.window, SW_SHOW);
    SetFocus(dialog.list);
    MSG msg;
    while (!dialog.done) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the program's own loop
            break;
        }
        if (got < 0) break;
        // Handles Tab, the arrow keys, Enter and Esc as in a dialog box; a message it has handled
        // must not be dispatched again.
        if (IsDialogMessageW(dialog.window, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The owner is enabled before the window goes: a disabled owner could not be activated, and
    // another program's window might come to the front.
    EnableWindow(owner, TRUE);
    DestroyWindow(dialog.window);
    Open = nullptr;
    SetForegroundWindow(owner);
    if (!dialog.accepted || dialog.paths.empty()) return false;
    // Compared before the assignment below makes both equal. A path moved up and back down again
    // counts as no change.
    const bool changed = dialog.paths != *paths;
    *paths = dialog.paths;
    return changed;
}
