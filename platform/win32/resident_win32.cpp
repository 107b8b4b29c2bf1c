// The Win32 program's messages that the 16-bit program never gets
// (PlatformWindowMessage): pause and resume, the tray icon and its menu, the
// pause shortcut, start at login, the dictionary reloaded when its file is
// saved, Reload, Undo, and the caption that names the state.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/dict_load.h"
#include "core/dict_table.h"
#include "core/program_texts.h"
#include "platform/load_os.h"
#include "platform/shell_os.h"
#include "platform/win32/load_os_win32.h"
#include "platform/win32/resident_win32.h"
#include "platform/win32/win32_texts.h"
#include "settings/settings_rules.h"
#include "shell/options.h"
#include "shell/resource.h"
#include "shell/settings.h"
#include "unicode/dict_list.h"

// After <windows.h>, which platform.h brings.
#include <shellapi.h>

namespace {
constexpr UINT kProgramCodePage = 932;
constexpr UINT kTrayId = 1;
constexpr int kPauseHotKeyId = 1;
constexpr UINT_PTR kReloadTimer = 1;
// How long the dictionary's folder must be quiet before the file is read: an
// editor's save by rename, or a delete and a new file, is several changes.
constexpr UINT kSettleMs = 300;
// The menus' positions in the main menu: File, Edit, Options.
constexpr int kFileMenu = 0;
constexpr int kEditMenu = 1;
constexpr int kOptionsMenu = 2;

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRunValue[] = L"Durevo";
// The argument of the login entry: the program starts in the tray.
const wchar_t kTrayArgument[] = L"/tray";

}  // namespace

std::wstring ProgramTextWide(const char* text)
{
    const int n = MultiByteToWideChar(kProgramCodePage, 0, text, -1, nullptr, 0);
    if (n <= 1) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(kProgramCodePage, 0, text, -1, wide.data(), n);
    wide.resize(static_cast<std::size_t>(n - 1));
    return wide;
}

