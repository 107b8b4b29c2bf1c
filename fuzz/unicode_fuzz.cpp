// Fuzz target: the Unicode translation over an arbitrary dictionary and UTF-16
// text (unpaired surrogates and all), with a limit from 1 up: the block is
// never overrun, no character without a Shift-JIS form is lost, changed or
// moved, an empty table gives the text back exactly, and the same text in
// UTF-8 gives the same result.
//
// Input: two bytes of limit, then NUL-separated pieces: search, replacement,
// ..., and last the text as UTF-16 units, low byte first.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dict_table.h"
#include "core/memory.h"
#include "fuzz/harness.h"
#include "unicode/carried.h"
#include "unicode/cp932.h"
#include "unicode/translate_unicode.h"
#include "unicode/utf8.h"

namespace {
// The units of text that belong to no character with a Shift-JIS form (U+FFFD
// aside, which a replacement's stray bytes also give), in order. Surrogates
// are taken one unit at a time: an empty replacement between two unpaired
// ones brings them together, and they then read as one pair, yet each unit
// is still the text's own, in its place.
std::u16string WithoutForm(const std::u16string& text)
{
    std::u16string out;
    for (const char16_t u : text) {
        const bool surrogate = u >= 0xD800 && u <= 0xDFFF;
        if (surrogate || (u != 0xFFFD && (u == 0 || Cp932Length(u) == 0))) out.push_back(u);
    }
    return out;
}

// The bounded form into a block of exactly capacity units.
std::u16string Bounded(const std::u16string& text, std::size_t capacity, std::size_t limit)
{
    const std::unique_ptr<char16_t[]> block(new char16_t[capacity]);
    const UnicodeTranslation r = TranslateUtf16Bounded(text.data(), text.size(), block.get(), capacity, limit);
    FUZZ_CHECK(r.status == kUnicodeTranslated, "status");
    FUZZ_CHECK(r.written < capacity && block[r.written] == 0, "the result and its NUL within the block");
    FUZZ_CHECK(r.counted + 1 <= limit, "the count within the limit");
    FUZZ_CHECK(r.consumed <= text.size(), "consumed");
    return std::u16string(block.get(), r.written);
}
// text in UTF-8, or false when it holds an unpaired surrogate.
bool ToUtf8(const std::u16string& text, std::string* out)
{
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return false;
        }
        char bytes[kUtf8MaxSequence];
        out->append(bytes, Utf8Encode(c, bytes));
    }
    return true;
}

// The same text in UTF-8 (when it has no unpaired surrogate) gives the same
// characters as in UTF-16, whole and with the limit: the two inputs take
// different paths through the runs, the copies and the walk to input units.
void ExpectSameInUtf8(const std::u16string& text, const std::u16string& whole, std::size_t limit)
{
    std::string text8, wanted;
    if (!ToUtf8(text, &text8)) return;
    FUZZ_CHECK(ToUtf8(whole, &wanted), "an unpaired surrogate in the result");
    std::string out;
    UnicodeTranslation r8;
    FUZZ_CHECK(TranslateUtf8Text(text8, &out, 0, &r8), "no memory in UTF-8");
    FUZZ_CHECK(out == wanted, "UTF-8 and UTF-16 differ");
    std::u16string cut16;
    UnicodeTranslation r16;
    FUZZ_CHECK(TranslateUtf16Text(text, &cut16, limit, &r16), "no memory");
    FUZZ_CHECK(ToUtf8(cut16, &wanted), "an unpaired surrogate in the result");
    FUZZ_CHECK(TranslateUtf8Text(text8, &out, limit, &r8), "no memory in UTF-8");
    FUZZ_CHECK(out == wanted && r8.counted == r16.counted, "UTF-8 and UTF-16 differ at the limit");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    harness::LimitAndPieces input = harness::SplitLimitAndPieces(data, size);
    const std::size_t limit = input.limit;
    std::vector<std::string>& parts = input.pieces;
    std::u16string text;
    const std::string& units = parts.back();
    for (std::size_t i = 0; i + 1 < units.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(units[i]) |
                                             static_cast<unsigned char>(units[i + 1]) << 8));
    parts.pop_back();

    // An empty table: the text comes back exactly, and cut at the limit.
    if (!AllocDictTable()) harness::Fail("no table");
    std::u16string whole;
    FUZZ_CHECK(TranslateUtf16Text(text, &whole, 0), "no memory");
    FUZZ_CHECK(whole == text, "an empty table changed the text");
    const std::u16string cut = Bounded(text, limit, limit);
    FUZZ_CHECK(text.compare(0, cut.size(), cut) == 0, "the cut is a beginning of the text");
    FreeDictTable();

    if (!AllocDictTable()) harness::Fail("no table");
    bool carries = false;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        const std::string replacement = i + 1 < parts.size() ? parts[i + 1] : std::string();
        FUZZ_CHECK(AddDictEntry(parts[i].c_str(), replacement.c_str()) == 1, "adding a pair");
        carries = carries || FirstCarried(replacement.c_str()) != 0;
    }
    UnicodeTranslation r;
    FUZZ_CHECK(TranslateUtf16Text(text, &whole, 0, &r), "no memory");
    FUZZ_CHECK(r.consumed == text.size(), "the whole text without a limit");
    // A replacement gives only characters with a Shift-JIS form (or U+FFFD),
    // and those it carries (unicode/carried.h): those without one are the
    // text's own, in order, with the carried ones among them.
    const std::u16string own = WithoutForm(text), shown = WithoutForm(whole);
    if (!carries) {
        FUZZ_CHECK(shown == own, "a character without a Shift-JIS form lost or moved");
    } else {
        std::size_t at = 0;
        for (const char16_t u : shown) at += at < own.size() && own[at] == u;
        FUZZ_CHECK(at == own.size(), "a character without a Shift-JIS form lost or moved");
    }
    ExpectSameInUtf8(text, whole, limit);
    const std::u16string bounded = Bounded(text, limit, limit);
    // Cut at the limit, the result begins as the whole one does (unless the
    // cut left a lead byte without its trail byte, which shows as U+FFFD).
    if (r.unmapped == 0 && bounded.find(u'\xFFFD') == std::u16string::npos)
        FUZZ_CHECK(whole.compare(0, bounded.size(), bounded) == 0, "the bounded result begins the whole one");
    FreeDictTable();
    FUZZ_CHECK(MemLiveBlocks() == 0, "blocks left after the table was released");
    return 0;
}
