// Our own declarations of the Windows calls, types and constants the program
// uses, with the widths of Win32. Only what the program relies on is here.
#pragma once

#include <cstddef>
#include <cstdint>

// Lets the program's Win32 source compile where there is no <windows.h>, by declaring the types,
// constants and prototypes it names. Control runs as in Windows: a WNDPROC is registered under a
// class name, CreateWindow finds it by that name, and GetMessage, TranslateMessage and
// DispatchMessage carry each MSG to it, with DefWindowProc for what it does not handle. Clipboard
// data travels as global memory blocks between OpenClipboard and CloseClipboard. Text is plain
// char throughout, with no wide twins of the calls.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int UINT;
// Fixed at 32 bits because unsigned long, which Windows uses here, is 64 bits wide on most other
// 64-bit systems.
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef short SHORT;
typedef int INT;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef std::uintptr_t WPARAM;
// As wide as a pointer, since messages carry addresses in it: WM_CREATE passes a CREATESTRUCT this
// way.
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;
typedef std::intptr_t INT_PTR;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef std::uintptr_t DWORD_PTR;
typedef std::size_t SIZE_T;
typedef WORD ATOM;

// Handles are opaque: the simulated desktop hands out small numbers that are
// never reused, so a stale handle is refused instead of reaching freed state.
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef void* HGDIOBJ;
// Each of these points to its own struct that is never defined, so the compiler refuses an HMENU
// where an HWND belongs, and nothing can dereference one.
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;
typedef struct HMENU__* HMENU;
typedef struct HFONT__* HFONT;
typedef struct HBRUSH__* HBRUSH;
typedef struct HICON__* HICON;
typedef HICON HCURSOR;

#define TRUE 1
#define FALSE 0
#ifndef NULL
#define NULL 0
#endif

// Calling conventions mean nothing here.
#define CALLBACK
#define WINAPI
#define PASCAL
#define APIENTRY

// The result is unsigned: a coordinate of -1 packed in a message comes out as 65535, and needs a
// cast to short to be negative again.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
// Each half is cut to 16 bits before joining, so a negative low half cannot spill into the high
// one: MAKELONG(-1, 2) is 0x0002FFFF.
#define MAKELONG(a, b) ((LONG)(((DWORD)(WORD)(a)) | (((DWORD)(WORD)(b)) << 16)))
// The step through DWORD stops sign extension where LPARAM has 64 bits: a high half of 0x8000
// gives 0x80000000, with the upper 32 bits zero.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
// A number dressed as a string pointer. It must not be read as text; test a name with
// IS_INTRESOURCE first, which holds for 32512 because 32512 >> 16 is 0.
#define MAKEINTRESOURCE(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// To the compiler this is the same type as WNDPROC, so a mix-up goes unnoticed. The contract
// differs: a dialog procedure returns nonzero for a message it handled, and does not call
// DefWindowProc.
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS, *LPWNDCLASS;

