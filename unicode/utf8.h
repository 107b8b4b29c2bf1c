// The UTF-8 codec: one code point at a time, strictly (RFC 3629).
//
// Every front end and tool that reads or writes UTF-8 uses these functions, so
// all of them agree on what is valid: no overlong forms, no encoded surrogates,
// nothing above U+10FFFF, no sequence cut short. Nothing here allocates or
// throws, so the Windows program's clipboard path can use it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The length of the sequence that lead begins: 1 to 4, or 0 for a byte that
// begins none (a continuation byte, 0xC0, 0xC1, 0xF5 to 0xFF). A lead byte
// of the right length can still begin an invalid sequence (0xE0 0x80 ...):
// Utf8Decode tells.
constexpr std::size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

struct Utf8Decoded {
    char32_t codePoint;  // U+FFFD when length is 0
    std::size_t length;  // bytes of the sequence, 0 when it is not valid
};

// Decodes the sequence at bytes, reading at most available bytes (a NUL byte
// is U+0000 of length 1). length 0 when the bytes there are not valid UTF-8:
// a byte that begins no sequence, a sequence cut short by the end or by a byte
// that is no continuation byte, an overlong form, a surrogate (U+D800 to
// U+DFFF) or a value above U+10FFFF.
constexpr Utf8Decoded Utf8Decode(const char* bytes, std::size_t available)
{
    constexpr Utf8Decoded kInvalid = {0xFFFD, 0};
    if (available == 0) return kInvalid;
    const auto unit = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = unit(0);
    const std::size_t length = Utf8SequenceLength(lead);
    if (length == 0 || length > available) return kInvalid;
    if (length == 1) return {lead, 1};
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((unit(i) & 0xC0) != 0x80) return kInvalid;
        value = (value << 6) | (unit(i) & 0x3F);
    }
    // 0xC0 and 0xC1 are already refused; the longer forms need their minimum.
    if (length == 3 && value < 0x800) return kInvalid;
    if (length == 4 && (value < 0x10000 || value > 0x10FFFF)) return kInvalid;
    if (value >= 0xD800 && value <= 0xDFFF) return kInvalid;
    return {value, length};
}

// Room enough for any one encoded code point.
constexpr std::size_t kUtf8MaxSequence = 4;

// Writes the UTF-8 form of codePoint into out (room for kUtf8MaxSequence
// bytes) and returns its length, or writes nothing and returns 0 for a
// surrogate or a value above U+10FFFF.
constexpr std::size_t Utf8Encode(char32_t codePoint, char* out)
{
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    if (codePoint > 0x10FFFF) return 0;
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// The offset of the first byte of text that does not begin a valid sequence,
// or length when all of it is valid UTF-8.
constexpr std::size_t Utf8FirstInvalid(const char* text, std::size_t length)
{
    std::size_t at = 0;
    const auto unit = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    while (at < length) {
        // The common cases first: a byte below 0x80, and three bytes led by
        // 0xE1 to 0xEC, 0xEE or 0xEF, which are valid with any two
        // continuation bytes (no overlong form, no surrogate).
        const unsigned char lead = unit(at);
        if (lead < 0x80) {
            ++at;
            if (!std::is_constant_evaluated()) {
                // Eight bytes at a time while none is 0x80 or above.
                std::uint64_t word;
                while (length - at >= sizeof word) {
                    std::memcpy(&word, text + at, sizeof word);
                    if (word & 0x8080808080808080u) break;
                    at += sizeof word;
                }
            }
            continue;
        }
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && length - at >= 3 && (unit(at + 1) & 0xC0) == 0x80 &&
            (unit(at + 2) & 0xC0) == 0x80) {
            at += 3;
            continue;
        }
        const std::size_t n = Utf8Decode(text + at, length - at).length;
        if (n == 0) return at;
        at += n;
    }
    return length;
}
