// The UTF-8 codec: the boundary cases of each sequence length, and every
// code point through encode and decode.
#include "unicode/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// These tests check the codec from two sides: hand-picked byte strings with known answers, and
// exhaustive loops in which encoder and decoder check each other. A refused sequence shows as
// length 0 together with U+FFFD, while a refused code point makes the encoder return 0 bytes. The
// lead-byte length and first-invalid scans are tested last, against expectations written out in
// the tests. The tests share no state, so they can run in any order.
struct DecodeCase {
    const char* name;
    std::string bytes;
    char32_t codePoint;  // when valid
    // Bytes the decoder should consume, not the size of bytes: the emoji row holds five bytes and
    // expects 4.
    std::size_t length;  // 0: invalid
};

// NUL is built with a count because a plain "\0" literal would convert to an empty string. The row
// ending in "a" is split into two literals because a hex escape takes in every hex digit that
// follows, and a is one.
const DecodeCase kDecodeCases[] = {
    {"NUL", std::string(1, '\0'), 0x0, 1},
    {"last ASCII", "\x7F", 0x7F, 1},
    {"first two-byte", "\xC2\x80", 0x80, 2},
    {"last two-byte", "\xDF\xBF", 0x7FF, 2},
    {"first three-byte", "\xE0\xA0\x80", 0x800, 3},
    {"before the surrogates", "\xED\x9F\xBF", 0xD7FF, 3},
    {"after the surrogates", "\xEE\x80\x80", 0xE000, 3},
    {"last three-byte", "\xEF\xBF\xBF", 0xFFFF, 3},
    {"first four-byte", "\xF0\x90\x80\x80", 0x10000, 4},
    {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
    {"emoji, followed by more", "\xF0\x9F\x98\x80z", 0x1F600, 4},
    {"lone continuation byte", "\x80", 0, 0},
    {"overlong NUL", "\xC0\x80", 0, 0},
    {"overlong slash", "\xC1\xAF", 0, 0},
    {"overlong three-byte", "\xE0\x9F\xBF", 0, 0},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, 0},
    {"first surrogate", "\xED\xA0\x80", 0, 0},
    {"last surrogate", "\xED\xBF\xBF", 0, 0},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"lead byte 0xF5", "\xF5\x80\x80\x80", 0, 0},
    {"byte 0xFF", "\xFF", 0, 0},
    {"cut by the end", "\xE3\x81", 0, 0},
    {"cut by an ASCII byte",
     "\xE3\x81"
     "a",
     0, 0},
    {"cut by a new lead byte", "\xE3\xE3\x81\x82", 0, 0},
};

TEST(Utf8, DecodesBoundariesAndRefusesInvalidForms)
{
    for (const DecodeCase& c : kDecodeCases) {
        const Utf8Decoded d = Utf8Decode(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(d.length, c.length) << c.name;
        // The 0 in the code point column of invalid rows is never compared; those rows must yield
        // U+FFFD.
        EXPECT_EQ(d.codePoint, c.length ? c.codePoint : 0xFFFD) << c.name;
    }
}

TEST(Utf8, NeverReadsPastAvailable)
{
    // The bytes after the limit would complete the sequence: they must not count.
    const char bytes[] = "\xE6\x97\xA5";
    EXPECT_EQ(Utf8Decode(bytes, 2).length, 0u);
    EXPECT_EQ(Utf8Decode(bytes, 0).length, 0u);
    // With all three bytes allowed the same array decodes, so the refusals above come from the
    // limit alone: 0x6000 + 0x5C0 + 0x25 = U+65E5.
    EXPECT_EQ(Utf8Decode(bytes, 3).codePoint, U'日');
}

TEST(Utf8, EveryCodePointRoundTripsAndSurrogatesHaveNoForm)
{
    char out[kUtf8MaxSequence];
    // The bound takes in 0x110000 and 0x110001, two values past the last code point, which the
    // encoder must refuse.
    for (std::uint32_t c = 0; c <= 0x10FFFF + 2; ++c) {
        const std::size_t n = Utf8Encode(c, out);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            ASSERT_EQ(n, 0u) << std::hex << c;
            continue;
        }
        ASSERT_EQ(n, c < 0x80 ? 1u : c < 0x800 ? 2u : c < 0x10000 ? 3u : 4u) << std::hex << c;
        // The length told from the lead byte alone must agree with what the encoder wrote.
        ASSERT_EQ(Utf8SequenceLength(static_cast<unsigned char>(out[0])), n) << std::hex << c;
        const Utf8Decoded d = Utf8Decode(out, n);
        ASSERT_EQ(d.length, n) << std::hex << c;
        ASSERT_EQ(d.codePoint, c) << std::hex << c;
    }
}

