// Unicode text translated with the Shift-JIS dictionary, the same way in
// every front end.
//
// The text is cut into runs of characters that each have an exact code page
// 932 form (unicode/cp932.h) and the characters between them. Each run is
// translated by the core's scan exactly as its Shift-JIS bytes would be, and
// the result converted back; every other character is kept as it was, at its
// place. No search string can match across a kept character. Kept are:
//
// - characters with no exact code page 932 form: emoji and other characters
//   beyond U+FFFF, Hangul, accented Latin, characters a converter would only
//   "best fit" (U+00E9, U+00A5, U+301C, ...), U+0000;
// - in UTF-16, surrogates that are not part of a pair;
// - a character that a combining mark, variation selector or zero width
//   joiner follows, and one that a zero width joiner precedes: translating it
//   would move the mark onto the replacement or break the sequence (U+0031
//   U+FE0F U+20E3 is kept whole, and so is a kanji with its variation selector).
//
// A text made only of characters with a code page 932 form is one run: its
// result is exactly TranslateText's result for its Shift-JIS bytes.
//
// The limit. limit 0 means none. Otherwise the result is counted as the
// clipboard's 64,000-byte block counts it (limit kTranslateBufferSize): each
// translated run by the Shift-JIS bytes the scan writes, each kept character
// by the bytes of its UTF-8 form (an unpaired surrogate 3), and the NUL as 1.
// As in the scan, a step (a replacement, a copied character or a kept
// character) begins only while fewer than limit - 1 bytes are counted and is
// not taken unless it fits whole; the result ends there. So a character is
// never cut, the count never passes the limit, and a text fully in code page
// 932 is cut exactly where the clipboard's Shift-JIS text is. The count
// depends only on the characters, so UTF-8 and UTF-16 give the same cut; and
// since a UTF-16 result never has more units than it counts bytes, limit
// units always hold it with its NUL.
//
// A replacement from a UTF-8 or UTF-16 dictionary may hold characters that
// Shift-JIS lacks, carried in the table (unicode/carried.h): each comes out as
// itself, and counts its five bytes for the limit. Other output bytes of the
// scan that form no Shift-JIS character (a dictionary replacement given as a
// lone lead byte, say) come out as U+FFFD, one for each unassigned pair or
// stray byte; the result tells how many.
//
// Nothing here throws on the bounded UTF-16 path, whose one block of memory
// (the Shift-JIS form of the runs) comes from MemAlloc; the std::string forms
// are for the tools and the Qt program. Only while a dictionary table exists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/scan.h"

enum UnicodeTranslateStatus : unsigned char {
    kUnicodeTranslated,
    kUnicodeNoMemory,    // nothing translated; the output is empty
    kUnicodeInvalidUtf8  // UTF-8 input only; errorOffset says where; the output is empty
};

struct UnicodeTranslation {
    UnicodeTranslateStatus status = kUnicodeTranslated;
    std::size_t written = 0;        // output units (bytes of UTF-8, units of UTF-16), the NUL not counted
    std::size_t counted = 0;        // the result as the limit counts it, the NUL not counted
    std::size_t consumed = 0;       // input units the result stands for: all of them unless the limit ended it
    std::size_t errorOffset = 0;    // kUnicodeInvalidUtf8: byte offset of the first invalid sequence
    std::size_t unmapped = 0;       // U+FFFD written for scan output that forms no Shift-JIS character
    std::size_t firstUnmapped = 0;  // output offset (units) of the first of them
};

// Told of each replacement the scan takes: where in the input (units) the
// text it replaces begins, how many input units it spans, and the entry.
struct UnicodeStepSink {
    void* context;
    void (*replaced)(void* context, std::size_t at, std::size_t length, const DictEntry* entry);
};

// The clipboard's form: input of length units (no NUL needed), output a block
// of capacity units (at least 1) that receives the result and its NUL. The
// limit, if any, and the capacity both bound the count (a capacity of at
// least limit leaves the cut to the limit alone).
UnicodeTranslation TranslateUtf16Bounded(const char16_t* input, std::size_t length, char16_t* output,
                                         std::size_t capacity, std::size_t limit,
                                         const UnicodeStepSink* sink = nullptr);

// UTF-8 in and out. Invalid UTF-8 anywhere in input is refused before
// anything is translated: false, with status kUnicodeInvalidUtf8 and the
// offset. false also when memory ran out.
bool TranslateUtf8Text(std::string_view input, std::string* output, std::size_t limit,
                       UnicodeTranslation* result = nullptr, const UnicodeStepSink* sink = nullptr);

// TranslateUtf8Text of input that its caller has found valid UTF-8 whole
// (Utf8FirstInvalid gave its length), which is not looked at again. false
// only when memory ran out.
bool TranslateValidUtf8Text(std::string_view input, std::string* output, std::size_t limit,
                            UnicodeTranslation* result = nullptr, const UnicodeStepSink* sink = nullptr);

// UTF-16 in and out; unpaired surrogates are kept. false when memory ran out.
bool TranslateUtf16Text(std::u16string_view input, std::u16string* output, std::size_t limit,
                        UnicodeTranslation* result = nullptr, const UnicodeStepSink* sink = nullptr);

// Whether the character attaches to the one before it (a combining mark, a
// variation selector, the zero width joiner).
bool AttachesToPrevious(char32_t codePoint);
