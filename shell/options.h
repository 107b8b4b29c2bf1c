// The three option flags: zero is off, any other value on. The settings read
// and write them, the menu toggles them, the loader and the watcher read them.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern TASK_LOCAL std::uint16_t AutoActive;   // raise the window after each translation
extern TASK_LOCAL std::uint16_t ReplaceClip;  // write the translation back into the clipboard
extern TASK_LOCAL std::uint16_t AutoReply;    // ask the focused window to paste it
