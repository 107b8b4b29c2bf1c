// The fake window manager of the settings tests.
#include "tests/shell/fake_window.h"

// Defines the one shared record that a test fills in before calling the settings code, and three
// window-manager calls that answer from it.
FakeWindow fake;

HWND FakeHwnd() { return reinterpret_cast<HWND>(0x57); }

int GetSystemMetrics(int index) { return index == SM_CXSCREEN ? fake.screenWidth : fake.screenHeight; }

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    if (window != FakeHwnd()) return FALSE;
    *rect = fake.rect;
    return TRUE;
}

BOOL IsIconic(HWND window) { return window == FakeHwnd() && fake.minimized; }
