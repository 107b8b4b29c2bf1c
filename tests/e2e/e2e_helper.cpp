// The end-to-end tests' other application: puts text on the clipboard, reads
// the program's pane, caption and message boxes, sends it commands and receives
// its paste. Run under Wine by tests/e2e/run.sh, one step per command line.
//
// Text goes in and out as hex of its code page 932 bytes, so the shell script
// compares bytes and no terminal encoding is involved; the "-utf16" verbs take
// and give hex of UTF-16LE instead, for text that code page 932 cannot hold.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "unicode/byte_display.h"

namespace {
constexpr UINT kCodePage = 932;
constexpr int kPaneId = 101;

std::string FromHex(const wchar_t* hex)
{
    std::string bytes;
    for (const wchar_t* p = hex; p[0] && p[1]; p += 2) {
        wchar_t pair[3] = {p[0], p[1], 0};
        bytes.push_back(static_cast<char>(std::wcstoul(pair, nullptr, 16)));
    }
    return bytes;
}

std::string ToHex(const std::string& bytes) { return support::HexPairs(bytes, "", true); }

std::wstring Widen(const std::string& bytes)
{
    int n = MultiByteToWideChar(kCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    if (n) MultiByteToWideChar(kCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const std::wstring& wide)
{
    int n = WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    if (n)
        WideCharToMultiByte(kCodePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, nullptr,
                            nullptr);
    return bytes;
}

// The text of a window of any process, asked of the window itself.
std::wstring WindowText(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return L"";
    std::vector<wchar_t> text(length + 1);
    DWORD_PTR got = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                        &got);
    return std::wstring(text.data(), got);
}

// The caption the system draws, without asking the window: WM_GETTEXT to the
// main window, an ANSI window, would pass it through the ANSI code page.
std::wstring Caption(HWND window)
{
    wchar_t text[512];
    int n = InternalGetWindowText(window, text, 512);
    return std::wstring(text, static_cast<size_t>(n > 0 ? n : 0));
}

std::vector<HWND> MainWindows()
{
    std::vector<HWND> found;
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"DurevoWClass", nullptr)) != nullptr) found.push_back(window);
    return found;
}

HWND MainWindow()
{
    std::vector<HWND> all = MainWindows();
    return all.empty() ? nullptr : all.front();
}

std::string PaneText(HWND main)
{
    HWND pane = GetDlgItem(main, kPaneId);
    return pane ? Narrow(WindowText(pane)) : std::string();
}

// A message posted to the program's window; a refusal says why, for the log.
int Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (PostMessageW(window, message, wParam, lParam)) return 0;
    std::fprintf(stderr, "PostMessage to %p refused: error %lu\n", static_cast<void*>(window), GetLastError());
    return 1;
}

bool Before(DWORD deadline) { return static_cast<LONG>(deadline - GetTickCount()) > 0; }

// The first top-level window of a class, when it is shown; null otherwise.
HWND ShownWindow(const wchar_t* windowClass)
{
    HWND window = FindWindowExW(nullptr, nullptr, windowClass, nullptr);
    return window && IsWindowVisible(window) ? window : nullptr;
}

// The menu that the thread of a main window shows (its popup menu, or a
// menu of its menu bar), when one is shown; null otherwise. Not merely the
// first menu window: another program's, or one hidden, may come first.
HWND ShownMenu(HWND main)
{
    const DWORD thread = GetWindowThreadProcessId(main, nullptr);
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"#32768", nullptr)) != nullptr)
        if (IsWindowVisible(window) && GetWindowThreadProcessId(window, nullptr) == thread) return window;
    return nullptr;
}

// Waits until the program behind a main window has handled every message
// that was queued for it before the call: the clipboard notices (sent
// messages, which a thread handles before any posted one) and the posted
// menu choices. The probe is the pane's modification flag, which the
// program never uses: cleared by a sent message, set again by a posted one,
// which the thread gets only from its main loop, after everything queued
// before it. Two rounds, so that a message the program posts to itself
// while handling an earlier one (a toggle's partner) has been handled too.
// False when the deadline (GetTickCount) passes first.
bool Settle(HWND main, DWORD deadline)
{
    HWND pane = GetDlgItem(main, kPaneId);
    if (!pane) return false;
    DWORD_PTR modified = 0;
    for (int round = 0; round < 2; ++round) {
        if (!SendMessageTimeoutW(pane, EM_SETMODIFY, FALSE, 0, SMTO_NORMAL, 10000, &modified)) return false;
        if (!PostMessageW(pane, EM_SETMODIFY, TRUE, 0)) return false;
        // A text set meanwhile clears the flag again: then post once more, a
        // later probe proves as much.
        for (int polls = 0;; ++polls) {
            if (!Before(deadline)) return false;
            if (!SendMessageTimeoutW(pane, EM_GETMODIFY, 0, 0, SMTO_NORMAL, 10000, &modified)) return false;
            if (modified) break;
            Sleep(10);
            if (polls % 100 == 99) PostMessageW(pane, EM_SETMODIFY, TRUE, 0);
        }
    }
    SendMessageTimeoutW(pane, EM_SETMODIFY, FALSE, 0, SMTO_NORMAL, 10000, &modified);
    return true;
}

