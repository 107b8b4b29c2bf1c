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

// What a path names, links followed.
enum class OsPathKind : unsigned char { kMissing, kFile, kFolder, kFifo, kDevice };
OsPathKind OsPathKindOf(const char* path);

// One version of a file: its size, when it was last written and which file
// it is. Two reads of the same version give the same bytes.
struct OsFileVersion {
    unsigned long long size = 0, modified = 0, volume = 0, file = 0;
    bool operator==(const OsFileVersion&) const = default;
};

// The version of the open file; false when the system cannot tell.
bool OsFileVersionOf(OsFile* file, OsFileVersion* version);

// The version of the file the path names now; false when none.
bool OsPathVersionOf(const char* path, OsFileVersion* version);
