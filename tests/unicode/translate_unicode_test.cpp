// Unicode translation: what is kept, what is translated, the limit, and a
// differential test against the core's scan run by run.
#include "unicode/translate_unicode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/memory.h"
#include "marks.h"
#include "tests/core/fresh_table.h"
#include "unicode/carried.h"
#include "unicode/cp932.h"
#include "unicode/utf8.h"

namespace {

// A string without an exact form is reported here, but the test goes on with an empty text. Pairs
// and expected texts that pass through must therefore consist of code page 932 characters.
std::string Sjis(const std::string& utf8)
{
    const TextConversion c = ConvertUtf8ToCp932(utf8);
    EXPECT_TRUE(c.ok()) << utf8;
    return c.text;
}

// Pairs written in UTF-8, added as their Shift-JIS bytes.
Pairs SjisPairs(const Pairs& utf8)
{
    Pairs out;
    for (const auto& [search, replacement] : utf8) out.emplace_back(Sjis(search), Sjis(replacement));
    return out;
}

// Input has to be valid UTF-8, because the loop moves on by the length that the decoder gives for
// each character.
std::u16string Utf16(const std::string& utf8)
{
    std::u16string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Decoded d = Utf8Decode(utf8.data() + at, utf8.size() - at);
        EXPECT_NE(d.length, 0u);
        if (d.codePoint >= 0x10000) {
            // A character above U+FFFF becomes two units. For U+1F600 the rest after subtracting
            // 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give
            // 0xDE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((d.codePoint - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((d.codePoint - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(d.codePoint));
        }
        at += d.length;
    }
    return out;
}

// A limit of 0 means none. The written count is checked against the string on each call, so every
// test that uses this helper covers it as well.
std::string Utf8Result(const std::string& input, std::size_t limit = 0)
{
    std::string out;
    UnicodeTranslation r;
    EXPECT_TRUE(TranslateUtf8Text(input, &out, limit, &r));
    EXPECT_EQ(r.written, out.size());
    return out;
}

// The same text through the UTF-16 forms, which must agree with the UTF-8 one.
void ExpectSameInUtf16(const std::string& input, const std::string& wanted, std::size_t limit, const char* name)
{
    std::u16string out;
    EXPECT_TRUE(TranslateUtf16Text(Utf16(input), &out, limit));
    EXPECT_EQ(out, Utf16(wanted)) << name;
    // The bounded form, in a block that the count can fill (a byte for each
    // unit would not do: an e acute counts 2).
    const std::u16string in16 = Utf16(input);
    // The bound is counted in bytes, and a UTF-16 unit stands for at most 3 bytes of UTF-8, so
    // four for each unit is enough. The one added is for the closing zero.
    const std::size_t capacity = limit ? limit : 4 * Utf16(wanted).size() + 1;
    // The 4 units past the capacity, like the rest of the block, hold a pattern that the
    // translation would not write by chance. The last check below finds it changed if the function
    // went past the capacity.
    std::vector<char16_t> block(capacity + 4, u'\x5555');
    const UnicodeTranslation r = TranslateUtf16Bounded(in16.data(), in16.size(), block.data(), capacity, limit);
    EXPECT_EQ(std::u16string(block.data(), r.written), Utf16(wanted)) << name;
    EXPECT_EQ(block[r.written], 0) << name;
    EXPECT_EQ(block[capacity], u'\x5555') << name;
}

struct KeptCase {
    const char* name;
    Pairs pairs;  // UTF-8, added as Shift-JIS
    std::string input;
    std::string wanted;
};

