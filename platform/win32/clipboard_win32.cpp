// The clipboard's text on Win32, as Unicode from end to end: read from
// CF_UNICODETEXT into a copy of the program's own, translated with the
// Shift-JIS dictionary run by run (unicode/translate_unicode.h) so every
// character with no Shift-JIS form is kept, and shown and written back as
// Unicode. The copy is made while the clipboard is open, and nothing else
// allocates then; nothing throws. Everything a notice needs is in its record
// (clipboard_text.h).
#include <windows.h>

#include <cwchar>

#include "platform/win32/clipboard_win32.h"

namespace {
LPCWSTR Wide(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }

void FreeCopy(ClipboardText* clip)
{
    if (clip->text) HeapFree(GetProcessHeap(), 0, clip->text);
    clip->text = nullptr;
}
}  // namespace

WORD TakeClipboardText(ClipboardText* clip)
{
    *clip = ClipboardText{};
    HANDLE handle = GetClipboardData(CF_UNICODETEXT);
    if (!handle) return 0;
    const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(handle));
    if (!text) return 0;
    // The block may lack its NUL; never read past its end.
    const std::size_t length = wcsnlen(text, GlobalSize(handle) / sizeof(wchar_t));
    char16_t* copy = static_cast<char16_t*>(HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(char16_t)));
    if (!copy) {
        GlobalUnlock(handle);
        return 0;
    }
    CopyMemory(copy, text, length * sizeof(char16_t));
    copy[length] = 0;
    GlobalUnlock(handle);
    // The copy is the program's: nothing of the clipboard stays locked.
    clip->text = copy;
    clip->length = length;
    return 1;
}

void ReleaseClipboardText(ClipboardText* clip)
{
    // Without a translation the text itself is shown in its place, after
    // this: then the copy stays until the clipboard is closed after showing.
    if (clip->result && clip->translation.status != kUnicodeTranslated) return;
    FreeCopy(clip);
}

void TranslateClipboardText(ClipboardText* clip, char* result)
{
    // The buffer holds kTranslateBufferSize units, so it always holds the
    // translation cut as the clipboard's 64,000-byte block would be.
    clip->result = reinterpret_cast<char16_t*>(result);
    clip->translation =
        TranslateUtf16Bounded(clip->text, clip->length, clip->result, kTranslateBufferSize, kTranslateBufferSize);
}

const char16_t* ClipboardWriteBack(const ClipboardText* clip, std::size_t* length)
{
    // Only a whole translation, and only one that changes something: a text
    // cut at the limit would lose its end on the clipboard, and an unchanged
    // one is better left with its owner and every other format it has.
    const UnicodeTranslation& made = clip->translation;
    if (!clip->result || made.status != kUnicodeTranslated || made.consumed != clip->length) return nullptr;
    if (made.written == clip->length && std::wmemcmp(Wide(clip->result), Wide(clip->text), clip->length) == 0)
        return nullptr;
    *length = made.written;
    return clip->result;
}

void ShowClipboardText(HWND window, int id, const ClipboardText* clip)
{
    SetWindowTextW(GetDlgItem(window, id), Wide(clip->text));
}

void ShowTranslation(HWND window, int id, const ClipboardText* clip)
{
    // Without memory for the translation the text is shown as it was.
    const char16_t* shown = clip->translation.status == kUnicodeTranslated ? clip->result : clip->text;
    SetWindowTextW(GetDlgItem(window, id), Wide(shown));
}

void CloseClipboardAfterReading(ClipboardText* clip)
{
    CloseClipboard();
    clip->closedAfterReading = true;
}

void CloseClipboardAfterShowing(ClipboardText* clip)
{
    if (!clip->closedAfterReading) CloseClipboard();
    FreeCopy(clip);
}
