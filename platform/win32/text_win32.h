// The Windows calls that take or give the program's text, routed through
// wrappers that convert from and to code page 932 explicitly, so Japanese comes
// out right whatever the system's ANSI code page is.
//
// The program's texts are code page 932 bytes. The ANSI calls would read them
// in the system's ANSI code page, which is 932 only on Japanese systems; the
// wrappers convert at the edge and call the wide functions instead. Included by
// platform.h after <windows.h>; the program's source stays the same.
#pragma once

int DurevoMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
BOOL DurevoSetWindowText(HWND window, LPCSTR text);
BOOL DurevoSetDlgItemText(HWND dialog, int id, LPCSTR text);
HWND DurevoCreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
INT_PTR DurevoDialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure);
BOOL DurevoGetOpenFileName(OPENFILENAMEA* chooser);
ATOM DurevoRegisterClass(const WNDCLASSA* windowClass);

// A font like the stock font stockFont that has Japanese characters: the
// stock font itself when it has them (a Japanese system), else one the
// system's font mapper finds for the Shift-JIS character set with the same
// height and pitch.
HFONT JapaneseFontLike(int stockFont);

#undef MessageBox
#define MessageBox DurevoMessageBox
#undef SetWindowText
#define SetWindowText DurevoSetWindowText
#undef SetDlgItemText
#define SetDlgItemText DurevoSetDlgItemText
#undef CreateWindow
#define CreateWindow(className, windowName, style, x, y, width, height, parent, menu, instance, param) \
    DurevoCreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param)
#undef DialogBox
#define DialogBox DurevoDialogBox
#undef GetOpenFileName
#define GetOpenFileName DurevoGetOpenFileName
// The main window is a Unicode window: its class is registered with the
// wide call and its messages go to the wide default procedure, so its
// caption reads back exactly and no text passes through the ANSI code page.
#undef RegisterClass
#define RegisterClass DurevoRegisterClass
#undef DefWindowProc
#define DefWindowProc DefWindowProcW