// The input is cut into runs at the kept characters and no match goes across them: in "a😀b aéb ab"
// only the last "ab" becomes X. A mark also keeps the character before it, and a joiner those on
// both sides. Some literals are split because a b after \x8D would be read as part of the hex
// escape.
const KeptCase kKept[] = {
    {"the issue's first row",
     {{"日本語", "Japanese"}},
     "日本語 café naïve — “quotes” 😀 한국어 ½",
     "Japanese café naïve — “quotes” 😀 한국어 ½"},
    {"nothing matched: the text as it was",
     {{"日本語", "Japanese"}},
     "no Japanese here: café 😀",
     "no Japanese here: café 😀"},
    {"no best fit: e acute is not e", {{"e", "E"}}, "cafe café", "cafE café"},
    {"yen sign is not the backslash", {{"\\", "BS"}}, "¥5 \\5", "¥5 BS5"},
    {"wave dash is not the fullwidth tilde", {{"～", "tilde"}}, "〜～", "〜tilde"},
    {"no match across a kept character", {{"ab", "X"}}, "a😀b aéb ab", "a😀b aéb X"},
    {"a base with a combining mark is kept with it", {{"e", "E"}}, "cafe\xCC\x81 cafe", "cafe\xCC\x81 cafE"},
    {"the characters before the base are translated", {{"caf", "X"}}, "cafe\xCC\x81", "Xe\xCC\x81"},
    {"keycap sequence", {{"1", "one"}}, "1\xEF\xB8\x8F\xE2\x83\xA3 1", "1\xEF\xB8\x8F\xE2\x83\xA3 one"},
    {"kanji with an ideographic variation selector",
     {{"葛", "kudzu"}},
     "葛\xF3\xA0\x84\x80 葛",
     "葛\xF3\xA0\x84\x80 kudzu"},
    {"joined by a zero width joiner", {{"♀", "F"}}, "🏃\xE2\x80\x8D♀\xEF\xB8\x8F ♀", "🏃\xE2\x80\x8D♀\xEF\xB8\x8F F"},
    {"both sides of a joiner",
     {{"a", "A"}, {"b", "B"}},
     "a\xE2\x80\x8D"
     "b ab",
     "a\xE2\x80\x8D"
     "b AB"},
    {"NUL is kept and ends no run early", {{"ab", "X"}}, std::string("ab\0ab", 5), std::string("X\0X", 3)},
};

TEST(TranslateUnicode, KeepsWhatHasNoExactFormAndTranslatesTheRest)
{
    for (const KeptCase& c : kKept) {
        // The translate calls below are given no table, so each case builds its pairs first and
        // keeps them in scope until both forms have been checked.
        FreshTable table(SjisPairs(c.pairs));
        EXPECT_EQ(Utf8Result(c.input), c.wanted) << c.name;
        ExpectSameInUtf16(c.input, c.wanted, 0, c.name);
    }
}

TEST(TranslateUnicode, UnpairedSurrogatesAreKeptInUtf16)
{
    FreshTable table(SjisPairs({{"ab", "X"}, {"日本語", "J"}}));
    // A surrogate without its partner cannot be written in valid UTF-8, so these cases exist in
    // UTF-16 only. It separates runs as an emoji does: the a and b around 0xD800 are not matched
    // as "ab". In the third case a low surrogate comes before a high one, which is no pair, so
    // both are kept.
    const std::u16string cases[][2] = {
        {u"a\xD800"
         "b",
         u"a\xD800"
         "b"},
        {u"\xDC00日本語", u"\xDC00J"},
        {u"ab\xDC00\xD800"
         "ab",
         u"X\xDC00\xD800X"},
        {u"\xD83D", u"\xD83D"},
    };
    for (const auto& c : cases) {
        std::u16string out;
        EXPECT_TRUE(TranslateUtf16Text(c[0], &out, 0));
        EXPECT_EQ(out, c[1]);
    }
}

TEST(TranslateUnicode, ScanBytesThatFormNoCharacter)
{
    // Replacements given as bytes: a lone lead byte and an unassigned pair.
    FreshTable table({{"x", "\x82"}, {"y", "\x85\x40"}, {"z", "q\x82"}});
    UnicodeTranslation r;
    std::string out;
    // 0x82 then the copied 0x61 form one character of the Shift-JIS result.
    EXPECT_TRUE(TranslateUtf8Text("xa", &out, 0, &r));
    // The run is turned back into Unicode only after it has been translated as a whole. That is
    // why the 0x82 put in for x and the 0x61 copied after it are read as one character, and
    // nothing counts as unmapped.
    EXPECT_EQ(out, "Ｂ");
    EXPECT_EQ(r.unmapped, 0u);
    EXPECT_TRUE(TranslateUtf8Text("ay z😀", &out, 0, &r));
    EXPECT_EQ(out, "a\xEF\xBF\xBD q\xEF\xBF\xBD😀");  // the lead byte before a kept character has no partner
    // The unassigned pair from y counts once although it has two bytes, and the lead byte after q
    // is the second. The first of them stands at offset 1, right after the a.
    EXPECT_EQ(r.unmapped, 2u);
    EXPECT_EQ(r.firstUnmapped, 1u);
}

