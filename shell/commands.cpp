// The menu commands, one small handler each, dispatched by OnCommand.
#include "shell/commands.h"

#include "platform/shell_os.h"
#include "shell/about_box.h"
#include "shell/chooser_texts.h"
#include "shell/clipboard_watcher.h"
#include "shell/help_texts.h"
#include "shell/loader.h"
#include "shell/main_window.h"
#include "shell/options.h"
#include "shell/resource.h"
#include "shell/settings.h"

namespace {
// The keyword search opens with no keyword; the help engine reads the
// string through its address, so it has to outlive the call.
const char kNoKeyword[] = "";

void ChooseDictionary(HWND window)
{
    OPENFILENAME chooser = {};
    chooser.lStructSize = ChooserRecordSize();
    chooser.hwndOwner = window;
    chooser.hInstance = ProgramInstance;
    chooser.lpstrFilter = kDictFilter;
    chooser.nFilterIndex = 1;
    // The dialog opens with no file name filled in. A cancel leaves the path
    // empty, so the dictionary keys are not rewritten at the end of the run.
    DictPath[0] = '\0';
    chooser.lpstrFile = DictPath;
    chooser.nMaxFile = sizeof DictPath;
    chooser.lpstrFileTitle = DictTitle;
    chooser.nMaxFileTitle = sizeof DictTitle;
    chooser.lpstrTitle = kDictChooserTitle;
    chooser.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    chooser.lpstrDefExt = kDictDefaultExt;
    if (GetOpenFileName(&chooser)) LoadDictionary(window, DictTitle, DictPath);
}

void CopyFromPane(HWND window)
{
    // Set before the copy starts: the clipboard notice the copy causes may
    // arrive while WM_COPY is still being handled, and it must show the
    // copied text as it is instead of translating a translation.
    PassThroughOnce = 1;
    SendMessage(GetDlgItem(window, IDC_RESULT), WM_COPY, 0, 0);
}

void ShowCheck(HWND window, UINT id, WORD flag)
{
    CheckMenuItem(GetMenu(window), id, MF_BYCOMMAND | (flag ? MF_CHECKED : MF_UNCHECKED));
}

// Exactly 0 or 1 afterwards, whatever the settings put in the flag.
void ToggleOption(HWND window, WORD* flag, UINT id)
{
    *flag = (*flag == 0) ? 1 : 0;
    ShowCheck(window, id, *flag);
}

// A paste request without a write-back would paste the untranslated text, so
// AutoReply is on only while ReplaceClip is. The partner's toggle is posted,
// not run here: it is handled like a menu choice, after whatever is queued.
void PostToggle(HWND window, UINT id) { PostMessage(window, WM_COMMAND, id, 0); }
}  // namespace

void ShowOptionChecks(HWND window)
{
    ShowCheck(window, IDM_AUTOACTIVE, AutoActive);
    ShowCheck(window, IDM_REPLACECLIP, ReplaceClip);
    ShowCheck(window, IDM_AUTOREPLY, AutoReply);
}

LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (GET_WM_COMMAND_ID(wParam, lParam)) {
        case IDM_ABOUT:
            DialogBox(ProgramInstance, "AboutDialog", window, ABOUTDIALOGPROC);
            break;
        case IDM_EXIT:
            DestroyWindow(window);
            break;
        case IDM_OPENDIC:
            ChooseDictionary(window);
            break;
        case IDM_COPY:
            CopyFromPane(window);
            break;
        case IDM_HELPONHELP:
            CallHelpEngine(window, NULL, HELP_HELPONHELP, 0);
            break;
        case IDM_HELPSEARCH:
            CallHelpEngine(window, kHelpFile, HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>(kNoKeyword));
            break;
        case IDM_HELPCONTENTS:
            CallHelpEngine(window, kHelpFile, HELP_CONTENTS, 0);
            break;
        case IDM_AUTOACTIVE:
            ToggleOption(window, &AutoActive, IDM_AUTOACTIVE);
            break;
        case IDM_REPLACECLIP:
            ToggleOption(window, &ReplaceClip, IDM_REPLACECLIP);
            if (ReplaceClip == 0 && AutoReply != 0) PostToggle(window, IDM_AUTOREPLY);
            break;
        case IDM_AUTOREPLY:
            ToggleOption(window, &AutoReply, IDM_AUTOREPLY);
            if (AutoReply != 0 && ReplaceClip == 0) PostToggle(window, IDM_REPLACECLIP);
            break;
        default:
            // The pane's notifications (control 101) and anything unknown.
            return DefWindowProc(window, message, wParam, lParam);
    }
    return 0;
}
