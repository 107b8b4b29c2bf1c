// A translated text kept until it can be written: in memory while it is
// small, else in a temporary file, so a long text costs no memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "tools/io.h"

class ResultSpool {
public:
    ResultSpool() = default;
    ResultSpool(const ResultSpool&) = delete;
    ResultSpool& operator=(const ResultSpool&) = delete;
    ~ResultSpool();

    void Append(const char* bytes, std::size_t count);
    std::size_t Size() const { return size_; }
    char Last() const { return last_; }

    // Writes the text to out, each piece through convert when given (pieces
    // of Shift-JIS cut between characters); false when the temporary file
    // could not be read back.
    bool CopyTo(CommandOutput* out, std::string (*convert)(const std::string&));

    // Bytes kept in memory before the rest goes to a file.
    static constexpr std::size_t kInMemory = std::size_t{1} << 20;

private:
    void Spill();
    std::string memory_;
    std::FILE* file_ = nullptr;
    bool fileFailed_ = false;  // no temporary file: everything stays in memory
    std::size_t size_ = 0;
    char last_ = 0;
};