// A replacement from a Unicode dictionary carries the characters Shift-JIS
// lacks (unicode/carried.h): each comes out as itself, in UTF-8 and UTF-16,
// and counts its five bytes for the limit.
TEST(TranslateUnicode, CarriedCharactersComeOutAsThemselves)
{
    char e[kCarriedLength], smile[kCarriedLength], one[kCarriedLength];
    WriteCarried(0xE9, e);
    WriteCarried(0x1F600, smile);
    WriteCarried('1', one);  // has a form: no carried character
    const std::string cafe = "caf" + std::string(e, kCarriedLength);
    FreshTable table({{"c", cafe.c_str()},
                      {"s", std::string(smile, kCarriedLength).c_str()},
                      {"l", "\x82"},
                      {"o", std::string(one, kCarriedLength).c_str()}});
    UnicodeTranslation r;
    std::string out;
    EXPECT_TRUE(TranslateUtf8Text("c s", &out, 0, &r));
    EXPECT_EQ(out, "café 😀");
    EXPECT_EQ(r.unmapped, 0u);
    EXPECT_EQ(r.counted, 8u + 1 + 5);
    // A lead byte left alone before it stays a lead byte alone.
    EXPECT_TRUE(TranslateUtf8Text("ls", &out, 0, &r));
    EXPECT_EQ(out, "\xEF\xBF\xBD😀");
    EXPECT_EQ(r.unmapped, 1u);
    // Five bytes that are no carried character are the bytes they are.
    EXPECT_TRUE(TranslateUtf8Text("o", &out, 0, &r));
    EXPECT_EQ(r.unmapped, 4u);  // 0xFD and three 0xA0; the last, 0xD1, is a half-width katakana
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBE\x91");
    std::u16string wide;
    EXPECT_TRUE(TranslateUtf16Text(u"s c", &wide, 0, &r));
    EXPECT_EQ(wide, u"😀 café");
    // The clipboard's block: the pair fits in the units its five bytes count.
    char16_t block[8];
    const UnicodeTranslation cut = TranslateUtf16Bounded(u"ss", 2, block, 8, 8);
    EXPECT_EQ(std::u16string(block, cut.written), u"😀");
    EXPECT_EQ(cut.consumed, 1u);
}

TEST(TranslateUnicode, InvalidUtf8IsRefusedWithItsOffset)
{
    FreshTable table(SjisPairs({{"a", "b"}}));
    // The string starts with old content to show that a refused text empties it, so a caller does
    // not take an earlier result for the new one.
    std::string out = "old";
    UnicodeTranslation r;
    EXPECT_FALSE(TranslateUtf8Text("ab\xE3\x81", &out, 0, &r));
    EXPECT_EQ(r.status, kUnicodeInvalidUtf8);
    // "ab" takes bytes 0 and 1; the three-byte character that breaks off after two bytes starts at
    // 2.
    EXPECT_EQ(r.errorOffset, 2u);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(TranslateUtf8Text("\xED\xA0\x80", &out, 0, &r));
    EXPECT_EQ(r.errorOffset, 0u);
}

