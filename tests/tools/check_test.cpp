// durevo check against its fixtures: each finding at its line with its kind,
// and proof that checking loads exactly the table the plain loader builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/dict_load.h"
#include "core/dict_table.h"
#include "core/memory.h"
#include "tools/dict_check.h"
#include "tools/file_facts.h"
#include "tools/load_report.h"
#include "tools/pair_log.h"
#include "tools/piece_lines.h"

namespace {
const std::string kFixtures = DUREVO_SOURCE_DIR "/tests/fixtures/check/";

struct Expected {
    unsigned long line, piece;
    const char* kind;
    Severity severity;
    unsigned long related = 0;
};

bool operator==(const Expected& e, const Finding& f)
{
    return e.line == f.line && e.piece == f.piece && f.kind == e.kind && e.severity == f.severity &&
           e.related == f.relatedLine;
}

std::string Describe(const std::vector<Finding>& findings)
{
    std::string out;
    for (const Finding& f : findings) {
        out += "  line " + std::to_string(f.line) + " piece " + std::to_string(f.piece) + " " +
               SeverityName(f.severity) + " " + f.kind + " related " + std::to_string(f.relatedLine) + ": " +
               f.message + "\n";
    }
    return out;
}

struct Case {
    const char* file;
    std::vector<Expected> findings;
    int exitStatus;
};

constexpr Severity W = Severity::Warning;
constexpr Severity N = Severity::Note;

const Case kCases[] = {
    {"clean.dic", {}, 0},
    {"no_search.dic", {{2, 2, "loader-warning", W}}, 1},
    {"duplicate.dic", {{3, 3, "duplicate", W, 1}, {4, 4, "duplicate", N, 1}}, 1},
    // Line 3 is read as pieces 4 and 5, so line 5 is the loader's line 7.
    {"long_line.dic",
     {{2, 2, "long-line", W}, {3, 4, "long-line", N}, {5, 7, "loader-warning", W}, {6, 8, "long-line", W}},
     1},
    {"comment_tail.dic", {{1, 1, "long-line", N}, {1, 2, "comment-tail", W}, {1, 2, "third-token", N}}, 1},
    {"third_token.dic", {{1, 1, "third-token", N}, {2, 2, "third-token", N}}, 0},
    {"delimiter.dic", {{1, 1, "delimiter", W}}, 1},
    {"split_character.dic", {{1, 1, "split-character", W}, {1, 1, "lone-lead", W}}, 1},
    {"escape_cut.dic", {{1, 1, "escape-cut", W}, {2, 2, "escape-cut", W}}, 1},
    {"empty_search.dic", {{1, 1, "empty-search", W}, {2, 2, "empty-search", W}}, 1},
    {"lone_lead.dic", {{1, 1, "lone-lead", W}}, 1},
    {"eof_marker.dic", {{2, 2, "eof-marker", W}}, 1},
    {"eof_blank.dic", {{2, 2, "eof-marker", N}}, 0},
    {"eof_last.dic", {}, 0},
    {"nul_byte.dic", {{1, 1, "nul-byte", W}, {2, 2, "nul-byte", W}, {3, 3, "nul-byte", N}}, 1},
    {"utf8.dic", {{1, 1, "encoding", W}}, 1},
    // EUC-JP read as Shift-JIS: the last byte of each word is a lead byte.
    {"eucjp.dic", {{1, 1, "encoding", W}, {2, 2, "lone-lead", W}, {3, 3, "lone-lead", W}}, 1},
    {"bom.dic", {{1, 1, "bom", W}}, 1},
};

TEST(Check, EachFindingAtItsLine)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const CheckResult r = CheckDictionary(kFixtures + c.file, Encoding::Cp932);
        EXPECT_TRUE(r.completed);
        const bool same = std::equal(c.findings.begin(), c.findings.end(), r.findings.begin(), r.findings.end());
        EXPECT_TRUE(same) << "got:\n" << Describe(r.findings);
        EXPECT_EQ(r.ExitStatus(), c.exitStatus);
    }
}

TEST(Check, MessagesNameWhatTheLoaderDid)
{
    const CheckResult dup = CheckDictionary(kFixtures + "duplicate.dic", Encoding::Cp932);
    ASSERT_FALSE(dup.findings.empty());
    EXPECT_NE(dup.findings[0].message.find("\"X\" wins"), std::string::npos) << dup.findings[0].message;
    EXPECT_NE(dup.findings[0].message.find("\"Z\" is dropped"), std::string::npos) << dup.findings[0].message;

    const CheckResult split = CheckDictionary(kFixtures + "split_character.dic", Encoding::Cp932);
    ASSERT_FALSE(split.findings.empty());
    // The character is shown converted for a UTF-8 terminal, with its bytes.
    EXPECT_NE(split.findings[0].message.find("\"\xE8\xA1\xA8\" (0x95 0x5C)"), std::string::npos)
        << split.findings[0].message;

    const CheckResult warn = CheckDictionary(kFixtures + "long_line.dic", Encoding::Cp932);
    ASSERT_EQ(warn.findings.size(), 4u);
    // The loader's own text, with its own (shifted) line number.
    EXPECT_NE(warn.findings[2].message.find("long_line.dic 7: \xE6\xA4\x9C\xE7\xB4\xA2"), std::string::npos)
        << warn.findings[2].message;
}

