// Storage of the option flags, one set per running copy.
#include "shell/options.h"

TASK_LOCAL std::uint16_t AutoActive = 0;
TASK_LOCAL std::uint16_t ReplaceClip = 0;
TASK_LOCAL std::uint16_t AutoReply = 0;