TEST(TranslateUnicode, NoMemoryTranslatesNothing)
{
    FreshTable table(SjisPairs({{"a", "b"}}));
    // The failure is set up after the table has been built, so that it hits the translation and
    // not the loading of the pairs.
    MemResetCounts();
    MemFailAt(1);
    std::string out;
    UnicodeTranslation r;
    EXPECT_FALSE(TranslateUtf8Text("aaa", &out, 0, &r));
    EXPECT_EQ(r.status, kUnicodeNoMemory);
    EXPECT_EQ(out, "");
    MemResetCounts();
    MemFailAt(1);
    // The block starts with an x to show that a failed call still writes the closing zero, which
    // leaves an empty string for the caller.
    char16_t block[8] = {u'x', u'x'};
    r = TranslateUtf16Bounded(u"aaa", 3, block, 8, 8);
    EXPECT_EQ(r.status, kUnicodeNoMemory);
    EXPECT_EQ(block[0], 0);
    MemFailAt(0);
    // A text with no run needs no memory at all.
    MemResetCounts();
    // Each character here is kept, so there is no run to translate. Every request for memory is
    // set to fail, and the call must succeed all the same.
    MemFailFrom(1);
    EXPECT_TRUE(TranslateUtf8Text("😀é", &out, 0, &r));
    EXPECT_EQ(out, "😀é");
    // Ends the forced failures, which would otherwise carry on into the tests that follow in this
    // process.
    MemFailFrom(0);
}

TEST(TranslateUnicode, ReportsEachReplacementAtItsInputPosition)
{
    FreshTable table(SjisPairs({{"日本語", "J"}, {"a", ""}}));
    struct Step {
        std::size_t at, length;
        std::string search;
    };
    std::vector<Step> steps;
    // The callback is a lambda without captures, so that it converts to a plain function pointer.
    // It reaches the vector through the context pointer, the first member of the sink.
    const UnicodeStepSink sink = {&steps, [](void* context, std::size_t at, std::size_t length, const DictEntry* e) {
                                      static_cast<std::vector<Step>*>(context)->push_back({at, length, e->search});
                                  }};
    std::string out;
    EXPECT_TRUE(TranslateUtf8Text("😀日本語é a", &out, 0, nullptr, &sink));
    EXPECT_EQ(out, "😀Jé ");
    // Replacing a with nothing counts as a step too, although it leaves no trace in the result.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].at, 4u);
    EXPECT_EQ(steps[0].length, 9u);
    EXPECT_EQ(steps[0].search, Sjis("日本語"));
    // Positions are bytes of the UTF-8 input: 4 for the emoji, 9 for the three kanji, 2 for é and
    // 1 for the space put the a at 16.
    EXPECT_EQ(steps[1].at, 16u);
    EXPECT_EQ(steps[1].length, 1u);
    steps.clear();
    std::u16string out16;
    EXPECT_TRUE(TranslateUtf16Text(Utf16("😀日本語é a"), &out16, 0, nullptr, &sink));
    ASSERT_EQ(steps.size(), 2u);
    // The same text counted in UTF-16 units: the emoji takes 2, the kanji 3, é and the space 1
    // each, so the a is at 7.
    EXPECT_EQ(steps[0].at, 2u);
    EXPECT_EQ(steps[0].length, 3u);
    EXPECT_EQ(steps[1].at, 7u);
}

TEST(TranslateUnicode, TheLimitCountsKeptCharactersByTheirUtf8Form)
{
    FreshTable table(SjisPairs({{"b", "日本"}}));
    const std::size_t limit = kTranslateBufferSize;
    // Translated text counts its Shift-JIS bytes and a kept character its UTF-8 bytes. After these
    // 63,995 bytes the two kanji that replace b count 4 and just fit, though they take 6 bytes in
    // the UTF-8 result. After two more letters they would reach 64,001 and are left out whole.
    const std::string as(limit - 5, 'a');  // 63,995 bytes: room for 4 more below 63,999
    const struct {
        const char* name;
        std::string input;
        std::string wanted;
    } cases[] = {
        {"plain text cut at 63,999 bytes", std::string(70000, 'a'), std::string(limit - 1, 'a')},
        {"an emoji that just fits", as + "😀z", as + "😀"},
        {"an emoji one byte too long", as + "a😀z", as + "a"},
        {"a kept character is never cut", as + "aaa€", as + "aaa"},
        {"a replacement that does not fit ends the result", as + "aab", as + "aa"},
        {"a replacement that just fits", as + "bz", as + "日本"},
        {"an unpaired-surrogate-free text counts the same in UTF-16", as + "é😀", as + "é"},
    };
    for (const auto& c : cases) {
        const std::string out = Utf8Result(c.input, limit);
        // The length is compared first and the text only as true or false, so a failure does not
        // print two texts of about 64,000 bytes.
        EXPECT_EQ(out.size(), c.wanted.size()) << c.name;
        EXPECT_TRUE(out == c.wanted) << c.name;
        ExpectSameInUtf16(c.input, c.wanted, limit, c.name);
    }
    // In UTF-16 an unpaired surrogate counts 3 bytes.
    std::u16string in(limit - 4, u'a');
    // 63,996 letters and one surrogate at 3 bytes make 63,999; the second surrogate has no room
    // left.
    std::u16string out;
    EXPECT_TRUE(TranslateUtf16Text(in + u"\xD800\xD800", &out, limit));
    EXPECT_EQ(out, in + u"\xD800");
}

