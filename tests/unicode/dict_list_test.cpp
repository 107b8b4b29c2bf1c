// Several dictionaries in order: the earlier file wins, each pair knows its
// file and line, the pairs an earlier file shadows are listed, and a list
// that does not load whole leaves the table in use as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dict_table.h"
#include "core/memory.h"
#include "tests/support/bytes.h"
#include "unicode/dict_list.h"

namespace {
using E = DictFileEncoding;

void Keep(void* context, const DictMessage& m)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(m.text);
}

std::string ReplacementOf(const char* search)
{
    const DictEntry* e = DictFind(search);
    return e ? e->replacement : "(none)";
}

// A table in use before the list: zz -> Z.
void OldTable()
{
    if (DictTableExists()) FreeDictTable();
    ASSERT_EQ(AllocDictTable(), 1);
    ASSERT_EQ(AddDictEntry("zz", "Z"), 1);
}

struct Files {
    // Shift-JIS, with a line longer than the loader's 1,023-byte pieces
    // before its last pair: lines are the file's, not the loader's pieces.
    std::string a =
        support::WriteTempFile("list_a.dic", "ab A\ncd C\n" + std::string(1500, 'L') + " long\nab A2\ngh G\n");
    // UTF-8 (found), a comment, then pairs: two an earlier file has.
    std::string b = support::WriteTempFile("list_b.dic", "# \xE8\xBE\x9E\xE6\x9B\xB8\nab B\nef E\ncd D\nef E2\n");
    std::string c = support::WriteTempFile("list_c.dic", "ef F\nij I\n");
    std::string bad = support::WriteTempFile("list_bad.dic", "ok O\n\xE8\xBE\x9E\xE6\x9B\xB8 x\n\x82\n");
    std::string missing = testing::TempDir() + "durevo-list-no-such.dic";
};

TEST(DictList, TheEarlierFileWinsAndEachPairKnowsItsPlace)
{
    const Files f;
    OldTable();
    std::vector<std::string> shown;
    const DictLoadSink sink{&shown, Keep, nullptr, DictLanguage::kEnglish, DictTarget::kShiftJisText};
    DictListOrigins origins;
    const DictListLoad list = LoadDictionaryList({{f.a}, {f.b}, {f.c}}, &sink, {}, &origins);
    ASSERT_TRUE(list.completed());
    EXPECT_EQ(list.files.size(), 3u);
    EXPECT_EQ(list.files[1].form, DictTextForm::kUtf8);
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_FALSE(DictTableIsAside());

    EXPECT_EQ(ReplacementOf("zz"), "(none)") << "the list replaced the table in use";
    EXPECT_EQ(ReplacementOf("ab"), "A") << "first in the first file";
    EXPECT_EQ(ReplacementOf("cd"), "C");
    EXPECT_EQ(ReplacementOf("ef"), "E") << "the second file before the third";
    EXPECT_EQ(ReplacementOf("ij"), "I");

    const struct {
        const char* search;
        DictPairPlace place;
    } places[] = {{"ab", {0, 1}}, {"cd", {0, 2}}, {"gh", {0, 5}}, {"ef", {1, 3}}, {"ij", {2, 2}}};
    for (const auto& p : places) {
        EXPECT_EQ(origins.PlaceOf(DictFind(p.search)), p.place) << p.search;
    }
    EXPECT_EQ(origins.PlaceOf(nullptr), std::nullopt);

    // The later files' pairs an earlier file holds, in order; ab's repeat in
    // the first file and ef's in the second are their own files' duplicates.
    const struct {
        const char *search, *kept, *dropped;
        DictPairPlace keptAt, droppedAt;
    } wanted[] = {
        {"ab", "A", "B", {0, 1}, {1, 2}},
        {"cd", "C", "D", {0, 2}, {1, 4}},
        {"ef", "E", "F", {1, 3}, {2, 1}},
    };
    ASSERT_EQ(origins.shadowed.size(), std::size(wanted));
    for (std::size_t i = 0; i < std::size(wanted); ++i) {
        const DictShadowedPair& s = origins.shadowed[i];
        EXPECT_EQ(s.search, wanted[i].search) << i;
        EXPECT_EQ(s.keptReplacement, wanted[i].kept) << i;
        EXPECT_EQ(s.droppedReplacement, wanted[i].dropped) << i;
        EXPECT_EQ(s.kept, wanted[i].keptAt) << i;
        EXPECT_EQ(s.dropped, wanted[i].droppedAt) << i;
    }
    FreeDictTable();
}

TEST(DictList, TheCaptionNamesTheFirstFileAndHowManyMore)
{
    EXPECT_EQ(DictListTitle("glossary.dic", 1), "glossary.dic");
    EXPECT_EQ(DictListTitle("glossary.dic", 3), "glossary.dic (+2)");
    EXPECT_EQ(DictListTitle("\x8E\xAB\x8F\x91.dic", 2), "\x8E\xAB\x8F\x91.dic (+1)");
}