// What WM_CREATE carries in lParam.
typedef struct tagCREATESTRUCT {
    // The last argument of CreateWindowEx, handed through unchanged.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of CreateWindowEx's arguments, so
    // filling this record by position in call order would swap them.
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

// The field names of OPENFILENAMEA. The program fills lStructSize with 72,
// the 16-bit record's size (ChooserRecordSize); the simulated chooser checks
// that value, not sizeof.
typedef struct tagOFN {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of label and pattern, each ended by a NUL, with one more NUL after the last pair;
    // string functions such as lstrlen see only the first label.
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    // Read as well as written: it holds the name first proposed, so it must begin with a NUL when
    // there is none.
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} OPENFILENAME, *LPOPENFILENAME;

// Message box styles and results.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNO 0x0004
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x0020
// Both bits of MB_ICONHAND and MB_ICONQUESTION together: the icons are values of one four-bit
// field, to be compared whole and not tested bit by bit.
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

// Messages.
#define WM_NULL 0x0000
// Arrives before CreateWindow returns, so a variable that takes its result is not yet set while
// this is handled.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ENDSESSION 0x0016
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
// A viewer passes this on to the next window in the chain; otherwise the viewers after it see no
// more changes.
#define WM_DRAWCLIPBOARD 0x0308
#define WM_CHANGECBCHAIN 0x030D
#define WM_USER 0x0400

// WM_ACTIVATE kinds.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// Edit control messages.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1

// System menu commands.
#define SC_SIZE 0xF000
// Windows uses the low four bits of WM_SYSCOMMAND's wParam itself, so mask before comparing:
// 0xF012 & 0xFFF0 is 0xF010, a move.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

// Virtual keys the desktop's keyboard knows.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F4 0x73
#define VK_F10 0x79

// Show commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// WM_SIZE kinds.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

// Window styles.
#define WS_OVERLAPPED 0x00000000
#define WS_POPUP 0x80000000
#define WS_CHILD 0x40000000
#define WS_MINIMIZE 0x20000000
#define WS_VISIBLE 0x10000000
#define WS_DISABLED 0x08000000
#define WS_MAXIMIZE 0x01000000
// WS_BORDER and WS_DLGFRAME together, so a nonzero style & WS_CAPTION does not prove a caption;
// compare the masked value with WS_CAPTION.
#define WS_CAPTION 0x00C00000
#define WS_BORDER 0x00800000
#define WS_DLGFRAME 0x00400000
#define WS_VSCROLL 0x00200000
#define WS_HSCROLL 0x00100000
#define WS_SYSMENU 0x00080000
#define WS_THICKFRAME 0x00040000
#define WS_GROUP 0x00020000
#define WS_TABSTOP 0x00010000
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP; whether the window is a
// control in a dialog decides the meaning.
#define WS_MINIMIZEBOX 0x00020000
#define WS_MAXIMIZEBOX 0x00010000
#define WS_OVERLAPPEDWINDOW 0x00CF0000

// Edit control styles.
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_MULTILINE 0x0004
#define ES_AUTOVSCROLL 0x0040
#define ES_AUTOHSCROLL 0x0080
#define ES_READONLY 0x0800

// Dialog, static and button styles (the About box's template).
#define DS_MODALFRAME 0x80
#define DS_SETFONT 0x40
#define SS_LEFT 0x00000000
#define SS_ICON 0x00000003
#define SS_BLACKRECT 0x00000004
#define BS_PUSHBUTTON 0x00000000
#define BS_DEFPUSHBUTTON 0x00000001

// SetWindowPos.
#define HWND_TOP ((HWND)0)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010

// Menus.
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_POPUP 0x0010
#define MF_SEPARATOR 0x0800

// Resources the platform itself provides.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

// Stock objects.
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define SYSTEM_FONT 13
#define SYSTEM_FIXED_FONT 16

// Clipboard formats.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_OEMTEXT 7

// Global memory.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// The file chooser.
#define OFN_READONLY 0x00000001
#define OFN_HIDEREADONLY 0x00000004
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000

// The help engine.
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTENTS 0x0003
// Equal to HELP_CONTENTS, so the two cannot both be cases of one switch.
#define HELP_INDEX 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_KEY 0x0101
#define HELP_PARTIALKEY 0x0105

// Screen metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYMENU 15
#define SM_CXFRAME 32
#define SM_CYFRAME 33

// Windows and classes.
ATOM RegisterClass(const WNDCLASS* windowClass);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
#define CreateWindow(className, windowName, style, x, y, width, height, parent, menu, instance, param) \
    CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param)
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int showCommand);
BOOL UpdateWindow(HWND window);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
HWND GetParent(HWND window);
int GetDlgCtrlID(HWND window);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int size);
BOOL SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR text, int size);
int GetSystemMetrics(int index);

// Messages.
BOOL GetMessage(LPMSG msg, HWND window, UINT first, UINT last);
// Must come before DispatchMessage: it posts the WM_CHAR that belongs to a key press.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Returns only once the window has handled the message, so lParam may point to a local variable;
// with PostMessage that variable could be gone by then.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Menus.
HMENU GetMenu(HWND window);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Focus and activation.
HWND SetFocus(HWND window);
HWND GetFocus(void);
HWND GetActiveWindow(void);

// The clipboard and its viewer chain.
HWND SetClipboardViewer(HWND window);
// To be called before the window is destroyed, with the next viewer that SetClipboardViewer
// returned, or the chain breaks there.
BOOL ChangeClipboardChain(HWND window, HWND next);
BOOL OpenClipboard(HWND window);
BOOL CloseClipboard(void);
BOOL EmptyClipboard(void);
// The block stays the clipboard's: copy from it before CloseClipboard, and do not free it.
HANDLE GetClipboardData(UINT format);
// On success the block belongs to the clipboard; on failure it is still the caller's to free, as
// UndoLastWriteBack does.
HANDLE SetClipboardData(UINT format, HANDLE data);
BOOL IsClipboardFormatAvailable(UINT format);

// Global memory.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T size);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// On failure the result is null and the old block lives on, so keep the old handle until the
// result is checked.
HGLOBAL GlobalReAlloc(HGLOBAL block, SIZE_T size, UINT flags);
SIZE_T GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);

BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);

// Strings.
int lstrlen(LPCSTR text);
LPSTR lstrcpy(LPSTR to, LPCSTR from);

// Modal boxes.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc);
// The box closes only after the dialog procedure returns; result then becomes what DialogBox
// returns.
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL GetOpenFileName(LPOPENFILENAME ofn);

// The help engine.
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);

// Graphics stock objects.
HGDIOBJ GetStockObject(int object);
BOOL DeleteObject(HGDIOBJ object);

// The profile functions over the settings file in the Windows directory.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size, LPCSTR file);
// A null text deletes the key, and a null key deletes the whole section.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file);

// Formats as the system's wsprintf: "%s" inserts a byte string, "%d" a 16-bit
// signed integer passed as int. Returns the length written, without the NUL.
int wsprintf(LPSTR out, LPCSTR format, ...);
