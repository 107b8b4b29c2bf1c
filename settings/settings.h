// The settings file: the window's placement, the three options and the last
// dictionary, read when the program starts and written when its window goes.
#pragma once

#include "platform/platform.h"

// The settings file, named without a directory: the profile functions place it.
#define SETTINGS_FILE "DUREVO.INI"

// The current dictionary's full path (empty: none remembered) and its name
// without directory, as byte strings with their NUL.
extern TASK_LOCAL char DictPath[144];
extern TASK_LOCAL char DictTitle[16];

// Writes value, taken as a 16-bit signed integer, as decimal text under key.
// The outcome of the write is not looked at.
void WriteProfileInt(LPCSTR section, LPCSTR key, int value, LPCSTR file);

// Reading, when the program starts. The placement is read just before the main
// window is created: outer position and size in screen coordinates, used as
// they come. The options (with their check marks on window's menu) and the
// dictionary keys are read inside the window's creation.
void ReadPlacementSettings(int* x, int* y, int* width, int* height);
void ReadOptionSettings(HWND window);
void ReadDictionarySettings(void);

// Writing, when the main window is destroyed, in this order.
void WritePlacementSettings(HWND window);  // nothing while window is minimized
void WriteDictionarySettings(void);        // nothing while DictPath is empty
void WriteOptionSettings(void);
