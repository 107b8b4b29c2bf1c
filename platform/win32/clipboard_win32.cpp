// The clipboard's text on Win32, as Unicode from end to end: read from
// CF_UNICODETEXT into a copy of the program's own, translated with the
// Shift-JIS dictionary run by run (unicode/translate_unicode.h) so every
// character with no Shift-JIS form is kept, and shown and written back as
// Unicode. The copy is made while the clipboard is open, and nothing else
// allocates then; nothing throws. Everything a notice needs is in its record
// (clipboard_text.h).
#include <windows.h>

#include <cwchar>
#include <string>

#include "platform/win32/clipboard_win32.h"

namespace {
LPCWSTR Wide(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }

void FreeCopy(ClipboardText* clip)
{
    if (clip->text) HeapFree(GetProcessHeap(), 0, clip->text);
    clip->text = nullptr;
}

// The pane's text, set a piece at a time. A multiline edit control that wraps
// lays out each line it wraps from the rest of the line's paragraph, so one
// long line set whole costs the square of its length (12 s under Wine for
// 64,000 characters with no space, 5 s with spaces, 2.7 s for 32,000 Japanese
// characters). A piece appended at the end lays out again only the line before
// it, the last line and the piece: about linear in all. What the pane holds
// and shows at the end is what setting it whole gives: the same text, the
// caret at its start, the first line at the top, no undo, not modified.
// Pieces of 2,048 units measured best: each change also costs the control a
// pass over its whole text, and longer pieces lay out longer rests.
constexpr std::size_t kPanePiece = 2048;

bool CutsPair(const char16_t* text, std::size_t at)
{
    return (text[at - 1] >= 0xD800 && text[at - 1] <= 0xDBFF && text[at] >= 0xDC00 && text[at] <= 0xDFFF) ||
           (text[at - 1] == u'\r' && text[at] == u'\n');
}

void SetPaneText(HWND pane, const char16_t* text)
{
    SetWindowTextW(pane, L"");
    const std::size_t length = std::char_traits<char16_t>::length(text);
    // Pieces obey the control's limit on its text (30,000 characters unless
    // set), which setting it whole does not: the limit is raised while it
    // fills and put back after.
    const LRESULT limit = SendMessageW(pane, EM_GETLIMITTEXT, 0, 0);
    if (static_cast<std::size_t>(limit) < length) SendMessageW(pane, EM_SETLIMITTEXT, length, 0);
    wchar_t piece[kPanePiece + 1];
    std::size_t at = 0;
    while (at < length) {
        std::size_t end = length - at > kPanePiece ? at + kPanePiece : length;
        // A surrogate pair or a CR LF is never split between two pieces.
        if (end < length && CutsPair(text, end)) --end;
        CopyMemory(piece, text + at, (end - at) * sizeof(char16_t));
        piece[end - at] = 0;
        SendMessageW(pane, EM_SETSEL, at, at);
        SendMessageW(pane, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece));
        at = end;
    }
    if (static_cast<std::size_t>(limit) < length) SendMessageW(pane, EM_SETLIMITTEXT, limit, 0);
    SendMessageW(pane, EM_SETMODIFY, FALSE, 0);
    SendMessageW(pane, EM_SETSEL, 0, 0);
    SendMessageW(pane, EM_SCROLLCARET, 0, 0);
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

void ShowClipboardText(HWND window, int id, const ClipboardText* clip) { SetPaneText(GetDlgItem(window, id), clip->text); }

void ShowTranslation(HWND window, int id, const ClipboardText* clip)
{
    // Without memory for the translation the text is shown as it was.
    const char16_t* shown = clip->translation.status == kUnicodeTranslated ? clip->result : clip->text;
    SetPaneText(GetDlgItem(window, id), shown);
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
