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

#include "platform/shell_os.h"
#include "platform/win32/win32_texts.h"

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
// it, the last line and the piece. Each change still costs the control a pass
// over its whole text, so the whole fill of 64,000 characters takes most of a
// second under Wine: the first piece is appended at once and each other one
// from a message of its own that the pane posts itself, so the window answers
// between pieces. Whatever reads or changes the pane meanwhile (its text, the
// selection, a copy, a key or a click, a resize) has the rest appended first,
// and a new text set in it drops the rest; so everyone who reads it reads the
// whole text. It ends as setting the text whole leaves it: the same text,
// nothing to undo, not modified, the caret at the start and the first line at
// the top unless the user moved them meanwhile.
// Pieces of 2,048 units measured best: longer pieces lay out longer rests.
constexpr std::size_t kPanePiece = 2048;
constexpr UINT kFillMessage = WM_APP + 0x2F1;

bool CutsPair(const char16_t* text, std::size_t at)
{
    return (text[at - 1] >= 0xD800 && text[at - 1] <= 0xDBFF && text[at] >= 0xDC00 && text[at] <= 0xDFFF) ||
           (text[at - 1] == u'\r' && text[at] == u'\n');
}

// The fill under way in the program's one pane.
struct PaneFill {
    HWND pane = nullptr;
    WNDPROC original = nullptr;  // the edit control's own procedure
    char16_t* text = nullptr;    // the whole text, the program's copy; null when no fill is under way
    std::size_t length = 0;
    std::size_t at = 0;     // units appended so far
    LRESULT limit = 0;      // the control's limit before the fill
    WPARAM generation = 0;  // a posted piece of an older fill is ignored
};
PaneFill Fill;

LRESULT Edit(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(Fill.original, Fill.pane, message, wParam, lParam);
}

// Appends the next piece at the end, the user's selection and scroll
// position kept.
void AppendPiece()
{
    std::size_t end = Fill.length - Fill.at > kPanePiece ? Fill.at + kPanePiece : Fill.length;
    // A surrogate pair or a CR LF is never split between two pieces.
    if (end < Fill.length && CutsPair(Fill.text, end)) --end;
    wchar_t piece[kPanePiece + 1];
    CopyMemory(piece, Fill.text + Fill.at, (end - Fill.at) * sizeof(char16_t));
    piece[end - Fill.at] = 0;
    DWORD selStart = 0, selEnd = 0;
    Edit(EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    const LRESULT top = Edit(EM_GETFIRSTVISIBLELINE, 0, 0);
    Edit(EM_SETSEL, Fill.at, Fill.at);
    Edit(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece));
    Edit(EM_SETSEL, selStart, selEnd);
    Edit(EM_LINESCROLL, 0, top - Edit(EM_GETFIRSTVISIBLELINE, 0, 0));
    Fill.at = end;
}

// The fill ends: the limit as it was, the text not modified, the copy freed.
void EndFill()
{
    if (static_cast<std::size_t>(Fill.limit) < Fill.length) Edit(EM_SETLIMITTEXT, Fill.limit, 0);
    Edit(EM_SETMODIFY, FALSE, 0);
    HeapFree(GetProcessHeap(), 0, Fill.text);
    Fill.text = nullptr;
}

void FinishFill()
{
    if (!Fill.text) return;
    while (Fill.at < Fill.length) AppendPiece();
    EndFill();
}

// The next piece comes with a message of its own; when none can be posted,
// the rest is appended at once.
void PostNextPiece()
{
    if (Fill.at < Fill.length && PostMessageW(Fill.pane, kFillMessage, Fill.generation, 0)) return;
    FinishFill();
}

// Messages that neither read nor change the text, nor lay it out again: the
// fill goes on after them. Any other message has the rest appended first.
bool LeavesFillAlone(UINT message)
{
    switch (message) {
        case WM_PAINT:
        case WM_NCPAINT:
        case WM_ERASEBKGND:
        case WM_SYNCPAINT:
        case WM_NCHITTEST:
        case WM_SETCURSOR:
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_MOUSELEAVE:
        case WM_NCMOUSELEAVE:
        case WM_MOUSEWHEEL:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_TIMER:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_GETDLGCODE:
        case WM_GETFONT:
        case WM_MOVE:
        case WM_WINDOWPOSCHANGING:
        case WM_SHOWWINDOW:
        case WM_CAPTURECHANGED:
            return true;
        default:
            return false;
    }
}

