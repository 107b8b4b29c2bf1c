// The table's shape in `durevo check`'s text report: a few short lines, also
// for a dictionary of a quarter of a million pairs.
#include <map>
#include <string>
#include <vector>

#include "core/dict_table.h"
#include "tools/dict_check.h"

namespace {
constexpr std::size_t kWidth = 78;
// More sizes than this are shown in ranges that double.
constexpr std::size_t kSizesListed = 8;

std::string Plural(unsigned long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "1 in 3 buckets, 2 in 1 bucket", or with ranges "1 in 3 buckets, 2-3 in 5 buckets".
std::vector<std::string> SizeItems(const std::map<unsigned long, unsigned>& bucketsBySize)
{
    std::vector<std::string> items;
    if (bucketsBySize.size() <= kSizesListed) {
        for (const auto& [size, buckets] : bucketsBySize)
            items.push_back(std::to_string(size) + " in " + Plural(buckets, "bucket", "buckets"));
        return items;
    }
    auto it = bucketsBySize.begin();
    for (unsigned long low = 1; it != bucketsBySize.end(); low *= 2) {
        const unsigned long high = low * 2 - 1;
        unsigned long buckets = 0;
        for (; it != bucketsBySize.end() && it->first <= high; ++it) buckets += it->second;
        if (buckets == 0) continue;
        const std::string range = low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
        items.push_back(range + " in " + Plural(buckets, "bucket", "buckets"));
    }
    return items;
}

// The items after head, comma-separated, wrapped at kWidth with an indent.
std::string Wrapped(const std::string& head, const std::vector<std::string>& items)
{
    std::string out, line = head;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
        if (line.size() + 1 + item.size() > kWidth && line.size() > head.size()) {
            out += line + "\n";
            line = "   ";
        }
        line += " " + item;
    }
    return out + line + "\n";
}
}  // namespace

std::string TableShapeText(const TableShape& t)
{
    std::string out = "Table: " + Plural(t.entries, "entry", "entries") + " in " + std::to_string(t.bucketsUsed) +
                      " of " + std::to_string(kDictBuckets) + " buckets\n";
    if (t.entries == 0) return out;
    out += Wrapped("  entries per bucket:", SizeItems(t.bucketsBySize));
    out += "  the longest bucket: " + std::to_string(t.longestBucketIndex) + ", with " +
           Plural(t.longestBucket, "entry", "entries") + "\n";
    out += "  a scan step reads at most " + Plural(t.longestSearch, "byte", "bytes") +
           " (the longest search string, bucket " + std::to_string(t.longestSearchBucket) +
           "),\n  two at a time; it compares an entry only where the index says one may end\n";
    return out;
}
