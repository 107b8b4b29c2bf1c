// The clipboard's text on Win32, read as code page 932 whatever the system's
// ANSI code page is.
#include <windows.h>

#include <cwchar>

#include "platform/win32/text_win32.h"
#undef GetClipboardData

namespace {
constexpr UINT kProgramCodePage = 932;

// The clipboard text handed to the program, in code page 932: a block of our
// own, kept and reused from one notice to the next.
HGLOBAL ProgramText = nullptr;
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
