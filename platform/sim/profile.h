// The simulated desktop's profile functions: settings files in the INI format,
// kept as real files in the desktop's Windows directory.
//
// GetPrivateProfileInt, GetPrivateProfileString and WritePrivateProfileString
// are declared with the other Windows calls in platform/winapi.h; this header
// adds what only the desktop and the tests use. How values read is set out in
// docs/settings.md.
#pragma once

#include "platform/winapi.h"

// The folder that stands for the Windows directory: a file named without a
// directory lives there. Until a folder is set, reads give their defaults and
// writes fail. The text is copied.
void ProfileSetFolder(const char* folder);

// The host path at which a profile file of that name lives now (the folder's
// entry whose name matches without regard to case, else the name as given
// inside the folder); empty while no folder is set.
const char* ProfileFilePath(const char* file);

// Called before every WritePrivateProfileString with its arguments (null
// ones as given); null: nobody watches. The desktop records the writes so.
using ProfileWriteWatcher = void (*)(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR file);
void ProfileWatchWrites(ProfileWriteWatcher watcher);
