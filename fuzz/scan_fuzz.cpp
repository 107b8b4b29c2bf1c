// Fuzz target: the scan over an arbitrary dictionary and text, with an output
// limit from 1 byte up, checked against the naive reference walk.
//
// Input: two bytes of limit, then NUL-separated pieces: search, replacement,
// search, replacement, ..., and last the text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/dict_table.h"
#include "core/memory.h"
#include "core/scan.h"
#include "fuzz/harness.h"
#include "unicode/byte_display.h"

namespace {
using support::HexEscaped;

// Runs the scan into a block of exactly size bytes, so that a write past the
// limit is caught, and checks the bounds rule.
std::string Scan(const std::string& text, std::size_t size)
{
    const std::unique_ptr<char[]> out(new char[size]);
    const std::size_t produced = TranslateBounded(text.c_str(), out.get(), size);
    FUZZ_CHECK(produced + 1 <= size, std::to_string(produced) + " bytes within a limit of " + std::to_string(size));
    FUZZ_CHECK(out[produced] == '\0' && std::strlen(out.get()) == produced, "the result's NUL");
    return std::string(out.get(), produced);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    harness::LimitAndPieces input = harness::SplitLimitAndPieces(data, size);
    const std::size_t limit = input.limit;
    std::vector<std::string>& parts = input.pieces;
    const std::string text = parts.back();
    parts.pop_back();

    if (!AllocDictTable()) harness::Fail("no table");
    std::vector<ref::Pair> added;  // what the table must hold, in the order added
    std::set<std::string> seen;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        const std::string& search = parts[i];
        const std::string replacement = i + 1 < parts.size() ? parts[i + 1] : std::string();
        FUZZ_CHECK(AddDictEntry(search.c_str(), replacement.c_str()) == 1, "adding " + HexEscaped(search));
        if (!search.empty() && seen.insert(search).second) added.emplace_back(search, replacement);
    }
    const std::string fault = harness::CheckTable(added);
    FUZZ_CHECK(fault.empty(), fault);

    const std::string got = Scan(text, limit);
    const std::string want = ref::Scan(added, text, limit);
    FUZZ_CHECK(got == want, "limit " + std::to_string(limit) + ", text " + HexEscaped(text) + " gave " +
                                HexEscaped(got) + ", expected " + HexEscaped(want));

    // Where no search string occurs at all, the text comes out unchanged, cut
    // at the limit; with an empty table that holds for every text.
    bool occurs = false;
    for (const ref::Pair& p : added) occurs = occurs || text.find(p.first) != std::string::npos;
    const std::string cut = ref::Cut(text, limit);
    if (!occurs)
        FUZZ_CHECK(got == cut, "text without a match changed: " + HexEscaped(text) + " gave " + HexEscaped(got));
    FreeDictTable();
    if (!AllocDictTable()) harness::Fail("no table");
    const std::string plain = Scan(text, limit);
    FUZZ_CHECK(plain == cut, "empty table changed " + HexEscaped(text) + " into " + HexEscaped(plain));
    // The cut keeps whole characters: all of the text, the limit filled, or
    // one byte short where a double-byte character did not fit.
    FUZZ_CHECK(text.compare(0, cut.size(), cut) == 0 &&
                   (cut.size() == std::min(text.size(), limit - 1) || cut.size() + 2 == limit),
               "cut rule");
    FreeDictTable();
    FUZZ_CHECK(MemLiveBlocks() == 0, "blocks left after the table was released");
    return 0;
}
