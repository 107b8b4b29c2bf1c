// The fake window manager of the settings tests.
#include "fake_window.h"

// One object for the whole test program: values and check marks stay from test to test until
// something assigns them anew.
FakeWindow fake;

namespace {
HMENU const kMenu = reinterpret_cast<HMENU>(0x4D);
}

HWND FakeHwnd() { return reinterpret_cast<HWND>(0x57); }

// Any index but SM_CXSCREEN gets the height, so ask only for the two screen sizes.
int GetSystemMetrics(int index) { return index == SM_CXSCREEN ? fake.screenWidth : fake.screenHeight; }

HMENU GetMenu(HWND window) { return window == FakeHwnd() ? kMenu : NULL; }

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    if (menu != kMenu) return static_cast<DWORD>(-1);
    fake.checks[item] = flags;
    return 0;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    if (window != FakeHwnd()) return FALSE;
    *rect = fake.rect;
    return TRUE;
}

BOOL IsIconic(HWND window) { return window == FakeHwnd() && fake.minimized; }
