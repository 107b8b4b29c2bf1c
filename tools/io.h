// Whole-file reading and writing for the command-line tools.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The path that names standard input, as an INPUT or as --dict's value.
inline constexpr char kStandardInput[] = "-";

// The bytes of the file at path, or of standard input for an empty path or
// "-". Standard input is read once; a second call gives the same bytes. When
// the file cannot be read, *error (if given) gets the system's reason.
std::optional<std::string> ReadAll(const std::string& path, std::string* error = nullptr);

// How messages name the file at path: "standard input" for standard input.
std::string InputName(const std::string& path);

// Writes the bytes to a stream; false when the write failed.
bool WriteAll(std::FILE* out, const std::string& bytes);

// Standard output written as the text is made; the first failure is kept.
struct CommandOutput {
    std::FILE* file;
    int error = 0;          // errno of the first write that failed
    std::string pending{};  // written in blocks: a translation hands over many short pieces
};
void WriteOutput(void* context, const char* bytes, std::size_t count);  // context: a CommandOutput

// Flushes the output; false, with "error: standard output: REASON", when a write failed.
bool FinishOutput(CommandOutput* out);