TEST(TranslateUnicode, BoundedBlockIsNeverOverrun)
{
    FreshTable table(SjisPairs({{"a", "日本語"}}));
    // Every output unit stands for at least one counted byte, so a block of
    // limit units is enough; a smaller block bounds the result itself.
    for (std::size_t capacity : {1u, 2u, 3u, 7u, 16u}) {
        std::vector<char16_t> block(capacity + 4, u'\x5555');
        const std::u16string in =
            u"aé😀\xD800"
            u"ab";
        // With a limit of 0 only the capacity bounds the result, one place being kept for the
        // closing zero. At a capacity of 7 the replacement counts 6 bytes, all the room there is,
        // yet takes only 3 units. At a capacity of 1 the result is empty.
        const UnicodeTranslation r = TranslateUtf16Bounded(in.data(), in.size(), block.data(), capacity, 0);
        EXPECT_LT(r.written, capacity);
        EXPECT_LE(r.counted, capacity - 1);
        EXPECT_EQ(block[r.written], 0);
        for (std::size_t i = capacity; i < block.size(); ++i) EXPECT_EQ(block[i], u'\x5555') << capacity;
    }
}

TEST(TranslateUnicode, AttachingCharactersAreTheMarkRangesExactly)
{
    // The BMP is looked up in a bit table, the rest in the ranges; a plain
    // walk of the generated ranges is what both must give.
    std::size_t next = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        while (next < std::size(kMarkRanges) && kMarkRanges[next].last < c) ++next;
        const bool wanted = next < std::size(kMarkRanges) && kMarkRanges[next].first <= c;
        ASSERT_EQ(AttachesToPrevious(c), wanted) << std::hex << static_cast<unsigned long>(c);
    }
}

// --- The differential test ---------------------------------------------

// Characters with an exact form, some of them sharing a dictionary's search
// strings, and characters that must be kept.
const char* const kExact[] = {"a",  "b", "c",  " ", "\n", "日", "本", "語", "表",
                              "ソ", "ｱ", "～", "“", "♀",  "葛", "1",  "\\"};
const char* const kKeptAlone[] = {"😀", "한", "é", "½", "—", "¥", "〜", "\xE2\x80\x8D"};
const char* const kMarks[] = {"\xCC\x81", "\xEF\xB8\x8F", "\xE2\x83\xA3", "\xF3\xA0\x84\x80"};

// The expected result by the rule's plain reading: a character is kept when
// it has no exact form, a mark follows it or a joiner precedes it; each run
// between kept characters is translated alone by TranslateText.
std::string Reference(const std::vector<std::string>& chars, bool* anyKept)
{
    // The joiner counts as a mark here, so the character before it is kept. The character after it
    // is covered by the last part of the condition for kept.
    const auto isMark = [](const std::string& c) {
        for (const char* m : kMarks)
            if (c == m) return true;
        return c == "\xE2\x80\x8D";
    };
    std::string out, run;
    // Translates the collected run by itself and empties it. The tests build texts of at most 39
    // characters with replacements of at most two, so the fixed buffer does not cut a run.
    const auto flush = [&] {
        if (run.empty()) return;
        std::vector<char> buffer(kTranslateBufferSize);
        TranslateText(Sjis(run).c_str(), buffer.data());
        const TextConversion back = ConvertCp932ToUtf8(buffer.data());
        EXPECT_TRUE(back.ok());
        out += back.text;
        run.clear();
    };
    *anyKept = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const bool exact = ConvertUtf8ToCp932(chars[i]).ok();
        const bool kept =
            !exact || (i + 1 < chars.size() && isMark(chars[i + 1])) || (i > 0 && chars[i - 1] == "\xE2\x80\x8D");
        if (kept) {
            // The run has to be written out before the kept character, or the two would change
            // places in the result.
            flush();
            out += chars[i];
            *anyKept = true;
        } else {
            run += chars[i];
        }
    }
    // A text that does not end in a kept character still has its last run waiting.
    flush();
    return out;
}

