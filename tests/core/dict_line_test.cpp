// How a dictionary piece becomes a pair: comments, the delimiter set, and tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dict_line.h"
#include "tests/support/bytes.h"

namespace {
// Checks the three steps that turn a dictionary piece into a search and replacement pair: whether
// the piece is skipped, which delimiters its first byte selects, and where its tokens are cut. Two
// tests walk tables of named cases; the third works out the wanted set for each first byte from 1
// to 255. Failures show the bytes in hex, since many pieces are not printable text.
struct SkipCase {
    const char* name;
    std::string piece;
    bool skipped;
};

// The first byte alone decides here: "#a b" is skipped, " #a b" is not. The 0x00 case passes its
// length, 5, because a string built from the bare literal would end at the NUL and be empty.
const SkipCase kSkipCases[] = {
    {.name = "number sign", .piece = "#a b\n", .skipped = true},
    {.name = "apostrophe", .piece = "'a b\n", .skipped = true},
    {.name = "semicolon", .piece = ";a b\n", .skipped = true},
    {.name = "carriage return", .piece = "\ra b\n", .skipped = true},
    {.name = "line feed alone", .piece = "\n", .skipped = true},
    {.name = "0x00 first", .piece = std::string("\0a b\n", 5), .skipped = true},
    {.name = "space then number sign is no comment", .piece = " #a b\n", .skipped = false},
    {.name = "tab then semicolon is no comment", .piece = "\t;a\n", .skipped = false},
    {.name = "letter", .piece = "a b\n", .skipped = false},
    {.name = "slash", .piece = "/a/b/\n", .skipped = false},
    {.name = "double quote", .piece = "\"a\" \"b\"\n", .skipped = false},
    {.name = "space and tab only", .piece = " \t\n", .skipped = false},
    {.name = "double-byte character", .piece = "\x82\xA0 a\n", .skipped = false},
};

TEST(DictLine, SkippedPieces)
{
    for (const SkipCase& c : kSkipCases) {
        EXPECT_EQ(IsSkippedPiece(c.piece.c_str()), c.skipped) << c.name << " (" << support::HexPairs(c.piece) << ")";
    }
}

// Every first byte: punctuation is its own delimiter with the line feed, any
// other byte gives space, tab, carriage return and line feed.
TEST(DictLine, DelimiterChoice)
{
    const std::string punctuation = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    ASSERT_EQ(punctuation.size(), 32u);
    // Starts at 1 because a zero first byte would leave an empty C string; the skip cases cover
    // that byte.
    for (int b = 1; b < 256; ++b) {
        const char piece[3] = {static_cast<char>(b), 'x', 0};
        char delimiters[8] = {};
        ChooseDelimiters(piece, delimiters);
        const bool punct = punctuation.find(static_cast<char>(b)) != std::string::npos;
        // The braces matter: they list two characters, so '/' gives "/\n". With parentheses the
        // first would be taken as a count, giving 47 line feeds.
        const std::string wanted = punct ? std::string{static_cast<char>(b), '\n'} : std::string(" \t\r\n");
        EXPECT_BYTES("first byte " + support::HexPairs(std::string(1, static_cast<char>(b))), delimiters, wanted);
    }
}

struct CutCase {
    const char* name;
    std::string piece;
    int tokens;
    std::string search;
    std::string replacement;
};

// A run of delimiters counts as one: in "/word//\n" only delimiters follow "word", so there is one
// token. Cutting goes byte by byte: with a backslash (5C) as delimiter, 95 5C is split and 95
// alone becomes the search text. Some literals are in pieces because a hex escape would otherwise
// swallow a following "a" or "b".
const CutCase kCutCases[] = {
    // The default set.
    {"two words", "ab cd\n", 2, "ab", "cd"},
    {"tab between", "ab\tcd\n", 2, "ab", "cd"},
    {"leading spaces and tabs passed over", " \t ab  \t cd\n", 2, "ab", "cd"},
    {"third word ignored", "ab cd ef\n", 2, "ab", "cd"},
    {"one word: empty replacement", "ab\n", 1, "ab", ""},
    {"one word, no line feed", "ab", 1, "ab", ""},
    {"one word, trailing spaces", "ab  \n", 1, "ab", ""},
    {"spaces and tabs only: no token", " \t \n", 0, "", ""},
    {"carriage return separates", "ab\rcd", 2, "ab", "cd"},
    {"space then number sign", " # one two\n", 2, "#", "one"},
    {"space then exclamation mark", " !abc xyz\n", 2, "!abc", "xyz"},
    {"control byte first",
     "\x01"
     "a b\n",
     2,
     "\x01"
     "a",
     "b"},
    {"double-byte words", "\x8E\xAB\x8F\x91\tdictionary\n", 2, "\x8E\xAB\x8F\x91", "dictionary"},
    {"backslashes are ordinary bytes", "a\\x20 b\\n\n", 2, "a\\x20", "b\\n"},
    // A punctuation delimiter.
    {"slash: spaces stay in the tokens", "/a b/c d/e f\n", 2, "a b", "c d"},
    {"slash: one word and two slashes", "/word//\n", 1, "word", ""},
    {"slash: tabs and spaces kept at the edges", "/ a\t/ b /\n", 2, " a\t", " b "},
    {"slash: the line feed also delimits", "/abc\n", 1, "abc", ""},
    {"slash: replacement ends at the line feed", "/abc/def\n", 2, "abc", "def"},
    {"slash alone", "/\n", 0, "", ""},
    {"slashes only", "///\n", 0, "", ""},
    {"double quotes do not quote", "\"abc\" \"def\"\n", 2, "abc", " "},
    {"exclamation mark: the space is ordinary", "!abc xyz\n", 1, "abc xyz", ""},
    {"backslash delimiter: tokens hold no escapes", "\\a\\b\\n\n", 2, "a", "b"},
    {"backslash delimiter cuts 95 5C after its first byte",
     "\\\x95\x5C"
     "a\\b\n",
     2, "\x95", "a"},
    {"at sign delimiter cuts 81 40", "@\x82\xA0\x81\x40x@y\n", 2, "\x82\xA0\x81", "x"},
    {"vertical bar delimiter cuts 83 7C",
     "|\x83\x7C"
     "b|c\n",
     2, "\x83", "b"},
    {"double-byte character with another delimiter stays whole", "/\x95\x5C/\x81\x40/\n", 2, "\x95\x5C", "\x81\x40"},
};

TEST(DictLine, Tokens)
{
    for (const CutCase& c : kCutCases) {
        // CutPiece takes a writable buffer, so each case gets its own copy, with the NUL that the
        // vector does not add by itself.
        std::vector<char> piece(c.piece.begin(), c.piece.end());
        piece.push_back('\0');
        char* search = nullptr;
        char* replacement = nullptr;
        const int tokens = CutPiece(piece.data(), &search, &replacement);
        ASSERT_EQ(tokens, c.tokens) << c.name << " (" << support::HexPairs(c.piece) << ")";
        // With no token the pointers may still be null, and comparing them would read through
        // null.
        if (tokens == 0) continue;
        EXPECT_BYTES(std::string(c.name) + ": search", search, c.search);
        // Compared after a single token too: "ab\n" must leave replacement pointing at an empty
        // string, not null.
        EXPECT_BYTES(std::string(c.name) + ": replacement", replacement, c.replacement);
    }
}
}  // namespace
