// The translation scan: longest match, double-byte stepping, the output limit,
// and the scan checked against the slow, obvious reference over all short texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/scan.h"
#include "tests/core/fresh_table.h"
#include "tests/support/bytes.h"
#include "tests/support/reference.h"

namespace {
// Rows of pairs, input and wanted output are run through the translation scan, with a table built
// from the row's own pairs or one shared by a whole test. Most checks go through Translate, which
// calls TranslateBounded with a chosen size and looks for stray writes; the clipboard limit is
// tested through TranslateText, which takes no size. The last test replaces hand-written answers
// with a slow reference scan and compares the two over every short text from a small alphabet.
struct ScanCase {
    const char* name;
    Pairs pairs;
    std::string input;
    std::string wanted;
};

// Translates with a buffer of the given size and checks that nothing beyond
// the result's NUL was written.
std::string Translate(const std::string& input, std::size_t size = kTranslateBufferSize)
{
    // One byte more than the scan is told about, all filled with 0x55. The extra byte at index
    // size catches a write just past the end, and the filling shows writes between the NUL and the
    // end.
    std::vector<char> out(size + 1, '\x55');
    const std::size_t n = TranslateBounded(input.c_str(), out.data(), size);
    EXPECT_LT(n, size);
    EXPECT_EQ(out[n], '\0');
    for (std::size_t i = n + 1; i <= size; ++i) {
        if (out[i] != '\x55') {
            ADD_FAILURE() << "byte " << i << " written beyond the result";
            break;
        }
    }
    return std::string(out.data(), n);
}

// In abcab the scan takes abc at position 0 and writes Y, resumes at position 3, and takes ab
// there for X. It reads only the input, never its own output, so with a to b and b to c the text
// ab gives bc, not cc.
const ScanCase kLongestMatch[] = {
    {"empty input", {{"a", "b"}}, "", ""},
    {"empty table", {}, "abc\x82\xA0", "abc\x82\xA0"},
    {"longer match first", {{"ab", "X"}, {"abc", "Y"}}, "abcab", "YX"},
    {"falls back to the shorter", {{"ab", "X"}, {"abc", "Y"}}, "abd", "Xd"},
    {"order of adding does not matter", {{"abc", "Y"}, {"ab", "X"}}, "abcab", "YX"},
    {"replacements are not translated again", {{"a", "b"}, {"b", "c"}}, "ab", "bc"},
    {"case counts", {{"abc", "Z"}}, "ABC", "ABC"},
    {"text ends before the search string", {{"abc", "Z"}}, "ab", "ab"},
    {"empty replacement deletes", {{"x", ""}}, "xyx", "y"},
    {"replacement longer than the search",
     {{"a", "\x82\xA0\x82\xA2"}},
     "bab",
     "b\x82\xA0\x82\xA2"
     "b"},
    {"double-byte search string", {{"\x8E\xAB\x8F\x91", "dictionary"}}, "a\x8E\xAB\x8F\x91!", "adictionary!"},
    {"scan resumes right after a match", {{"aa", "X"}}, "aaa", "Xa"},
};

// Where nothing matches, a lead byte and a valid trail byte are copied together, so the trail is
// never tried as a start: 81 40 hides its @. A space is no trail byte, so 82 goes alone and the
// space is tried. Candidates come from the bucket of the whole character, then bytes are compared.
// That is why a lone 84 is found inside 84 C7, which shares its bucket, but not in 84 40, which
// does not.
const ScanCase kDoubleByteStepping[] = {
    {"at sign alone is replaced", {{"@", "X"}}, "@", "X"},
    {"81 40 copied whole: its second byte is no position", {{"@", "X"}}, "\x81\x40@", "\x81\x40X"},
    {"lead byte at the end copied alone", {{"@", "X"}}, "a\x82", "a\x82"},
    {"lead byte before a space: the space is a position", {{" ", "_"}}, "\x82 ", "\x82_"},
    {"A and lead byte: the trail is then a single byte", {{"A\x82", "R"}, {"\xA0", "T"}}, "A\x82\xA0", "RT"},
    {"lone lead 84 matches 84 before a space", {{"\x84", "L"}}, "\x84 ", "L "},
    {"lone lead 84 matches inside 84 C7 (same bucket)", {{"\x84", "L"}}, "\x84\xC7", "L\xC7"},
    {"lone lead 84 is no candidate for 84 40 (bucket 688)", {{"\x84", "L"}}, "\x84\x40", "\x84\x40"},
    {"shared bucket 0: byte comparison keeps them apart",
     {{"\x81\x90", "P"}, {"\x84\x43", "Q"}},
     "\x84\x43\x81\x90",
     "QP"},
    {"shared bucket 55: digit 7 and E0 40",
     {{"7", "S"}, {"\xE0\x40", "D"}},
     "\xE0\x40"
     "7",
     "DS"},
    {"trail byte 5C inside a character is not a backslash",
     {{"\\", "B"}},
     "\x95\x5C\\",
     "\x95\x5C"
     "B"},
    {"a match can end in the middle of a character", {{"a\x82", "R"}}, "a\x82\xA0", "R\xA0"},
    {"two lead bytes: the second is the trail", {{"\x82", "X"}}, "\x81\x82\x82", "\x81\x82X"},
};

// Takes a pointer and a count so that tables of different lengths can share it. Each row gets its
// own table, so pairs do not carry over.
void RunScanCases(const ScanCase* cases, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const ScanCase& c = cases[i];
        FreshTable table(c.pairs);
        EXPECT_BYTES(c.name, Translate(c.input), c.wanted);
    }
}