TEST(Check, SummaryAndTableShape)
{
    // abc and "a b" share bucket 97 ('a'); the scan compares at most 3 + 3 bytes there.
    const CheckResult r = CheckDictionary(kFixtures + "clean.dic", Encoding::Cp932);
    EXPECT_EQ(r.lines, 4u);
    EXPECT_EQ(r.pieces, 4u);
    EXPECT_EQ(r.table.entries, 2u);
    EXPECT_EQ(r.table.bucketsUsed, 1u);
    EXPECT_EQ(r.table.longestBucket, 2u);
    EXPECT_EQ(r.table.longestBucketIndex, 97u);
    EXPECT_EQ(r.table.worstByteComparisons, 6u);
    EXPECT_EQ(r.table.longestSearch, 3u);
    EXPECT_EQ(r.table.longestSearchBucket, 97u);
    EXPECT_EQ(r.table.bucketsBySize.at(2), 1u);

    const CheckResult d = CheckDictionary(kFixtures + "duplicate.dic", Encoding::Cp932);
    EXPECT_EQ(d.table.entries, 2u);  // ab and cd: the two repeats add nothing
    EXPECT_EQ(d.warnings, 1u);
    EXPECT_EQ(d.notes, 1u);
}

TEST(Check, Utf8FileCheckedAsUtf8)
{
    const CheckResult r = CheckDictionary(kFixtures + "utf8.dic", Encoding::Utf8);
    EXPECT_TRUE(r.completed);
    EXPECT_TRUE(r.findings.empty()) << Describe(r.findings);
    EXPECT_EQ(r.table.entries, 2u);
    EXPECT_EQ(r.ExitStatus(), 0);
}

TEST(Check, LoadThatFails)
{
    const CheckResult missing = CheckDictionary(kFixtures + "no such file.dic", Encoding::Cp932);
    ASSERT_EQ(missing.findings.size(), 1u);
    EXPECT_EQ(missing.findings[0].kind, "loader-error");
    EXPECT_EQ(missing.findings[0].line, 0u);
    EXPECT_FALSE(missing.completed);
    EXPECT_EQ(missing.ExitStatus(), 1);

    // Shift-JIS bytes given as UTF-8: the conversion fails before any load.
    const CheckResult unconverted = CheckDictionary(kFixtures + "split_character.dic", Encoding::Utf8);
    ASSERT_EQ(unconverted.findings.size(), 1u) << Describe(unconverted.findings);
    EXPECT_EQ(unconverted.findings[0].kind, "unreadable");
    EXPECT_EQ(unconverted.ExitStatus(), 1);

    // Line buffer, table, then three blocks per pair: the sixth request is
    // the second pair's entry, so line 2 (cd Y) ends the load.
    MemResetCounts();
    MemFailAt(6);
    const CheckResult full = CheckDictionary(kFixtures + "duplicate.dic", Encoding::Cp932);
    MemFailAt(0);
    ASSERT_EQ(full.findings.size(), 1u) << Describe(full.findings);
    EXPECT_EQ(full.findings[0].kind, "loader-error");
    EXPECT_EQ(full.findings[0].line, 2u);
    EXPECT_EQ(full.table.entries, 1u);
    EXPECT_EQ(full.ExitStatus(), 1);
}

// Every pair of the table, bucket by bucket in list order.
using Pairs = std::vector<std::tuple<std::uint16_t, std::string, std::string>>;
Pairs Snapshot()
{
    Pairs pairs;
    for (std::uint16_t b = 0; b < kDictBuckets; ++b) {
        for (const DictEntry* e = DictBucketHead(b); e; e = e->next) pairs.emplace_back(b, e->search, e->replacement);
    }
    return pairs;
}

// Each pair the loader took, with the piece that gave it.
struct Watched {
    PairLog log;
    std::map<unsigned long, std::pair<std::string, std::string>> pairs;
};

void WatchPair(void* context, const PieceRecord& piece)
{
    if (piece.outcome != PieceOutcome::Paired) return;
    Watched* w = static_cast<Watched*>(context);
    w->log.push_back({piece.entry, piece.index});
    w->pairs[piece.index] = {Search(piece), Replacement(piece)};
}

