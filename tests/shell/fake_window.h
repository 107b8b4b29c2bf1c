// A stand-in for the few window-manager calls the settings make (screen size,
// the window's rectangle and whether it is an icon), so the settings can be
// tested on their own against real settings files.
#pragma once

#include "platform/platform.h"

struct FakeWindow {
    int screenWidth = 640;
    int screenHeight = 480;
    RECT rect = {0, 0, 0, 0};
    bool minimized = false;
};

extern FakeWindow fake;
// The window handle the fake answers to.
HWND FakeHwnd();