TEST(Scan, LongestMatch) { RunScanCases(kLongestMatch, std::size(kLongestMatch)); }
TEST(Scan, DoubleByteStepping) { RunScanCases(kDoubleByteStepping, std::size(kDoubleByteStepping)); }

// The clipboard's buffer: a step begins only below 63,999 bytes, and a step
// that would not fit whole is not taken.
struct LimitCase {
    const char* name;
    Pairs pairs;
    std::string input;
    std::string wanted;
};

// The buffer's 64,000 bytes hold 63,999 of text and the NUL, so these two leave room for one byte
// and for none. They stand above kLimitCases because its rows copy them during initialisation.
const std::string k63998(63998, 'a');
const std::string k63999(63999, 'a');

// A step that does not fit ends the scan; it is not skipped. After 63,998 bytes, x needs two bytes
// for YZ and has one, so the b behind it is not copied either, though it would fit. Deletions need
// no room: with xxb both x vanish, the length stays 63,998, and b takes the last byte.
const LimitCase kLimitCases[] = {
    {"more than 64,000 unmatched bytes give 63,999", {}, std::string(70000, 'a'), k63999},
    {"exactly 63,999 bytes pass whole", {}, k63999, k63999},
    {"a double-byte character at the last byte is not taken", {}, k63998 + "\x82\xA0" + "b", k63998},
    {"a double-byte character that fits just",
     {},
     std::string(63997, 'a') + "\x82\xA0" + "b",
     std::string(63997, 'a') + "\x82\xA0"},
    {"a replacement longer than the room left is not taken", {{"x", "YZ"}}, k63998 + "xb", k63998},
    {"a replacement that fills the room",
     {{"x", "YZ"}},
     std::string(63997, 'a') + "xb",
     std::string(63997, 'a') + "YZ"},
    {"a deletion at the limit is no step", {{"x", ""}}, k63999 + "x", k63999},
    {"a deletion below the limit is taken", {{"x", ""}}, k63998 + "xxb", k63998 + "b"},
    {"a lone lead byte fits at the last byte", {}, k63998 + "\x82 ", k63998 + "\x82"},
};

TEST(Scan, LimitOfTheClipboardBuffer)
{
    for (const LimitCase& c : kLimitCases) {
        FreshTable table(c.pairs);
        std::vector<char> buffer(kTranslateBufferSize, '\x55');
        TranslateText(c.input.c_str(), buffer.data());
        // The search for the NUL is bounded by the buffer, so a result without one fails the next
        // check instead of reading past the end.
        const std::size_t n = strnlen(buffer.data(), buffer.size());
        ASSERT_LT(n, buffer.size()) << c.name << ": no NUL within 64,000 bytes";
        const std::string got(buffer.data(), n);
        EXPECT_EQ(n, c.wanted.size()) << c.name;
        // The whole result must agree; on a failure the last bytes are shown.
        if (got != c.wanted) {
            EXPECT_BYTES(c.name, got.substr(got.size() - std::min<std::size_t>(got.size(), 8)),
                         c.wanted.substr(c.wanted.size() - std::min<std::size_t>(c.wanted.size(), 8)));
        }
        // The shortened texts above can agree when the difference lies further forward, so the
        // whole comparison is what decides the row.
        EXPECT_TRUE(got == c.wanted) << c.name;
        for (std::size_t i = n + 1; i < buffer.size(); ++i) {
            if (buffer[i] != '\x55') {
                ADD_FAILURE() << c.name << ": byte " << i << " written beyond the result";
                break;
            }
        }
    }
}

