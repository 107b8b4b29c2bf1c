// A current table made fresh for one test and released after it, with a check
// that nothing else the test obtained is still held.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/dict_table.h"
#include "core/memory.h"

using Pairs = std::vector<std::pair<std::string, std::string>>;

class FreshTable {
public:
    explicit FreshTable(const Pairs& pairs = {})
    {
        if (DictTableExists()) FreeDictTable();
        level_ = MemLiveBlocks();
        MemResetCounts();
        EXPECT_EQ(AllocDictTable(), 1);
        for (const auto& [search, replacement] : pairs) EXPECT_EQ(AddDictEntry(search.c_str(), replacement.c_str()), 1);
    }
    ~FreshTable()
    {
        MemResetCounts();
        if (DictTableExists()) FreeDictTable();
        // Whatever the test loaded or refused, no block may outlive the table.
        EXPECT_EQ(MemLiveBlocks(), level_) << "blocks left over";
    }
    FreshTable(const FreshTable&) = delete;
    FreshTable& operator=(const FreshTable&) = delete;

private:
    long level_;
};

// The search strings of one bucket, head first.
inline std::vector<std::string> BucketSearches(std::uint16_t bucket)
{
    std::vector<std::string> out;
    for (const DictEntry* e = DictBucketHead(bucket); e; e = e->next) out.emplace_back(e->search);
    return out;
}
