// The dictionary table: where entries go, duplicates, copies, and running out of memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/dict_table.h"
#include "core/memory.h"
#include "tests/core/fresh_table.h"
#include "tests/support/bytes.h"

namespace {
using Strings = std::vector<std::string>;

// Each row adds its search strings in order and checks one bucket afterwards.
struct OrderCase {
    const char* name;
    Strings added;
    std::uint16_t bucket;
    Strings wanted;  // the bucket's search strings, head first
};

const OrderCase kOrderCases[] = {
    {"longest first, the later of equal lengths nearer the head",
     {"ab", "abc", "a", "abd"},
     97,
     {"abd", "abc", "ab", "a"}},
    {"shorter added later goes to the end", {"abcd", "ab", "a"}, 97, {"abcd", "ab", "a"}},
    {"equal lengths: newest first", {"ax", "ay", "az"}, 97, {"az", "ay", "ax"}},
    {"duplicate changes nothing", {"ab", "abc", "ab"}, 97, {"abc", "ab"}},
    {"double-byte characters sharing bucket 0 with each other",
     {"\x81\x90", "\x84\x43\x41", "\x81\x90\x81\x90"},
     0,
     {"\x81\x90\x81\x90", "\x84\x43\x41", "\x81\x90"}},
    {"digit 7 and E040 share bucket 55", {"7", "\xE0\x40", "77"}, 55, {"77", "\xE0\x40", "7"}},
    {"lone lead byte 84 and 84C7 share bucket 132", {"\x84", "\x84\xC7"}, 132, {"\x84\xC7", "\x84"}},
    {"a lead byte before a space is a single byte", {"\x82 x"}, 130, {"\x82 x"}},
    {"the other bucket stays empty", {"ab", "abc"}, 98, {}},
};

TEST(DictTable, InsertionOrder)
{
    for (const OrderCase& c : kOrderCases) {
        FreshTable table;
        for (const std::string& s : c.added) ASSERT_EQ(AddDictEntry(s.c_str(), "r"), 1) << c.name;
        const Strings got = BucketSearches(c.bucket);
        ASSERT_EQ(got.size(), c.wanted.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_BYTES(c.name, got[i], c.wanted[i]);
    }
}

TEST(DictTable, FirstReplacementOfASearchStringStays)
{
    FreshTable table;
    EXPECT_EQ(AddDictEntry("ab", "X"), 1);
    const long blocks = MemLiveBlocks();
    EXPECT_EQ(AddDictEntry("ab", "Y"), 1);
    EXPECT_EQ(MemLiveBlocks(), blocks) << "a duplicate costs no memory";
    const DictEntry* e = DictBucketHead(97);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->next, nullptr);
    EXPECT_BYTES("replacement", e->replacement, "X");
}

TEST(DictTable, EntriesOwnCopiesOfTheirStrings)
{
    FreshTable table;
    char search[] = "key";
    char replacement[] = "";
    ASSERT_EQ(AddDictEntry(search, replacement), 1);
    std::strcpy(search, "zzz");
    const DictEntry* e = DictBucketHead('k');
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->search, search);
    EXPECT_NE(e->replacement, replacement);
    EXPECT_BYTES("search", e->search, "key");
    EXPECT_BYTES("empty replacement", e->replacement, "");
    EXPECT_EQ(e->length, 3);
}

// An empty search string would match everywhere without consuming text: it
// is dropped, costs nothing and is reported as success.
TEST(DictTable, EmptySearchStringIsDropped)
{
    FreshTable table;
    const long blocks = MemLiveBlocks();
    EXPECT_EQ(AddDictEntry("", "X"), 1);
    EXPECT_EQ(MemLiveBlocks(), blocks);
    EXPECT_EQ(DictBucketHead(0), nullptr);
}

// Each of the three blocks of an entry can be refused; the table is then
// unchanged and nothing of the refused pair is still held.
TEST(DictTable, RefusedBlockLeavesTheTableUnchanged)
{
    for (unsigned long refused = 1; refused <= 3; ++refused) {
        FreshTable table(Pairs{{"ab", "1"}});
        const long blocks = MemLiveBlocks();
        MemResetCounts();
        MemFailAt(refused);
        EXPECT_EQ(AddDictEntry("abc", "2"), 0) << "block " << refused;
        EXPECT_EQ(MemLiveBlocks(), blocks) << "block " << refused;
        EXPECT_EQ(BucketSearches(97), Strings{"ab"}) << "block " << refused;
        MemFailAt(0);
        EXPECT_EQ(AddDictEntry("abc", "2"), 1) << "the same pair once memory is back";
        EXPECT_EQ(MemRequests(), refused + 3);
    }
}