namespace {
std::wstring Wide(const char* text) { return ProgramTextWide(text); }

struct FileStampOf {
    bool found = false;
    ULONGLONG size = 0;
    FILETIME time = {};
    bool operator==(const FileStampOf& other) const
    {
        return found == other.found && size == other.size && CompareFileTime(&time, &other.time) == 0;
    }
};

// What this copy keeps of its own state beside the shell's.
struct Resident {
    HWND window = nullptr;
    bool startHidden = false;  // started for the tray: the first show is skipped
    bool trayShown = false;
    UINT taskbarCreated = 0;
    HICON icon = nullptr;
    HICON dimmedIcon = nullptr;
    HACCEL accelerators = nullptr;
    HHOOK keyHook = nullptr;
    std::wstring caption;  // as the shell last set it
    // The dictionaries in use and watched: the first as the settings hold
    // it, with its title, then the further ones in order; each file's size
    // and time when it was last read.
    std::string dictPath;
    std::string dictTitle;
    std::vector<std::string> moreDicts;
    std::vector<std::string> moreDictsInFile;
    std::vector<FileStampOf> stamps;
    bool ownCaption = false;  // the caption being set is this file's, not the shell's
    bool loading = false;     // a load of this file runs, its box perhaps up
    bool changedMeanwhile = false;
    HANDLE watchThread = nullptr;
    HANDLE watchStop = nullptr;
};
Resident Self;

// --- Settings ---

// The settings as this copy has them, and as the file has them: each change
// is written at once, so that a pause outlasts a crash as well as the close.
DesktopSettings Desktop;
DesktopSettings DesktopInFile;

void SaveDesktopSettings()
{
    WriteDesktopSettings(ProfileSettings(), Desktop, DesktopInFile);
    DesktopInFile = Desktop;
}

// The virtual-key code of a key as the shortcut names it; 0 for none.
UINT VirtualKey(const std::string& name)
{
    if (name.size() == 1) return static_cast<unsigned char>(name[0]);  // A to Z, 0 to 9: their own codes
    if (name.size() >= 2 && name[0] == 'F' && name[1] >= '0' && name[1] <= '9')
        return static_cast<UINT>(VK_F1 + std::atoi(name.c_str() + 1) - 1);
    static const struct {
        const char* name;
        UINT key;
    } kNamed[] = {{"Space", VK_SPACE},      {"Insert", VK_INSERT}, {"Delete", VK_DELETE}, {"Home", VK_HOME},
                  {"End", VK_END},          {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"Up", VK_UP},
                  {"Down", VK_DOWN},        {"Left", VK_LEFT},     {"Right", VK_RIGHT},   {"Pause", VK_PAUSE},
                  {"ScrollLock", VK_SCROLL}};
    for (const auto& named : kNamed)
        if (name == named.name) return named.key;
    return 0;
}

UINT HotKeyModifiers(std::uint8_t modifiers)
{
    UINT mod = 0;
    if (modifiers & kShortcutCtrl) mod |= MOD_CONTROL;
    if (modifiers & kShortcutAlt) mod |= MOD_ALT;
    if (modifiers & kShortcutShift) mod |= MOD_SHIFT;
    if (modifiers & kShortcutSuper) mod |= MOD_WIN;
    return mod;
}

// --- Caption, menus, tray ---

std::wstring DictionaryName()
{
    if (!DictTableExists() || Self.dictTitle.empty()) return Wide(kNoDictionary);
    return Wide(DictListTitle(Self.dictTitle, 1 + Self.moreDicts.size()).c_str());
}

void ShowCaption()
{
    std::wstring text = Self.caption;
    if (Desktop.paused) text += Wide(kCaptionPaused);
    DefWindowProcW(Self.window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

HMENU SubMenu(int position) { return GetSubMenu(GetMenu(Self.window), position); }

void SetItemText(HMENU menu, UINT id, const char* text)
{
    const std::wstring wide = Wide(text);
    MENUITEMINFOW item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = const_cast<LPWSTR>(wide.c_str());
    SetMenuItemInfoW(menu, id, FALSE, &item);
}

void Check(HMENU menu, UINT id, bool on) { CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }

bool StartsAtLogin();

void ShowMenuStates()
{
    HMENU options = SubMenu(kOptionsMenu);
    // The item names what it will do, as durevo-qt's does: no check mark.
    SetItemText(options, IDM_PAUSE, Desktop.paused ? kMenuResume : kMenuPause);
    Check(options, IDM_KEEPINTRAY, Desktop.keepInTray);
    Check(options, IDM_STARTATLOGIN, StartsAtLogin());
    EnableMenuItem(SubMenu(kEditMenu), IDM_UNDO, MF_BYCOMMAND | (CanUndo() ? MF_ENABLED : MF_GRAYED));
}

void Append(HMENU menu, UINT id, const char* text) { AppendMenuW(menu, MF_STRING, id, Wide(text).c_str()); }

// An item of the shell's menu, with the text the resource script gives it.
void AppendAsInMainMenu(HMENU menu, UINT id)
{
    wchar_t text[256];
    if (GetMenuStringW(GetMenu(Self.window), id, text, 256, MF_BYCOMMAND) > 0) AppendMenuW(menu, MF_STRING, id, text);
}

void AddMenuItems()
{
    HMENU file = SubMenu(kFileMenu);
    // After "Choose a dictionary file".
    InsertMenuW(file, 1, MF_BYPOSITION | MF_STRING, IDM_RELOAD, Wide(kMenuReload).c_str());
    InsertMenuW(file, 2, MF_BYPOSITION | MF_STRING, IDM_DICTLIST, Wide(kMenuDictionaries).c_str());
    HMENU edit = SubMenu(kEditMenu);
    Append(edit, IDM_UNDO, kMenuUndo);
    HMENU options = SubMenu(kOptionsMenu);
    AppendMenuW(options, MF_SEPARATOR, 0, nullptr);
    Append(options, IDM_PAUSE, kMenuPause);
    Append(options, IDM_KEEPINTRAY, kMenuKeepInTray);
    Append(options, IDM_STARTATLOGIN, kMenuStartAtLogin);
    DrawMenuBar(Self.window);
}

// The program's icon drawn grey and faint, for the tray while paused.
HICON DimmedIcon(HICON icon)
{
    const int size = GetSystemMetrics(SM_CXSMICON);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!color || !dc) {
        if (color) DeleteObject(color);
        if (dc) DeleteDC(dc);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, color);
    RECT all = {0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Grey, and halfway to white.
    auto* pixel = static_cast<unsigned char*>(bits);
    for (int i = 0; i < size * size; ++i, pixel += 4) {
        const int grey = (pixel[0] * 11 + pixel[1] * 59 + pixel[2] * 30) / 100;
        const auto faint = static_cast<unsigned char>((grey + 255) / 2);
        pixel[0] = pixel[1] = pixel[2] = faint;
        pixel[3] = 0;
    }
    ICONINFO parts = {};
    ICONINFO original = {};
    HBITMAP mask = nullptr;
    if (GetIconInfo(icon, &original)) {
        mask = original.hbmMask;
        if (original.hbmColor) DeleteObject(original.hbmColor);
    }
    parts.fIcon = TRUE;
    parts.hbmColor = color;
    parts.hbmMask = mask ? mask : CreateBitmap(size, size, 1, 1, nullptr);
    HICON dimmed = CreateIconIndirect(&parts);
    DeleteObject(color);
    DeleteObject(parts.hbmMask);
    return dimmed;
}

void FillTrayData(NOTIFYICONDATAW* data)
{
    *data = {};
    data->cbSize = sizeof *data;
    data->hWnd = Self.window;
    data->uID = kTrayId;
}

// One line per change asked of the tray icon, for a debug viewer: the tray
// lives in the shell's process, where its tooltip and balloon cannot be read
// back. Says whether the shell took the change.
void TellDebugger(const wchar_t* change, const wchar_t* text, BOOL done)
{
    const std::wstring line = std::wstring(L"Durevo tray ") + change + (done ? L": " : L" refused: ") + text + L"\n";
    OutputDebugStringW(line.c_str());
}

std::wstring TrayTip()
{
    std::wstring tip =
        Wide(kProgramTitle) + L" - " + Wide(Desktop.paused ? kStatePaused : kStateRunning) + L" - " + DictionaryName();
    if (tip.size() > 127) tip.resize(127);
    return tip;
}

void ShowTray(DWORD action)
{
    NOTIFYICONDATAW data;
    FillTrayData(&data);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_DUREVO_TRAY;
    data.hIcon = Desktop.paused && Self.dimmedIcon ? Self.dimmedIcon : Self.icon;
    const std::wstring tip = TrayTip();
    lstrcpynW(data.szTip, tip.c_str(), static_cast<int>(sizeof data.szTip / sizeof data.szTip[0]));
    const BOOL done = Shell_NotifyIconW(action, &data);
    if (action == NIM_ADD) Self.trayShown = done != FALSE;
    TellDebugger(action == NIM_ADD ? L"icon" : L"tip", data.szTip, done);
}

void UpdateTray()
{
    if (Self.trayShown) ShowTray(NIM_MODIFY);
}

void Balloon(const char* text)
{
    if (!Self.trayShown) return;
    NOTIFYICONDATAW data;
    FillTrayData(&data);
    data.uFlags = NIF_INFO;
    lstrcpynW(data.szInfo, Wide(text).c_str(), static_cast<int>(sizeof data.szInfo / sizeof data.szInfo[0]));
    lstrcpynW(data.szInfoTitle, Wide(kProgramTitle).c_str(),
              static_cast<int>(sizeof data.szInfoTitle / sizeof data.szInfoTitle[0]));
    data.dwInfoFlags = NIIF_INFO;
    TellDebugger(L"balloon", data.szInfo, Shell_NotifyIconW(NIM_MODIFY, &data));
}

void ShowMainWindow()
{
    ShowWindow(Self.window, IsIconic(Self.window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(Self.window);
}

void ShowTrayMenu()
{
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    Append(menu, IDM_PAUSE, Desktop.paused ? kMenuResume : kMenuPause);
    Append(menu, IDM_SHOWWINDOW, kMenuShowWindow);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendAsInMainMenu(menu, IDM_AUTOACTIVE);
    Check(menu, IDM_AUTOACTIVE, ProgramOptions.autoActive != 0);
    AppendAsInMainMenu(menu, IDM_REPLACECLIP);
    Check(menu, IDM_REPLACECLIP, ProgramOptions.replaceClip != 0);
    AppendAsInMainMenu(menu, IDM_AUTOREPLY);
    Check(menu, IDM_AUTOREPLY, ProgramOptions.autoReply != 0);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendAsInMainMenu(menu, IDM_OPENDIC);
    Append(menu, IDM_RELOAD, kMenuReload);
    Append(menu, IDM_UNDO, kMenuUndo);
    EnableMenuItem(menu, IDM_UNDO, MF_BYCOMMAND | (CanUndo() ? MF_ENABLED : MF_GRAYED));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    Append(menu, IDM_EXIT, kMenuExit);
    // The menu closes when the user clicks elsewhere only while this window
    // is in front; the choice comes as the menu's own WM_COMMAND.
    POINT at;
    GetCursorPos(&at);
    SetForegroundWindow(Self.window);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, Self.window, nullptr);
    PostMessageW(Self.window, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

// --- Pause ---

void ChangePause(bool paused, bool confirm)
{
    // The clipboard rules leave every change alone while the watch is paused.
    SetPaused(&ClipWatch, paused);
    Desktop.paused = paused;
    SaveDesktopSettings();
    ShowMenuStates();
    ShowCaption();
    UpdateTray();
    if (confirm) Balloon(paused ? kBalloonPaused : kBalloonResumed);
}

// --- Start at login ---

std::wstring LoginCommand()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return std::wstring();
    return L"\"" + std::wstring(path) + L"\" " + kTrayArgument;
}

bool StartsAtLogin()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    const bool found = RegQueryValueExW(key, kRunValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

std::string SystemReason(LONG code)
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring wide = text ? text : L"";
    if (text) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L'.')) wide.pop_back();
    if (wide.empty()) wide = L"error " + std::to_wstring(code);
    const int n = WideCharToMultiByte(kProgramCodePage, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    if (n > 0) WideCharToMultiByte(kProgramCodePage, 0, wide.c_str(), -1, narrow.data(), n, nullptr, nullptr);
    narrow.resize(std::strlen(narrow.c_str()));
    return narrow;
}

// A warning whose format names insert twice: in its Japanese line and in
// its English one.
void ShowWarning(HWND owner, const char* format, const std::string& insert)
{
    std::vector<char> text(std::strlen(format) + 2 * insert.size() + 1);
    wsprintfA(text.data(), format, insert.c_str(), insert.c_str());
    MessageBox(owner, text.data(), kProgramTitle, MB_ICONEXCLAMATION);
}

void SetStartAtLogin(bool on)
{
    HKEY key;
    LONG done = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (done == ERROR_SUCCESS) {
        if (on) {
            const std::wstring command = LoginCommand();
            done = RegSetValueExW(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                  static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        } else {
            done = RegDeleteValueW(key, kRunValue);
            if (done == ERROR_FILE_NOT_FOUND) done = ERROR_SUCCESS;
        }
        RegCloseKey(key);
    }
    if (done != ERROR_SUCCESS) ShowWarning(Self.window, kFmtLoginEntryFailed, SystemReason(done));
    Desktop.startAtLogin = StartsAtLogin();
    SaveDesktopSettings();
    ShowMenuStates();
}

// --- The live dictionaries ---

FileStampOf FileStamp(const std::string& path)
{
    FileStampOf stamp;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Wide(path.c_str()).c_str(), GetFileExInfoStandard, &data)) return stamp;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return stamp;
    stamp.found = true;
    stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.time = data.ftLastWriteTime;
    return stamp;
}

std::vector<std::string> DictFiles()
{
    std::vector<std::string> files;
    if (Self.dictPath.empty()) return files;
    files.push_back(Self.dictPath);
    files.insert(files.end(), Self.moreDicts.begin(), Self.moreDicts.end());
    return files;
}

std::vector<FileStampOf> Stamps()
{
    std::vector<FileStampOf> stamps;
    for (const std::string& path : DictFiles()) stamps.push_back(FileStamp(path));
    return stamps;
}

// The folder watch: one change notice per folder of the dictionaries, and
// the stop event first.
struct Watch {
    std::vector<HANDLE> handles;
};

DWORD WINAPI WatchFolders(LPVOID argument)
{
    auto* watch = static_cast<Watch*>(argument);
    const DWORD count = static_cast<DWORD>(watch->handles.size());
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(count, watch->handles.data(), FALSE, INFINITE);
        if (woke <= WAIT_OBJECT_0 || woke >= WAIT_OBJECT_0 + count) break;
        PostMessageW(Self.window, WM_DUREVO_FOLDER_CHANGED, 0, 0);
        if (!FindNextChangeNotification(watch->handles[woke - WAIT_OBJECT_0])) break;
    }
    for (DWORD i = 1; i < count; ++i) FindCloseChangeNotification(watch->handles[i]);
    delete watch;
    return 0;
}

void StopWatching()
{
    if (!Self.watchThread) return;
    SetEvent(Self.watchStop);
    WaitForSingleObject(Self.watchThread, INFINITE);
    CloseHandle(Self.watchThread);
    CloseHandle(Self.watchStop);
    Self.watchThread = nullptr;
    Self.watchStop = nullptr;
}

// Watches the folders of the dictionaries in use: a save by rename, or a
// delete and a new file, changes the folder and not the file the program
// opened.
void WatchDictionaries()
{
    StopWatching();
    Self.watchStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!Self.watchStop) return;
    auto* watch = new Watch;
    watch->handles.push_back(Self.watchStop);
    std::vector<std::wstring> folders;
    for (const std::string& path : DictFiles()) {
        std::wstring folder = Wide(path.c_str());
        const std::size_t slash = folder.find_last_of(L"\\/");
        if (slash == std::wstring::npos) continue;
        folder.resize(slash + 1);
        bool seen = false;
        for (const std::wstring& other : folders) seen = seen || lstrcmpiW(other.c_str(), folder.c_str()) == 0;
        if (seen) continue;
        folders.push_back(folder);
        HANDLE change = FindFirstChangeNotificationW(
            folder.c_str(), FALSE,
            FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
        if (change != INVALID_HANDLE_VALUE) watch->handles.push_back(change);
    }
    Self.watchThread = watch->handles.size() > 1 ? CreateThread(nullptr, 0, WatchFolders, watch, 0, nullptr) : nullptr;
    if (!Self.watchThread) {
        for (std::size_t i = 1; i < watch->handles.size(); ++i) FindCloseChangeNotification(watch->handles[i]);
        delete watch;
        CloseHandle(Self.watchStop);
        Self.watchStop = nullptr;
    }
}

// A load's messages, gathered for one box at its end. skipPath: the
// messages of that file are left out (they were boxes of the shell's own
// load already).
struct Gathered {
    std::string text;
    std::string skipPath;
};

void GatherLine(Gathered* gathered, const std::string& line)
{
    if (!gathered->text.empty()) gathered->text += "\n";
    gathered->text += line;
}

void Gather(void* context, const char* text, LoadSeverity, std::size_t)
{
    GatherLine(static_cast<Gathered*>(context), text);
}

// The list's messages as the program's boxes have them.
void GatherListMessage(void* context, const DictMessage& m)
{
    auto* gathered = static_cast<Gathered*>(context);
    const std::string_view path = m.text.substr(0, m.pathLength);
    if (!gathered->skipPath.empty() && path == gathered->skipPath) return;
    GatherLine(gathered, DictMessageForBox(m));
}

void ShowLoadBox(const char* format, const std::string& list)
{
    // Not through wsprintf, which stops at 1024 bytes: the list can be longer.
    const std::string f = format;
    const std::size_t first = f.find("%s");
    const std::size_t second = f.find("%s", first + 2);
    const std::string whole =
        f.substr(0, first) + Self.dictPath + f.substr(first + 2, second - first - 2) + list + f.substr(second + 2);
    MessageBox(Self.window, whole.c_str(), kProgramTitle, MB_ICONEXCLAMATION);
}

// The caption after a load of this file's, which the shell is not to take
// for a load of its own.
void SetCaption(const char* caption)
{
    Self.ownCaption = true;
    SetWindowText(Self.window, caption);
    Self.ownCaption = false;
}

// Loads the dictionaries in use, in place of the table in use once every
// file has been read whole. Its messages are one box after, never a box per
// line while the table is half made. skipFirst: the first file's messages
// were the shell's boxes already.
void LoadAllNow(bool skipFirst);

// One load at a time: a folder that changes while a load's box is up is
// looked at again once the box is closed, so saves in a row never stack boxes.
void LoadAll(bool skipFirst)
{
    if (Self.loading) {
        Self.changedMeanwhile = true;
        return;
    }
    Self.loading = true;
    LoadAllNow(skipFirst);
    Self.loading = false;
    if (Self.changedMeanwhile) {
        Self.changedMeanwhile = false;
        SetTimer(Self.window, kReloadTimer, kSettleMs, nullptr);
    }
}

void LoadAllNow(bool skipFirst)
{
    const std::vector<std::string> paths = DictFiles();
    if (paths.empty()) return;
    Gathered gathered;
    if (skipFirst) gathered.skipPath = Self.dictPath;
    char caption[kLoadTextSize];
    bool completed = false;
    LoadResult result = kLoadCompleted;
    if (paths.size() == 1) {
        const LoadSink sink{&gathered, nullptr, nullptr, nullptr, Gather};
        result = LoadDictionaryForWindow(Self.dictTitle.c_str(), Self.dictPath.c_str(), &sink, caption);
        completed = result == kLoadCompleted;
    } else {
        std::vector<DictListFile> files;
        for (const std::string& path : paths) files.push_back(DictListFile{path, DictFileEncoding::kFound});
        const DictLoadSink sink{&gathered, GatherListMessage, nullptr, DictLanguage::kJapanese,
                                DictTarget::kUnicodeText};
        const DictListLoad load = LoadDictionaryList(files, &sink);
        completed = load.completed();
        if (!load.files.empty()) result = load.files.back().result;
        // The first file's title and how many follow.
        FormatLoadCaption(DictListTitle(Self.dictTitle, paths.size()).c_str(), caption);
    }
    // The times are taken whatever the outcome: the same broken file is said once.
    Self.stamps = Stamps();
    if (completed) {
        SetCaption(caption);
        if (ProgramOptions.replaceClip == 0) PostMessageW(Self.window, WM_DRAWCLIPBOARD, 0, 0);
        if (!gathered.text.empty()) ShowLoadBox(kFmtReloadWarnings, gathered.text);
        UpdateTray();
        return;
    }
    // A file refused before the table was touched (it could not be opened or
    // read whole): the pairs in use stay. Only memory running out costs them.
    std::string why = gathered.text;
    if (result == kLoadNoTable) why += std::string(why.empty() ? "" : "\n") + kReloadNoTable;
    if (result == kLoadCannotAdd) why += std::string(why.empty() ? "" : "\n") + kReloadCannotAdd;
    ShowLoadBox(kFmtReloadFailed, why);
    UpdateTray();
}

// A change in a watched folder, once it has settled: the dictionaries are
// read again when one of their files changed and all of them are there (an
// editor's delete and new file is waited for). Asked for with Reload, they
// are read whatever changed, and a file that has gone is said.
void ReloadDictionaries(bool asked)
{
    if (Self.dictPath.empty()) return;
    if (Self.loading) {
        Self.changedMeanwhile = true;
        return;
    }
    const std::vector<FileStampOf> now = Stamps();
    for (const FileStampOf& stamp : now) {
        if (stamp.found) continue;
        if (asked) ShowLoadBox(kFmtReloadFailed, kReloadMissing);
        return;
    }
    if (!asked && now == Self.stamps) return;
    LoadAll(false);
}

// --- Keys ---

// The window's own shortcuts (Undo), seen before the pane gets the key: the
// message loop is the shell's, so they are translated in a hook on it.
LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && Self.accelerators &&
        (message->hwnd == Self.window || GetParent(message->hwnd) == Self.window) &&
        GetAncestor(GetActiveWindow(), GA_ROOT) == Self.window &&
        TranslateAcceleratorW(Self.window, Self.accelerators, message))
        message->message = WM_NULL;
    return CallNextHookEx(Self.keyHook, code, wParam, lParam);
}

