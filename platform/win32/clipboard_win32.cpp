// The clipboard on Win32: text read as code page 932, the write-back that
// replaces the clipboard's contents, its mark, and the paste target.
#include <windows.h>

#include <cwchar>

#include "platform/win32/text_win32.h"
#undef GetClipboardData

namespace {
constexpr UINT kProgramCodePage = 932;

// The clipboard text handed to the program, in code page 932: a block of our
// own, kept and reused from one notice to the next.
HGLOBAL ProgramText = nullptr;

// Which write-back the clipboard holds: the writing process and its count.
struct WriteBackMark {
    DWORD process;
    DWORD count;
};
DWORD WriteBackCount = 0;
// The last write-back whose notice this copy has had.
WriteBackMark LastNoticed = {0, 0};

UINT WriteBackFormat()
{
    static UINT format = RegisterClipboardFormatW(L"Durevo write-back");
    return format;
}

HGLOBAL NewBlock(const void* data, SIZE_T size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    if (data) CopyMemory(p, data, size);
    GlobalUnlock(block);
    return block;
}
}  // namespace

HANDLE DurevoGetClipboardData(UINT format)
{
    if (format != CF_TEXT) return GetClipboardData(format);
    // Read the Unicode text, which the system has for any text on the
    // clipboard, and convert it with code page 932 itself: the system's own
    // CF_TEXT is in the ANSI code page, which need not be 932.
    HANDLE wideHandle = GetClipboardData(CF_UNICODETEXT);
    if (!wideHandle) return nullptr;
    const wchar_t* wide = static_cast<const wchar_t*>(GlobalLock(wideHandle));
    if (!wide) return nullptr;
    // The block may lack its NUL; never read past its end.
    const int length = static_cast<int>(wcsnlen(wide, GlobalSize(wideHandle) / sizeof(wchar_t)));
    const int bytes = length ? WideCharToMultiByte(kProgramCodePage, 0, wide, length, nullptr, 0, nullptr, nullptr) : 0;
    const SIZE_T size = static_cast<SIZE_T>(bytes) + 1;
    HGLOBAL block = ProgramText;
    if (!block)
        block = GlobalAlloc(GMEM_MOVEABLE, size);
    else if (GlobalSize(block) < size)
        block = GlobalReAlloc(block, size, GMEM_MOVEABLE);
    char* text = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!text) {
        GlobalUnlock(wideHandle);
        return nullptr;
    }
    ProgramText = block;
    if (bytes) WideCharToMultiByte(kProgramCodePage, 0, wide, length, text, bytes, nullptr, nullptr);
    text[bytes] = '\0';
    GlobalUnlock(block);
    GlobalUnlock(wideHandle);
    return block;
}

WORD ReplaceClipboardText(LPCSTR text)
{
    // A block cannot be resized in place for other programs to see, so the
    // clipboard gets new data: the translation as Unicode text, as ANSI text
    // in the system's code page (the same bytes when that is 932), and the
    // mark that tells every copy of the program the change is a write-back.
    const int wideCount = MultiByteToWideChar(kProgramCodePage, 0, text, -1, nullptr, 0);
    if (wideCount <= 0) return 0;
    HGLOBAL wide = NewBlock(nullptr, static_cast<SIZE_T>(wideCount) * sizeof(wchar_t));
    HGLOBAL ansi = nullptr;
    HGLOBAL mark = nullptr;
    if (wide) {
        wchar_t* w = static_cast<wchar_t*>(GlobalLock(wide));
        MultiByteToWideChar(kProgramCodePage, 0, text, -1, w, wideCount);
        if (GetACP() == kProgramCodePage) {
            ansi = NewBlock(text, static_cast<SIZE_T>(lstrlenA(text)) + 1);
        } else {
            int n = WideCharToMultiByte(CP_ACP, 0, w, -1, nullptr, 0, nullptr, nullptr);
            ansi = n > 0 ? NewBlock(nullptr, static_cast<SIZE_T>(n)) : nullptr;
            if (ansi) {
                WideCharToMultiByte(CP_ACP, 0, w, -1, static_cast<char*>(GlobalLock(ansi)), n, nullptr, nullptr);
                GlobalUnlock(ansi);
            }
        }
        GlobalUnlock(wide);
        const WriteBackMark ours = {GetCurrentProcessId(), WriteBackCount + 1};
        mark = NewBlock(&ours, sizeof ours);
    }
    if (!wide || !ansi || !mark || !EmptyClipboard()) {
        // As when the block cannot be resized: the clipboard keeps its text.
        if (wide) GlobalFree(wide);
        if (ansi) GlobalFree(ansi);
        if (mark) GlobalFree(mark);
        return 0;
    }
    ++WriteBackCount;
    // Once set, the blocks are the clipboard's.
    SetClipboardData(CF_UNICODETEXT, wide);
    SetClipboardData(CF_TEXT, ansi);
    SetClipboardData(WriteBackFormat(), mark);
    return 1;
}

// The write-back mark on the clipboard, or {0, 0} when there is none.
WriteBackMark MarkOnClipboard(HWND window)
{
    WriteBackMark mark = {0, 0};
    // Checked without opening the clipboard first: nearly every notice is
    // some other program's change.
    if (!IsClipboardFormatAvailable(WriteBackFormat())) return mark;
    // Opened and closed here only when this window does not hold it already:
    // closing it would end the open of the handling this one is nested in.
    const bool holding = GetOpenClipboardWindow() == window;
    if (!holding && !OpenClipboard(window)) return mark;
    HANDLE handle = GetClipboardData(WriteBackFormat());
    const void* data = handle ? GlobalLock(handle) : nullptr;
    if (data && GlobalSize(handle) >= sizeof mark) CopyMemory(&mark, data, sizeof mark);
    if (data) GlobalUnlock(handle);
    if (!holding) CloseClipboard();
    return mark;
}

void ForgetEarlierWriteBack(HWND window)
{
    WriteBackMark mark = MarkOnClipboard(window);
    if (mark.process != 0) LastNoticed = mark;
}

WORD IsWriteBackNotice(HWND window)
{
    const WriteBackMark mark = MarkOnClipboard(window);
    // A notice that comes while this window holds the clipboard open (inside
    // EmptyClipboard, which sends the previous owner WM_DESTROYCLIPBOARD) is a
    // late one: nobody else can change the clipboard meanwhile, so it tells
    // of a change this copy has read already. Handling it would open and
    // close the clipboard under the handling it is nested in.
    if (GetOpenClipboardWindow() == window) {
        if (mark.process != 0) LastNoticed = mark;
        return 1;
    }
    // The first notice that finds a write-back is the one the write-back
    // caused. Any later notice while it is still on the clipboard (the one a
    // dictionary load posts, say) is an ordinary change to handle.
    if (mark.process == 0 || (mark.process == LastNoticed.process && mark.count == LastNoticed.count)) return 0;
    LastNoticed = mark;
    return 1;
}

HWND ForegroundFocusWindow(void)
{
    // GetFocus sees only this thread's focus; the focus of the program in
    // front is asked of that program's thread.
    HWND front = GetForegroundWindow();
    if (!front) return nullptr;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(front, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}
