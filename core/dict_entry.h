// The records of the dictionary table: an entry, one search/replacement pair,
// and the 691 bucket heads. The table (dict_table.h) builds them; the scan and
// the tools read them.
#pragma once

#include <cstdint>

#include "core/bucket.h"

struct DictEntry {
    char* search;          // the entry's own copy, NUL-terminated, never empty
    char* replacement;     // the entry's own copy, may be empty
    std::uint16_t length;  // bytes of search without its NUL
    DictEntry* next;       // next entry of the same bucket
};

struct DictTable {
    DictEntry* heads[kDictBuckets];
};