TEST(Utf8, EveryThreeByteSequenceIsValidExactlyWhenItIsAnEncoding)
{
    // A decoder that accepts one sequence too many (an overlong form, a
    // surrogate) or refuses one valid form shows up here.
    char bytes[3];
    char again[kUtf8MaxSequence];
    unsigned long valid = 0;
    for (unsigned a = 0xE0; a <= 0xEF; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            for (unsigned c = 0; c < 256; ++c) {
                bytes[0] = static_cast<char>(a), bytes[1] = static_cast<char>(b), bytes[2] = static_cast<char>(c);
                const Utf8Decoded d = Utf8Decode(bytes, 3);
                // Refusals are not judged here; a wrongly refused sequence lowers the count
                // checked after the loops.
                if (d.length == 0) continue;
                ++valid;
                ASSERT_EQ(d.length, 3u);
                ASSERT_EQ(Utf8Encode(d.codePoint, again), 3u);
                // Encoding the decoded value must give back the same bytes, so two accepted
                // sequences can't share a code point. With the exact total below, that leaves no
                // room for an extra or a missing form.
                ASSERT_EQ(std::string(again, 3), std::string(bytes, 3));
            }
        }
    }
    // 65536 - 2048 - 2048 = 61440 sequences.
    EXPECT_EQ(valid, 0x10000ul - 0x800 - 0x800);  // U+0800..U+FFFF without the surrogates
}

TEST(Utf8, SequenceLengthOfEveryLeadByte)
{
    for (unsigned b = 0; b < 256; ++b) {
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and 0xF5 upwards would pass
        // U+10FFFF, so they get 0 just as the continuation bytes 0x80 to 0xBF do.
        const std::size_t expected = b < 0x80                 ? 1
                                     : b >= 0xC2 && b <= 0xDF ? 2
                                     : b >= 0xE0 && b <= 0xEF ? 3
                                     : b >= 0xF0 && b <= 0xF4 ? 4
                                                              : 0;
        EXPECT_EQ(Utf8SequenceLength(static_cast<unsigned char>(b)), expected) << b;
    }
}

TEST(Utf8, FirstInvalidOffset)
{
    // A text that is valid throughout gives its size, as "abc" gives 3. A cut sequence is reported
    // at its lead byte, not at the end where bytes run out, hence 0 for the last case.
    const struct {
        std::string text;
        std::size_t offset;
    } cases[] = {
        {"", 0}, {"abc", 3}, {"a\xE6\x97\xA5z", 5}, {"ab\xFF", 2}, {"\xE6\x97\xA5\xED\xA0\x80", 3}, {"\xE6\x97", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8FirstInvalid(c.text.data(), c.text.size()), c.offset) << c.text;
}

// Utf8FirstInvalid takes bytes below 0x80 eight at a time and the common
// three-byte sequences without Utf8Decode: against Utf8Decode one sequence at
// a time, on texts that mix long runs below 0x80, every lead byte from 0xE0 to
// 0xEF with and without its continuation bytes, and sequences cut by the end.
TEST(Utf8, FirstInvalidAgreesWithDecodingOneSequenceAtATime)
{
    const auto slow = [](const std::string& t) {
        std::size_t at = 0;
        while (at < t.size()) {
            const std::size_t n = Utf8Decode(t.data() + at, t.size() - at).length;
            if (n == 0) return at;
            at += n;
        }
        return t.size();
    };
    const std::string pieces[] = {"a", "abcdefgh", "abcdefghijklmnopq", std::string(1, '\0'), "\xE6\x97\xA5",
                                  "\xE0\xA0\x80", "\xE0\x9F\xBF", "\xED\x9F\xBF", "\xED\xA0\x80",
                                  "\xEF\xBF\xBF", "\xE1\x80", "\xEC\x41\x80", "\xEE\x80\x41", "\xC3\xA9",
                                  "\xF0\x9F\x98\x80", "\x80", "\xFF"};
    std::uint32_t seed = 5;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = static_cast<int>(next() % 8); n > 0; --n) text += pieces[next() % std::size(pieces)];
        if (next() % 4 == 0 && !text.empty()) text.pop_back();  // a sequence cut by the end
        ASSERT_EQ(Utf8FirstInvalid(text.data(), text.size()), slow(text)) << round;
    }
}

}  // namespace
