// Slow, obvious versions of the core's jobs, written straight from the rules
// of the dictionary format, the escapes and the scan, for the fuzz targets and
// the hostile-input tests to compare the core against.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ref {

using Pair = std::pair<std::string, std::string>;

unsigned Bucket(const std::string& text);

// The bytes a token decodes to, up to the first escape of value 0.
std::string Decode(const std::string& token);

// What a load of the file's bytes must give: the pairs in the order they were
// added (first pair of a search string wins, empty search strings dropped),
// the line number each was added at, and the line numbers (as printed) of the
// pieces that draw the missing-search-string warning, with the position in
// the sequence of added pairs at which each warning stands.
struct Load {
    std::vector<Pair> pairs;
    std::vector<int> pairLines;
    struct Warning {
        int line;
        std::size_t pairsBefore;
    };
    std::vector<Warning> warnings;
};
Load LoadBytes(const std::string& file);

// The scan: at each position the longest search string of the position's
// bucket, else one character; a step that would not fit in size - 1 bytes ends
// the scan. pairs must hold no duplicate and no empty search string.
std::string Scan(const std::vector<Pair>& pairs, const std::string& text, std::size_t size);

// The text cut as a scan that matches nothing cuts it: whole characters only,
// at most size - 1 bytes.
std::string Cut(const std::string& text, std::size_t size);

}  // namespace ref
