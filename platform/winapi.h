// Our own declarations of the Windows calls, types and constants the program
// uses, with the widths of Win32. Only what the program relies on is here.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int UINT;
typedef std::uint32_t DWORD;
typedef long LONG;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;

typedef struct HWND__* HWND;

#define TRUE 1
#define FALSE 0
#ifndef NULL
#  define NULL 0
#endif

// Message box styles and results.
#define MB_OK 0x0000
#define MB_ICONHAND 0x0010
#define MB_ICONEXCLAMATION 0x0030
#define IDOK 1
#define IDCANCEL 2

// Messages.
#define WM_DRAWCLIPBOARD 0x0308

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
BOOL SetWindowText(HWND window, LPCSTR text);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Formats as the system's wsprintf: "%s" inserts a byte string, "%d" a 16-bit
// signed integer passed as int. Returns the length written, without the NUL.
int wsprintf(LPSTR out, LPCSTR format, ...);