TEST(TranslateUnicode, DifferentialAgainstTheScanRunByRun)
{
    std::mt19937 random(12);
    const auto pick = [&](auto& list) {
        return std::string(list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)]);
    };
    for (int round = 0; round < 40; ++round) {
        Pairs pairs;
        for (int p = 0; p < 12; ++p) {
            std::string search, replacement;
            for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) search += pick(kExact);
            for (int k = static_cast<int>(random() % 3); k > 0; --k) replacement += pick(kExact);
            if (p % 4 == 0) replacement += "a gloss of some length";  // copied eight bytes at a time
            pairs.emplace_back(search, replacement);
        }
        FreshTable table(SjisPairs(pairs));
        for (int text = 0; text < 50; ++text) {
            std::vector<std::string> chars;
            const bool onlyExact = text % 5 == 0;
            for (int n = static_cast<int>(random() % 60); n > 0; --n) {
                const auto kind = onlyExact ? 0 : random() % 10;
                chars.push_back(kind < 7 ? pick(kExact) : kind < 9 ? pick(kKeptAlone) : pick(kMarks));
            }
            std::string input;
            for (const std::string& c : chars) input += c;
            bool anyKept = false;
            const std::string wanted = Reference(chars, &anyKept);
            ASSERT_EQ(Utf8Result(input), wanted) << input;
            std::string unchecked;
            ASSERT_TRUE(TranslateValidUtf8Text(input, &unchecked, 0));
            ASSERT_EQ(unchecked, wanted) << input;
            // Each replacement is reported where its characters stand in the
            // input, in order, however many a run holds.
            struct Reported {
                const std::string* input;
                std::size_t end = 0;
                int bad = 0;
            } reported{&input};
            const UnicodeStepSink sink = {
                &reported, [](void* context, std::size_t at, std::size_t length, const DictEntry* e) {
                    Reported* r = static_cast<Reported*>(context);
                    const std::string sjis = ConvertUtf8ToCp932(r->input->substr(at, length)).text;
                    if (at < r->end || at + length > r->input->size() || sjis != e->search) ++r->bad;
                    r->end = at + length;
                }};
            std::string traced;
            ASSERT_TRUE(TranslateUtf8Text(input, &traced, 0, nullptr, &sink));
            ASSERT_EQ(reported.bad, 0) << input;
            ExpectSameInUtf16(input, wanted, 0, input.c_str());
            if (!anyKept) {
                // Fully in code page 932: today's bytes, the limit included.
                std::vector<char> buffer(kTranslateBufferSize);
                TranslateText(Sjis(input).c_str(), buffer.data());
                ASSERT_EQ(Sjis(Utf8Result(input, kTranslateBufferSize)), std::string(buffer.data()));
            }
        }
    }
}

// The characters' text in UTF-8 and in UTF-16 against the plain reading.
void ExpectThePlainReading(const std::vector<std::string>& chars)
{
    std::string input;
    for (const std::string& c : chars) input += c;
    bool anyKept = false;
    const std::string wanted = Reference(chars, &anyKept);
    ASSERT_EQ(Utf8Result(input), wanted) << input;
    ExpectSameInUtf16(input, wanted, 0, input.c_str());
}

