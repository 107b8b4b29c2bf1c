// The shell's platform calls as the 16-bit system has them: the calls the
// program was written to make, and the ones the simulated desktop records.
#include "platform/shell_os.h"

#include <cstring>

#include "core/scan.h"

HWND JoinClipboardViewers(HWND window) { return SetClipboardViewer(window); }

// The write-back changes the clipboard's block in place and causes no notice,
// and nothing marks a copy secret: every notice is one to handle.
ChangeMarks NoticeMarks(HWND) { return ChangeMarks{}; }

WORD TakeClipboardText(ClipboardText* clip)
{
    clip->handle = GetClipboardData(CF_TEXT);
    clip->text = nullptr;
    clip->result = nullptr;
    if (!clip->handle) return 0;
    // Another program may have put a block there that ends without its NUL;
    // read as a string it would take us past the block's end, so such a block
    // counts as a clipboard without text, as one that cannot be locked does.
    char* text = static_cast<char*>(GlobalLock(clip->handle));
    if (text && !std::memchr(text, '\0', GlobalSize(clip->handle))) {
        GlobalUnlock(clip->handle);
        return 0;
    }
    clip->text = text;
    return text ? 1 : 0;
}

void ReleaseClipboardText(ClipboardText* clip) { GlobalUnlock(clip->handle); }

void TranslateClipboardText(ClipboardText* clip, char* result)
{
    clip->result = result;
    TranslateText(clip->text, result);
}

// The block is rewritten in place, whatever the translation: the program
// always did so, and its owner and other formats stay.
TranslationFacts ClipboardTranslationFacts(const ClipboardText*)
{
    TranslationFacts facts;
    facts.inPlace = true;
    return facts;
}

void WriteBackClipboardText(ClipboardText* clip)
{
    // The clipboard's own block is resized to the result and the result
    // copied in through the address of the lock taken before: the clipboard
    // gets no new data, and no second notice follows.
    const int length = lstrlen(clip->result);
    if (GlobalReAlloc(clip->handle, static_cast<SIZE_T>(length) + 1, GMEM_ZEROINIT) != 0)
        lstrcpy(clip->text, clip->result);
}

void ShowClipboardText(HWND window, int id, const ClipboardText* clip) { SetDlgItemText(window, id, clip->text); }

void ShowTranslation(HWND window, int id, const ClipboardText* clip) { SetDlgItemText(window, id, clip->result); }

// The clipboard stays open while the pane fills, and is closed once, after.
void CloseClipboardAfterReading(ClipboardText*) {}

void CloseClipboardAfterShowing(ClipboardText*) { CloseClipboard(); }

bool CopyWillChangeClipboard(HWND) { return true; }

void ShowNoDictionaryHint(HWND, int) {}

HFONT ResultPaneFont(void) { return static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)); }

HWND PasteTargetAtChange(void) { return 0; }

HWND PasteTarget(HWND) { return GetFocus(); }

bool PlatformWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) { return false; }

// The record of the 16-bit system, which the simulated chooser checks.
DWORD ChooserRecordSize(void) { return 72; }

void CallHelpEngine(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    WinHelp(window, helpFile, command, data);
}
