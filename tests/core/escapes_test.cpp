// Escape decoding: every escape form, double-byte characters, and the token's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/escapes.h"
#include "tests/support/bytes.h"

namespace {
// One token and what DecodeEscapes must make of it. Each case is copied into a block of its own,
// decoded in place and compared up to the first NUL, so a case whose result holds a NUL says
// nothing about the bytes after it.
struct EscapeCase {
    const char* name;
    std::string token;
    std::string wanted;  // the decoded string, up to its first NUL
};

// Values are cut to a byte: octal 777 is 511 and keeps 255, octal 400 is 256 and leaves 0, which
// ends the string. Digits stop at three octal or two hex, so \1017 is 101, the letter A, then a
// plain 7. An unknown escape copies the backslash and one byte: in backslash, 0x95, 0x5C, n the
// 0x95 goes with the first backslash, so the 0x5C starts a new escape and gives a line feed.
const EscapeCase kEscapeCases[] = {
    {"empty token", "", ""},
    {"no escape", "abc", "abc"},
    // Simple escapes.
    {"bell", "\\a", "\x07"},
    {"backspace", "\\b", "\x08"},
    {"form feed", "\\f", "\x0C"},
    {"line feed", "\\n", "\x0A"},
    {"carriage return", "\\r", "\x0D"},
    {"tab", "\\t", "\x09"},
    {"vertical tab", "\\v", "\x0B"},
    {"backslash", "\\\\", "\\"},
    {"apostrophe", "\\'", "'"},
    {"double quote", "\\\"", "\""},
    {"question mark", "\\?", "?"},
    {"escaped backslash begins nothing", "\\\\n", "\\n"},
    {"simple escapes are case-sensitive", "\\N\\T", "\\N\\T"},
    {"escapes inside text", "a\\tb\\nc",
     "a\x09"
     "b\x0A"
     "c"},
    // Octal.
    {"octal 101", "\\101", "A"},
    {"octal takes three digits at most", "\\1017", "A7"},
    {"octal one digit", "\\7", "\x07"},
    {"octal 777 keeps the low eight bits", "\\777", "\xFF"},
    {"octal 400 is 256, a NUL", "a\\400b", "a"},
    {"octal 0 ends the string", "a\\0b", "a"},
    {"octal stops at a non-octal digit", "\\18",
     "\x01"
     "8"},
    {"octal two digits", "\\40x", " x"},
    // Hexadecimal.
    {"hex 41", "\\x41", "A"},
    {"hex takes two digits at most", "\\x414", "A4"},
    {"hex mixed case", "\\xaF", "\xAF"},
    {"hex one digit", "\\x9z", "\x09z"},
    {"hex 20 is a space", "a\\x20b", "a b"},
    {"x without digits writes a NUL", "a\\xg", "a"},
    {"x at the end writes a NUL", "a\\x", "a"},
    {"upper-case X is no escape", "\\X41", "\\X41"},
    // Not an escape.
    {"backslash 8 stays", "\\8", "\\8"},
    {"backslash 9 stays", "\\9", "\\9"},
    {"backslash and a letter outside the table", "\\q\\z", "\\q\\z"},
    {"backslash and a high byte stay", "\\\xA0", "\\\xA0"},
    {"trailing backslash stays", "a\\", "a\\"},
    {"lone backslash stays", "\\", "\\"},
    // Double-byte characters.
    {"second byte 5C is no backslash",
     "\x95\x5C"
     "n",
     "\x95\x5C"
     "n"},
    {"backslash takes the lead byte; the 5C then escapes",
     "\\\x95\x5C"
     "n",
     "\\\x95\x0A"},
    {"lead byte before a non-trail byte is alone", "\x82 \\n", "\x82 \x0A"},
    {"lead byte then backslash is one character", "\x82\\n", "\x82\\n"},
    {"escape after a double-byte character", "\x82\xA0\\t", "\x82\xA0\x09"},
};

TEST(DecodeEscapes, EveryForm)
{
    for (const EscapeCase& c : kEscapeCases) {
        // The token sits at the end of its block with 0xEE behind it: reading
        // past the NUL or writing more than the token's bytes shows up.
        std::vector<char> block(c.token.begin(), c.token.end());
        // The block has no spare room: the decoded text must fit where the token was, which holds
        // because no form is longer decoded than written.
        block.push_back('\0');
        block.push_back('\xEE');
        char* result = DecodeEscapes(block.data());
        // The result is the start of the caller's own block, not a new string to release.
        EXPECT_EQ(result, block.data()) << c.name;
        EXPECT_BYTES(c.name, std::string(result), c.wanted);
        EXPECT_EQ(block.back(), '\xEE') << c.name << ": wrote past the token";
    }
}
}  // namespace
