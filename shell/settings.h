// The Windows program's settings: the window's placement, the three options
// and the last dictionary, read through the profile functions when the
// program starts and written when its window goes. The keys and how they read
// are the settings' rules (settings_rules.h).
#pragma once

#include "platform/platform.h"
#include "settings/settings_rules.h"

// The settings file, named without a directory: the profile functions place it.
#define SETTINGS_FILE "DUREVO.INI"

// The current dictionary's full path (empty: none remembered) and its name
// without directory, as byte strings with their NUL.
extern TASK_LOCAL char DictPath[kDictPathSize];
extern TASK_LOCAL char DictTitle[kDictTitleSize];

// Reading, when the program starts. The placement is read just before the main
// window is created: outer position and size in screen coordinates, used as
// they come. The options and the dictionary keys are read inside the window's
// creation; the check marks are the shell's to set.
void ReadPlacementSettings(int* x, int* y, int* width, int* height);
void ReadOptionSettings(void);
void ReadDictionarySettings(void);

// The settings' store over the profile functions, for the keys that only
// the Win32 build reads and writes (ReadDesktopSettings,
// ReadMoreDictionaries): the simulated desktop never asks for them.
const SettingsStore* ProfileSettings(void);

// Writing, when the main window is destroyed, in this order.
void WritePlacementSettings(HWND window);  // nothing while window is minimized
void WriteDictionarySettings(void);        // nothing while DictPath is empty
void WriteOptionSettings(void);
