// The dictionary in memory: 691 buckets chosen by the first character of the
// search string, each a list of entries in order of falling search length.
// This module owns the current table, the one every load replaces, and its
// index (dict_index.h, inside the module), which the scan asks through
// DictLongestAt.
#pragma once

#include <cstdint>

#include "core/bucket.h"
#include "core/dict_entry.h"

// Creates the empty current table. 1 when made; 0 when memory ran out (then no table exists).
std::uint16_t AllocDictTable();

// Adds a copy of the pair. 1 when added, or when nothing needed adding (the
// search string is already present, or empty); 0 when memory ran out, with
// the table unchanged.
std::uint16_t AddDictEntry(const char* search, const char* replacement);

// Releases every entry and string, then the table; afterwards no table exists.
void FreeDictTable();

// A dictionary counts as loaded exactly while a table exists, even an empty one.
bool DictTableExists();

// The entry whose search string is search, or nullptr. Only while a table exists.
const DictEntry* DictFind(const char* search);

// The first entry of a bucket, or nullptr. Only while a table exists.
const DictEntry* DictBucketHead(std::uint16_t bucket);

// For the scan's runs of text that no entry can begin: 256 flags, 1 for
// each byte some search string begins with, and for the NUL. Only while a
// table exists; valid until the table next changes.
const unsigned char* DictFirstBytes();

// A table set aside while a new one is built, so that a load that fails can
// give the old one back and one that completes replaces it only then. At
// most one table (or the absence of one) is set aside at a time; the table
// module holds it, untouched, until it is restored or released.
//
// Sets the current table aside: afterwards no table exists, and a load
// makes a fresh one. false, and nothing changes, while one is already aside.
bool SetDictTableAside();
// Whether a table (or the absence of one) is set aside.
bool DictTableIsAside();
// The current table, if any, released and the one set aside current again.
void RestoreDictTableAside();
// The table set aside released; the current one stays.
void ReleaseDictTableAside();

// Whether the table holds no entry at all. Only while a table exists.
bool DictIsEmpty();

// The entry a scan step takes at text: of the entries in the bucket of text's
// first character, the first in list order whose search string begins text,
// which is the longest such one. nullptr when none. Only while a table exists.
const DictEntry* DictLongestAt(const char* text);
