// A stand-in for the few window-manager calls the settings make (screen size,
// the menu's check marks, the window's rectangle and whether it is an icon),
// so the settings can be tested on their own against real settings files.
#pragma once

#include <map>

#include "platform/platform.h"

struct FakeWindow {
    int screenWidth = 640;
    int screenHeight = 480;
    RECT rect = {0, 0, 0, 0};
    bool minimized = false;
    std::map<UINT, UINT> checks;  // command -> the flags of its last CheckMenuItem
};

extern FakeWindow fake;
// The window handle the fake answers to.
HWND FakeHwnd();
