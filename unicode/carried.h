// A character that Shift-JIS lacks, carried in the dictionary table's
// Shift-JIS bytes for the Unicode front ends.
//
// A UTF-8 or UTF-16 dictionary may hold any character. The table and the scan
// work in Shift-JIS bytes, so the reader writes a character without an exact
// code page 932 form as five bytes that no Shift-JIS text holds: 0xFD, which
// is neither a lead nor a trail byte, then the code point's 24 bits as four
// bytes of six bits each, 0xA0 to 0xDF. None of them is a lead byte, an ASCII
// byte (a delimiter, a backslash), 0x00 or 0x1A, so the loader cuts, decodes
// and stores the five bytes untouched, and a lead byte before them never takes
// the 0xFD as its trail. The Unicode translation writes the character back;
// five bytes that are not such a character (a value with a Shift-JIS form, a
// surrogate, one past U+10FFFF) come out as the bytes they are.
//
// In a search string the character can never match: the Unicode translation
// never puts one in its runs, which hold only characters with a form.
#pragma once

#include <cstddef>
#include <cstring>

#include "unicode/cp932.h"

constexpr unsigned char kCarriedLead = 0xFD;
constexpr std::size_t kCarriedLength = 5;

// Writes the five bytes of codePoint into out.
inline void WriteCarried(char32_t codePoint, char* out)
{
    out[0] = static_cast<char>(kCarriedLead);
    for (int i = 0; i < 4; ++i) out[1 + i] = static_cast<char>(0xA0 + ((codePoint >> (6 * (3 - i))) & 0x3F));
}

// The character carried at bytes (available bytes there), or 0 when they are
// no carried character.
inline char32_t ReadCarried(const char* bytes, std::size_t available)
{
    if (available < kCarriedLength || static_cast<unsigned char>(bytes[0]) != kCarriedLead) return 0;
    char32_t c = 0;
    for (std::size_t i = 1; i < kCarriedLength; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0xA0 || b > 0xDF) return 0;
        c = c << 6 | (b - 0xA0u);
    }
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || Cp932Length(c) != 0) return 0;
    return c;
}

// The first character carried in a NUL-terminated string, or 0.
// Only a lead byte can begin one, so the string is searched for those.
inline char32_t FirstCarried(const char* text)
{
    for (const char* p = std::strchr(text, static_cast<char>(kCarriedLead)); p;
         p = std::strchr(p + 1, static_cast<char>(kCarriedLead))) {
        std::size_t available = 1;
        while (available < kCarriedLength && p[available]) ++available;
        if (const char32_t c = ReadCarried(p, available)) return c;
    }
    return 0;
}
