// The main window's place in the clipboard viewer chain and its handling of
// every clipboard change: the program's main work.
#pragma once

#include "platform/platform.h"

// The window this one passes the chain's notices to, or none (0).
extern TASK_LOCAL HWND NextViewer;

// NextViewer = SetClipboardViewer(window).
void JoinViewerChain(HWND window);
// ChangeClipboardChain(window, NextViewer).
void LeaveViewerChain(HWND window);

// WM_DRAWCLIPBOARD: passes the notice on, then, as the clipboard rules decide
// (clip/clip_rules.h), shows the clipboard's text or translates it into the
// pane as the options say. The pass-through (ClipWatch, shell/options.h) is
// armed at creation and by the Copy command. Returns 0.
LRESULT OnDrawClipboard(HWND window, WPARAM wParam, LPARAM lParam);
// WM_CHANGECBCHAIN: follows the chain when the next window leaves it, else
// passes the message on. Returns 0.
LRESULT OnChangeCbChain(HWND window, WPARAM wParam, LPARAM lParam);
