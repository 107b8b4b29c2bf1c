// The About box's dialog procedure: centres the box and closes it.
#pragma once

#include "platform/platform.h"

// TRUE for the messages it handles (WM_INITDIALOG, IDOK, IDCANCEL), else FALSE.
INT_PTR CALLBACK ABOUTDIALOGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
