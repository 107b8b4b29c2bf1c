// Reading a file by its path: the one file service the translation core uses.
#pragma once

#include <cstddef>

struct PlatformFile;

// Opens the file at path (a Shift-JIS byte string) for reading. Only ordinary
// files (and pipes) open: a directory or a device is refused like a missing file.
PlatformFile* FileOpenRead(const char* path);

// Reads up to size bytes. Returns the count read, 0 at the end, -1 on an error.
long FileRead(PlatformFile* file, void* buffer, std::size_t size);

void FileClose(PlatformFile* file);
