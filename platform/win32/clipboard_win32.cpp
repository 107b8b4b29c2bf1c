// The clipboard's text on Win32, as Unicode from end to end: read from
// CF_UNICODETEXT into a copy of the program's own, translated with the
// Shift-JIS dictionary run by run (unicode/translate_unicode.h) so every
// character with no Shift-JIS form is kept, and shown and written back as
// Unicode. Nothing here allocates while the clipboard is open except to grow
// the copy, and nothing throws.
#include <windows.h>

#include <cwchar>

#include "core/scan.h"
#include "platform/win32/clipboard_win32.h"
#include "unicode/translate_unicode.h"

namespace {
// The clipboard's text, as read at the last notice.
char16_t* TextCopy = nullptr;
std::size_t TextCopyUnits = 0;  // the block's size
std::size_t TextLength = 0;

// The translation of that text, cut as the clipboard's 64,000-byte block
// would be: a block of kTranslateBufferSize units always holds it.
char16_t* Result = nullptr;
UnicodeTranslation LastTranslation;

// Whether the notice's open of the clipboard has been closed already.
bool ClosedAfterReading = false;

void* Grow(void* block, std::size_t bytes)
{
    return block ? HeapReAlloc(GetProcessHeap(), 0, block, bytes) : HeapAlloc(GetProcessHeap(), 0, bytes);
}

LPCWSTR Wide(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }
}  // namespace

WORD TakeClipboardText(ClipboardText* clip)
{
    clip->handle = nullptr;
    clip->text = nullptr;
    ClosedAfterReading = false;
    HANDLE handle = GetClipboardData(CF_UNICODETEXT);
    if (!handle) return 0;
    if (!Result) {
        Result = static_cast<char16_t*>(Grow(nullptr, kTranslateBufferSize * sizeof(char16_t)));
        if (!Result) return 0;
    }
    const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(handle));
    if (!text) return 0;
    // The block may lack its NUL; never read past its end.
    const std::size_t length = wcsnlen(text, GlobalSize(handle) / sizeof(wchar_t));
    if (length + 1 > TextCopyUnits) {
        void* grown = Grow(TextCopy, (length + 1) * sizeof(char16_t));
        if (!grown) {
            GlobalUnlock(handle);
            return 0;
        }
        TextCopy = static_cast<char16_t*>(grown);
        TextCopyUnits = length + 1;
    }
    CopyMemory(TextCopy, text, length * sizeof(char16_t));
    TextCopy[length] = 0;
    TextLength = length;
    GlobalUnlock(handle);
    // The copy is the program's: nothing of the clipboard stays locked.
    clip->handle = handle;
    return 1;
}

void ReleaseClipboardText(ClipboardText*) {}

void TranslateClipboardText(const ClipboardText*, char*)
{
    LastTranslation = TranslateUtf16Bounded(TextCopy, TextLength, Result, kTranslateBufferSize, kTranslateBufferSize);
}

const char16_t* ClipboardWriteBack(std::size_t* length)
{
    // Only a whole translation, and only one that changes something: a text
    // cut at the limit would lose its end on the clipboard, and an unchanged
    // one is better left with its owner and every other format it has.
    if (LastTranslation.status != kUnicodeTranslated || LastTranslation.consumed != TextLength) return nullptr;
    if (LastTranslation.written == TextLength && std::wmemcmp(Wide(Result), Wide(TextCopy), TextLength) == 0)
        return nullptr;
    *length = LastTranslation.written;
    return Result;
}

void ShowClipboardText(HWND window, int id, const ClipboardText*)
{
    SetWindowTextW(GetDlgItem(window, id), Wide(TextCopy));
}

void ShowTranslation(HWND window, int id, LPCSTR)
{
    // Without memory for the translation the text is shown as it was.
    const char16_t* shown = LastTranslation.status == kUnicodeTranslated ? Result : TextCopy;
    SetWindowTextW(GetDlgItem(window, id), Wide(shown));
}

void CloseClipboardAfterReading(void)
{
    CloseClipboard();
    ClosedAfterReading = true;
}

void CloseClipboardAfterShowing(void)
{
    if (!ClosedAfterReading) CloseClipboard();
    ClosedAfterReading = false;
}