TEST(Check, LoadsExactlyWhatTheLoaderLoads)
{
    std::vector<std::string> files = {DUREVO_SOURCE_DIR "/samples/glossary.dic"};
    for (const auto& entry : std::filesystem::directory_iterator(kFixtures)) {
        if (entry.path().extension() == ".dic") files.push_back(entry.path().string());
    }
    ASSERT_GE(files.size(), std::size(kCases) + 1);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        CheckDictionary(file, Encoding::Cp932);
        const Pairs checked = Snapshot();

        // The piece the log names for each entry gave exactly that entry's
        // pair: the first to give its search string.
        Watched watched;
        const LoadWatcher watcher{&watched, WatchPair, nullptr};
        ASSERT_TRUE(WatchLoad(file, Encoding::Cp932, MessageDisplay::Utf8, &watcher).completed);
        EXPECT_EQ(Snapshot(), checked);
        SortByEntry(&watched.log);
        Pairs recorded;
        for (const auto& [bucket, search, replacement] : checked) {
            const unsigned long piece = AddingPiece(watched.log, DictFind(search.c_str()));
            ASSERT_NE(piece, 0u) << search;
            for (auto earlier = watched.pairs.begin(); earlier->first < piece; ++earlier)
                EXPECT_NE(earlier->second.first, search) << "piece " << earlier->first << " gave it first";
            recorded.emplace_back(bucket, watched.pairs.at(piece).first, watched.pairs.at(piece).second);
        }
        EXPECT_EQ(recorded, checked);

        ASSERT_EQ(LoadDictionaryFromPath(file.c_str(), nullptr), kLoadCompleted);
        EXPECT_EQ(Snapshot(), checked);
    }
}

// The loader's pieces and a second reading cut the stream in different places
// (at line ends and at carriage returns): the digest must not depend on the cuts.
TEST(Check, StreamDigestIgnoresCuts)
{
    const std::string stream = "ab X\ncd Y\n\x82\xa0 Z\n";
    StreamDigest whole;
    AddToDigest(&whole, stream);
    for (const std::vector<std::size_t>& cuts :
         std::vector<std::vector<std::size_t>>{{1}, {3, 4, 9}, {5, 10}, {0, 15}}) {
        StreamDigest parts;
        std::size_t at = 0;
        for (const std::size_t cut : cuts) {
            AddToDigest(&parts, std::string_view(stream).substr(at, cut - at));
            at = cut;
        }
        AddToDigest(&parts, std::string_view(stream).substr(at));
        EXPECT_TRUE(parts == whole) << cuts.size();
    }
    for (std::size_t i = 0; i < stream.size(); ++i) {
        std::string changed = stream;
        changed[i] = static_cast<char>(changed[i] ^ 1);
        StreamDigest other;
        AddToDigest(&other, changed);
        EXPECT_FALSE(other == whole) << i;
    }
    StreamDigest shorter;
    AddToDigest(&shorter, std::string_view(stream).substr(0, stream.size() - 1));
    EXPECT_FALSE(shorter == whole);
}

// Lines longer than 1,023 bytes come as several pieces: a piece's line, and a
// line's first piece, also past the last line (where a 0x1A may stand).
TEST(Check, PiecesOfLongLines)
{
    const std::string full(1023, 'x');
    PieceLines lines;
    // Line 1: one piece; line 2: three pieces; line 3: one; line 4 ends the data without a line feed.
    for (const std::string& piece :
         {std::string("a\n"), full, full, std::string("b\n"), std::string("c\n"), std::string("d")})
        CountPiece(&lines, piece.data(), piece.size());
    EXPECT_EQ(lines.pieces, 6u);
    EXPECT_EQ(lines.lines, 4u);
    const unsigned long lineOf[] = {0, 1, 2, 2, 2, 3, 4};
    for (unsigned long piece = 1; piece <= 6; ++piece) EXPECT_EQ(LineOfPiece(lines, piece), lineOf[piece]) << piece;
    const unsigned long firstOf[] = {0, 1, 2, 5, 6, 7, 8};
    for (unsigned long line = 1; line <= 6; ++line) EXPECT_EQ(FirstPieceOfLine(lines, line), firstOf[line]) << line;
}

// The table's lines stay short for any dictionary: few bucket sizes are listed
// one by one, many in ranges that double.
TEST(Check, TableShapeInShortLines)
{
    TableShape few;
    few.entries = 5;
    few.bucketsUsed = 3;
    few.bucketsBySize = {{1, 2}, {3, 1}};
    few.longestBucket = 3;
    few.longestBucketIndex = 97;
    few.longestSearch = 12;
    few.longestSearchBucket = 446;
    EXPECT_EQ(TableShapeText(few),
              "Table: 5 entries in 3 of 691 buckets\n"
              "  entries per bucket: 1 in 2 buckets, 3 in 1 bucket\n"
              "  the longest bucket: 97, with 3 entries\n"
              "  a scan step reads at most 12 bytes (the longest search string, bucket 446),\n"
              "  two at a time; it compares an entry only where the index says one may end\n");

    TableShape many;
    for (unsigned long size = 1; size <= 5000; size += 7) {
        many.bucketsBySize[size] = 1;
        many.entries += size;
        ++many.bucketsUsed;
    }
    const std::string text = TableShapeText(many);
    EXPECT_NE(text.find("  entries per bucket: 1 in 1 bucket, 8-15 in 2 buckets, 16-31 in 2 buckets,\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("4096-8191 in 130 buckets\n"), std::string::npos) << text;
    std::size_t lines = 0;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1, ++lines)
        EXPECT_LE(end - start, 78u) << text.substr(start, end - start);
    EXPECT_LE(lines, 10u) << text;
}
}  // namespace
