// Storage of the option flags, one set per running copy.
#include "core/options.h"

CORE_TASK_LOCAL std::uint16_t AutoActive = 0;
CORE_TASK_LOCAL std::uint16_t ReplaceClip = 0;
CORE_TASK_LOCAL std::uint16_t AutoReply = 0;