// Runs of characters below 0x80 go into a run eight at a time while the one
// after the eight is below 0x80 too: a mark, a joiner, a NUL or a kept
// character at every offset after runs of every length up to 24, against the
// plain reading.
TEST(TranslateUnicode, LongRunsBelow0x80AgainstThePlainReading)
{
    FreshTable table(SjisPairs({{"ab", "X"}, {"hi", "long replacement"}, {"p", ""}, {"日本", "Japan"}}));
    const char* const breaks[] = {"\xCC\x81", "\xE2\x80\x8D", "😀", "日本", "é", "ｱ"};
    const std::string ascii = "abcdefghijklmnopqrstuvwx";
    for (const char* b : breaks) {
        for (std::size_t n = 0; n <= ascii.size(); ++n) {
            for (std::size_t tail = 0; tail <= 9; tail += 3) {
                std::vector<std::string> chars;
                for (std::size_t i = 0; i < n; ++i) chars.push_back(ascii.substr(i, 1));
                chars.push_back(b);
                for (std::size_t i = 0; i < tail; ++i) chars.push_back(ascii.substr(i, 1));
                ASSERT_NO_FATAL_FAILURE(ExpectThePlainReading(chars));
            }
        }
    }
    // A NUL is kept wherever it falls among them, and ends no run early.
    for (std::size_t at = 0; at <= 20; ++at) {
        std::string input = "abcdefghijabcdefghijab";
        input.insert(at, 1, '\0');
        const std::string expected = Utf8Result(input.substr(0, at)) + '\0' + Utf8Result(input.substr(at + 1));
        ASSERT_EQ(Utf8Result(input), expected) << at;
    }
}

// UTF-8's quick step takes characters of three bytes and ASCII while the
// one after each attaches to nothing, which it can tell from the next
// character's first byte, its form or its mark bit. Every break after runs of
// every length up to 12, and before a mixed tail, against the plain reading:
// marks of two, three and four bytes, the joiner, characters kept alone of
// two, three and four bytes, a character of two bytes below U+0300, and a
// character of three bytes with a one-byte form.
TEST(TranslateUnicode, RunsOfThreeByteCharactersAgainstThePlainReading)
{
    FreshTable table(SjisPairs({{"日本", "Japan"}, {"本語", "language"}, {"語", ""}, {"ｱ", "a"}, {"～x", "T"}}));
    const char* const wide[] = {"日", "本", "語", "ｱ", "～", "“", "表", "ソ"};
    const char* const breaks[] = {"\xCC\x81",
                                  "\xE2\x83\xA3",
                                  "\xEF\xB8\x8F",
                                  "\xF3\xA0\x84\x80",
                                  "\xE2\x80\x8D",
                                  "😀",
                                  "한",
                                  "〜",
                                  "é",
                                  "½",
                                  "a",
                                  "日",
                                  "ｱ"};
    const char* const tail[] = {"x", "日", "\xCC\x81", "本", " ", "ｱ", "\xE2\x80\x8D", "語"};
    for (const char* b : breaks) {
        for (std::size_t n = 0; n <= 12; ++n) {
            for (std::size_t t = 0; t <= std::size(tail); t += 4) {
                std::vector<std::string> chars;
                for (std::size_t i = 0; i < n; ++i) chars.push_back(wide[(i * 5 + n) % std::size(wide)]);
                chars.push_back(b);
                for (std::size_t i = 0; i < t; ++i) chars.push_back(tail[i]);
                ASSERT_NO_FATAL_FAILURE(ExpectThePlainReading(chars));
            }
        }
    }
    // A NUL after them is kept, and the run after it translated.
    for (std::size_t at = 0; at <= 6; ++at) {
        std::string input = "日本語日本語";
        input.insert(3 * at, 1, '\0');
        const std::string expected = Utf8Result(input.substr(0, 3 * at)) + '\0' + Utf8Result(input.substr(3 * at + 1));
        ASSERT_EQ(Utf8Result(input), expected) << at;
    }
}

// A replacement's bytes below 0x80 are copied eight at a time, the last
// eight read as one word: one character of two bytes (or a half-width kana
// of one) at every place in replacements of every length up to 20.
TEST(TranslateUnicode, ReplacementsWithOneCharacterAtEveryPlace)
{
    const std::string ascii = "abcdefghijklmnopqrst";
    for (const char* c : {"日", "ｱ"}) {
        for (std::size_t length = 1; length <= ascii.size(); ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                const std::string replacement = ascii.substr(0, at) + c + ascii.substr(at, length - at);
                FreshTable table(SjisPairs({{"語", replacement}}));
                ASSERT_EQ(Utf8Result("x語y語"), "x" + replacement + "y" + replacement) << replacement;
            }
        }
    }
}

