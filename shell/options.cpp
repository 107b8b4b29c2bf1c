// Storage of the options and the clipboard watch, one set per running copy.
#include "shell/options.h"

TASK_LOCAL Options ProgramOptions;
TASK_LOCAL WatchState ClipWatch;