// Whichever file stops the list, the table in use before it stays, with all
// its pairs, and the message says why.
TEST(DictList, AListThatDoesNotLoadWholeKeepsTheTableInUse)
{
    const Files f;
    const struct {
        const char* name;
        std::vector<DictListFile> files;
        std::size_t filesTried;
        std::string message;
    } cases[] = {
        {"a later file that does not open",
         {{f.a}, {f.missing}, {f.c}},
         2,
         f.missing + ": cannot open the dictionary: No such file or directory"},
        {"a later file refused",
         {{f.a}, {f.bad}},
         2,
         f.bad + ": line 3: neither Shift-JIS nor UTF-8: not valid UTF-8 at byte 14"},
        {"the first file refused",
         {{f.bad}, {f.a}},
         1,
         f.bad + ": line 3: neither Shift-JIS nor UTF-8: not valid UTF-8 at byte 14"},
        {"a Shift-JIS file given that does not open",
         {{f.a}, {f.missing, E::kShiftJis}},
         2,
         f.missing + ": cannot open the dictionary: No such file or directory"},
    };
    for (const auto& c : cases) {
        OldTable();
        const long level = MemLiveBlocks();
        std::vector<std::string> shown;
        const DictLoadSink sink{&shown, Keep, nullptr, DictLanguage::kEnglish, DictTarget::kShiftJisText};
        DictListOrigins origins;
        const DictListLoad list = LoadDictionaryList(c.files, &sink, {}, &origins);
        EXPECT_FALSE(list.completed()) << c.name;
        EXPECT_EQ(list.files.size(), c.filesTried) << c.name;
        EXPECT_EQ(shown, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(ReplacementOf("zz"), "Z") << c.name;
        EXPECT_EQ(ReplacementOf("ab"), "(none)") << c.name;
        EXPECT_TRUE(origins.places.empty() && origins.shadowed.empty()) << c.name << ": no entries of a released table";
        EXPECT_FALSE(DictTableIsAside()) << c.name;
        EXPECT_EQ(MemLiveBlocks(), level) << c.name << ": blocks left over";
    }
    // An empty list changes nothing.
    EXPECT_FALSE(LoadDictionaryList({}, nullptr).completed());
    EXPECT_EQ(ReplacementOf("zz"), "Z");
    FreeDictTable();
}

// Memory that runs out at any request of the list's load leaves the table in
// use as it was, and nothing of the new one held.
TEST(DictList, RunningOutOfMemoryAnywhereKeepsTheTableInUse)
{
    const Files f;
    const std::vector<DictListFile> files = {{f.b}, {f.c}};
    OldTable();
    MemResetCounts();
    ASSERT_TRUE(LoadDictionaryList(files, nullptr).completed());
    const unsigned long requests = MemRequests();
    ASSERT_GT(requests, 4u);
    for (unsigned long refused = 1; refused <= requests; ++refused) {
        OldTable();
        const long level = MemLiveBlocks();
        MemResetCounts();
        MemFailAt(refused);
        const DictListLoad list = LoadDictionaryList(files, nullptr);
        MemFailAt(0);
        EXPECT_FALSE(list.completed()) << "request " << refused;
        EXPECT_EQ(ReplacementOf("zz"), "Z") << "request " << refused;
        EXPECT_EQ(ReplacementOf("ef"), "(none)") << "request " << refused;
        EXPECT_EQ(MemLiveBlocks(), level) << "request " << refused << ": blocks left over";
    }
    FreeDictTable();
}

// A load that starts while one of the list's messages is up (a menu stays
// usable under a box) takes the table over: the first list ends there and
// leaves the newer one's table in use, and nothing is left set aside.
struct Nested {
    std::string path;
    bool done = false;
    bool completed = false;
};

void LoadAnotherList(void* context, const DictMessage&)
{
    Nested* n = static_cast<Nested*>(context);
    if (n->done) return;
    n->done = true;
    n->completed = LoadDictionaryList({{n->path}}, nullptr).completed();
}

TEST(DictList, ALoadStartedDuringAMessageTakesTheTableOver)
{
    const Files f;
    const std::string warns = support::WriteTempFile("list_warns.dic", "ab A\n \t\ncd C\n");
    if (DictTableExists()) FreeDictTable();
    const long level = MemLiveBlocks();
    OldTable();
    Nested nested{f.c};
    const DictLoadSink sink{&nested, LoadAnotherList, nullptr, DictLanguage::kEnglish, DictTarget::kShiftJisText};
    const DictListLoad list = LoadDictionaryList({{warns}, {f.a}}, &sink);
    EXPECT_TRUE(nested.completed);
    EXPECT_TRUE(list.superseded);
    EXPECT_FALSE(list.completed());
    EXPECT_EQ(list.files.size(), 1u);
    EXPECT_EQ(ReplacementOf("ef"), "F") << "the newer list's table";
    EXPECT_EQ(ReplacementOf("ab"), "(none)");
    EXPECT_EQ(ReplacementOf("zz"), "(none)");
    EXPECT_FALSE(DictTableIsAside());
    FreeDictTable();
    EXPECT_EQ(MemLiveBlocks(), level) << "blocks left over: the old table was released";
}
}  // namespace
