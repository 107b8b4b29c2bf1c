// The loader with memory running out at each of its requests in turn, the
// first, the second and so on until a load makes no request that fails: every
// run must end in the state its failure leaves, and hold no block too many.
#include <cstdint>

#include "core/core_texts.h"
#include "core/dict_table.h"
#include "core/memory.h"
#include "shell/options.h"
#include "tests/hostile/hostile_support.h"

namespace {
using namespace hostile;

// Warnings at lines 2 and 5, a duplicate, a comment and an empty search
// string, among four pairs.
const std::string kDict = "one 1\n\t\ntwo 2\none again\n \n# note\n \\0 gone\nthree 3\nfour\n";

struct Previous {
    const char* name;
    bool loaded;
};

TEST(LoaderOutOfMemory, EveryRequestInTurn)
{
    ScratchDir dir;
    const std::string file = dir.Write("oom.dic", kDict);
    const std::string old = dir.Write("old.dic", "old OLD\n");
    const ref::Load expected = ref::LoadBytes(kDict);
    ASSERT_EQ(expected.pairs.size(), 4u);
    ASSERT_EQ(expected.warnings.size(), 2u);

    for (const Previous previous : {Previous{.name = "no dictionary before", .loaded = false},
                                    Previous{.name = "a dictionary before", .loaded = true}}) {
        for (std::uint16_t replaceClip : {std::uint16_t{0}, std::uint16_t{1}}) {
            unsigned long failAt = 1;
            std::size_t lastKept = 0;
            for (;; ++failAt) {
                SCOPED_TRACE(std::string(previous.name) + ", ReplaceClip " + std::to_string(replaceClip) +
                             ", request " + std::to_string(failAt) + " fails");
                DropTable();
                const long empty = MemLiveBlocks();
                if (previous.loaded) Load(old);
                const long before = MemLiveBlocks();
                ReplaceClip = replaceClip;
                MemResetCounts();
                MemFailAt(failAt);
                const support::WindowCalls log = Load(file);
                const bool failed = MemRequests() >= failAt;
                MemResetCounts();

                std::vector<std::string> boxes;
                for (const support::RecordedBox& b : log.boxes) boxes.push_back(b.text);
                auto warningsUpTo = [&](std::size_t pairs) {
                    std::vector<std::string> w;
                    for (const auto& warning : expected.warnings)
                        if (warning.pairsBefore <= pairs) w.push_back(NoSearch(file, warning.line));
                    return w;
                };
                if (!failed) {
                    // Past the last request: the ordinary complete load.
                    EXPECT_EQ(boxes, warningsUpTo(expected.pairs.size()));
                    ExpectTable(expected.pairs);
                    ASSERT_EQ(log.captions.size(), 1u);
                    EXPECT_EQ(log.captions[0].text, "Plimo for Windows - t.dic");
                    EXPECT_EQ(log.posts.size(), replaceClip ? 0u : 1u);
                    EXPECT_EQ(MemLiveBlocks(), empty + 1 + 3 * 4);
                    DropTable();
                    break;
                }
                EXPECT_TRUE(log.captions.empty());
                EXPECT_TRUE(log.posts.empty());
                if (failAt == 1) {
                    // No line buffer: nothing changes.
                    EXPECT_EQ(boxes, std::vector<std::string>{kMsgNoMemory});
                    EXPECT_EQ(DictTableExists(), previous.loaded);
                    if (previous.loaded) ExpectTable({{"old", "OLD"}});
                    EXPECT_EQ(MemLiveBlocks(), before);
                } else if (failAt == 2) {
                    // No new table: the old one is gone all the same.
                    EXPECT_EQ(boxes, std::vector<std::string>{kMsgNoTable});
                    EXPECT_FALSE(DictTableExists());
                    EXPECT_EQ(MemLiveBlocks(), empty);
                } else {
                    // A pair could not be added: the pairs before it stay in
                    // use. Which pair failed depends on how many requests
                    // each costs; each later request keeps no fewer pairs.
                    const std::size_t kept = harness::TableEntries();
                    ASSERT_LT(kept, expected.pairs.size());
                    EXPECT_GE(kept, lastKept);
                    lastKept = kept;
                    std::vector<std::string> want = warningsUpTo(kept);
                    want.push_back(kMsgCannotAdd);
                    EXPECT_EQ(boxes, want);
                    ExpectTable({expected.pairs.begin(), expected.pairs.begin() + static_cast<long>(kept)});
                    EXPECT_EQ(MemLiveBlocks(), empty + 1 + 3 * static_cast<long>(kept));
                }
                ASSERT_LT(failAt, 100u) << "the load never stops failing";
            }
            // At least the line buffer, the table and three blocks for each of four pairs.
            EXPECT_GE(failAt, 2u + 3 * 4 + 1);
            EXPECT_EQ(lastKept, 3u);
        }
    }
    DropTable();
}

// Memory that stays gone from some request on: the same states, and the
// box still shows (a message box needs no memory of ours).
TEST(LoaderOutOfMemory, EveryRequestFromSomePointOn)
{
    ScratchDir dir;
    const std::string file = dir.Write("oom.dic", kDict);
    // How many requests a whole load makes.
    DropTable();
    MemResetCounts();
    Load(file);
    const unsigned long all = MemRequests();
    for (unsigned long from = 1; from <= all + 1; ++from) {
        SCOPED_TRACE(from);
        DropTable();
        const long empty = MemLiveBlocks();
        MemResetCounts();
        MemFailFrom(from);
        const support::WindowCalls log = Load(file);
        MemResetCounts();
        ASSERT_FALSE(log.boxes.empty());
        const std::string last = log.boxes.back().text;
        const char* want = from == 1 ? kMsgNoMemory : from == 2 ? kMsgNoTable : from <= all ? kMsgCannotAdd : nullptr;
        if (want) {
            EXPECT_EQ(last, want);
        }
        EXPECT_EQ(log.captions.size(), from > all ? 1u : 0u);
        DropTable();
        EXPECT_EQ(MemLiveBlocks(), empty);
    }
}
}  // namespace
