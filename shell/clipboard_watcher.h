// The main window's place in the clipboard viewer chain and its handling of
// every clipboard change: the program's main work.
#pragma once

#include "platform/platform.h"

// The window this one passes the chain's notices to, or none (0).
extern TASK_LOCAL HWND NextViewer;
// 1 while the next clipboard notice is to show the clipboard's text as it is,
// untranslated; set at creation and by the Copy command, cleared by every notice.
extern TASK_LOCAL WORD PassThroughOnce;

// NextViewer = SetClipboardViewer(window).
void JoinViewerChain(HWND window);
// ChangeClipboardChain(window, NextViewer).
void LeaveViewerChain(HWND window);

// WM_DRAWCLIPBOARD: passes the notice on, then translates the clipboard's
// text into the pane as the options say. Returns 0.
LRESULT OnDrawClipboard(HWND window, WPARAM wParam, LPARAM lParam);
// WM_CHANGECBCHAIN: follows the chain when the next window leaves it, else
// passes the message on. Returns 0.
LRESULT OnChangeCbChain(HWND window, WPARAM wParam, LPARAM lParam);
