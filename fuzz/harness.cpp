// The table check and the failure report.
#include "fuzz/harness.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/dict_table.h"
#include "unicode/byte_display.h"

namespace harness {

std::string CheckTable(const std::vector<ref::Pair>& added)
{
    if (!DictTableExists()) return "no table";
    // A repeated search string keeps its first index here, because emplace leaves an existing key
    // alone.
    std::map<std::string, std::size_t> order;
    for (std::size_t i = 0; i < added.size(); ++i) order.emplace(added[i].first, i);
    std::map<std::string, std::string> found;
    for (std::uint16_t b = 0; b < kDictBuckets; ++b) {
        const DictEntry* previous = nullptr;
        for (const DictEntry* e = DictBucketHead(b); e; previous = e, e = e->next) {
            const std::string search = e->search;
            const std::string where = " (bucket " + std::to_string(b) + ", " + support::HexEscaped(search) + ")";
            if (search.empty()) return "empty search string" + where;
            if (search.size() != e->length) return "length differs from the string" + where;
            // The program's bucket function and the reference's must both name this bucket, so a
            // fault shared by insertion and lookup still shows.
            if (BucketOf(e->search) != b || ref::Bucket(search) != b) return "entry in the wrong bucket" + where;
            if (!found.emplace(search, e->replacement).second) return "duplicate search string" + where;
            const auto it = order.find(search);
            if (it == order.end()) return "entry that was never added" + where;
            if (added[it->second].second != e->replacement) return "wrong replacement" + where;
            if (previous && previous->length < e->length) return "length grows towards the end" + where;
            // A higher index in added means added later, so along a run of equal lengths the
            // indexes must fall. The previous entry has already passed the lookup above, so
            // order[] finds its key and inserts nothing; a new key would upset the size comparison
            // at the end.
            if (previous && previous->length == e->length && order[previous->search] < it->second)
                return "earlier of two equal lengths nearer the head" + where;
        }
    }
    // Each string found is unique and known to order by now, so equal counts mean that no pair is
    // missing.
    if (found.size() != order.size()) {
        return "table holds " + std::to_string(found.size()) + " entries, expected " + std::to_string(order.size());
    }
    return "";
}

std::size_t TableEntries()
{
    std::size_t n = 0;
    if (DictTableExists())
        for (std::uint16_t b = 0; b < kDictBuckets; ++b)
            for (const DictEntry* e = DictBucketHead(b); e; e = e->next) ++n;
    return n;
}

void Fail(const std::string& what)
{
    std::fprintf(stderr, "FAULT: %s\n", what.c_str());
    std::abort();
}

LimitAndPieces SplitLimitAndPieces(const unsigned char* data, std::size_t size)
{
    // The first byte is the high one: 0x0F 0xFF is 4095 and gives a limit of 4096, while 0x10 0x00
    // is 4096, wraps to 0 and gives 1.
    LimitAndPieces input{1 + ((static_cast<std::size_t>(data[0]) << 8 | data[1]) % 4096), {}};
    // With fewer than two bytes, size - 2 would wrap round to a huge length.
    const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    // The piece is stored before the test for the end, so empty input still gives one empty piece,
    // and a trailing NUL gives an empty last piece.
    for (std::size_t at = 0;;) {
        const std::size_t nul = rest.find('\0', at);
        input.pieces.push_back(rest.substr(at, nul == std::string::npos ? std::string::npos : nul - at));
        if (nul == std::string::npos) break;
        at = nul + 1;
    }
    return input;
}

}  // namespace harness
