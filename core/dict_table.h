// The dictionary in memory: 691 buckets chosen by the first character of the
// search string, each a list of entries in order of falling search length.
#pragma once

#include <cstddef>

#include "platform/platform.h"

struct DictEntry {
    char* search;       // the entry's own copy, NUL-terminated, never empty
    char* replacement;  // the entry's own copy, may be empty
    WORD length;        // bytes of search without its NUL
    DictEntry* next;    // next entry of the same bucket
};

constexpr WORD kDictBuckets = 691;

struct DictTable {
    DictEntry* heads[kDictBuckets];
};

// The bucket of the character at the start of text: a double-byte character's
// code, or the single byte, modulo 691. Reads at most two bytes, never past the NUL.
WORD BucketOf(const char* text);

// Creates the empty current table. 1 when made; 0 when memory ran out (then no table exists).
WORD AllocDictTable();

// Adds a copy of the pair. 1 when added, or when nothing needed adding (the
// search string is already present, or empty); 0 when memory ran out, with
// the table unchanged.
WORD AddDictEntry(const char* search, const char* replacement);

// Releases every entry and string, then the table; afterwards no table exists.
void FreeDictTable();

// A dictionary counts as loaded exactly while a table exists, even an empty one.
bool DictTableExists();

// The first entry of a bucket, or nullptr. Only while a table exists.
const DictEntry* DictBucketHead(WORD bucket);
