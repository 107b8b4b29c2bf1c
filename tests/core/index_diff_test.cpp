// The table's index against the plain list: the scan takes exactly the entry
// a walk of the bucket's list would take, at every position, and after every
// addition each bucket's list is the one the plain insertion rule builds, on
// random dictionaries full of collisions and on the real corpus when present.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/dict_load.h"
#include "core/dict_table.h"
#include "core/memory.h"
#include "core/scan.h"
#include "tests/core/fresh_table.h"
#include "tests/support/bytes.h"

namespace {
using support::HexPairs;

// The obvious scan step: walk the bucket's list from its head and take the
// first entry whose search string begins the text.
const DictEntry* ListWalk(const char* text)
{
    for (const DictEntry* e = DictBucketHead(BucketOf(text)); e; e = e->next)
        if (std::strncmp(text, e->search, e->length) == 0) return e;
    return nullptr;
}

// The plain insertion rule, on copies: a duplicate changes nothing, a new
// string goes before the first one of its bucket that is not longer.
struct ModelTable {
    std::vector<std::vector<std::string>> buckets = std::vector<std::vector<std::string>>(kDictBuckets);
    void Add(const std::string& s)
    {
        if (s.empty()) return;
        std::vector<std::string>& list = buckets[BucketOf(s.c_str())];
        for (const std::string& e : list)
            if (e == s) return;
        auto at = list.begin();
        while (at != list.end() && at->size() > s.size()) ++at;
        list.insert(at, s);
    }
};

std::vector<std::string> ListOf(std::uint16_t bucket)
{
    std::vector<std::string> out;
    for (const DictEntry* e = DictBucketHead(bucket); e; e = e->next) out.emplace_back(e->search, e->length);
    return out;
}

::testing::AssertionResult SameLists(const ModelTable& model)
{
    for (std::uint16_t b = 0; b < kDictBuckets; ++b) {
        if (ListOf(b) != model.buckets[b]) return ::testing::AssertionFailure() << "bucket " << b << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Bytes chosen to collide: 0x81 0x90 and 0x84 0x43 share bucket 0; 0xE0 0x40
// shares 55 with '7'; 0x84 0xC7 shares 132 with the lone lead byte 0x84,
// while 0x84 0x40 falls into 688; a lead byte before a space or the NUL
// stands alone; 0x5C and 0x40 are trail bytes and ASCII at once.
const unsigned char kAlphabet[] = {'7',  'A',  'a',  ' ',  0x40, 0x43, 0x5C, 0x81,
                                   0x82, 0x84, 0x90, 0xA0, 0xB1, 0xC7, 0xE0};

class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}
    unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng_); }
    std::string Word(std::size_t maxLength)
    {
        std::string s(1 + Below(static_cast<unsigned>(maxLength)), '\0');
        for (char& c : s) c = static_cast<char>(kAlphabet[Below(sizeof kAlphabet)]);
        return s;
    }
    // Search strings that share prefixes with earlier ones, repeat them, or
    // are new, in the proportions a small alphabet makes common anyway.
    std::vector<std::string> Searches(std::size_t count)
    {
        std::vector<std::string> out;
        while (out.size() < count) {
            const unsigned kind = out.empty() ? 0 : Below(4);
            if (kind == 0) {
                out.push_back(Word(6));
            } else if (kind == 1) {
                out.push_back(out[Below(static_cast<unsigned>(out.size()))]);  // a duplicate
            } else {
                const std::string& base = out[Below(static_cast<unsigned>(out.size()))];
                out.push_back(base.substr(0, 1 + Below(static_cast<unsigned>(base.size()))) + Word(3));
            }
        }
        return out;
    }

private:
    std::mt19937 rng_;
};

// At every byte of text (the starts of scan steps and every other one) the
// index's choice is the list walk's.
::testing::AssertionResult SameChoiceEverywhere(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* at = text.c_str() + i;
        const DictEntry* want = ListWalk(at);
        const ScanStep step = ScanStepAt(at);
        if (step.entry != want)
            return ::testing::AssertionFailure()
                   << "at " << i << " of " << HexPairs(text) << ": took "
                   << (step.entry ? HexPairs(step.entry->search) : std::string("nothing")) << ", the list gives "
                   << (want ? HexPairs(want->search) : std::string("nothing"));
        if (want && step.consumed != want->length) return ::testing::AssertionFailure() << "length at " << i;
    }
    return ::testing::AssertionSuccess();
}