bool AnotherCopyRuns()
{
    wchar_t name[64];
    if (!GetClassNameW(Self.window, name, 64)) return false;
    for (HWND other = nullptr; (other = FindWindowExW(nullptr, other, name, nullptr)) != nullptr;)
        if (other != Self.window) return true;
    return false;
}

// The pause shortcut of the settings, for the whole desktop. One that is
// not a shortcut, or that another program holds, is said once at the start;
// "none" asks for none.
void RegisterShortcut()
{
    Shortcut shortcut;
    const ShortcutParse parse = ParseShortcut(Desktop.pauseKey, &shortcut);
    if (parse == ShortcutParse::kNone) return;
    const UINT key = parse == ShortcutParse::kShortcut ? VirtualKey(shortcut.key) : 0;
    const char* problem =
        key == 0 ? kFmtShortcutInvalid
        : RegisterHotKey(Self.window, kPauseHotKeyId, HotKeyModifiers(shortcut.modifiers) | MOD_NOREPEAT, key)
            ? nullptr
            : kFmtShortcutTaken;
    if (!problem) return;
    // A second copy of the program finds the shortcut held by the first,
    // which it then pauses: nothing to say.
    if (problem == kFmtShortcutTaken && AnotherCopyRuns()) return;
    ShowWarning(nullptr, problem, Desktop.pauseKey);
}

