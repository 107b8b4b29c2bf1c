// Storage of the option flags, one set per running copy.
#include "core/options.h"

TASK_LOCAL WORD AutoActive = 0;
TASK_LOCAL WORD ReplaceClip = 0;
TASK_LOCAL WORD AutoReply = 0;
