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
HANDLE DurevoGetClipboardData(UINT format);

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
// CF_TEXT is read from the clipboard's Unicode text, converted to code page 932.
#define GetClipboardData DurevoGetClipboardData

// A settings file named without a directory lives in the user's own folder
// (profile_win32.cpp): the Windows directory is not the user's to write.
UINT DurevoGetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
DWORD DurevoGetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                                    LPCSTR file);
BOOL DurevoWritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file);
#undef GetPrivateProfileInt
#define GetPrivateProfileInt DurevoGetPrivateProfileInt
#undef GetPrivateProfileString
#define GetPrivateProfileString DurevoGetPrivateProfileString
#undef WritePrivateProfileString
#define WritePrivateProfileString DurevoWritePrivateProfileString

// The write-back and the paste target, which Win32 does differently from the
// system the program was written for (clipboard_win32.cpp).

// Replaces the clipboard's contents, open for window, with text (code page
// 932) as Unicode and ANSI text plus the write-back mark. Returns 1, or 0 with
// the clipboard unchanged when memory cannot be had.
WORD ReplaceClipboardText(LPCSTR text);
// 1 when the clipboard holds a write-back of a copy of this program that this
// copy has not been told of yet (the notice that the write-back itself
// caused), or when window holds the clipboard open (a late, nested notice).
WORD IsWriteBackNotice(HWND window);
// Takes the write-back now on the clipboard, if any, as one already noticed:
// called when the window joins the viewer chain.
void ForgetEarlierWriteBack(HWND window);
// The window with the keyboard focus in the foreground program, or none.
HWND ForegroundFocusWindow(void);
