// Exact code page 932: which characters have a form and which bytes, the
// pairing of lead and trail bytes, whole-text conversions and the guess of a
// dictionary's encoding.
#include "unicode/cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "cp932_table.h"
#include "unicode/utf8.h"

namespace {

// Gives the encoder's answer as a string cut to the byte count it returns, so a character with no
// exact form comes back empty. The tests below rely on that to tell "no form" from any real form,
// since a form has one or two bytes.
std::string Encoded(char32_t c)
{
    // Two bytes is the longest form the code page has, and no terminator is written, so the string
    // has to be built from the pointer and the count.
    char bytes[2];
    return std::string(bytes, Cp932Encode(c, bytes));
}

struct FormCase {
    const char* name;
    char32_t codePoint;
    std::string bytes;  // empty: no exact form
};

// Where two byte pairs stand for one character, the row fixes which of them the encoder must
// choose. For example, U'纊' must give FA 5C, although ED 40 decodes to it as well.
const FormCase kForms[] = {
    {"ASCII backslash is 0x5C", U'\\', "\x5C"},
    {"tilde", U'~', "\x7E"},
    {"hiragana", U'あ', "\x82\xA0"},
    {"second byte 0x5C", U'表', "\x95\x5C"},
    {"half-width katakana", U'ｱ', "\xB1"},
    {"fullwidth tilde", U'～', "\x81\x60"},
    {"fullwidth hyphen-minus", U'－', "\x81\x7C"},
    {"NEC row 13 duplicate takes the JIS form", U'≒', "\x81\xE0"},
    {"roman numeral takes NEC row 13", U'Ⅰ', "\x87\x54"},
    {"IBM duplicate takes the IBM form", U'纊', "\xFA\x5C"},
    {"not sign takes the JIS form", U'￢', "\x81\xCA"},
    {"user-defined area", 0xE000, "\xF0\x40"},
    {"single byte 0x80", 0x80, "\x80"},
    {"private use U+F8F0 (0xA0 in some converters)", 0xF8F0, ""},
    {"private use U+F8F3 (0xFF in some converters)", 0xF8F3, ""},
    // Best fits and characters the code page lacks.
    {"yen sign (best fit onto 0x5C)", 0xA5, ""},
    {"overline (best fit onto 0x7E)", 0x203E, ""},
    {"e acute (best fit onto e)", U'é', ""},
    {"cent sign (one way onto U+FFE0)", 0xA2, ""},
    {"wave dash (one way onto U+FF5E)", 0x301C, ""},
    {"minus sign (one way onto U+FF0D)", 0x2212, ""},
    {"em dash", 0x2014, ""},
    {"hangul", U'한', ""},
    {"combining acute", 0x301, ""},
    {"emoji", 0x1F600, ""},
    {"surrogate", 0xD800, ""},
    {"above U+FFFF", 0x20000, ""},
};

TEST(Cp932, ExactFormsOnlyNoBestFit)
{
    for (const FormCase& c : kForms) {
        EXPECT_EQ(Encoded(c.codePoint), c.bytes) << c.name;
        // The length function is held to the same rows as the encoder, 0 for no form included, so
        // a size computed beforehand matches the bytes written.
        EXPECT_EQ(Cp932Length(c.codePoint), c.bytes.size()) << c.name;
    }
}

TEST(Cp932, EveryCodePointHasTheFormThePairTableGives)
{
    // The encoder looks a character up in a table of the whole BMP; the
    // generated table of pairs, searched, is what it must give.
    const Cp932Pair* end = kCp932Encode + std::size(kCp932Encode);
    // The range runs past the BMP and includes the surrogates, so characters outside the encoder's
    // table must come out empty too.
    for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
        // The binary search needs kCp932Encode sorted by ascending codePoint.
        const Cp932Pair* found =
            std::lower_bound(kCp932Encode, end, c, [](const Cp932Pair& p, std::uint32_t code) { return p.codePoint < code; });
        std::string wanted;
        // A search that misses stops at the next larger code point or at the end, so both checks
        // are needed, with the end tested before the dereference.
        if (found != end && found->codePoint == c) {
            // A pair is packed with its lead byte on top: 0x82A0 becomes 82 then A0, while 0xB1
            // stays a single byte.
            if (found->bytes > 0xFF) wanted.push_back(static_cast<char>(found->bytes >> 8));
            wanted.push_back(static_cast<char>(found->bytes & 0xFF));
        }
        ASSERT_EQ(Encoded(c), wanted) << std::hex << c;
        ASSERT_EQ(Cp932Length(c), wanted.size()) << std::hex << c;
    }
}

