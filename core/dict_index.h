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

// What IndexFind learnt of a search string that IndexInsert needs again: its
// hash and the hashes of its prefixes (up to a length; beyond it they are
// computed again).
constexpr std::uint32_t kProbePrefixes = 32;
struct IndexProbe {
    std::uint64_t hash;
    std::uint32_t prefixes;
    struct {
        std::uint64_t hash, mask;  // a prefix's filter bit
    } prefix[kProbePrefixes];
};

// The entry whose search string is the length bytes of search, or nullptr;
// probe keeps what an insertion of that string needs.
const DictEntry* IndexFind(const DictIndex* index, const char* search, std::size_t length, IndexProbe* probe);

// Makes room for one more entry. The block may move, so *index is updated;
// 0 when memory ran out, and then nothing has changed.
std::uint16_t IndexReserve(DictIndex** index);

// Links a filled entry into its bucket, before the first entry that is not
// longer, and records it; probe is IndexFind's for the entry's search string.
// Cannot fail after IndexReserve.
void IndexInsert(DictIndex* index, DictEntry* entry, const IndexProbe* probe);

// 256 flags, one for each byte: 1 where some search string begins with it,
// and for the NUL; where it is 0, no entry begins at that byte.
const unsigned char* IndexFirstBytes(const DictIndex* index);

// Whether the table holds no entry at all.
bool IndexEmpty(const DictIndex* index);

// The entry the scan takes at text: the first of its bucket's list whose
// search string begins text, which is the longest such one. nullptr when none.
const DictEntry* IndexLongestAt(const DictIndex* index, const char* text);
