// The core's seam to the operating system: reading a file by its path, the
// one service the translation core takes from it. One implementation per
// system (os_file_posix.cpp, os_file_win32.cpp).
#pragma once

#include <cstddef>

struct OsFile;

// Opens the file at path for reading; nullptr when it cannot be opened. Only
// ordinary files (and pipes) open: a directory or a device is refused like a
// missing file. The path is the system's bytes on POSIX and Shift-JIS bytes on
// Windows.
OsFile* OsFileOpenRead(const char* path);

// Reads up to size bytes. Returns the count read, 0 at the end, -1 on an error.
long OsFileRead(OsFile* file, void* buffer, std::size_t size);

void OsFileClose(OsFile* file);