TEST(Cp932, EveryFormDecodesBackAndEveryDecodedCharacterHasAForm)
{
    unsigned long forms = 0;
    for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
        const std::string bytes = Encoded(c);
        if (bytes.empty()) continue;
        ++forms;
        const Cp932Decoded d = Cp932Decode(bytes.data(), bytes.size());
        ASSERT_TRUE(d.valid) << std::hex << c;
        ASSERT_EQ(d.codePoint, c) << std::hex << c;
        ASSERT_EQ(d.length, bytes.size()) << std::hex << c;
    }
    // Characters without a form are skipped above, so an encoder that returned nothing for
    // everything would pass the loop; this floor on the count makes that fail.
    EXPECT_GT(forms, 9000u);
    // The other way: whatever decodes has a form of its own (perhaps other
    // bytes: the duplicates), and that form decodes to the same character.
    for (unsigned a = 0; a < 256; ++a) {
        // All 65536 pairs are tried. When the first byte stands alone, the second is simply left
        // over and the decoder may report a length of 1.
        for (unsigned b = 0; b < 256; ++b) {
            const char bytes[2] = {static_cast<char>(a), static_cast<char>(b)};
            const Cp932Decoded d = Cp932Decode(bytes, 2);
            if (!d.valid) continue;
            const std::string again = Encoded(d.codePoint);
            ASSERT_FALSE(again.empty()) << a << " " << b;
            // Characters are compared here, not bytes: ED 40 decodes to U'纊', which encodes as FA
            // 5C, and that decodes to U'纊' again.
            ASSERT_EQ(Cp932Decode(again.data(), again.size()).codePoint, d.codePoint) << a << " " << b;
        }
    }
}

