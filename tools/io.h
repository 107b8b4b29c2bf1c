// Whole-file reading and writing for the command-line tools.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The bytes of the file at path, or of standard input for an empty path.
std::optional<std::string> ReadAll(const std::string& path);

// Writes the bytes to a stream; false when the write failed.
bool WriteAll(std::FILE* out, const std::string& bytes);
