// What the Win32 program adds to stay out of the way of a person who keeps it
// running all day, all of it reached through PlatformWindowMessage
// (platform/shell_os.h): pause and resume, the tray icon, the shortcut, start
// at login, the live dictionary and its Reload, undoing the last write-back.
// The 16-bit program, and so the simulated desktop, has none of it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A text of the program (code page 932) as UTF-16, for the wide calls of the
// Win32 edge (the help's boxes too).
std::wstring ProgramTextWide(const char* text);

// The commands the Win32 program adds to the menus and the tray's menu, past
// the shell's own (shell/resource.h).
#define IDM_PAUSE 120
#define IDM_RELOAD 121
#define IDM_UNDO 122
#define IDM_KEEPINTRAY 123
#define IDM_STARTATLOGIN 124
#define IDM_SHOWWINDOW 125
#define IDM_DICTLIST 126

// The tray icon's callback message (its lParam the mouse message), and the
// watcher thread's word that the dictionary's folder changed.
#define WM_DUREVO_TRAY (WM_APP + 1)
#define WM_DUREVO_FOLDER_CHANGED (WM_APP + 2)

// A block for the clipboard holding a copy of size bytes of data (left as
// it comes when data is null), and a new write-back mark, the next of this
// copy's count, in such a block, with the format it goes under; null when
// memory cannot be had (shell_os_win32.cpp).
HGLOBAL NewClipboardBlock(const void* data, SIZE_T size);
HGLOBAL NewWriteBackMark(UINT* format);

// Undo (undo_win32.cpp), offered as the clipboard rules say (clip/undo.h).
// KeepForUndo takes a copy of what the clipboard, which the window holds
// open, has now, just before a write-back replaces it: every format that is a
// block of memory. WriteBackMade: the write-back is on the clipboard, and
// that copy is what Undo puts back. NoteNoticeForUndo: a notice with the
// marks the system found, which withdraws the undo unless it is the
// write-back's own. UndoLastWriteBack puts the copy back, marked as a
// write-back so that no copy translates it, or says there is nothing to put
// back. CanUndo: whether there is.
#include "clip/clip_rules.h"
void KeepForUndo(void);
void WriteBackMade(void);
void NoteNoticeForUndo(const ChangeMarks& marks);
void UndoLastWriteBack(HWND window);
bool CanUndo(void);

// The window that orders the dictionaries (dict_list_dialog_win32.cpp),
// modal to owner: paths, code page 932 as the settings hold them, the first
// the one the caption names. True when the user changed the list and chose
// OK (the list is then in paths, never empty).
bool EditDictionaryList(HWND owner, std::vector<std::string>* paths);
// Its controls.
constexpr int kDictListBox = 1001;
constexpr int kDictListAdd = 1002;
constexpr int kDictListRemove = 1003;
constexpr int kDictListUp = 1004;
constexpr int kDictListDown = 1005;
