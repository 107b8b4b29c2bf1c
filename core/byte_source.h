// Where the bytes of a dictionary come from: a file through the OS seam, or
// anything a front end hands the loader (a converted file held in memory).
#pragma once

#include <cstddef>

struct ByteSource {
    void* context;
    // Reads up to size bytes into buffer: the count read, 0 at the end, -1 on an error.
    long (*read)(void* context, void* buffer, std::size_t size);
};

// Bytes held in memory (a converted file), read from their start; they must
// outlive the source.
struct MemoryBytes {
    const char* data;
    std::size_t size;
    std::size_t at = 0;
};
ByteSource MemoryByteSource(MemoryBytes* bytes);
