// The shell's platform calls as the 16-bit system has them: the calls the
// program was written to make, and the ones the simulated desktop records.
#include "platform/shell_os.h"

HWND JoinClipboardViewers(HWND window) { return SetClipboardViewer(window); }

// The write-back changes the clipboard's block in place and causes no notice,
// so every notice is one to handle.
WORD IsNoticeOnlyPassedOn(HWND) { return 0; }

void WriteBackClipboardText(HANDLE clipText, char* lockedText, LPCSTR result)
{
    // The clipboard's own block is resized to the result and the result
    // copied in through the address of the lock taken before: the clipboard
    // gets no new data, and no second notice follows.
    const int length = lstrlen(result);
    if (GlobalReAlloc(clipText, static_cast<SIZE_T>(length) + 1, GMEM_ZEROINIT) != 0) lstrcpy(lockedText, result);
}

HWND PasteTarget(void) { return GetFocus(); }

// The record of the 16-bit system, which the simulated chooser checks.
DWORD ChooserRecordSize(void) { return 72; }

void CallHelpEngine(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data)
{
    WinHelp(window, helpFile, command, data);
}