std::wstring FromHex16(const wchar_t* hex)
{
    const std::string bytes = FromHex(hex);
    std::wstring wide;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        wide.push_back(
            static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
    return wide;
}

std::string ToHex16(const std::wstring& wide)
{
    std::string bytes;
    for (wchar_t c : wide) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return ToHex(bytes);
}

HGLOBAL Block(const void* data, std::size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), data, size);
    GlobalUnlock(block);
    return block;
}

// Opens the clipboard, trying again while another program has it open (the
// program under test, or Wine's bridge to the X clipboard), at most 5 s.
bool OpenClipboardPatiently(HWND owner)
{
    for (int tries = 0; tries < 50; ++tries) {
        if (OpenClipboard(owner)) return true;
        Sleep(100);
    }
    return false;
}

// Unicode text only, as a current program copies it, with extra formats by
// name beside it (each holding its own name as data: only being there counts).
bool PutUnicode(const std::wstring& text, int extraCount, wchar_t** extra)
{
    if (!OpenClipboardPatiently(nullptr)) return false;
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, Block(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
    for (int i = 0; i < extraCount; ++i) {
        const std::string name = Narrow(extra[i]);
        SetClipboardData(RegisterClipboardFormatW(extra[i]), Block(name.c_str(), name.size() + 1));
    }
    CloseClipboard();
    return true;
}

bool PutText(HWND owner, const std::string& bytes, bool unicode)
{
    if (!OpenClipboardPatiently(owner)) return false;
    EmptyClipboard();
    HGLOBAL block;
    if (unicode) {
        std::wstring wide = Widen(bytes);
        block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
        std::memcpy(GlobalLock(block), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    } else {
        block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
        std::memcpy(GlobalLock(block), bytes.c_str(), bytes.size() + 1);
    }
    GlobalUnlock(block);
    SetClipboardData(unicode ? CF_UNICODETEXT : CF_TEXT, block);
    CloseClipboard();
    return true;
}

// The clipboard's text in one format, as code page 932 bytes; "-" when absent.
std::string ClipText(UINT format)
{
    if (!OpenClipboardPatiently(nullptr)) return "busy";
    std::string bytes = "-";
    HANDLE handle = GetClipboardData(format);
    if (const void* data = handle ? GlobalLock(handle) : nullptr) {
        if (format == CF_UNICODETEXT)
            bytes = ToHex(Narrow(static_cast<const wchar_t*>(data)));
        else
            bytes = ToHex(static_cast<const char*>(data));
        GlobalUnlock(handle);
    }
    CloseClipboard();
    return bytes;
}

// The clipboard's Unicode text exactly, as UTF-16LE hex; "-" when absent.
std::string ClipUtf16()
{
    if (!OpenClipboardPatiently(nullptr)) return "busy";
    std::string hex = "-";
    HANDLE handle = GetClipboardData(CF_UNICODETEXT);
    if (const wchar_t* data = handle ? static_cast<const wchar_t*>(GlobalLock(handle)) : nullptr) {
        hex = ToHex16(data);
        GlobalUnlock(handle);
    }
    CloseClipboard();
    return hex;
}

// What a window shows on the screen: its client area's pixels, 32 bits each,
// row by row.
std::vector<unsigned char> ClientPixels(HWND window, int* width, int* height)
{
    RECT client;
    if (!window || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return {};
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    *width = client.right;
    *height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, *width, *height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, *width, *height, screen, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = *width;
    info.bmiHeader.biHeight = -*height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(*width) * *height * 4);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(*height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// What a window shows once its drawing has settled: captures 100 ms apart
// until three in a row agree, or the deadline passes (then the last one).
// The program draws, and Wine hands its drawing to the X server, in its own
// time after a text is set.
std::vector<unsigned char> SettledPixels(HWND window, int* width, int* height, DWORD deadline)
{
    std::vector<unsigned char> last = ClientPixels(window, width, height);
    int same = 1;
    while (same < 3 && Before(deadline)) {
        Sleep(100);
        std::vector<unsigned char> next = ClientPixels(window, width, height);
        same = !next.empty() && next == last ? same + 1 : 1;
        last = std::move(next);
    }
    return last;
}

// A hash of what a window shows on the screen, its client area's settled
// pixels. (Another process's font cannot be asked for under Wine: WM_GETFONT
// comes back empty across processes.) Two different Japanese texts drawn in a
// font without Japanese characters are rows of the same box, so they look alike.
std::string PixelHash(HWND window, DWORD deadline)
{
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = SettledPixels(window, &width, &height, deadline);
    if (pixels.empty()) return "-";
    unsigned long long hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char b : pixels) hash = (hash ^ b) * 1099511628211ull;
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", hash);
    return text;
}

// How many different glyphs a window of another process shows: its settled
// screen pixels cut at the columns without ink, each piece compared with the
// others. Text in a font that lacks its characters is a row of one box over
// and over.
int DistinctGlyphs(HWND window, DWORD deadline)
{
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = SettledPixels(window, &width, &height, deadline);
    if (pixels.empty()) return -1;
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16;
    };
    const int background = at(0, 0);
    std::vector<std::string> glyphs;
    std::string glyph;
    for (int x = 0; x <= width; ++x) {
        std::string column;
        bool ink = false;
        for (int y = 0; x < width && y < height; ++y) {
            const bool dark = at(x, y) != background;
            column.push_back(dark ? '#' : '.');
            ink = ink || dark;
        }
        if (ink) {
            glyph += column + "|";
        } else if (!glyph.empty()) {
            if (std::find(glyphs.begin(), glyphs.end(), glyph) == glyphs.end()) glyphs.push_back(glyph);
            glyph.clear();
        }
    }
    return static_cast<int>(glyphs.size());
}

// The first static control with text of a dialog.
HWND FirstTextControl(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16];
        GetClassNameW(child, name, 16);
        if (lstrcmpiW(name, L"Static") == 0 && !WindowText(child).empty() && WindowText(child) != L"ICON1")
            return child;
    }
    return nullptr;
}

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    static int updates = 0;
    if (message == WM_CLIPBOARDUPDATE) return ++updates, 0;
    if (message == WM_USER) return updates;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Handles this thread's messages until none is left.
