// The places where the shell's two Windows differ, one call each, so the
// shell reads as one sequence on both.
//
// The program was written for the 16-bit system; Win32 differs in a few steps
// of a clipboard notice, in how a window joins the viewer chain and in the
// file chooser's record. Each such step is a call declared here and built
// twice: platform/win16/shell_os_win16.cpp makes exactly the 16-bit calls (the
// simulated desktop runs it), platform/win32/shell_os_win32.cpp does what
// Win32 needs. A new difference gets a new call here and one definition in
// each file, never a condition in the shell.
#pragma once

#include "platform/platform.h"

// Joins window to the clipboard viewer chain; returns the window that was
// first in it (SetClipboardViewer's result). On Win32 a write-back left on the
// clipboard by an earlier run is first taken as seen, so the notice that comes
// while joining is an ordinary one.
HWND JoinClipboardViewers(HWND window);

// 1 when a clipboard notice is only to be passed down the chain: nothing
// translated, nothing shown, no paste request, PassThroughOnce left as it is.
// Never on the 16-bit system. On Win32: the notice that this program's own
// write-back caused, and a late notice nested inside this window's open of
// the clipboard.
WORD IsNoticeOnlyPassedOn(HWND window);

// Writes result back into the clipboard, which window holds open, while its
// text block clipText is locked at lockedText. The 16-bit system resizes the
// clipboard's own block and copies the result in, so no second notice
// follows; Win32 replaces the clipboard's contents, marked as a write-back.
// When memory cannot be had the clipboard keeps its text, without a word.
void WriteBackClipboardText(HANDLE clipText, char* lockedText, LPCSTR result);

// The window a paste request goes to: whichever window has the keyboard focus
// now, in whichever program, or none (0).
HWND PasteTarget(void);

// The size the file chooser is told its record has (lStructSize).
DWORD ChooserRecordSize(void);

// The help commands and the help engine's release at the end, with WinHelp's
// arguments. The result is not looked at.
void CallHelpEngine(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);