// The entries and their copies lie side by side in large pieces of memory.
// Long strings fill a piece after a few pairs: a pair refused at each of its
// three requests, also where it would have begun a new piece, leaves nothing
// held, and every pair before it keeps its bytes.
TEST(DictTable, RefusedBlockAtEveryPieceLeavesNothingHeld)
{
    FreshTable table;
    std::vector<std::pair<std::string, std::string>> added;
    for (int i = 0; i < 60; ++i) {
        const std::string search = std::string(700 + 37 * i, static_cast<char>('a' + i % 26)) + std::to_string(i);
        const std::string replacement(300 + 11 * i, static_cast<char>('A' + i % 26));
        for (unsigned long refused = 1; refused <= 3; ++refused) {
            const long blocks = MemLiveBlocks();
            MemResetCounts();
            MemFailAt(refused);
            EXPECT_EQ(AddDictEntry(search.c_str(), replacement.c_str()), 0) << "pair " << i << ", block " << refused;
            MemResetCounts();
            EXPECT_EQ(MemLiveBlocks(), blocks) << "pair " << i << ", block " << refused;
        }
        ASSERT_EQ(AddDictEntry(search.c_str(), replacement.c_str()), 1);
        added.emplace_back(search, replacement);
    }
    for (const auto& [search, replacement] : added) {
        const DictEntry* e = DictFind(search.c_str());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::string(e->search), search);
        EXPECT_EQ(std::string(e->replacement), replacement);
    }
}

TEST(DictTable, LifecycleAndRelease)
{
    if (DictTableExists()) FreeDictTable();
    const long before = MemLiveBlocks();
    MemResetCounts();
    MemFailAt(1);
    EXPECT_EQ(AllocDictTable(), 0);
    EXPECT_FALSE(DictTableExists());
    MemResetCounts();

    ASSERT_EQ(AllocDictTable(), 1);
    EXPECT_TRUE(DictTableExists()) << "an empty table is a loaded dictionary";
    for (std::uint16_t b = 0; b < kDictBuckets; ++b) ASSERT_EQ(DictBucketHead(b), nullptr) << "bucket " << b;
    ASSERT_EQ(AddDictEntry("a", "b"), 1);
    ASSERT_EQ(AddDictEntry("\x82\xA0", ""), 1);
    ASSERT_EQ(AddDictEntry("\x81\x90", "x"), 1);
    EXPECT_EQ(MemLiveBlocks(), before + 1 + 3 * 3);
    FreeDictTable();
    EXPECT_FALSE(DictTableExists());
    EXPECT_EQ(MemLiveBlocks(), before) << "every entry, string and the table are released";
}

// A table set aside while a new one is built comes back whole when the new
// one fails, and is released when it is kept; either way nothing is left over.
TEST(DictTable, ATableSetAsideIsRestoredOrReleased)
{
    struct Case {
        const char* name;
        bool oldTable;        // a table was in use before
        bool build;           // a new one is made while the old is aside
        bool keep;            // the new one is kept (else the old comes back)
        const char* abAfter;  // ab's replacement afterwards, nullptr: no table
    };
    const Case cases[] = {
        {"restored after a new table was built", true, true, false, "old"},
        {"restored when no new table was made", true, false, false, "old"},
        {"the new one kept", true, true, true, "new"},
        {"no table before, none after a failure", false, true, false, nullptr},
        {"no table before, the new one kept", false, true, true, "new"},
    };
    if (DictTableExists()) FreeDictTable();
    const long before = MemLiveBlocks();
    for (const Case& c : cases) {
        if (c.oldTable) {
            ASSERT_EQ(AllocDictTable(), 1) << c.name;
            ASSERT_EQ(AddDictEntry("ab", "old"), 1) << c.name;
            ASSERT_EQ(AddDictEntry("zz", "kept"), 1) << c.name;
        }
        ASSERT_TRUE(SetDictTableAside()) << c.name;
        EXPECT_FALSE(DictTableExists()) << c.name;
        EXPECT_FALSE(SetDictTableAside()) << c.name << ": one at a time";
        if (c.build) {
            ASSERT_EQ(AllocDictTable(), 1) << c.name;
            ASSERT_EQ(AddDictEntry("ab", "new"), 1) << c.name;
            EXPECT_EQ(DictFind("zz"), nullptr) << c.name << ": the new table starts empty";
        }
        if (c.keep) {
            ReleaseDictTableAside();
        } else {
            RestoreDictTableAside();
        }
        EXPECT_FALSE(DictTableIsAside()) << c.name;
        if (c.abAfter) {
            ASSERT_TRUE(DictTableExists()) << c.name;
            ASSERT_NE(DictFind("ab"), nullptr) << c.name;
            EXPECT_STREQ(DictFind("ab")->replacement, c.abAfter) << c.name;
            EXPECT_EQ(DictFind("zz") != nullptr, c.oldTable && !c.keep) << c.name;
            // The table in use still takes pairs into its own pool.
            ASSERT_EQ(AddDictEntry("later", "x"), 1) << c.name;
            FreeDictTable();
        } else {
            EXPECT_FALSE(DictTableExists()) << c.name;
        }
        EXPECT_EQ(MemLiveBlocks(), before) << c.name << ": blocks left over";
    }
}
}  // namespace