TEST(IndexDiff, RandomDictionariesMatchTheListWalk)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Generator gen(seed);
        FreshTable table;
        ModelTable model;
        // Sizes past the index's first room, so it grows while being used.
        for (const std::string& s : gen.Searches(seed % 3 == 0 ? 700 : 8 + gen.Below(120))) {
            ASSERT_EQ(AddDictEntry(s.c_str(), "r"), 1);
            model.Add(s);
            const std::uint16_t b = BucketOf(s.c_str());
            ASSERT_EQ(ListOf(b), model.buckets[b]) << "after adding " << HexPairs(s);
        }
        ASSERT_TRUE(SameLists(model));
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(SameChoiceEverywhere(gen.Word(24)));
    }
}

// Every text of up to three bytes of the alphabet, against a few dictionaries.
TEST(IndexDiff, EveryShortTextMatchesTheListWalk)
{
    const std::size_t n = sizeof kAlphabet;
    for (unsigned seed = 100; seed < 106; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Generator gen(seed);
        FreshTable table;
        for (const std::string& s : gen.Searches(40 + 40 * (seed - 100))) ASSERT_EQ(AddDictEntry(s.c_str(), "r"), 1);
        for (std::size_t code = 0; code < n * n * n; ++code) {
            std::string text;
            for (std::size_t c = code; text.size() < 3; c /= n) text += static_cast<char>(kAlphabet[c % n]);
            ASSERT_TRUE(SameChoiceEverywhere(text));
            ASSERT_TRUE(SameChoiceEverywhere(text.substr(0, 1 + code % 2)));
        }
    }
}

// The cases that show the bucket rule for one-byte search strings.
TEST(IndexDiff, LoneLeadByteCountsOnlyInItsOwnBucket)
{
    FreshTable table(Pairs{{"\x84", "L"}, {"\x84\x40\x41", "Long"}});
    struct Case {
        const char* text;
        const char* taken;
    };
    const Case cases[] = {
        {"\x84\xC7", "\x84"},              // 0x84 0xC7 is bucket 132, the lead byte's own
        {"\x84\x40", nullptr},             // bucket 688: the lone lead byte is no candidate
        {"\x84\x40\x41", "\x84\x40\x41"},  // but a longer string of that bucket is
        {"\x84 ", "\x84"},                 // a lead byte before a space stands alone
        {"\x84", "\x84"},
    };
    for (const Case& c : cases) {
        const ScanStep step = ScanStepAt(c.text);
        if (c.taken) {
            ASSERT_NE(step.entry, nullptr) << HexPairs(c.text);
            EXPECT_BYTES(HexPairs(c.text), step.entry->search, c.taken);
        } else {
            EXPECT_EQ(step.entry, nullptr) << HexPairs(c.text);
        }
        EXPECT_TRUE(SameChoiceEverywhere(c.text));
    }
}

// Memory refused at each request of an addition in turn, the index's own
// included: a refused pair leaves the lists, the choices and the blocks held
// exactly as they were, and the same pair goes in once memory is back.
TEST(IndexDiff, RefusedRequestsLeaveTheTableAsItWas)
{
    Generator gen(7);
    FreshTable table;
    ModelTable model;
    const std::vector<std::string> searches = gen.Searches(900);
    std::vector<std::string> probes;
    for (int i = 0; i < 20; ++i) probes.push_back(gen.Word(16));
    unsigned long refusals = 0;
    for (std::size_t i = 0; i < searches.size(); ++i) {
        const std::string& s = searches[i];
        const long blocks = MemLiveBlocks();
        MemResetCounts();
        MemFailAt(1 + i % 5);  // the entry, its copies, the index's room, or none of them
        const std::uint16_t added = AddDictEntry(s.c_str(), "r");
        const bool refused = MemRequests() >= 1 + i % 5;
        MemResetCounts();
        if (refused) {
            ++refusals;
            ASSERT_EQ(added, 0) << HexPairs(s);
            ASSERT_EQ(MemLiveBlocks(), blocks) << HexPairs(s);
            if (i % 7 == 0 || i + 1 == searches.size()) {
                ASSERT_TRUE(SameLists(model)) << "after refusing " << HexPairs(s);
                for (const std::string& p : probes) ASSERT_TRUE(SameChoiceEverywhere(p));
            }
            ASSERT_EQ(AddDictEntry(s.c_str(), "r"), 1);
        } else {
            ASSERT_EQ(added, 1) << HexPairs(s);
        }
        model.Add(s);
    }
    EXPECT_GT(refusals, 200u);
    ASSERT_TRUE(SameLists(model));
    for (const std::string& p : probes) ASSERT_TRUE(SameChoiceEverywhere(p));
}

