// The loader on files no one should hand it: folders, devices, files that
// shrink or fail while being read, binary data, huge lines, huge dictionaries,
// and paths at and past the length the settings allow.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>

#include "core/core_texts.h"
#include "core/dict_stream.h"
#include "core/dict_table.h"
#include "core/memory.h"
#include "core/scan.h"
#include "platform/program_texts.h"
#include "shell/options.h"
#include "tests/hostile/hostile_support.h"

namespace {
using namespace hostile;

const std::string kKnown = "old OLD\nkept KEPT\n";
const std::vector<ref::Pair> kKnownPairs = {{"old", "OLD"}, {"kept", "KEPT"}};

class LoaderHostile : public ::testing::Test {
protected:
    void SetUp() override
    {
        DropTable();
        ReplaceClip = 0;
        DictStreamFailReadAt(0);
        baseline_ = MemLiveBlocks();
    }
    void TearDown() override
    {
        support::WhileBoxOpen() = nullptr;
        DictStreamFailReadAt(0);
        MemResetCounts();
        DropTable();
        EXPECT_EQ(MemLiveBlocks(), baseline_) << "blocks left behind";
    }
    // Loads a small dictionary first, so that a test can show it survives.
    void LoadKnown() { ASSERT_EQ(Load(dir_.Write("known.dic", kKnown)).captions.size(), 1u); }

    ScratchDir dir_;
    long baseline_ = 0;
};

// A path that cannot be opened as a dictionary leaves everything as it was.
TEST_F(LoaderHostile, RefusedFilesKeepTheDictionaryInUse)
{
    const std::string folder = dir_.path() + "/folder.dic";
    std::filesystem::create_directory(folder);
    const std::string unreadable = dir_.Write("locked.dic", "a b\n");
    std::filesystem::create_symlink("/dev/zero", dir_.path() + "/zero.dic");
    chmod(unreadable.c_str(), 0);
    struct Case {
        const char* name;
        std::string path;
    };
    std::vector<Case> cases = {
        {"a folder", folder},
        {"the zero device", "/dev/zero"},
        {"a link to the zero device", dir_.path() + "/zero.dic"},
        {"the null device", "/dev/null"},
        {"a terminal-like device", "/dev/tty"},
        {"a missing file", dir_.path() + "/missing.dic"},
        {"a missing folder", dir_.path() + "/no/such/folder.dic"},
        {"the empty path", ""},
    };
    // Root reads files whatever their mode; the case only means something otherwise.
    if (geteuid() != 0) cases.push_back({"a file without read permission", unreadable});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadKnown();
        const long held = MemLiveBlocks();
        const support::WindowCalls log = Load(c.path);
        ASSERT_EQ(log.boxes.size(), 1u);
        EXPECT_EQ(log.boxes[0].text, CannotOpen(c.path));
        EXPECT_EQ(log.boxes[0].style, static_cast<UINT>(MB_ICONHAND));
        EXPECT_EQ(log.boxes[0].owner, nullptr);
        EXPECT_EQ(log.boxes[0].caption, kProgramTitle);
        EXPECT_TRUE(log.captions.empty());
        EXPECT_TRUE(log.posts.empty());
        ExpectTable(kKnownPairs);
        EXPECT_EQ(MemLiveBlocks(), held);
    }
}

// A pipe with no writer is an empty dictionary, not a hang.
TEST_F(LoaderHostile, PipeWithoutWriterLoadsEmpty)
{
    LoadKnown();
    const std::string pipe = dir_.path() + "/pipe.dic";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const support::WindowCalls log = Load(pipe);
    EXPECT_TRUE(log.boxes.empty());
    EXPECT_EQ(log.captions.size(), 1u);
    ExpectTable({});
}