// The quick step takes a character of three bytes with a form after another
// without asking whether it attaches: no attaching character has a form.
TEST(TranslateUnicode, NoAttachingCharacterHasAForm)
{
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (AttachesToPrevious(c)) {
            ASSERT_EQ(Cp932Length(c), 0u) << std::hex << static_cast<unsigned long>(c);
        }
    }
}

// A replacement can end inside a character of the text (its search string
// ends with a lead byte) or with a lead byte that the next step's byte
// completes: the steps after it are decoded from the scan's bytes, not taken
// from the input's characters.
TEST(TranslateUnicode, StepsAfterAReplacementThatCutsACharacter)
{
    // 日 is 0x93 0xFA, 本 is 0x96 0x7B, Ａ is 0x82 0x60.
    FreshTable table({{"a\x93", "<"}, {"x", "\x82"}, {"b", "q\x96"}});
    const struct {
        const char* input;
        const char* wanted;
    } cases[] = {
        // The replacement takes 日's lead byte; its trail byte 0xFA is a lead
        // byte too, and takes the next byte as its trail: 0xFA 0x96 (U+5759,
        // an IBM extension kanji), then 0x7B, "{"; 0xFA 0x63 (U+6631), then
        // "d"; at the end it has no partner.
        {"a日本", "<\xE5\x9D\x99{"},
        {"a日cd",
         "<\xE6\x98\xB1"
         "d"},
        {"a日", "<\xEF\xBF\xBD"},
        // A lead byte the replacement ends with takes the next character's
        // first byte: 0x82 0x60, "Ａ"; 0x96 0x7B, "本"; 0x96 0x63 (U+81A8).
        {"x`ac", "Ａac"},
        {"b{c", "q本c"},
        {"b{日本", "q本日本"},
        {"bcd日本",
         "q\xE8\x86\xA8"
         "d日本"},
        {"x`abc", "Ａaq\xE8\x86\xA8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8Result(c.input), c.wanted) << c.input;
        ExpectSameInUtf16(c.input, c.wanted, 0, c.input);
    }
}

TEST(TranslateUnicode, LongTextsFullyIn932AreCutWhereTheClipboardTextIs)
{
    // Lengthening replacements of several sizes, so that the limit falls inside
    // replacements and double-byte characters at different offsets.
    FreshTable table(SjisPairs({{"a", "日本語"}, {"b", "xyz"}, {"表", "表表"}, {"c", ""}}));
    std::mt19937 random(7);
    // 表 and ソ both have 0x5C as their second byte, the code of the backslash, so a scan that lost
    // its place inside a character would show up here.
    const char* const parts[] = {"a", "b", "c", "表", "ソ", "d"};
    for (int round = 0; round < 20; ++round) {
        std::string input;
        while (input.size() < 40000) input += parts[random() % std::size(parts)];
        std::vector<char> buffer(kTranslateBufferSize);
        TranslateText(Sjis(input).c_str(), buffer.data());
        const std::string today(buffer.data());
        UnicodeTranslation r;
        std::string out;
        ASSERT_TRUE(TranslateUtf8Text(input, &out, kTranslateBufferSize, &r));
        // Converting the result back also shows that the cut did not split a character: Sjis
        // reports any text that it cannot convert.
        ASSERT_EQ(Sjis(out), today);
        // No character is kept in these texts, so the count is simply the length of the Shift-JIS
        // result.
        EXPECT_EQ(r.counted, today.size());
        const std::u16string in16 = Utf16(input);
        // The block has exactly as many units as the limit has bytes. That is enough, because each
        // unit stands for at least one counted byte and the count stays below the limit, which
        // leaves a place for the closing zero.
        std::vector<char16_t> block(kTranslateBufferSize);
        const UnicodeTranslation r16 =
            TranslateUtf16Bounded(in16.data(), in16.size(), block.data(), block.size(), kTranslateBufferSize);
        ASSERT_EQ(std::u16string(block.data(), r16.written), Utf16(out));
    }
}

}  // namespace
