// The clipboard viewer chain and the clipboard change: pass the notice on,
// translate the clipboard's text, write it back, raise, show, ask for a paste.
#include "shell/clipboard_watcher.h"

#include "core/dict_table.h"
#include "platform/shell_os.h"
#include "shell/main_window.h"
#include "shell/options.h"
#include "shell/resource.h"

TASK_LOCAL HWND NextViewer = 0;

namespace {
// Steps 3 to 8 of a notice, run only while a dictionary and the buffer exist.
// The options are read where each step runs, not once at the start: a toggle
// handled while this window is raised must already count.
void TranslateClipboard(HWND window, HWND focusAtChange)
{
    if (!OpenClipboard(window)) return;  // another window has it open: no paste request either

    ClipboardText clip;
    const WORD hasText = TakeClipboardText(&clip);
    if (hasText && TextFate(ClipWatch) == ChangeFate::kPassThrough) {
        // The notice that follows our own Copy shows the copied text itself;
        // translating it again would turn a translation into nonsense.
        CloseClipboardAfterReading(&clip);
        ShowClipboardText(window, IDC_RESULT, &clip);
        ReleaseClipboardText(&clip);
    } else if (hasText) {
        TranslateClipboardText(&clip, TranslateBuffer);
        if (ShouldWriteBack(ProgramOptions, ClipboardTranslationFacts(&clip))) WriteBackClipboardText(&clip);
        ReleaseClipboardText(&clip);
        CloseClipboardAfterReading(&clip);
        SetDlgItemText(window, IDC_RESULT, "");
        if (ProgramOptions.autoActive != 0) {
            ShowWindow(window, SW_RESTORE);
            SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
        }
        ShowTranslation(window, IDC_RESULT, &clip);
    }
    CloseClipboardAfterShowing(&clip);

    // Posted, not sent, so the target pastes after the clipboard is closed and
    // reads what the write-back left. The system decides whether the window
    // that had the focus at the change counts, or the one that has it now,
    // after the raise (platform/shell_os.h).
    if (ProgramOptions.autoReply != 0) {
        HWND target = PasteTarget(focusAtChange);
        if (target) PostMessage(target, WM_PASTE, 0, 0);
    }
}
}  // namespace

void JoinViewerChain(HWND window) { NextViewer = JoinClipboardViewers(window); }

void LeaveViewerChain(HWND window) { ChangeClipboardChain(window, NextViewer); }

LRESULT OnDrawClipboard(HWND window, WPARAM wParam, LPARAM lParam)
{
    // A write-back that replaces the clipboard's contents (Win32) causes a
    // notice of its own, and a password manager's copy is marked secret: such
    // a notice is passed on, as every notice must be, and nothing else. A
    // write-back's notice leaves the pass-through as it was (a secret one
    // uses it up, like any change): without this, two copies would translate
    // each other's results back and forth for ever. The 16-bit system finds
    // no marks.
    if (LeftAlone(&ClipWatch, NoticeMarks(window))) {
        if (NextViewer) SendMessage(NextViewer, WM_DRAWCLIPBOARD, wParam, lParam);
        return 0;
    }
    // Noted before the rest of the chain runs: another copy further down may
    // raise its window, and the focus with it.
    HWND focusAtChange = PasteTargetAtChange();
    // The rest of the chain goes first, so every later member has seen the
    // change before this window reads, and perhaps rewrites, the clipboard.
    if (NextViewer) SendMessage(NextViewer, WM_DRAWCLIPBOARD, wParam, lParam);

    // Without a table there is nothing to translate with; without the buffer
    // (the start could not get it) nothing may be written anywhere.
    if (DictTableExists() && TranslateBuffer)
        TranslateClipboard(window, focusAtChange);
    else if (!DictTableExists())
        ShowNoDictionaryHint(window, IDC_RESULT);

    // Used up here, on every path, and not where the pass-through is taken:
    // it is meant for the one notice after a Copy, and a notice that found
    // the clipboard busy or without text must not leave it for some later,
    // unrelated change.
    ChangeDone(&ClipWatch);
    return 0;
}

LRESULT OnChangeCbChain(HWND, WPARAM wParam, LPARAM lParam)
{
    HWND leaving = reinterpret_cast<HWND>(wParam);
    if (!NextViewer) return 0;  // the end of the chain: nobody to follow, nobody to tell
    if (leaving == NextViewer) {
        // Our next window leaves: the one after it becomes ours, and the
        // notice stops here, since nobody further down knew the leaving one.
        NextViewer = GET_WM_CHANGECBCHAIN_NEXT(wParam, lParam);
    } else {
        SendMessage(NextViewer, WM_CHANGECBCHAIN, wParam, lParam);
    }
    return 0;
}