// Paths as long as the settings allow (143 bytes) and longer, as a chooser
// could hand them: the file loads, and a message naming the path is cut to
// the line buffer instead of running past it.
TEST_F(LoaderHostile, LongPathsLoadAndTheirMessagesFit)
{
    for (std::size_t length : {std::size_t{143}, std::size_t{144}, std::size_t{300}, std::size_t{1100}}) {
        SCOPED_TRACE(length);
        // Folders of at most 100 bytes, then a file name that makes up the rest.
        std::string path = dir_.path();
        while (path.size() + 1 + 100 + 1 + 10 < length) {
            path += "/" + std::string(100, 'd');
            std::filesystem::create_directory(path);
        }
        const std::string file = path + "/" + std::string(length - path.size() - 1 - 4, 'f') + ".dic";
        ASSERT_EQ(file.size(), length);
        {
            std::FILE* out = std::fopen(file.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fputs("a b\n\t\n", out);
            std::fclose(out);
        }
        const support::WindowCalls log = Load(file);
        ASSERT_EQ(log.boxes.size(), 1u);
        const std::string full = NoSearch(file, 2);
        EXPECT_EQ(log.boxes[0].text, full.substr(0, kLineBufferSize - 1));
        EXPECT_EQ(log.captions.size(), 1u);
        ExpectTable({{"a", "b"}});

        // A long path that does not exist: the open error, cut the same way.
        const std::string missing = file + ".missing";
        const support::WindowCalls refused = Load(missing);
        ASSERT_EQ(refused.boxes.size(), 1u);
        EXPECT_EQ(refused.boxes[0].text, CannotOpen(missing).substr(0, kLineBufferSize - 1));
        ExpectTable({{"a", "b"}});
    }
}

// A read that fails in the middle ends the data there: the piece being read
// is lost, the rest loads, and the load completes without a message.
TEST_F(LoaderHostile, ReadFailureInTheMiddleKeepsWhatWasRead)
{
    std::string bytes;
    for (int i = 0; bytes.size() < 20000; ++i) bytes += "key" + std::to_string(i) + " value" + std::to_string(i) + "\n";
    const std::string file = dir_.Write("fails.dic", bytes);
    for (unsigned long failing : {1ul, 2ul, 3ul}) {
        SCOPED_TRACE(failing);
        LoadKnown();
        DictStreamFailReadAt(failing);
        const support::WindowCalls log = Load(file);
        DictStreamFailReadAt(0);
        EXPECT_TRUE(log.boxes.empty());
        EXPECT_EQ(log.captions.size(), 1u);
        EXPECT_EQ(log.posts.size(), 1u);
        // The stream reads 4,096 bytes at a time; the failed read loses the
        // piece that reached past what the earlier reads gave.
        const std::string read = bytes.substr(0, 4096 * (failing - 1));
        ExpectTable(ref::LoadBytes(read.substr(0, read.rfind('\n') + 1)).pairs);
    }
}

// A file cut short while the loader waits for a warning box to close: the
// load ends at what had been read and completes.
TEST_F(LoaderHostile, FileThatShrinksWhileBeingRead)
{
    std::string bytes = "\t\n";  // line 1 draws a warning
    for (int i = 0; bytes.size() < 20000; ++i) bytes += "k" + std::to_string(i) + " v\n";
    const std::string file = dir_.Write("shrinks.dic", bytes);
    support::WhileBoxOpen() = [&](const support::RecordedBox&) { ASSERT_EQ(truncate(file.c_str(), 0), 0); };
    const support::WindowCalls log = Load(file);
    support::WhileBoxOpen() = nullptr;
    EXPECT_EQ(log.boxes.size(), 1u);
    EXPECT_EQ(log.captions.size(), 1u);
    // The data ends where the file did, after the first 4,096 bytes read.
    ExpectTable(ref::LoadBytes(bytes.substr(0, 4096)).pairs);

    // And one removed while a box is open: the open file reads to its end.
    const std::string gone = dir_.Write("gone.dic", bytes);
    support::WhileBoxOpen() = [&](const support::RecordedBox&) { ASSERT_EQ(unlink(gone.c_str()), 0); };
    EXPECT_EQ(Load(gone).captions.size(), 1u);
    support::WhileBoxOpen() = nullptr;
    ExpectTable(ref::LoadBytes(bytes).pairs);
}

// Data that is not text at all turns into pieces, pairs and warnings by the
// ordinary rules and nothing else.
TEST_F(LoaderHostile, BinaryFilesFollowTheOrdinaryRules)
{
    std::mt19937 random(20261220);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        std::string bytes(65536, '\0');
        for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
        if (round % 2) {
            for (char& c : bytes)
                if (c == '\x1A') c = 'Z';  // let the whole file be seen
        }
        const std::string file = dir_.Write("binary.dic", bytes);
        const ref::Load expected = ref::LoadBytes(bytes);
        const support::WindowCalls log = Load(file);
        ExpectTable(expected.pairs);
        ASSERT_EQ(log.boxes.size(), expected.warnings.size());
        for (std::size_t i = 0; i < log.boxes.size(); ++i)
            EXPECT_EQ(log.boxes[i].text, NoSearch(file, expected.warnings[i].line));
        EXPECT_EQ(log.captions.size(), 1u);
        EXPECT_EQ(MemLiveBlocks(), baseline_ + 1 + 3 * static_cast<long>(expected.pairs.size()));
    }
}

