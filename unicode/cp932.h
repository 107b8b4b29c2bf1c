// Code page 932 (Shift-JIS as Windows has it), exactly: one table on every
// platform, generated at build time.
//
// A character has a code page 932 form only when it converts and converts
// back to exactly itself. Characters that a converter would "best fit" onto
// another one (U+00E9 onto "e", U+00A2 onto the bytes of U+FFE0) have none.
// The character functions allocate nothing and never throw; the whole-text
// conversions are for the tools and use std::string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/sjis.h"

// Writes the code page 932 bytes of codePoint into out (room for 2) and
// returns their count, 1 or 2; 0, writing nothing, when it has no exact form.
std::size_t Cp932Encode(char32_t codePoint, char* out);

// The number of bytes Cp932Encode would write: 0 when codePoint has no form.
std::size_t Cp932Length(char32_t codePoint);

// The forms of every character of the BMP, indexed by code point: 0 for
// none, else the byte, or the lead byte << 8 | the trail byte. What
// Cp932Encode gives, for a loop that looks up every character; at 0 to 0x7F,
// where each character is its own byte, it holds 0 (U+0000) and the bytes.
const std::uint16_t* Cp932BmpForms();

// The form forms (Cp932BmpForms()) give codePoint: 0 for none.
inline std::uint16_t Cp932FormWith(const std::uint16_t* forms, char32_t codePoint)
{
    return codePoint > 0xFFFF ? 0 : forms[codePoint];
}

// Cp932Length and Cp932Encode through the forms already at hand, inline for
// a loop that encodes every character.
inline std::size_t Cp932LengthWith(const std::uint16_t* forms, char32_t codePoint)
{
    if (codePoint < 0x80) return 1;
    const std::uint16_t form = Cp932FormWith(forms, codePoint);
    return form == 0 ? 0 : form > 0xFF ? 2 : 1;
}

inline std::size_t Cp932EncodeWith(const std::uint16_t* forms, char32_t codePoint, char* out)
{
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    const std::uint16_t form = Cp932FormWith(forms, codePoint);
    if (form == 0) return 0;
    if (form <= 0xFF) {
        out[0] = static_cast<char>(form);
        return 1;
    }
    out[0] = static_cast<char>(form >> 8);
    out[1] = static_cast<char>(form & 0xFF);
    return 2;
}

// What Cp932Decode reads: the character of each single byte, and of each
// pair at (lead index) * kCp932PairTrails + (trail index), where a lead byte
// 0x81 to 0x9F has the index lead - 0x81 and 0xE0 to 0xFC lead - 0xC1, and a
// trail byte 0x40 to 0x7E trail - 0x40 and 0x80 to 0xFC trail - 0x41;
// 0xFFFF where there is none. For a loop that decodes every character.
struct Cp932DecodeTables {
    const std::uint16_t* single;
    const std::uint16_t* pairs;
};
constexpr unsigned kCp932PairTrails = 188;
Cp932DecodeTables Cp932Tables();

struct Cp932Decoded {
    char32_t codePoint;  // U+FFFD when valid is false
    std::size_t length;  // bytes read: 1 or 2, also when not valid
    bool valid;
};

// Decodes the character at bytes, reading at most available (at least 1)
// bytes. A lead byte followed by a trail byte is read as one pair, a
// character or, unassigned, not valid (length 2); a lead byte followed by
// anything else, or by the end, is not valid alone (length 1), as are the
// single bytes that code page 932 leaves unassigned. The same pairing as the
// translation scan's double-byte test.
Cp932Decoded Cp932Decode(const char* bytes, std::size_t available);

// Cp932Decode through tables already at hand (Cp932Tables()), inline for a
// loop that decodes every character.
inline Cp932Decoded Cp932DecodeWith(const Cp932DecodeTables& tables, const char* bytes, std::size_t available)
{
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    if (sjis::IsLeadByte(lead)) {
        const unsigned char trail = available < 2 ? 0 : static_cast<unsigned char>(bytes[1]);
        if (!sjis::IsTrailByte(trail)) return {0xFFFD, 1, false};
        const unsigned row = lead <= 0x9F ? lead - 0x81u : lead - 0xC1u;
        const unsigned column = trail <= 0x7E ? trail - 0x40u : trail - 0x41u;
        const std::uint16_t code = tables.pairs[row * kCp932PairTrails + column];
        if (code == 0xFFFF) return {0xFFFD, 2, false};
        return {code, 2, true};
    }
    const std::uint16_t code = tables.single[lead];
    if (code == 0xFFFF) return {0xFFFD, 1, false};
    return {code, 1, true};
}

// What stopped a whole-text conversion.
enum TextConversionError : unsigned char {
    kConversionOk,
    kNotValidUtf8,     // the UTF-8 input has an invalid sequence at the offset
    kNoShiftJisForm,   // the character at the offset has no exact code page 932 form
    kNotValidShiftJis  // the code page 932 input has bytes at the offset that form no character
};

// The error as words for a message: "not valid UTF-8", "no Shift-JIS form",
// "not valid Shift-JIS"; "" for kConversionOk.
const char* TextConversionErrorText(TextConversionError error);

struct TextConversion {
    std::string text;  // the converted text when error is kConversionOk, else empty
    TextConversionError error = kConversionOk;
    std::size_t errorOffset = 0;  // byte offset in the input of the first byte that failed
    bool ok() const { return error == kConversionOk; }
};

// Whole-text conversions. Every byte counts, a 0x00 byte included.
TextConversion ConvertUtf8ToCp932(std::string_view utf8);
TextConversion ConvertCp932ToUtf8(std::string_view cp932);

// What encoding a dictionary file's bytes look like. Shift-JIS text rarely
// reads as UTF-8, since its common lead bytes 0x81-0x9F are UTF-8 continuation
// bytes; EUC-JP often reads as Shift-JIS too, but then almost all of it as
// half-width katakana, which dictionaries rarely hold.
enum DictEncoding : unsigned char {
    kDictAscii,  // no byte above 0x7F: the same in all three
    kDictCp932,
    kDictUtf8,  // valid UTF-8 with at least one character beyond ASCII (a byte-order mark alone does not count)
    kDictEucJp
};

struct DictEncodingGuess {
    DictEncoding encoding;
    std::size_t firstHighByte;     // offset of the first byte above 0x7F (data.size() when none)
    unsigned long utf8Characters;  // for kDictUtf8: characters beyond ASCII, a leading byte-order mark not counted
};

// data: the dictionary's bytes up to its end-of-file marker (0x1A), if any.
DictEncodingGuess GuessDictEncoding(std::string_view data);
