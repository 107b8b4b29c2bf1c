// A dictionary file as the loader sees it: a byte stream without carriage
// returns that ends at the first 0x1A, read in pieces of at most 1,023 bytes.
#pragma once

#include <cstddef>

#include "core/byte_source.h"
#include "core/os_file.h"

constexpr std::size_t kPieceMax = 1023;        // bytes of one piece
constexpr std::size_t kLineBufferSize = 1024;  // a piece and its NUL

struct DictStream {
    ByteSource* source;     // where the bytes come from
    OsFile* file;           // the file DictStreamOpen opened, or nullptr
    ByteSource fileSource;  // the source over that file
    bool ended;             // the data has ended: end of file, a 0x1A or a read error
    std::size_t pos, len;
    unsigned char buffer[4096];
};

// Opens the file at path through the OS seam; false when it cannot be opened.
bool DictStreamOpen(DictStream* stream, const char* path);

// Reads the caller's source instead; the source must outlive the stream.
void DictStreamFromSource(DictStream* stream, ByteSource* source);

// Reads the next piece into line (kLineBufferSize bytes) and NUL-terminates
// it: bytes up to and including a line feed, 1,023 bytes, or what is left
// before the data ends. Returns the piece's length, or 0 when the data has
// ended. A piece cut short by a read error is dropped.
std::size_t DictStreamNextPiece(DictStream* stream, char* line);

// Closes the file DictStreamOpen opened; a caller's source is left as it is.
void DictStreamClose(DictStream* stream);

// Test hook: the Nth read of the stream from now on fails (1-based; 0 turns it off).
void DictStreamFailReadAt(unsigned long read);
