// The program's options and its clipboard watch, one set per running copy:
// the settings read and write the options, the menu toggles them, the loader
// and the watcher read them; the Copy command arms the pass-through and the
// watcher uses it up. What they mean and how they change are the clipboard
// rules' (clip/options.h, clip/clip_rules.h).
#pragma once

#include "clip/clip_rules.h"
#include "clip/options.h"
#include "platform/platform.h"

extern TASK_LOCAL Options ProgramOptions;
extern TASK_LOCAL WatchState ClipWatch;
