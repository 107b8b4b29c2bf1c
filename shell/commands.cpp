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
    HWND pane = GetDlgItem(window, IDC_RESULT);
    if (CopyWillChangeClipboard(pane)) ArmPassThrough(&ClipWatch);
    SendMessage(pane, WM_COPY, 0, 0);
}

// The menu item of each option.
UINT MenuItemOf(OptionId which)
{
    switch (which) {
        case OptionId::kReplaceClip:
            return IDM_REPLACECLIP;
        case OptionId::kAutoReply:
            return IDM_AUTOREPLY;
        case OptionId::kAutoActive:
            break;
    }
    return IDM_AUTOACTIVE;
}

void ShowCheck(HWND window, OptionId which)
{
    const UINT flags = OptionValue(ProgramOptions, which) ? MF_CHECKED : MF_UNCHECKED;
    CheckMenuItem(GetMenu(window), MenuItemOf(which), MF_BYCOMMAND | flags);
}

// The toggle and its check mark. The partner's toggle that the interlock
// asks for is posted, not run here: it is handled like a menu choice, after
// whatever is queued, with the options of that moment.
void ToggleFromMenu(HWND window, OptionId which)
{
    const std::optional<OptionId> partner = ToggleOption(&ProgramOptions, which);
    ShowCheck(window, which);
    if (partner) PostMessage(window, WM_COMMAND, MenuItemOf(*partner), 0);
}
}  // namespace

void ShowOptionChecks(HWND window)
{
    ShowCheck(window, OptionId::kAutoActive);
    ShowCheck(window, OptionId::kReplaceClip);
    ShowCheck(window, OptionId::kAutoReply);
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
            ToggleFromMenu(window, OptionId::kAutoActive);
            break;
        case IDM_REPLACECLIP:
            ToggleFromMenu(window, OptionId::kReplaceClip);
            break;
        case IDM_AUTOREPLY:
            ToggleFromMenu(window, OptionId::kAutoReply);
            break;
        default:
            // The pane's notifications (control 101) and anything unknown.
            return DefWindowProc(window, message, wParam, lParam);
    }
    return 0;
}