void PumpQueued()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Handles this thread's messages for the time given, or until the event
// given (when there is one) is set and what was queued by then is handled.
void Pump(DWORD milliseconds, HANDLE stop = nullptr)
{
    DWORD end = GetTickCount() + milliseconds;
    do {
        PumpQueued();
        if (stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return PumpQueued();
        MsgWaitForMultipleObjects(stop ? 1 : 0, stop ? &stop : nullptr, FALSE, 20, QS_ALLINPUT);
    } while (Before(end));
}

// The event that ends a "listen" early.
constexpr wchar_t kListenStop[] = L"DurevoE2EListenStop";

// A dialog box of another process (a message box has its text in a static
// control with the identifier 0xFFFF).
HWND FindDialog(int controlId = 0xFFFF)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"#32770", nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process != GetCurrentProcessId() && IsWindowVisible(window) && GetDlgItem(window, controlId)) return window;
    }
    return nullptr;
}

// The file name box of the system's file-open dialog.
constexpr int kFileNameCombo = 0x47C;

BOOL CALLBACK PrintChildText(HWND child, LPARAM)
{
    std::printf("%s\n", ToHex(Narrow(WindowText(child))).c_str());
    return TRUE;
}

int Usage()
{
    std::fputs(
        "usage: e2e_helper put|put-unicode HEX | acp | clip | clip-unicode | pane | panes | caption |\n"
        "       wait-pane HEX SECONDS | select-pane | deselect-pane | minimize | state | command ID | box|dialog "
        "SECONDS |\n"
        "       choose PATH_HEX SECONDS | editor HEX SECONDS | close SECONDS |\n"
        "       put-utf16 HEX [FORMAT...] | clip-utf16 | pane-utf16 | wait-pane-utf16 HEX SECONDS |\n"
        "       caption-asked | has-format NAME | listen SECONDS | listen-stop | pane-shot [HASH SECONDS] |\n"
        "       shown | settle SECONDS |\n"
        "       dialog-shot SECONDS | dialog-glyphs SECONDS |\n"
        "       choose-utf16 PATH_HEX SECONDS | short-path PATH_HEX | cp932-table |\n"
        "       put-long HEX | pane-view | measure-hold HEX|@PATH | notepad-front SECONDS | notepad-text |\n"
        "       tray MOUSE_MESSAGE | popup-pick LETTER|DOWNS|esc | menu-pick KEY LETTER|DOWNS|esc | keys SHORTCUT | visible |\n"
        "       dict-list [sel N | click ID | post ID]...\n",
        stderr);
    return 2;
}

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return Usage();
    std::wstring verb = argv[1];
    auto seconds = [&](int i) { return static_cast<DWORD>(argc > i ? std::wcstoul(argv[i], nullptr, 10) : 10) * 1000; };

    if ((verb == L"put" || verb == L"put-unicode") && argc == 3)
        return PutText(nullptr, FromHex(argv[2]), verb == L"put-unicode") ? 0 : 1;
    if (verb == L"acp") return std::printf("%u\n", GetACP()), 0;
    if (verb == L"put-utf16" && argc >= 3) return PutUnicode(FromHex16(argv[2]), argc - 3, argv + 3) ? 0 : 1;
    if (verb == L"cp932-table") {
        // Every character the system converts to code page 932 without a best
        // fit and back to exactly itself, as "CODE BYTES" in hex.
        for (unsigned code = 1; code < 0x10000; ++code) {
            if (code >= 0xD800 && code <= 0xDFFF) continue;
            const wchar_t c = static_cast<wchar_t>(code);
            char bytes[4];
            BOOL usedDefault = FALSE;
            const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, 4, nullptr, &usedDefault);
            if (n <= 0 || usedDefault) continue;
            wchar_t back[2];
            if (MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, n, back, 2) != 1 || back[0] != c) continue;
            unsigned value = static_cast<unsigned char>(bytes[0]);
            if (n == 2) value = value << 8 | static_cast<unsigned char>(bytes[1]);
            std::printf("%04X %04X\n", code, value);
        }
        return 0;
    }
    if (verb == L"put-long" && argc == 3) {
        // One line of the text given repeated to 64,000 characters.
        std::wstring unit = FromHex16(argv[2]), text;
        while (text.size() + unit.size() <= 64000) text += unit;
        return PutUnicode(text, 0, nullptr) ? 0 : 1;
    }
    if (verb == L"pane-view") {
        // The pane's selection and its first visible line.
        HWND main = MainWindow();
        HWND pane = main ? GetDlgItem(main, kPaneId) : nullptr;
        if (!pane) return std::fputs("no pane\n", stderr), 1;
        DWORD_PTR selection = 0, top = 0;
        SendMessageTimeoutW(pane, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &selection);
        SendMessageTimeoutW(pane, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_ABORTIFHUNG, 5000, &top);
        return std::printf("sel %lu %lu top %lu\n", static_cast<unsigned long>(LOWORD(selection)),
                           static_cast<unsigned long>(HIWORD(selection)), static_cast<unsigned long>(top)),
               0;
    }
    if (verb == L"measure-hold" && argc == 3) {
        // Puts one line of the text given repeated to 64,000 characters (or
        // the text of a file), then measures how long the program holds the
        // clipboard open and the longest its main window takes to answer a
        // message, until it has answered at once for two seconds; then the
        // pane's length (asked only then: whoever reads the pane has the rest
        // of its text appended first). Milliseconds, printed, never judged.
        // "@PATH" names a file of UTF-16LE text to copy as it is, too long for
        // a command line.
        std::wstring unit, text;
        if (argv[2][0] == L'@') {
            FILE* file = _wfopen(argv[2] + 1, L"rb");
            if (!file) return std::fputs("cannot open the text\n", stderr), 1;
            for (wchar_t c; std::fread(&c, sizeof c, 1, file) == 1;) text.push_back(c);
            std::fclose(file);
        } else {
            unit = FromHex16(argv[2]);
            while (text.size() + unit.size() <= 64000) text += unit;
        }
        HWND main = MainWindow();
        HWND pane = main ? GetDlgItem(main, kPaneId) : nullptr;
        if (!pane) return std::fputs("no pane\n", stderr), 1;
        // How long the window takes to answer one message.
        const auto ask = [main] {
            const DWORD asked = GetTickCount();
            DWORD_PTR ignored = 0;
            SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
            return GetTickCount() - asked;
        };
        // First until the program is idle (it may still be loading its dictionary).
        for (int quick = 0, tries = 0; quick < 10 && tries < 3000; ++tries) {
            quick = ask() < 20 ? quick + 1 : 0;
            Sleep(10);
        }
        const DWORD start = GetTickCount();
        PutUnicode(text, 0, nullptr);
        DWORD firstHeld = 0, lastHeld = 0, longest = 0, lastSlow = start;
        while (GetTickCount() - start < 60000 && GetTickCount() - lastSlow < 2000) {
            if (GetOpenClipboardWindow() == main) {
                if (!firstHeld) firstHeld = GetTickCount();
                lastHeld = GetTickCount();
            }
            const DWORD wait = ask();
            longest = std::max(longest, wait);
            if (wait >= 50) lastSlow = GetTickCount();
            Sleep(1);
        }
        DWORD_PTR length = 0;
        SendMessageTimeoutW(pane, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 60000, &length);
        std::printf("held %lu ms, longest unanswered %lu ms, pane length %lu\n",
                    firstHeld ? static_cast<unsigned long>(lastHeld - firstHeld) : 0ul,
                    static_cast<unsigned long>(longest), static_cast<unsigned long>(length));
        return 0;
    }
    if (verb == L"clip-utf16") return std::printf("%s\n", ClipUtf16().c_str()), 0;
    if (verb == L"has-format" && argc == 3) {
        const UINT format = RegisterClipboardFormatW(argv[2]);
        return std::printf("%d\n", IsClipboardFormatAvailable(format) ? 1 : 0), 0;
    }
    if (verb == L"short-path" && argc == 3) {
        // The short form of a path, as UTF-16LE hex, or "-" without one.
        wchar_t shortPath[MAX_PATH];
        const DWORD n = GetShortPathNameW(FromHex16(argv[2]).c_str(), shortPath, MAX_PATH);
        return std::printf("%s\n", n && n < MAX_PATH ? ToHex16(shortPath).c_str() : "-"), 0;
    }
    if (verb == L"listen-stop") {
        HANDLE stop = OpenEventW(EVENT_MODIFY_STATE, FALSE, kListenStop);
        if (!stop) return std::fputs("no listener\n", stderr), 1;
        SetEvent(stop);
        CloseHandle(stop);
        return 0;
    }
    if (verb == L"listen" && argc == 3) {
        // Counts the clipboard's changes until "listen-stop", at most for the
        // seconds given: prints "ready" once listening, then the count.
        HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kListenStop);
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = ListenerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"DurevoE2EListener";
        RegisterClassW(&windowClass);
        HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      windowClass.hInstance, nullptr);
        if (!window || !AddClipboardFormatListener(window)) return std::fputs("cannot listen\n", stderr), 1;
        std::printf("ready\n");
        std::fflush(stdout);
        Pump(seconds(2), stop);
        std::printf("%d\n", static_cast<int>(SendMessageW(window, WM_USER, 0, 0)));
        CloseHandle(stop);
        RemoveClipboardFormatListener(window);
        DestroyWindow(window);
        return 0;
    }
    if (verb == L"shown") {
        // How many main windows are shown: a window is shown at the end of
        // the program's start, after it joined the clipboard viewers and
        // loaded its dictionary.
        int shown = 0;
        for (HWND main : MainWindows()) shown += IsWindowVisible(main) ? 1 : 0;
        return std::printf("%d\n", shown), 0;
    }
    if (verb == L"settle" && argc == 3) {
        // Until every copy of the program has handled what was queued for it.
        const DWORD end = GetTickCount() + seconds(2);
        for (HWND main : MainWindows())
            if (!Settle(main, end)) return std::fputs("the program did not settle\n", stderr), 1;
        return 0;
    }
    if (verb == L"select-pane" || verb == L"deselect-pane") {
        // Selects the whole pane, as a person would before choosing Copy, or
        // leaves nothing selected: the caret at the start of the pane.
        HWND main = MainWindow();
        HWND pane = main ? GetDlgItem(main, kPaneId) : nullptr;
        if (!pane) return std::fputs("no pane\n", stderr), 1;
        DWORD_PTR ignored;
        SendMessageTimeoutW(pane, EM_SETSEL, 0, verb == L"select-pane" ? -1 : 0, SMTO_ABORTIFHUNG, 5000, &ignored);
        return 0;
    }
    if (verb == L"minimize" || verb == L"state") {
        HWND main = MainWindow();
        if (!main) return std::fputs("no main window\n", stderr), 1;
        if (verb == L"minimize") return ShowWindowAsync(main, SW_MINIMIZE) ? 0 : 1;
        // Whether the window is an icon, and whether it is the one in front.
        std::printf("%s %s\n", IsIconic(main) ? "iconic" : "normal",
                    GetForegroundWindow() == main ? "front" : "behind");
        return 0;
    }
    if (verb == L"clip") return std::printf("%s\n", ClipText(CF_TEXT).c_str()), 0;
    if (verb == L"clip-unicode") return std::printf("%s\n", ClipText(CF_UNICODETEXT).c_str()), 0;
    if (verb == L"pane-utf16" || verb == L"caption-asked" || verb == L"pane-shot") {
        HWND main = MainWindow();
        if (!main) return std::fputs("no main window\n", stderr), 1;
        HWND pane = GetDlgItem(main, kPaneId);
        if (verb == L"pane-shot") {
            // With a hash given, until the pane shows that (at most the
            // seconds given), as a look that the drawing might still reach.
            const DWORD end = GetTickCount() + (argc > 3 ? seconds(3) : 10000);
            std::string hash;
            do hash = PixelHash(pane, end);
            while (argc > 3 && hash != Narrow(argv[2]) && Before(end));
            return std::printf("%s\n", hash.c_str()), 0;
        }
        // caption-asked: the caption as another program reads it, by WM_GETTEXT.
        return std::printf("%s\n", ToHex16(WindowText(verb == L"pane-utf16" ? pane : main)).c_str()), 0;
    }
    if (verb == L"wait-pane-utf16" && argc >= 3) {
        const std::string want = argv[2] ? Narrow(argv[2]) : std::string();
        std::string got;
        DWORD end = GetTickCount() + seconds(3);
        do {
            HWND main = MainWindow();
            HWND pane = main ? GetDlgItem(main, kPaneId) : nullptr;
            got = pane ? ToHex16(WindowText(pane)) : std::string();
            if (got == want) return 0;
            Sleep(100);
        } while (Before(end));
        std::printf("%s\n", got.c_str());
        return 1;
    }
    if (verb == L"caption" || verb == L"pane" || verb == L"panes") {
        std::vector<HWND> all = MainWindows();
        if (all.empty()) return std::fputs("no main window\n", stderr), 1;
        if (verb == L"panes") {
            for (HWND main : all) std::printf("%s\n", ToHex(PaneText(main)).c_str());
            return 0;
        }
        std::string text = verb == L"pane" ? PaneText(all.front()) : Narrow(Caption(all.front()));
        return std::printf("%s\n", ToHex(text).c_str()), 0;
    }
    if (verb == L"wait-pane" && argc >= 3) {
        // Until the pane of the (first) main window shows exactly these bytes.
        std::string want = FromHex(argv[2]), got;
        DWORD end = GetTickCount() + seconds(3);
        do {
            HWND main = MainWindow();
            got = main ? PaneText(main) : std::string();
            if (got == want) return 0;
            Sleep(100);
        } while (Before(end));
        std::printf("%s\n", ToHex(got).c_str());
        return 1;
    }
    if (verb == L"command" && argc == 3) {
        // Posted like a menu choice: the identifier in wParam, lParam 0.
        HWND main = MainWindow();
        if (!main) return std::fputs("no main window\n", stderr), 1;
        return Post(main, WM_COMMAND, std::wcstoul(argv[2], nullptr, 10), 0);
    }
    if (verb == L"tray" && argc == 3) {
        // What the tray sends the program for its icon: the mouse message
        // (decimal) in lParam, the icon's id 1 in wParam.
        HWND main = MainWindow();
        if (!main) return std::fputs("no main window\n", stderr), 1;
        return Post(main, WM_APP + 1, 1, static_cast<LPARAM>(std::wcstoul(argv[2], nullptr, 10)));
    }
    if ((verb == L"popup-pick" || verb == L"menu-pick") && argc >= 3) {
        // Chooses an item of a menu by the keyboard, as a person would: for
        // "menu-pick", the main window's menu bar menu whose access key is
        // given first (its menu opened as Alt and the key open it), for
        // "popup-pick" the popup menu that is open or about to open (the
        // tray's). The item is named by its access key (a letter: the one
        // key press chooses it whatever is selected), or by the count of
        // presses of the down key from the top, separators skipped by the
        // menu itself; "esc" closes the menu instead. Menus are kept by each
        // process under Wine, so nothing of their items is read here: a test
        // checks what the item does.
        HWND main = MainWindow();
        if (!main) return std::fputs("no main window\n", stderr), 1;
        int at = 2;
        if (verb == L"menu-pick") {
            if (argc < 4) return Usage();
            PostMessageW(main, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(std::towlower(argv[2][0])));
            at = 3;
        }
        DWORD end = GetTickCount() + 10000;
        HWND popup = nullptr;
        while (!(popup = ShownMenu(main))) {
            if (!Before(end)) return std::fputs("no menu opened\n", stderr), 1;
            Sleep(50);
        }
        // Whether every key went down in the menu. Its last key's release
        // may come after the menu has closed: the key down chose the item.
        const auto send = [popup](WPARAM key) {
            const bool down = PostMessageW(popup, WM_KEYDOWN, key, 0);
            PostMessageW(popup, WM_KEYUP, key, static_cast<LPARAM>(0xC0000000u));
            return down;
        };
        bool reached = true;
        const auto press = [&send, &reached](WPARAM key) { reached = send(key) && reached; };
        const std::wstring item = argv[at];
        if (item == L"esc") {
            // One closes a popup menu, the second the menu bar's, which the
            // popup's may already have left.
            press(VK_ESCAPE);
            send(VK_ESCAPE);
        } else if (item.size() == 1 && std::iswalpha(item[0])) {
            // The letter's key: the menu turns it into the character and
            // runs the item whose access key it is.
            press(std::towupper(item[0]));
        } else {
            // The menu bar's menu opens with its first item selected, a
            // popup menu with none.
            const unsigned long downs = std::wcstoul(item.c_str(), nullptr, 10) - (verb == L"menu-pick" ? 1 : 0);
            for (unsigned long i = 0; i < downs; ++i) press(VK_DOWN);
            press(VK_RETURN);
        }
        if (!reached) return std::fputs("the menu closed before its keys reached it\n", stderr), 1;
        // Until the menu has gone, and the choice with it.
        while (ShownMenu(main)) {
            if (!Before(end)) return std::fputs("the menu did not close\n", stderr), 1;
            Sleep(50);
        }
        // Until the choice is handled, or the window is gone: Exit ends the
        // program, and a window being destroyed cannot be settled (its pane
        // may go first).
        const DWORD settled = GetTickCount() + 10000;
        while (IsWindow(main)) {
            if (Settle(main, settled)) return 0;
            if (!Before(settled)) return std::fputs("the program did not settle\n", stderr), 1;
            Sleep(50);
        }
        return 0;
    }
    if (verb == L"dict-list" && argc >= 2) {
        // The window that orders the dictionaries: waits for it, then runs
        // the steps given ("sel N" selects item N, "click ID" presses the
        // button with that id and waits for it to be handled, "post ID"
        // presses it without waiting, for one that opens a dialog), then
        // prints the list's items as hex of code page 932, one a line.
        DWORD end = GetTickCount() + 20000;
        HWND dialog = nullptr;
        while (!(dialog = ShownWindow(L"DurevoDictList"))) {
            if (!Before(end)) return std::fputs("no dictionary list\n", stderr), 1;
            Sleep(50);
        }
        HWND list = GetDlgItem(dialog, 1001);
        DWORD_PTR ignored = 0;
        for (int i = 2; i + 1 < argc; i += 2) {
            const std::wstring step = argv[i];
            const WPARAM n = std::wcstoul(argv[i + 1], nullptr, 10);
            if (step == L"sel")
                SendMessageTimeoutW(list, LB_SETCURSEL, n, 0, SMTO_NORMAL, 10000, &ignored);
            else if (step == L"click")
                SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(n, BN_CLICKED), 0, SMTO_NORMAL, 10000, &ignored);
            else if (step == L"post")
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(n, BN_CLICKED), 0);
            else
                return Usage();
        }
        if (!IsWindow(dialog)) return 0;
        DWORD_PTR count = 0;
        SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 10000, &count);
        for (DWORD_PTR i = 0; i < count; ++i) {
            wchar_t text[512] = {};
            SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 10000, &ignored);
            std::printf("%s\n", ToHex(Narrow(text)).c_str());
        }
        return 0;
    }
    if (verb == L"keys" && argc == 3) {
        // Presses a shortcut as the keyboard would: "ctrl+alt+P", the last
        // part a letter, a digit or F1 to F24.
        std::vector<WORD> keys;
        std::wstring text = argv[2];
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find(L'+', start);
            if (end == std::wstring::npos) end = text.size();
            std::wstring part = text.substr(start, end - start);
            for (wchar_t& c : part) c = static_cast<wchar_t>(std::towupper(c));
            if (part == L"CTRL")
                keys.push_back(VK_CONTROL);
            else if (part == L"ALT")
                keys.push_back(VK_MENU);
            else if (part == L"SHIFT")
                keys.push_back(VK_SHIFT);
            else if (part.size() == 1)
                keys.push_back(part[0]);
            else if (part[0] == L'F')
                keys.push_back(static_cast<WORD>(VK_F1 + std::wcstoul(part.c_str() + 1, nullptr, 10) - 1));
            start = end + 1;
        }
        std::vector<INPUT> inputs;
        for (WORD key : keys) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            inputs.push_back(input);
        }
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = *key;
            input.ki.dwFlags = KEYEVENTF_KEYUP;
            inputs.push_back(input);
        }
        return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size() ? 0 : 1;
    }
    if (verb == L"visible") {
        // Whether the main window is shown: "shown" or "hidden", "none" without one.
        HWND main = MainWindow();
        return std::puts(!main ? "none" : IsWindowVisible(main) ? "shown" : "hidden"), 0;
    }
    if (verb == L"box" || verb == L"dialog" || verb == L"dialog-shot" || verb == L"dialog-glyphs") {
        // Waits for a message box, prints its caption and text (for "dialog",
        // the text of every control in order), presses OK, or the button
        // whose command id follows the seconds.
        DWORD end = GetTickCount() + seconds(2);
        HWND box;
        while ((box = FindDialog()) == nullptr) {
            if (!Before(end)) return std::fputs("no message box\n", stderr), 1;
            Sleep(100);
        }
        // Its texts are in place once it is shown; its pixels, once they settle.
        std::printf("%s\n", ToHex(Narrow(WindowText(box))).c_str());
        if (verb == L"dialog-shot")
            std::printf("%s\n", PixelHash(box, GetTickCount() + 10000).c_str());
        else if (verb == L"dialog-glyphs")
            std::printf("%d\n", DistinctGlyphs(FirstTextControl(box), GetTickCount() + 10000));
        else if (verb == L"box")
            std::printf("%s\n", ToHex(Narrow(WindowText(GetDlgItem(box, 0xFFFF)))).c_str());
        else
            EnumChildWindows(box, PrintChildText, 0);
        std::fflush(stdout);
        const int button = argc > 3 ? static_cast<int>(std::wcstoul(argv[3], nullptr, 10)) : IDOK;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
        for (int i = 0; i < 50 && IsWindow(box); ++i) Sleep(100);
        return IsWindow(box) ? 1 : 0;
    }
    if ((verb == L"choose" || verb == L"choose-utf16") && argc >= 3) {
        // Waits for the file-open dialog, prints its caption, types the path
        // into its file name box and confirms.
        DWORD end = GetTickCount() + seconds(3);
        HWND dialog;
        while ((dialog = FindDialog(kFileNameCombo)) == nullptr) {
            if (!Before(end)) return std::fputs("no file dialog\n", stderr), 1;
            Sleep(100);
        }
        std::printf("%s\n", ToHex(Narrow(WindowText(dialog))).c_str());
        std::fflush(stdout);
        // The dialog may still be filling its boxes when it is first shown,
        // and then it clears the name typed: type it and confirm again until
        // the dialog closes.
        std::wstring path = verb == L"choose" ? Widen(FromHex(argv[2])) : FromHex16(argv[2]);
        end = GetTickCount() + seconds(3);
        while (IsWindow(dialog) && Before(end)) {
            DWORD_PTR ignored;
            SendMessageTimeoutW(GetDlgItem(dialog, kFileNameCombo), WM_SETTEXT, 0,
                                reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG, 5000, &ignored);
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            for (int i = 0; i < 20 && IsWindow(dialog); ++i) Sleep(100);
        }
        return IsWindow(dialog) ? 1 : 0;
    }
    if (verb == L"editor" && argc >= 3) {
        // Another program's editor: its window in front with the focus in its
        // edit control, copies the text given, then waits for a paste and
        // prints what the edit control holds.
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = EditorProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"DurevoE2EEditor";
        RegisterClassW(&windowClass);
        HWND frame = CreateWindowExW(0, L"DurevoE2EEditor", L"e2e editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 400,
                                     400, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
        HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 380, 160, frame,
                                    nullptr, windowClass.hInstance, nullptr);
        // The program pastes into the focus of the window in front.
        DWORD end = GetTickCount() + seconds(3);
        while ((GetForegroundWindow() != frame || GetFocus() != edit) && Before(end)) {
            SetForegroundWindow(frame);
            SetFocus(edit);
            Pump(50);
        }
        if (GetForegroundWindow() != frame) std::fputs("editor is not in front\n", stderr);
        PutText(frame, FromHex(argv[2]), false);
        std::wstring text;
        do {
            Pump(100);
            text = WindowText(edit);
        } while (text.empty() && Before(end));
        // A second paste, had there been one, is queued here once the program
        // has handled the change.
        HWND main = MainWindow();
        if (main && !Settle(main, end)) std::fputs("the program did not settle\n", stderr);
        PumpQueued();
        std::printf("%s\n", ToHex(Narrow(WindowText(edit))).c_str());
        DestroyWindow(frame);
        return text.empty() ? 1 : 0;
    }
    if (verb == L"notepad-front" || verb == L"notepad-text") {
        // Wine's own Notepad, started by the test: put in front with the
        // focus in its edit control, or its text read.
        HWND notepad = nullptr;
        DWORD end = GetTickCount() + seconds(2);
        while (!(notepad = FindWindowW(L"Notepad", nullptr)) && Before(end)) Sleep(100);
        HWND edit = notepad ? FindWindowExW(notepad, nullptr, L"Edit", nullptr) : nullptr;
        if (!edit) return std::fputs("no Notepad with its edit control\n", stderr), 1;
        if (verb == L"notepad-text") return std::printf("%s\n", ToHex(Narrow(WindowText(edit))).c_str()), 0;
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        auto focused = [&] {
            return GetForegroundWindow() == notepad &&
                   GetGUIThreadInfo(GetWindowThreadProcessId(notepad, nullptr), &info) && info.hwndFocus == edit;
        };
        while (!focused() && Before(end)) {
            SetForegroundWindow(notepad);
            Sleep(100);
        }
        return focused() ? 0 : (std::fputs("Notepad is not in front with the focus\n", stderr), 1);
    }
    if (verb == L"close") {
        // Closes every main window as the system menu does, and waits for them to go.
        std::vector<HWND> all = MainWindows();
        for (HWND main : all) PostMessageW(main, WM_CLOSE, 0, 0);
        DWORD end = GetTickCount() + seconds(2);
        while (!MainWindows().empty()) {
            if (!Before(end)) return 1;
            Sleep(100);
        }
        return 0;
    }
    return Usage();
}
