// Settings files in the INI format, read and written by their path: the
// engine under the simulated desktop's profile functions and under the
// settings of a front end that has no profile functions of its own.
//
// How names match and values read is set out in docs/settings.md. A write
// changes only the one line it is about (or adds one), keeps every other byte
// of the file, and replaces the file by renaming a finished copy over it.
// Paths are the host's; a null path stands for a file that is not there.
#pragma once

#include <cstddef>
#include <cstdint>

// The number under key, read as the system's profile reader reads it: an
// optional sign, then decimal digits up to the first other byte, wrapping
// modulo 2^32; no digits read 0. defaultValue when the file, the section or
// the key is missing or the value is empty.
std::uint32_t IniGetInt(const char* path, const char* section, const char* key, int defaultValue);

// Copies the text under key, or defaultText (null: empty) when the file, the
// section or the key is missing, into buffer with its NUL, cut to size - 1
// bytes. Returns the number of bytes copied before the NUL; 0, and nothing
// written, when buffer is null or size is 0.
std::size_t IniGetString(const char* path, const char* section, const char* key, const char* defaultText, char* buffer,
                         std::size_t size);

// Sets key in section to text, adding the key or the section when missing.
// False, with the file as it was, when an argument is missing, when a name
// or the text would change the file's shape (a line break anywhere, "]" in
// the section, "=" in the key, an empty or blank-edged name), when the file
// exists but cannot be read, or when the new file cannot be written.
bool IniWriteString(const char* path, const char* section, const char* key, const char* text);

// Whether a name in a file is the name asked for: ASCII letters compare
// without regard to case, the second byte of a double-byte character exactly.
bool IniSameName(const char* inFile, const char* asked);
