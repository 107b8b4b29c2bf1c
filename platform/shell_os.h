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

#include "clip/clip_rules.h"
#include "platform/platform.h"

// Joins window to the clipboard viewer chain; returns the window that was
// first in it (SetClipboardViewer's result). On Win32 a write-back left on the
// clipboard by an earlier run is first taken as seen, so the notice that comes
// while joining is an ordinary one.
HWND JoinClipboardViewers(HWND window);

// What the system finds at a clipboard notice before the text is read, for
// the clipboard rules to decide on (clip/clip_rules.h): nothing on the 16-bit
// system, which makes no call for it. On Win32: the content marked as not to
// be read by clipboard tools (a password manager's copy), else the
// write-back whose own notice this is (the first notice that finds its mark),
// or a late notice nested inside this window's open of the clipboard.
ChangeMarks NoticeMarks(HWND window);

// The clipboard's text for one notice, taken while the window holds the
// clipboard open, in a record that holds what each system's steps need. The
// 16-bit system hands the clipboard's own block, locked
// (platform/win16/clipboard_text.h); Win32 reads the Unicode text into a copy
// of the program's own, so nothing a person copied is lost to code page 932
// (platform/win32/clipboard_text.h, clipboard_win32.cpp). Each record comes
// with kClipboardResultSize, the size in bytes of the program's translation
// buffer.
#ifdef _WIN32
#include "platform/win32/clipboard_text.h"
#else
#include "platform/win16/clipboard_text.h"
#endif

// Takes the clipboard's text into clip: 1, or 0 when it holds none, or none
// that can be read (a block that cannot be locked or lacks its NUL, or on
// Win32 no memory for the copy). Either way clip is ready for the calls below.
WORD TakeClipboardText(ClipboardText* clip);

// Lets go of it again: the 16-bit unlock; on Win32 the copy goes, unless the
// translation could not be made and the text is still to be shown in its
// place (it goes when the clipboard is closed after showing).
void ReleaseClipboardText(ClipboardText* clip);

// Translates it with the current table into result, the program's buffer of
// kClipboardResultSize bytes, which clip keeps for the steps after: Shift-JIS
// on the 16-bit system; on Win32 Unicode, every character with no Shift-JIS
// form kept.
void TranslateClipboardText(ClipboardText* clip, char* result);

// What the clipboard rules need to know of the translation to decide on its
// write-back (ShouldWriteBack): the 16-bit system writes back in place; Win32
// replaces the contents, and tells whether the translation was made, cut or
// changed nothing. No call is made.
TranslationFacts ClipboardTranslationFacts(const ClipboardText* clip);

// Writes the translation back into the clipboard, which the window holds
// open. The 16-bit system resizes the clipboard's own block and copies the
// result in, so no second notice follows; Win32 replaces the clipboard's
// contents with the result, marked as a write-back. When memory cannot be
// had the clipboard keeps its text, without a word.
void WriteBackClipboardText(ClipboardText* clip);

// Puts into the pane (item id of window) the clipboard's text untranslated,
// or its translation.
void ShowClipboardText(HWND window, int id, const ClipboardText* clip);
void ShowTranslation(HWND window, int id, const ClipboardText* clip);

// Closing the clipboard. The 16-bit system closes it after the pane is
// filled, as the program always did (CloseClipboardAfterShowing). Win32 closes
// it as soon as the text is read and written back (CloseClipboardAfterReading):
// an edit control can take seconds to lay out a long line, and every other
// program's copy would fail meanwhile. Each closes only once (Win32's record
// says whether the first has); after CloseClipboardAfterShowing nothing of the
// notice is kept.
void CloseClipboardAfterReading(ClipboardText* clip);
void CloseClipboardAfterShowing(ClipboardText* clip);

// Whether the Copy command copies anything, so that the notice of its copy is
// the one to show untranslated: on the 16-bit system always, with no call
// made; on Win32 only when the pane has a selection, since a copy of nothing
// changes nothing and the next program's copy would be taken for it.
bool CopyWillChangeClipboard(HWND pane);

// What the pane (item id of window) says while no dictionary is loaded: on
// the 16-bit system nothing, with no call made; on Win32 how to choose one,
// naming the menu and its item as the menu names them.
void ShowNoDictionaryHint(HWND window, int id);

// The font of the result pane: the stock fixed-pitch font, or, on Win32 where
// that font has no Japanese characters, one like it that has them.
HFONT ResultPaneFont(void);

// The window a paste request goes to, found in two steps around the raise:
// PasteTargetAtChange when the notice comes, before anything has moved the
// focus, and PasteTarget after the pane is filled, handed what the first gave.
// The 16-bit system asks nothing at the change and takes whichever window has
// the focus after the raise (with AutoActive on, this program's own). Win32
// keeps the window that had the focus, in whichever program, when the change
// came: the editor the text was copied from, also when the raise has taken the
// focus since. Either gives none (0) where there is no such window.
HWND PasteTargetAtChange(void);
HWND PasteTarget(HWND atChange);

// The size the file chooser is told its record has (lStructSize).
DWORD ChooserRecordSize(void);

// A message to the main window that only one system's program handles,
// offered before the shell's own handling: true when it was handled, its
// result in *result; false, with nothing done to it, leaves it to the shell.
// The 16-bit program has nothing of the kind: false, with no call made. On
// Win32 this is how the program stays out of the way: pausing and resuming
// from the Options menu, the tray icon and a shortcut; the dictionaries
// reloaded when their files are saved, and Reload; undoing the last
// write-back; starting at login; the caption naming the state
// (platform/win32/resident_win32.h).
bool PlatformWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The help commands and the help engine's release at the end, with WinHelp's
// arguments. The result is not looked at.
void CallHelpEngine(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);
