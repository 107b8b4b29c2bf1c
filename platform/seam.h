// The message parameters that Win16 and Win32 pack differently, read through
// one macro each, so the program's handlers are the same source for both.
#pragma once

// WM_COMMAND: the identifier is the low word of wParam (Win16 carried the
// whole identifier in wParam, the control and notification in lParam).
#ifndef GET_WM_COMMAND_ID
#define GET_WM_COMMAND_ID(wp, lp) LOWORD(wp)
#endif

// WM_CHANGECBCHAIN: the window that followed the leaving one is the whole of
// lParam (Win16 carried it in the low word).
#ifndef GET_WM_CHANGECBCHAIN_NEXT
#define GET_WM_CHANGECBCHAIN_NEXT(wp, lp) ((HWND)(lp))
#endif
