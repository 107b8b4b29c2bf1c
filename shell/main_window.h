// The main window: its class, its creation with the result pane, and the
// window procedure that hands each message to its handler.
#pragma once

#include "platform/platform.h"

// The program's instance, stored first thing when the main window is made.
extern TASK_LOCAL HINSTANCE ProgramInstance;
// The block every translation is written into (kClipboardResultSize bytes,
// shell_os.h: the 64,000-byte block on the 16-bit system); none when it could
// not be had, and then nothing is translated.
extern TASK_LOCAL char* TranslateBuffer;
// The result pane's font; 0 until the pane has been given it.
extern TASK_LOCAL HFONT ResultFont;

// Registers the main window's class; non-zero when it was registered.
WORD RegisterMainClass(HINSTANCE instance);
// Creates the main window and its pane and shows the window with showCommand;
// 1 when both exist and the window is shown, else 0.
WORD CreateMainWindow(HINSTANCE instance, int showCommand);
LRESULT CALLBACK MAINWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
