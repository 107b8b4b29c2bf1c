// The translation scan: one pass, the longest search string at each position.
// One loop (scan.cpp) serves every form below.
#pragma once

#include <cstddef>

#include "core/dict_entry.h"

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

// What a bounded scan did: the bytes written without the NUL, and the input
// bytes its steps consumed (the whole input unless the block filled first).
struct ScanResult {
    std::size_t written;
    std::size_t consumed;
};

// Translates input into output, a block of size bytes (at least 1): a step
// begins only while fewer than size - 1 bytes are written, and a step whose
// bytes would not fit is not taken, so the result and its NUL always fit and
// no double-byte character or replacement is cut. Only while a table exists.
ScanResult ScanBounded(const char* input, char* output, std::size_t size);

// ScanBounded's written count alone.
std::size_t TranslateBounded(const char* input, char* output, std::size_t size);

// The clipboard case: output is a block of kTranslateBufferSize bytes.
void TranslateText(const char* input, char* output);

// The whole input, however long, with no output block: each step's output
// bytes (a replacement, possibly empty, or the bytes copied) are handed to
// write in order. Returns the bytes written in all. Only while a table exists.
using ScanWrite = void (*)(void* context, const char* bytes, std::size_t count);
std::size_t ScanUnbounded(const char* input, ScanWrite write, void* context);

// As ScanUnbounded, with each step reported: where it begins in the input,
// the step, and the bytes it writes.
using ScanVisit = void (*)(void* context, std::size_t at, const ScanStep& step, const char* bytes, std::size_t count);
std::size_t ScanTraced(const char* input, ScanVisit visit, void* context);

// As ScanBounded with room bytes for the result and no block of its own: a
// step begins only while fewer than room bytes are written and is taken only
// if its bytes fit whole; each step is handed to visit. Steps that copy may
// come as one step of several characters (no entry), so only the steps that
// replace are reported one by one. For a caller that spends one budget over
// several pieces of text.
ScanResult ScanWithin(const char* input, std::size_t room, ScanVisit visit, void* context);