// One line of 100 MB: read in pieces of 1,023 bytes, never whole; the line
// numbers run past 32,767 and wrap as 16-bit numbers do.
TEST_F(LoaderHostile, HundredMegabyteLine)
{
    const std::size_t size = 100'000'000;
    const std::string file = dir_.path() + "/huge.dic";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string block(1 << 20, 'x');
        for (std::size_t done = 0; done < size; done += block.size())
            std::fwrite(block.data(), 1, std::min(block.size(), size - done), out);
        std::fputs("\n\t\n", out);
        std::fclose(out);
    }
    const support::WindowCalls log = Load(file);
    // 97,751 pieces of 1,023 bytes, then 727 bytes and the line feed, then
    // the tab line: piece 97,753, printed as 97,753 - 65,536.
    ASSERT_EQ(log.boxes.size(), 1u);
    EXPECT_EQ(log.boxes[0].text, NoSearch(file, 97753 - 65536));
    EXPECT_EQ(log.captions.size(), 1u);
    ExpectTable({{std::string(1023, 'x'), ""}, {std::string(727, 'x'), ""}});
}

// A line of 1,023 bytes whose last byte leads a double-byte character: the
// character is split between two pieces, each of which is a line of its own.
TEST_F(LoaderHostile, LineOfMaximumLengthEndingInALeadByte)
{
    const std::string first = std::string(1022, 'a') + "\x82";
    const std::string file = dir_.Write("lead.dic", first + "\xA0 b\nnext N\n");
    const support::WindowCalls log = Load(file);
    EXPECT_TRUE(log.boxes.empty());
    ExpectTable({{first, ""}, {"\xA0", "b"}, {"next", "N"}});
    // The trail byte that lost its lead byte is a character of its own now.
    char out[16];
    TranslateBounded((first + "\xA0next").c_str(), out, sizeof out);
    EXPECT_STREQ(out, "bN");
}

// A million pairs load, translate a full buffer's worth of text, and give all
// their memory back when the next dictionary replaces them: spread over the
// buckets as a real dictionary's would be, and all in one bucket.
TEST_F(LoaderHostile, MillionPairs)
{
    struct Shape {
        const char* name;
        std::string (*prefix)(unsigned i);
    };
    const Shape shapes[] = {
        {"every double-byte first character in turn",
         [](unsigned i) {
             const unsigned lead = 0x88 + (i / 188) % 23, trail = 0x40 + i % 188;
             return std::string{static_cast<char>(lead), static_cast<char>(trail == 0x7F ? 0xFC : trail)};
         }},
        {"one first character", [](unsigned) { return std::string("k"); }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::string bytes;
        bytes.reserve(20'000'000);
        for (unsigned i = 0; i < 1'000'000; ++i)
            bytes += shape.prefix(i) + std::to_string(i) + " v" + std::to_string(i) + "\n";
        const std::string file = dir_.Write("million.dic", bytes);
        const support::WindowCalls log = Load(file);
        EXPECT_TRUE(log.boxes.empty());
        EXPECT_EQ(log.captions.size(), 1u);
        EXPECT_EQ(harness::TableEntries(), 1'000'000u);
        EXPECT_EQ(MemLiveBlocks(), baseline_ + 1 + 3 * 1'000'000);

        // Keys and bars until the result would pass the buffer: each key
        // gives its replacement, each bar itself, and the step that does not
        // fit ends the scan.
        std::string text, want;
        bool full = false;
        for (unsigned n = 0; text.size() < 2 * kTranslateBufferSize; ++n) {
            const unsigned i = (n * 7919u) % 1'000'000;
            text += shape.prefix(i) + std::to_string(i) + "|";
            for (const std::string& piece : {"v" + std::to_string(i), std::string("|")}) {
                full = full || want.size() + piece.size() > kTranslateBufferSize - 1;
                if (!full) want += piece;
            }
        }
        std::vector<char> out(kTranslateBufferSize);
        TranslateText(text.c_str(), out.data());
        const std::string got = out.data();
        const std::size_t differs = std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
        EXPECT_EQ(got.size(), want.size());
        EXPECT_EQ(differs, want.size()) << "first difference at byte " << differs;
    }
    LoadKnown();
    EXPECT_EQ(MemLiveBlocks(), baseline_ + 1 + 3 * 2);
}
}  // namespace