// --- The window's life ---

// Whether the command line's arguments hold the login entry's.
bool StartedForTray()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return false;
    bool found = false;
    for (int i = 1; i < count; ++i) found = found || lstrcmpiW(arguments[i], kTrayArgument) == 0;
    LocalFree(arguments);
    return found;
}

void OnCreate(HWND window, const CREATESTRUCTW* creation)
{
    Self.window = window;
    // The caption the window was made with, until a load sets one.
    if (creation && creation->lpszName) Self.caption = creation->lpszName;
    // Read before the shell joins the viewer chain, so that the notice of
    // joining already finds the program paused.
    Desktop = DesktopInFile = ReadDesktopSettings(ProfileSettings());
    Self.moreDicts = Self.moreDictsInFile = ReadMoreDictionaries(ProfileSettings(), kDictPathSize);
    SetPaused(&ClipWatch, Desktop.paused);
    Self.startHidden = StartedForTray();
    AddMenuItems();
    ShowMenuStates();
    RegisterShortcut();
    ACCEL undo = {FVIRTKEY | FCONTROL, 'Z', IDM_UNDO};
    Self.accelerators = CreateAcceleratorTableW(&undo, 1);
    Self.keyHook = SetWindowsHookExW(WH_GETMESSAGE, KeyHook, nullptr, GetCurrentThreadId());
    Self.taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    Self.icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"ICON1", IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    Self.dimmedIcon = Self.icon ? DimmedIcon(Self.icon) : nullptr;
    ShowTray(NIM_ADD);
    if (Desktop.paused) ShowCaption();
}

