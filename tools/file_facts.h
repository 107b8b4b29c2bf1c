// What `durevo check` reads from a dictionary file's own bytes, beside what
// the loader makes of them: a few facts, so the bytes need not stay in memory
// beside the table.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tools/dict_source.h"
#include "unicode/cp932.h"

// A digest of the stream a load reads (carriage returns removed, ending at
// the first 0x1A), to tell whether the bytes read for the facts are the
// bytes the loader read.
struct StreamDigest {
    unsigned long long bytes = 0;
    // FNV-1a in four lanes, each byte in the lane of its place in the stream
    // modulo 4: the same however the stream is cut into parts.
    unsigned long long lanes[4] = {14695981039346656037ull, 14695981039346656037ull, 14695981039346656037ull,
                                   14695981039346656037ull};
};

void AddToDigest(StreamDigest* digest, std::string_view bytes);
bool operator==(const StreamDigest& a, const StreamDigest& b);

struct FileFacts {
    StreamDigest stream;
    DictTextForm form = DictTextForm::kShiftJis;  // what the reader read the file as
    bool byteOrderMark = false;                   // the loader's bytes begin with 0xEF 0xBB 0xBF (read as Shift-JIS)
    DictEncodingGuess guess{};                    // of the loader's bytes
    unsigned long guessLine = 0;                  // the line of guess.firstHighByte
    bool bytesAfterEnd = false;                   // a 0x1A ends the data before the last byte
    unsigned long endLine = 0;                    // the line of that 0x1A
    std::size_t afterBytes = 0;                   // the file's bytes after it
    unsigned long afterLines = 0;                 // the line feeds among them
    bool afterBlank = false;                      // they are only blanks, line ends and 0x1A bytes
};

// The facts of a file as the dictionary reader read it.
FileFacts FactsOf(const DictText& read);

// Whether the file's bytes can be read before the load without taking them
// from the loader: a regular file, or standard input (read once and kept).
bool ReadableBeforeLoad(const std::string& path);

// The facts of the file's bytes, read by the dictionary reader as the load
// reads them, or nothing when it cannot be read or the reader refuses it.
std::optional<FileFacts> ReadFileFacts(const std::string& path, Encoding encoding);
