// The text a command translates, read in pieces as the translation needs it:
// a file, standard input or any byte source, up to its first 0x00 byte and no
// further.
#pragma once

#include <cstddef>
#include <string>

#include "core/byte_source.h"

class TextInput {
public:
    // Reads source, which must outlive the input.
    explicit TextInput(ByteSource source) : source_(source) {}
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;
    ~TextInput();

    // Opens the file at path, or standard input for an empty path or "-";
    // false with the system's reason when it cannot be read.
    bool Open(const std::string& path, std::string* reason);

    // Appends bytes to buffer until it holds at least want bytes or the text
    // has ended; false with the system's reason on a read error.
    bool ReadUpTo(std::string* buffer, std::size_t want, std::string* reason);

    // The text has ended: at the end of the input, or at its first 0x00.
    bool Ended() const { return ended_; }

private:
    ByteSource source_{nullptr, nullptr};
    int fd_ = -1;
    bool ownFd_ = false;
    bool ended_ = false;
};