void OnDestroy()
{
    StopWatching();
    KillTimer(Self.window, kReloadTimer);
    if (Self.trayShown) {
        NOTIFYICONDATAW data;
        FillTrayData(&data);
        Shell_NotifyIconW(NIM_DELETE, &data);
        Self.trayShown = false;
    }
    UnregisterHotKey(Self.window, kPauseHotKeyId);
    if (Self.keyHook) UnhookWindowsHookEx(Self.keyHook);
    if (Self.accelerators) DestroyAcceleratorTable(Self.accelerators);
    if (Self.dimmedIcon) DestroyIcon(Self.dimmedIcon);
    Self.keyHook = nullptr;
    Self.accelerators = nullptr;
    Self.dimmedIcon = nullptr;
}

// The shell sets the caption only after a completed load of the first
// dictionary, whether the user chose it or it was remembered: the further
// ones are then loaded with it, and all of them watched.
void OnCaption(LPCWSTR text)
{
    Self.caption = text ? text : L"";
    if (!Self.ownCaption && DictPath[0] != '\0') {
        Self.dictPath = DictPath;
        Self.dictTitle = DictTitle;
        Self.stamps = Stamps();
        WatchDictionaries();
        if (!Self.moreDicts.empty()) {
            LoadAll(true);
            return;  // its caption followed
        }
    }
    ShowCaption();
    UpdateTray();
}