// Other buffer sizes follow the same rule, down to 1 (the NUL alone).
struct BoundedCase {
    const char* name;
    std::size_t size;
    std::string input;
    std::string wanted;
};

// With x to XY and xx to nothing, axb in size 3 writes a and has one byte left for XY, so it stops
// at a; size 4 gives aXY. In xxb the longer xx wins and is deleted, which leaves room for b even
// in size 2.
const BoundedCase kBoundedCases[] = {
    {"size 1 holds the NUL alone", 1, "abc", ""},
    {"size 1 with empty input", 1, "", ""},
    {"size 2 holds one byte", 2, "abc", "a"},
    {"size 2 cannot hold a double-byte character", 2,
     "\x82\xA0"
     "a",
     ""},
    {"size 3 holds the double-byte character", 3,
     "\x82\xA0"
     "a",
     "\x82\xA0"},
    {"size 3: the replacement does not fit after one byte", 3, "axb", "a"},
    {"size 4: the replacement fits after one byte", 4, "axb", "aXY"},
    {"size 3: the replacement fits at the start", 3, "xb", "XY"},
    {"size 2: a deletion, then a byte", 2, "xxb", "b"},
    {"size 5: a lone lead byte then a byte", 5, "\x82 \x82", "\x82 \x82"},
};

TEST(Scan, BoundedSizes)
{
    FreshTable table({{"x", "XY"}, {"xx", ""}});
    for (const BoundedCase& c : kBoundedCases) EXPECT_BYTES(c.name, Translate(c.input, c.size), c.wanted);
}

// Every text of up to five bytes over ASCII, lead, trail and delimiter bytes.
TEST(Scan, MatchesTheNaiveReferenceOnAllShortTexts)
{
    // Pairs that share buckets and prefixes: lone lead bytes, double-byte
    // characters, a lead byte after ASCII, punctuation, deletions.
    const Pairs pairs = {
        {"a", "1"},
        {"ab", "2"},
        {"aba", ""},
        {"\x82", "L"},
        {"\x82\xA0", "D"},
        {"@", "@@"},
        {"\x82\xA0"
         "a",
         "E"},
        {"a\x82", "M"},
        {"\\", "B"},
        {"\x84\x5C", "J"},
        {" ", ""},
    };
    FreshTable table(pairs);
    // Eight bytes, so lengths 1 to 5 give 8 + 64 + 512 + 4,096 + 32,768 = 37,448 texts.
    const std::string alphabet = "ab@ \\\x82\x84\xA0";
    // The empty text only seeds the first round and is not compared here; the first row of
    // kLongestMatch covers it.
    std::vector<std::string> texts = {""};
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        // Adds each alphabet byte to each text of the previous length, so every text of the new
        // length appears exactly once.
        for (const std::string& t : texts)
            for (char b : alphabet) longer.push_back(t + b);
        texts = std::move(longer);
        for (const std::string& t : texts) {
            const std::string wanted = ref::Scan(pairs, t, SIZE_MAX);  // no limit
            // The longest result is ten bytes, from five @ each doubled, so 64 never cuts one
            // short. The assertion stops at the first mismatch, which is also among the shortest.
            ASSERT_TRUE(support::SameBytes("text " + support::HexPairs(t), Translate(t, 64), wanted));
            // A buffer just big enough for the result and its NUL holds it whole.
            ASSERT_TRUE(support::SameBytes("text " + support::HexPairs(t) + " (exact buffer)",
                                           Translate(t, wanted.size() + 1), wanted));
        }
    }
}
}  // namespace