TEST(Cp932, DecodePairsLeadAndTrailAsTheScanDoes)
{
    const struct {
        const char* name;
        std::string bytes;
        char32_t codePoint;
        // Bytes consumed, which matters for invalid input too. A lead byte before a space takes
        // only 1, so the space is still read as itself, while the unassigned pair 85 40 takes
        // both.
        std::size_t length;
        bool valid;
    } cases[] = {
        {"ASCII", "A", U'A', 1, true},
        {"double-byte", "\x82\xA0", U'あ', 2, true},
        {"NEC-selected duplicate decodes", "\xED\x40", U'纊', 2, true},
        {"lead byte at the end", "\x82", 0xFFFD, 1, false},
        {"lead byte before a space", "\x82\x20", 0xFFFD, 1, false},
        {"unassigned pair", "\x85\x40", 0xFFFD, 2, false},
        {"single byte 0x80", "\x80", 0x80, 1, true},
        {"single byte 0xA0", "\xA0", 0xFFFD, 1, false},
        {"single byte 0xFD", "\xFD", 0xFFFD, 1, false},
    };
    for (const auto& c : cases) {
        const Cp932Decoded d = Cp932Decode(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(d.codePoint, c.codePoint) << c.name;
        EXPECT_EQ(d.length, c.length) << c.name;
        EXPECT_EQ(d.valid, c.valid) << c.name;
    }
}

TEST(Cp932, WholeTextConversionsNameTheErrorAndItsOffset)
{
    const struct {
        const char* name;
        bool fromUtf8;
        // Text holding a NUL needs the constructor with an explicit length; from a plain literal,
        // "a\0b" would end after the "a".
        std::string input;
        std::string output;
        TextConversionError error;
        // Counted in bytes of the input, at the start of the offending character: in "caf\xC3\xA9"
        // the é begins at 3.
        std::size_t offset;
    } cases[] = {
        {"UTF-8 to CP932", true, "a\xE6\x97\xA5\xE6\x9C\xAC", "a\x93\xFA\x96\x7B", kConversionOk, 0},
        {"NUL kept", true, std::string("a\0b", 3), std::string("a\0b", 3), kConversionOk, 0},
        {"invalid UTF-8", true, "ab\xFF", "", kNotValidUtf8, 2},
        {"encoded surrogate", true, "a\xED\xA0\x80", "", kNotValidUtf8, 1},
        {"no Shift-JIS form", true, "caf\xC3\xA9", "", kNoShiftJisForm, 3},
        {"yen sign", true, "100\xC2\xA5", "", kNoShiftJisForm, 3},
        {"CP932 to UTF-8", false, "\x95\x5C", "\xE8\xA1\xA8", kConversionOk, 0},
        {"lone lead byte", false, "ab\x82", "", kNotValidShiftJis, 2},
        {"unassigned pair", false, "a\x85\x40", "", kNotValidShiftJis, 1},
    };
    for (const auto& c : cases) {
        const TextConversion r = c.fromUtf8 ? ConvertUtf8ToCp932(c.input) : ConvertCp932ToUtf8(c.input);
        EXPECT_EQ(r.error, c.error) << c.name;
        // A failed conversion must leave the text empty, not holding the part converted before the
        // error.
        EXPECT_EQ(r.text, c.output) << c.name;
        // On success the offset must be 0, whatever the row says.
        EXPECT_EQ(r.errorOffset, r.ok() ? 0 : c.offset) << c.name;
    }
    EXPECT_STREQ(TextConversionErrorText(kNotValidUtf8), "not valid UTF-8");
    EXPECT_STREQ(TextConversionErrorText(kNoShiftJisForm), "no Shift-JIS form");
}

TEST(Cp932, GuessesADictionarysEncoding)
{
    const struct {
        const char* name;
        std::string data;
        DictEncoding encoding;
        // Offset of the first byte of 0x80 or above, or the data's size if there is none: 8 for
        // the eight ASCII bytes of "abc def\n". A byte-order mark counts as high bytes, hence 0 in
        // that row.
        std::size_t firstHigh;
        // Characters beyond ASCII, not bytes: six bytes of kanji count as 2, and the byte-order
        // mark is left out. It stays 0 when the guess is another encoding.
        unsigned long utf8Characters;
    } cases[] = {
        {"ASCII", "abc def\n", kDictAscii, 8, 0},
        {"Shift-JIS", "ab \x93\xFA\x96\x7B\x8C\xEA\n", kDictCp932, 3, 0},
        {"UTF-8", "x \xE6\x97\xA5\xE6\x9C\xAC\n", kDictUtf8, 2, 2},
        {"UTF-8 after a byte-order mark", "\xEF\xBB\xBF\xE6\x97\xA5 x\n", kDictUtf8, 0, 1},
        {"EUC-JP", "\xC6\xFC\xCB\xDC\xB8\xEC Japanese\n", kDictEucJp, 0, 0},
        {"half-width katakana in Shift-JIS", "\xB1\xB2 \x82\xA0\x82\xA2\x82\xA4\n", kDictCp932, 0, 0},
    };
    // The last row is the close call: B1 B2 alone could also be one EUC-JP character, but the 0x82
    // bytes after it do not fit that encoding.
    for (const auto& c : cases) {
        const DictEncodingGuess g = GuessDictEncoding(c.data);
        EXPECT_EQ(g.encoding, c.encoding) << c.name;
        EXPECT_EQ(g.firstHighByte, c.firstHigh) << c.name;
        EXPECT_EQ(g.utf8Characters, c.utf8Characters) << c.name;
    }
}

}  // namespace
