// Storage for the core's globals, one set per running copy of the program. A
// copy is a process on Windows; on the simulated desktop it is a thread (one
// runs at a time), so there the globals are each thread's own. A program with
// one copy per process loses nothing by that.
#pragma once

#ifdef _WIN32
#define CORE_TASK_LOCAL
#else
#define CORE_TASK_LOCAL thread_local
#endif