// A dictionary large enough for every growth of the index: the slots, the
// filter (fourfold, built again from the strings) and the table of all
// two-byte entries that only a large index keeps, made while the dictionary
// is in use.
TEST(IndexDiff, LargeDictionaryMatchesTheListWalk)
{
    Generator gen(16);
    FreshTable table;
    ModelTable model;
    const std::vector<std::string> searches = gen.Searches(24000);
    std::vector<std::string> probes;
    for (int i = 0; i < 40; ++i) probes.push_back(gen.Word(24));
    for (std::size_t i = 0; i < searches.size(); ++i) {
        ASSERT_EQ(AddDictEntry(searches[i].c_str(), "r"), 1);
        model.Add(searches[i]);
        if (i % 4000 == 0) {
            for (const std::string& p : probes) ASSERT_TRUE(SameChoiceEverywhere(p)) << "after " << i << " pairs";
        }
    }
    ASSERT_TRUE(SameLists(model));
    for (const std::string& p : probes) ASSERT_TRUE(SameChoiceEverywhere(p));
    for (std::size_t code = 0; code < sizeof kAlphabet * sizeof kAlphabet; ++code) {
        const std::string text{static_cast<char>(kAlphabet[code % sizeof kAlphabet]),
                               static_cast<char>(kAlphabet[code / sizeof kAlphabet])};
        ASSERT_TRUE(SameChoiceEverywhere(text));
    }
}

// The scan takes runs of text that no search string can begin in one go.
// Against the plain step by step translation built from ScanStepAt, in every
// form and with every output block size: the same bytes, the same input
// consumed, no double-byte character cut, on tables whose search strings
// begin with few bytes (so that runs are long), with none, and with many.
struct Translation {
    std::string out;
    std::size_t consumed;
};

Translation StepByStep(const std::string& text, std::size_t room)
{
    Translation t{"", 0};
    while (t.consumed < text.size() && t.out.size() < room) {
        const ScanStep step = ScanStepAt(text.c_str() + t.consumed);
        const std::string bytes =
            step.entry ? std::string(step.entry->replacement) : text.substr(t.consumed, step.consumed);
        if (bytes.size() > room - t.out.size()) break;
        t.out += bytes;
        t.consumed += step.consumed;
    }
    return t;
}

::testing::AssertionResult SameAsStepByStep(const std::string& text)
{
    std::vector<char> out(text.size() * 8 + 8);
    for (std::size_t size = 1; size <= text.size() + 2; ++size) {
        const Translation want = StepByStep(text, size - 1);
        std::fill(out.begin(), out.end(), '\x55');
        const ScanResult got = ScanBounded(text.c_str(), out.data(), size);
        if (std::string(out.data(), got.written) != want.out || got.consumed != want.consumed ||
            out[got.written] != '\0' || out[size] != '\x55')
            return ::testing::AssertionFailure()
                   << HexPairs(text) << " in " << size << " bytes: got "
                   << HexPairs(std::string(out.data(), got.written)) << " for " << got.consumed << " bytes, want "
                   << HexPairs(want.out) << " for " << want.consumed;
    }
    std::string whole;
    ScanUnbounded(
        text.c_str(),
        [](void* context, const char* bytes, std::size_t count) {
            static_cast<std::string*>(context)->append(bytes, count);
        },
        &whole);
    if (whole != StepByStep(text, text.size() * 8).out)
        return ::testing::AssertionFailure() << "unbounded " << HexPairs(text) << ": got " << HexPairs(whole);
    return ::testing::AssertionSuccess();
}

