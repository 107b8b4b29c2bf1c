// The index kept beside the bucket lists: it finds a search string's entry,
// the place of a new entry in its bucket and the longest entry that begins at
// a text position, without walking the lists. It shares one block with the
// bucket heads, so a table and its index are made and released together.
// Inside the table module: only dict_table.cpp (and the tests of the index)
// use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dict_entry.h"

struct DictIndex;

// One zero-filled block: empty bucket heads and an empty index. nullptr when
// memory ran out.
DictIndex* IndexCreate();

// Releases the block; the entries are the caller's to release first.
void IndexDestroy(DictIndex* index);

// The bucket heads inside the block.
DictTable* IndexTable(DictIndex* index);

// The entry whose search string is the length bytes of search, or nullptr.
const DictEntry* IndexFind(const DictIndex* index, const char* search, std::size_t length);

// Makes room for one more entry. The block may move, so *index is updated;
// 0 when memory ran out, and then nothing has changed.
std::uint16_t IndexReserve(DictIndex** index);

// Links a filled entry into its bucket, before the first entry that is not
// longer, and records it. Cannot fail after IndexReserve.
void IndexInsert(DictIndex* index, DictEntry* entry);

// The entry the scan takes at text: the first of its bucket's list whose
// search string begins text, which is the longest such one. nullptr when none.
const DictEntry* IndexLongestAt(const DictIndex* index, const char* text);