// The file name of a path, cut to the title's bytes without splitting a
// double-byte character.
std::string TitleOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('\\');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t end = 0;
    while (end < name.size()) {
        const std::size_t step = IsDBCSLeadByteEx(kProgramCodePage, static_cast<BYTE>(name[end])) ? 2 : 1;
        if (end + step > kDictTitleSize - 1) break;
        end += step;
    }
    return name.substr(0, end);
}

// The list as the window left it: the first file in the shell's keys, the
// rest in the further ones, all written at once, then loaded and watched.
void ApplyDictionaryList(const std::vector<std::string>& paths)
{
    Self.dictPath = paths.front();
    Self.dictTitle = TitleOf(paths.front());
    Self.moreDicts.assign(paths.begin() + 1, paths.end());
    lstrcpynA(DictPath, Self.dictPath.c_str(), static_cast<int>(kDictPathSize));
    lstrcpynA(DictTitle, Self.dictTitle.c_str(), static_cast<int>(kDictTitleSize));
    WriteDictionary(ProfileSettings(), DictPath, DictTitle);
    WriteMoreDictionaries(ProfileSettings(), Self.moreDicts, Self.moreDictsInFile);
    Self.moreDictsInFile = Self.moreDicts;
    WatchDictionaries();
    LoadAll(false);
}

