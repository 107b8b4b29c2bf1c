// The one header the program includes for every Windows call it makes.
//
// The Windows build takes the toolchain's own headers. Every other build takes
// our declarations in winapi.h, implemented by the simulated desktop (and, in
// the tests, by recorders of the calls they look at). The portable core and
// the front ends that are not Windows programs never include it.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After <windows.h>, which it needs.
#include <commdlg.h>
// Text goes to and from the system as code page 932, whatever its ANSI code page.
#include "platform/win32/text_win32.h"
// The settings file lives in the user's own folder.
#include "platform/win32/profile_win32.h"
// Each copy of the program is a process of its own.
#define TASK_LOCAL
#else
#include "platform/winapi.h"
// Each copy of the program is a task (a thread) of the simulated desktop, and
// the program's globals are that task's own.
#define TASK_LOCAL thread_local
#endif

#include "platform/seam.h"