LRESULT CALLBACK FillProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kFillMessage) {
        if (!Fill.text || wParam != Fill.generation) return 0;
        AppendPiece();
        PostNextPiece();
        return 0;
    }
    if (Fill.text && message == WM_SETTEXT) {
        // A new text: what is left of the old one is not wanted.
        Fill.length = Fill.at;
        EndFill();
    } else if (Fill.text && !LeavesFillAlone(message)) {
        FinishFill();
    }
    const WNDPROC original = Fill.original;
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        Fill = PaneFill{};
    }
    return CallWindowProcW(original, pane, message, wParam, lParam);
}

void SetPaneText(HWND pane, const char16_t* text)
{
    if (Fill.pane != pane) {
        FinishFill();
        Fill = PaneFill{};
        Fill.pane = pane;
        Fill.original =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FillProc)));
    }
    SetWindowTextW(pane, L"");  // also drops a fill under way
    const std::size_t length = std::char_traits<char16_t>::length(text);
    if (length == 0) return;
    Fill.text = static_cast<char16_t*>(HeapAlloc(GetProcessHeap(), 0, length * sizeof(char16_t)));
    if (!Fill.text) {
        // No memory for a copy: the text set whole, as it always was.
        SetWindowTextW(pane, Wide(text));
        return;
    }
    CopyMemory(Fill.text, text, length * sizeof(char16_t));
    Fill.length = length;
    Fill.at = 0;
    ++Fill.generation;
    // Pieces obey the control's limit on its text (30,000 characters unless
    // set), which setting it whole does not: the limit is raised while it
    // fills and put back after.
    Fill.limit = Edit(EM_GETLIMITTEXT, 0, 0);
    if (static_cast<std::size_t>(Fill.limit) < length) Edit(EM_SETLIMITTEXT, length, 0);
    AppendPiece();
    PostNextPiece();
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

TranslationFacts ClipboardTranslationFacts(const ClipboardText* clip)
{
    const UnicodeTranslation& made = clip->translation;
    TranslationFacts facts;
    facts.made = clip->result && made.status == kUnicodeTranslated;
    if (!facts.made) return facts;
    facts.cut = made.consumed != clip->length;
    facts.unchanged =
        made.written == clip->length && std::wmemcmp(Wide(clip->result), Wide(clip->text), clip->length) == 0;
    return facts;
}

void ShowClipboardText(HWND window, int id, const ClipboardText* clip)
{
    SetPaneText(GetDlgItem(window, id), clip->text);
}

void ShowTranslation(HWND window, int id, const ClipboardText* clip)
{
    // Without memory for the translation the text is shown as it was.
    const UnicodeTranslation& made = clip->translation;
    const char16_t* shown = made.status == kUnicodeTranslated ? clip->result : clip->text;
    if (made.status == kUnicodeTranslated && made.consumed != clip->length) {
        // A translation cut at the block's size is not written back; the pane
        // says so at its end, or the user would paste the original unawares.
        // Without memory for it the cut translation is shown alone.
        char notice[512];
        const auto whole = static_cast<unsigned long>(clip->length);
        const auto translated = static_cast<unsigned long>(made.consumed);
        const int bytes = wsprintfA(notice, kTranslationCutNotice, whole, translated, translated, whole);
        const int units = MultiByteToWideChar(932, 0, notice, bytes, nullptr, 0);
        auto* text = static_cast<char16_t*>(
            HeapAlloc(GetProcessHeap(), 0, (made.written + static_cast<std::size_t>(units) + 1) * sizeof(char16_t)));
        if (text) {
            CopyMemory(text, clip->result, made.written * sizeof(char16_t));
            MultiByteToWideChar(932, 0, notice, bytes, reinterpret_cast<LPWSTR>(text + made.written), units);
            text[made.written + static_cast<std::size_t>(units)] = 0;
            SetPaneText(GetDlgItem(window, id), text);
            HeapFree(GetProcessHeap(), 0, text);
            return;
        }
    }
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
