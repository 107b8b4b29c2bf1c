// The Windows program's dictionary load: the portable load (dict_load.h) with
// its messages in message boxes, the caption and the clipboard notice.
#pragma once

#include "platform/platform.h"

// Loads the file at path (at most 143 bytes) and reports what goes wrong in
// message boxes. A load that reaches the end of the data retitles window with
// title (at most 15 bytes) and, while ReplaceClip is off, posts it a clipboard
// notice. Neither string is changed.
void LoadDictionary(HWND window, const char* title, const char* path);
