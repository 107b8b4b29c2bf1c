// The translation scan: one pass, the longest search string at each position.
#pragma once

#include <cstddef>

#include "core/dict_table.h"

// The size of TranslateBuffer, the block every clipboard translation goes into.
constexpr std::size_t kTranslateBufferSize = 64000;

// What the scan does at one position (never at the input's NUL): the entry it
// takes, or none, and how many input bytes the step consumes. Without an
// entry the step copies those bytes: one byte, or a whole double-byte character.
struct ScanStep {
    const DictEntry* entry;
    std::size_t consumed;
};
ScanStep ScanStepAt(const char* text);

// Translates input into output, a block of size bytes (at least 1): a step
// begins only while fewer than size - 1 bytes are written, and a step whose
// bytes would not fit is not taken, so the result and its NUL always fit and
// no double-byte character or replacement is cut. Returns the bytes written
// without the NUL. Only while a table exists.
std::size_t TranslateBounded(const char* input, char* output, std::size_t size);

// The clipboard case: output is a block of kTranslateBufferSize bytes.
void TranslateText(const char* input, char* output);
