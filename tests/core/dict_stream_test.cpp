// The dictionary byte stream: carriage returns removed, the end at 0x1A,
// pieces of at most 1,023 bytes, and read errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dict_stream.h"
#include "tests/support/bytes.h"

namespace {
using Pieces = std::vector<std::string>;

// The pieces of a file, each as the bytes the stream gave (a 0x00 included).
Pieces ReadPieces(const std::string& path)
{
    DictStream stream;
    EXPECT_TRUE(DictStreamOpen(&stream, path.c_str()));
    Pieces pieces;
    // One byte more than the stream may use; the 0x55 in it must survive to the last check. The
    // same fill makes a missing NUL after the first piece show.
    std::vector<char> line(kLineBufferSize + 1, '\x55');
    for (std::size_t n; (n = DictStreamNextPiece(&stream, line.data())) != 0;) {
        EXPECT_LE(n, kPieceMax);
        EXPECT_EQ(line[n], '\0') << "piece " << pieces.size() + 1 << " is NUL-terminated";
        pieces.emplace_back(line.data(), n);
    }
    EXPECT_EQ(line[kLineBufferSize], '\x55') << "wrote past the line buffer";
    DictStreamClose(&stream);
    return pieces;
}

void ExpectPieces(const std::string& name, const Pieces& got, const Pieces& wanted)
{
    // Stops before the loop can index past the shorter list. It leaves this helper only, so the
    // caller goes on with its next case.
    ASSERT_EQ(got.size(), wanted.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_BYTES(name + ": piece " + std::to_string(i + 1), got[i], wanted[i]);
    }
}

struct StreamCase {
    const char* name;
    std::string file;
    Pieces wanted;
};

// With its line feed this makes exactly 1,023 bytes, one full piece; k1023 leaves the line feed
// over as a piece of its own.
const std::string k1022(1022, 'a');
const std::string k1023(1023, 'a');

std::string Repeat(const std::string& unit, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// Literals are split after \x1A because a hex escape in C++ takes every hex digit that follows,
// and strings holding 0x00 give their length, 7 for the whole file, or they would end at it. The
// long line checks the cut: 2,500 is 1,023 + 1,023 + 454, and the last part has the line feed.
const StreamCase kStreamCases[] = {
    {"empty file", "", {}},
    {"lines keep their line feed", "a b\nc d\n", {"a b\n", "c d\n"}},
    {"carriage return and line feed read as line feed", "a b\r\nc d\r\n", {"a b\n", "c d\n"}},
    {"a lone carriage return vanishes", "a\rb\nc\r\r\n", {"ab\n", "c\n"}},
    {"a line of a carriage return alone", "\r\na\n", {"\n", "a\n"}},
    {"last line without a line feed", "a\nb c", {"a\n", "b c"}},
    {"0x1A first: no data",
     "\x1A"
     "a b\n",
     {}},
    {"0x1A in the middle ends the data",
     "a\nb\x1A"
     "c\nd\n",
     {"a\n", "b"}},
    {"0x1A after a line feed", "a\n\x1A\n", {"a\n"}},
    {"0x00 inside a piece stays in it",
     std::string("a\0b\n\0c\n", 7),
     {std::string("a\0b\n", 4), std::string("\0c\n", 3)}},
    {"double-byte characters pass", "\x82\xA0\x95\x5C\n", {"\x82\xA0\x95\x5C\n"}},
    {"1,022 bytes and the line feed: one piece", k1022 + "\n", {k1022 + "\n"}},
    {"1,023 bytes and the line feed: two pieces", k1023 + "\nb\n", {k1023, "\n", "b\n"}},
    {"a long line is cut every 1,023 bytes",
     std::string(2500, 'x') + "\n",
     {std::string(1023, 'x'), std::string(1023, 'x'), std::string(454, 'x') + "\n"}},
    {"carriage returns do not count towards 1,023", Repeat("a\r", 1023) + "\r\n", {k1023, "\n"}},
    {"pieces across the stream's buffer", Repeat(std::string(99, 'y') + "\n", 50),
     Pieces(50, std::string(99, 'y') + "\n")},
};

TEST(DictStream, Pieces)
{
    int n = 0;
    for (const StreamCase& c : kStreamCases) {
        const std::string path = support::WriteTempFile("stream" + std::to_string(++n) + ".dic", c.file);
        ExpectPieces(c.name, ReadPieces(path), c.wanted);
    }
}

TEST(DictStream, MissingFileAndDirectoryDoNotOpen)
{
    DictStream stream;
    EXPECT_FALSE(DictStreamOpen(&stream, (testing::TempDir() + "no-such-file.dic").c_str()));
    // A directory needs its own check: on POSIX systems it can open for reading and fail only at
    // the first read.
    EXPECT_FALSE(DictStreamOpen(&stream, testing::TempDir().c_str()));
}

// A read error ends the data; the piece being read when it came is lost.
TEST(DictStream, ReadErrorEndsTheData)
{
    // 50 lines of 100 bytes: the first read brings 40 lines and most of the 41st.
    const std::string line = std::string(99, 'z') + "\n";
    const std::string path = support::WriteTempFile("readerror.dic", Repeat(line, 50));
    DictStreamFailReadAt(2);
    ExpectPieces("second read fails", ReadPieces(path), Pieces(40, line));
    DictStreamFailReadAt(1);
    // The open itself still succeeds, as ReadPieces expects; only the data is empty.
    ExpectPieces("first read fails", ReadPieces(path), {});
    DictStreamFailReadAt(0);
    ExpectPieces("no failure", ReadPieces(path), Pieces(50, line));
}
}  // namespace