TEST(IndexDiff, RunsOfCopiedTextMatchTheSteps)
{
    // Lead bytes that are trail bytes too (0x81, 0x82, 0x84, 0x90, 0xE0) in
    // long runs, a lead byte before ASCII or the end, and the bytes the
    // sparse tables begin with.
    const unsigned char bytes[] = {'a', 'b', ' ', 0x40, 0x5C, 0x81, 0x82, 0x84, 0x90, 0xA0, 0xC7, 0xE0};
    const std::vector<Pairs> tables = {
        {},
        {{"b", "B"}},
        {{"\x82\xA0", "K"}, {"\x84", "L"}},
        {{"@", "at"}, {"\x90\x81", ""}, {"a\x82", "Z"}},
    };
    std::mt19937 rng(16);
    for (const Pairs& pairs : tables) {
        SCOPED_TRACE(std::to_string(pairs.size()) + " pairs");
        FreshTable table(pairs);
        for (int i = 0; i < 400; ++i) {
            std::string text(1 + rng() % 40, 'a');
            for (char& c : text) c = static_cast<char>(bytes[rng() % sizeof bytes]);
            ASSERT_TRUE(SameAsStepByStep(text));
        }
        const std::string runOfLeads(33, '\x81');
        ASSERT_TRUE(SameAsStepByStep(runOfLeads));
        ASSERT_TRUE(SameAsStepByStep(runOfLeads + "b"));
        ASSERT_TRUE(SameAsStepByStep("b" + runOfLeads + "\x40"));
    }
    Generator gen(17);
    FreshTable table;
    for (const std::string& s : gen.Searches(300)) ASSERT_EQ(AddDictEntry(s.c_str(), "rr"), 1);
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(SameAsStepByStep(gen.Word(30)));
}

// bench/corpus of this source tree.
std::string CorpusDir()
{
    const std::string self = __FILE__;
    return self.substr(0, self.size() - std::strlen("tests/core/index_diff_test.cpp")) + "bench/corpus";
}

std::string ReadCorpus(const char* name)
{
    std::ifstream in(CorpusDir() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The corpus of the benchmarks (scripts/build-corpus.sh): the 10,000-pair
// dictionary's lists against the plain rule, and the full dictionary's
// choice at every byte of the 64,000-byte text.
TEST(IndexDiff, CorpusMatchesTheListWalk)
{
    const std::string text = ReadCorpus("prose-64k.txt");
    const std::string cut = ReadCorpus("edict-10k.dic");
    if (text.empty() || cut.empty() || ReadCorpus("edict-full.dic").empty())
        GTEST_SKIP() << "no corpus in " << CorpusDir() << " (scripts/build-corpus.sh builds it)";

    if (DictTableExists()) FreeDictTable();
    unsigned messages = 0;
    const LoadSink countMessages{
        &messages, nullptr, nullptr, nullptr,
        [](void* context, const char*, LoadSeverity, std::size_t) { ++*static_cast<unsigned*>(context); }};
    LoadDictionaryFromPath((CorpusDir() + "/edict-10k.dic").c_str(), &countMessages);
    ASSERT_TRUE(DictTableExists());
    ModelTable model;
    std::size_t start = 0;
    while (start < cut.size()) {
        const std::size_t end = cut.find('\n', start);
        const std::string line = cut.substr(start, end - start);
        start = end == std::string::npos ? cut.size() : end + 1;
        const std::size_t slash = line.find('/', 1);
        model.Add(line.substr(1, slash - 1));
    }
    EXPECT_TRUE(SameLists(model));
    EXPECT_TRUE(SameChoiceEverywhere(text.substr(0, 8000)));

    messages = 0;
    LoadDictionaryFromPath((CorpusDir() + "/edict-full.dic").c_str(), &countMessages);
    EXPECT_EQ(messages, 0u);
    EXPECT_TRUE(SameChoiceEverywhere(text));
    FreeDictTable();
}
}  // namespace
