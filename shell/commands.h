// The menu commands: the dictionary chooser, Copy, help, the About box, exit
// and the three option toggles with their interlock.
#pragma once

#include "platform/platform.h"

// WM_COMMAND. Returns 0 for the program's commands (102 to 111); any other
// identifier goes with the message's own parameters to DefWindowProc, whose
// result is returned.
LRESULT OnCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The check marks of the three options on window's menu, as the flags are now:
// set once the settings have been read.
void ShowOptionChecks(HWND window);