bool OnCommand(WORD id)
{
    switch (id) {
        case IDM_PAUSE:
            ChangePause(!Desktop.paused, false);
            return true;
        case IDM_RELOAD:
            ReloadDictionaries(true);
            return true;
        case IDM_UNDO:
            UndoLastWriteBack(Self.window);
            ShowMenuStates();
            return true;
        case IDM_KEEPINTRAY:
            Desktop.keepInTray = !Desktop.keepInTray;
            SaveDesktopSettings();
            ShowMenuStates();
            return true;
        case IDM_STARTATLOGIN:
            SetStartAtLogin(!StartsAtLogin());
            return true;
        case IDM_SHOWWINDOW:
            ShowMainWindow();
            return true;
        case IDM_DICTLIST: {
            std::vector<std::string> paths = DictFiles();
            if (EditDictionaryList(Self.window, &paths)) ApplyDictionaryList(paths);
            return true;
        }
        default:
            return false;
    }
}
}  // namespace

bool PlatformWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    switch (message) {
        case WM_CREATE:
            OnCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lParam));
            return false;  // the shell's creation follows
        case WM_DESTROY:
            OnDestroy();
            return false;
        case WM_SETTEXT:
            OnCaption(reinterpret_cast<LPCWSTR>(lParam));
            *result = TRUE;
            return true;
        case WM_INITMENUPOPUP:
            ShowMenuStates();
            return false;
        case WM_COMMAND:
            return HIWORD(wParam) == 0 || HIWORD(wParam) == 1 ? OnCommand(LOWORD(wParam)) : false;
        case WM_HOTKEY:
            if (wParam != kPauseHotKeyId) return false;
            ChangePause(!Desktop.paused, true);
            return true;
        case WM_DUREVO_TRAY:
            switch (LOWORD(lParam)) {
                case WM_LBUTTONUP:
                case NIN_SELECT:
                case NIN_KEYSELECT:
                    ShowMainWindow();
                    break;
                case WM_RBUTTONUP:
                case WM_CONTEXTMENU:
                    ShowTrayMenu();
                    break;
                default:
                    break;
            }
            return true;
        case WM_DUREVO_FOLDER_CHANGED:
            // Once the folder has been quiet for a moment.
            SetTimer(window, kReloadTimer, kSettleMs, nullptr);
            return true;
        case WM_TIMER:
            if (wParam != kReloadTimer) return false;
            KillTimer(window, kReloadTimer);
            ReloadDictionaries(false);
            return true;
        case WM_CLOSE:
            // Closing the window leaves the program in the tray, when asked to
            // and when there is a tray to find it in again.
            if (!Desktop.keepInTray || !Self.trayShown) return false;
            ShowWindow(window, SW_HIDE);
            return true;
        case WM_WINDOWPOSCHANGING:
            // Started at login: the shell's first show is skipped, the
            // program waits in the tray.
            if (Self.startHidden) {
                auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
                if (position->flags & SWP_SHOWWINDOW) {
                    Self.startHidden = false;
                    if (Self.trayShown) position->flags &= ~SWP_SHOWWINDOW;
                }
            }
            return false;
        default:
            if (message != 0 && message == Self.taskbarCreated) {
                // The shell's tray came back (Explorer restarted): the icon again.
                ShowTray(NIM_ADD);
                return true;
            }
            return false;
    }
}
