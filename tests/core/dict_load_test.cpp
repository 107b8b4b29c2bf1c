// The portable load: what it reports to its sink, piece by piece, how each
// load ends, and the bytes of its messages and of the caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/dict_load.h"
#include "core/dict_table.h"
#include "core/memory.h"
#include "core/scan.h"
#include "tests/core/message_bytes.h"
#include "tests/support/bytes.h"

namespace {
// Everything a sink was told, as one line per event.
struct Events {
    std::vector<std::string> lines;
    std::vector<std::size_t> pathLengths;
    // Runs inside the message callback, as a front end's box would.
    void (*whileMessage)(Events*) = nullptr;
};

Events* Of(void* context) { return static_cast<Events*>(context); }

// The lambdas capture nothing, so they convert to plain function pointers and reach the recorder
// through the context argument alone. The context here is null and every callback dereferences it:
// use a copy from SinkFor, not this constant.
const LoadSink kRecordingSink{
    nullptr,
    [](void* c, std::uint16_t line, const char* bytes, std::size_t length) {
        Of(c)->lines.push_back("piece " + std::to_string(line) + " " + std::string(bytes, length));
    },
    [](void* c, const char* search, const char* replacement) {
        Of(c)->lines.push_back("tokens " + std::string(search) + "|" + replacement);
    },
    [](void* c, const char* search, const char* replacement, bool added) {
        Of(c)->lines.push_back("pair " + std::string(search) + "|" + replacement + (added ? "" : " refused"));
    },
    [](void* c, const char* text, LoadSeverity severity, std::size_t pathLength) {
        Of(c)->lines.push_back(std::string(severity == kLoadWarning ? "warning " : "error ") + text);
        Of(c)->pathLengths.push_back(pathLength);
        if (Of(c)->whileMessage) Of(c)->whileMessage(Of(c));
    },
};

LoadSink SinkFor(Events* events)
{
    LoadSink sink = kRecordingSink;
    sink.context = events;
    return sink;
}

// A byte source over a string, handing out at most chunk bytes a read; a
// read error at the given read (1-based), or never.
struct StringSource {
    std::string bytes;
    std::size_t chunk = 4096;
    int failAt = 0;
    std::size_t at = 0;
    int reads = 0;
    // The source keeps this object's own address, so a copied StringSource would still read
    // through, and advance, the original. At the end of bytes the smallest of the three limits is
    // 0, and a read of 0 bytes means the end of the data.
    ByteSource source{this, [](void* context, void* buffer, std::size_t size) -> long {
                          StringSource* s = static_cast<StringSource*>(context);
                          // Counted before the comparison, so the first read is 1 and a failAt of
                          // 0 never matches.
                          if (++s->reads == s->failAt) return -1;
                          const std::size_t n = std::min({size, s->chunk, s->bytes.size() - s->at});
                          std::memcpy(buffer, s->bytes.data() + s->at, n);
                          s->at += n;
                          return static_cast<long>(n);
                      }};
};

std::string Translate(const std::string& text)
{
    if (!DictTableExists()) return "(no dictionary)";
    std::vector<char> out(4096);
    return std::string(out.data(), TranslateBounded(text.c_str(), out.data(), out.size()));
}

void DropTable()
{
    // Starts the request count again and disarms a refusal still set, so that MemFailAt counts
    // from the next load's first request.
    MemResetCounts();
    if (DictTableExists()) FreeDictTable();
}

TEST(DictLoad, ReportsEachPieceTokensPairAndMessage)
{
    DropTable();
    StringSource file{"ab X\\x59\n# note\n\t\nab Z\r\n/c d/e/\n"};
    file.chunk = 3;  // pieces span reads
    Events events;
    const LoadSink sink = SinkFor(&events);
    EXPECT_EQ(LoadDictionaryFromSource(&file.source, "p.dic", &sink), kLoadCompleted);
    // Tokens are the raw text and pairs the decoded one: \x59 becomes Y, hence X\x59 in one and XY
    // in the other. The note gives a piece and nothing more, the tab alone a warning with its line
    // number, 3. Piece 4 has lost its carriage return, and in piece 5 the leading slash makes the
    // slash the separator, so the search string can hold a space.
    const std::vector<std::string> wanted = {
        "piece 1 ab X\\x59\n", "tokens ab|X\\x59", "pair ab|XY",
        "piece 2 # note\n",    "piece 3 \t\n",     "warning p.dic 3" + kNoSearch,
        "piece 4 ab Z\n",      "tokens ab|Z",
        "pair ab|Z",  // taken: the table keeps the first pair and says 1
        "piece 5 /c d/e/\n",   "tokens c d|e",     "pair c d|e",
    };
    EXPECT_EQ(events.lines, wanted);
    EXPECT_EQ(events.pathLengths, std::vector<std::size_t>{5});
    // ab gives XY, not the Z of the later line; the space between is copied; c d gives e.
    EXPECT_BYTES("the pairs", Translate("ab c d"), "XY e");
    DropTable();
}

TEST(DictLoad, HowEachLoadEnds)
{
    DropTable();
    const long level = MemLiveBlocks();
    const std::string good = support::WriteTempFile("dict_load_good.dic", "ab X\ncd Y\n");
    struct Row {
        const char* name;
        unsigned long refused;  // the allocation request that fails, or 0
        std::string path;
        LoadResult result;
        std::vector<std::string> messages;
        bool tableAfter;
    };
    const std::string missing = testing::TempDir() + "durevo-no-such.dic";
    // The requests of one load come in a fixed order: 1 is the line buffer, 2 the table, 3 the
    // first block of the first pair. A refusal at 3 comes after the table was made, so the table
    // stays, whereas 1 and 2 leave none. An allocation added to the load would shift these
    // numbers.
    const Row rows[] = {
        {.name = "line buffer",
         .refused = 1,
         .path = good,
         .result = kLoadNoLineBuffer,
         .messages = {"error " + kNoMemory},
         .tableAfter = false},
        {.name = "cannot open",
         .refused = 0,
         .path = missing,
         .result = kLoadCannotOpen,
         .messages = {"error " + missing + kCannotOpen},
         .tableAfter = false},
        {.name = "no table",
         .refused = 2,
         .path = good,
         .result = kLoadNoTable,
         .messages = {"error " + kNoTable},
         .tableAfter = false},
        {.name = "no memory for a pair",
         .refused = 3,
         .path = good,
         .result = kLoadCannotAdd,
         .messages = {"error " + kCannotAdd},
         .tableAfter = true},
        {.name = "completed", .refused = 0, .path = good, .result = kLoadCompleted, .messages = {}, .tableAfter = true},
    };
    for (const Row& row : rows) {
        DropTable();
        Events events;
        const LoadSink sink = SinkFor(&events);
        MemFailAt(row.refused);
        EXPECT_EQ(LoadDictionaryFromPath(row.path.c_str(), &sink), row.result) << row.name;
        MemFailAt(0);
        std::vector<std::string> messages;
        for (const std::string& line : events.lines)
            if (line.rfind("error ", 0) == 0 || line.rfind("warning ", 0) == 0) messages.push_back(line);
        EXPECT_EQ(messages, row.messages) << row.name;
        EXPECT_EQ(DictTableExists(), row.tableAfter) << row.name;
        DropTable();
        EXPECT_EQ(MemLiveBlocks(), level) << row.name << ": blocks left over";
    }
    // The open error names the path at its start.
    Events events;
    const LoadSink sink = SinkFor(&events);
    LoadDictionaryFromPath(missing.c_str(), &sink);
    EXPECT_EQ(events.pathLengths, std::vector<std::size_t>{missing.size()});
    // A null sink is allowed.
    EXPECT_EQ(LoadDictionaryFromPath(good.c_str(), nullptr), kLoadCompleted);
    EXPECT_BYTES("loaded without a sink", Translate("abcd"), "XY");
    DropTable();
}

TEST(DictLoad, ReadErrorEndsTheDataAndLosesThePiece)
{
    DropTable();
    StringSource file{"ab X\ncd Y\nef Z\n"};
    // The first read brings 7 bytes: ab X, its line feed and cd; the second fails. The begun piece
    // cd is dropped, ef is not reached, and the load still counts as completed.
    file.chunk = 7;
    file.failAt = 2;  // inside "cd Y"
    EXPECT_EQ(LoadDictionaryFromSource(&file.source, "p.dic", nullptr), kLoadCompleted);
    EXPECT_BYTES("only the pair before the error", Translate("abcdef"), "Xcdef");
    DropTable();
}

TEST(DictLoad, SecondLoadInsideAWarningSupersedesTheFirst)
{
    DropTable();
    StringSource first{"ab FIRST\n\t\ngh FIRST\n"};
    // Static because the callback is a plain function pointer: its lambda cannot capture a local.
    static StringSource second{"cd SECOND\n"};
    Events events;
    events.whileMessage = [](Events* e) {
        // Cleared first, so the hook runs once.
        e->whileMessage = nullptr;
        EXPECT_EQ(LoadDictionaryFromSource(&second.source, "second.dic", nullptr), kLoadCompleted);
    };
    const LoadSink sink = SinkFor(&events);
    EXPECT_EQ(LoadDictionaryFromSource(&first.source, "first.dic", &sink), kLoadSuperseded);
    EXPECT_BYTES("the second dictionary alone", Translate("abcdgh"), "abSECONDgh");
    DropTable();
}

TEST(DictLoad, MessagesAndCaptionAreCutAsTheSystemCutsThem)
{
    DropTable();
    const std::string path(1100, 'p');
    StringSource file{"\t\n"};
    Events events;
    const LoadSink sink = SinkFor(&events);
    LoadDictionaryFromSource(&file.source, path.c_str(), &sink);
    ASSERT_EQ(events.lines.size(), 2u);
    // The path alone is longer than the message can be, so the text is the first 1,023 bytes of
    // the path, and the reported path length is cut to match. lines[0] is the piece.
    EXPECT_BYTES("the warning, cut", events.lines[1], "warning " + path.substr(0, 1023));
    EXPECT_EQ(events.pathLengths, std::vector<std::size_t>{1023});
    DropTable();

    char caption[kLoadTextSize];
    // The fixed part is 20 bytes, so the 5 of t.dic make 25; the NUL is not counted.
    EXPECT_EQ(FormatLoadCaption("t.dic", caption), 25u);
    EXPECT_BYTES("caption", caption, "Plimo for Windows - t.dic");
    EXPECT_EQ(FormatLoadCaption("", caption), 20u);
    EXPECT_BYTES("empty title", caption, "Plimo for Windows - ");
    const std::string title(2000, 't');
    EXPECT_EQ(FormatLoadCaption(title.c_str(), caption), kLoadTextSize - 1);
}
}  // namespace
