// The dictionary table: building and releasing it, and the one current table.
// The bucket heads share their block with an index (dict_index.h) that finds
// duplicates, insertion points and the scan's entry without walking the lists.
#include "core/dict_table.h"

#include <cstddef>
#include <cstring>

#include "core/dict_index.h"
#include "core/memory.h"
#include "core/task_local.h"

namespace {
// The current table: the block of its bucket heads and their index.
CORE_TASK_LOCAL DictIndex* currentTable = nullptr;
// The entries and their copies: each a block of its own to the allocation
// hook, but side by side in a pool's pieces, so that the scan finds an
// entry's strings beside it and the release is a handful of frees. A pool
// is known to the memory module by its address, so a table set aside keeps
// its pool where it is and the new table takes the other one.
CORE_TASK_LOCAL MemPool entryPools[2] = {};
CORE_TASK_LOCAL int currentPool = 0;
// The table set aside, if any, and whether one (or none) is.
CORE_TASK_LOCAL DictIndex* asideTable = nullptr;
CORE_TASK_LOCAL bool tableAside = false;

MemPool* EntryPool() { return &entryPools[currentPool]; }

char* CopyString(const char* text, std::size_t length)
{
    char* copy = static_cast<char*>(MemPoolAlloc(EntryPool(), length + 1, 1));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}
}  // namespace

std::uint16_t AllocDictTable()
{
    currentTable = IndexCreate();
    return currentTable ? 1 : 0;
}

std::uint16_t AddDictEntry(const char* search, const char* replacement)
{
    const std::size_t length = std::strlen(search);
    // An empty search string would match everywhere without consuming
    // anything; it is dropped here so no scan can ever stall on it.
    if (length == 0) return 1;
    // Lengths are 16-bit; the loader's pieces are far shorter than this.
    if (length > 0xFFFF) return 0;

    IndexProbe probe;
    if (IndexFind(currentTable, search, length, &probe)) return 1;

    const MemPoolMark mark = MemPoolMarkNow(EntryPool());
    DictEntry* entry = static_cast<DictEntry*>(MemPoolAlloc(EntryPool(), sizeof(DictEntry), alignof(DictEntry)));
    char* searchCopy = entry ? CopyString(search, length) : nullptr;
    char* replacementCopy = searchCopy ? CopyString(replacement, std::strlen(replacement)) : nullptr;
    // The index makes its room last, so the entry's own blocks are always
    // the first three requests of an addition.
    if (!replacementCopy || !IndexReserve(&currentTable)) {
        MemPoolUndo(EntryPool(), mark);
        return 0;
    }
    entry->search = searchCopy;
    entry->replacement = replacementCopy;
    entry->length = static_cast<std::uint16_t>(length);
    // Before the first entry that is not longer: longest first, and of equal
    // lengths the later one nearer the head.
    IndexInsert(currentTable, entry, &probe);
    return 1;
}

void FreeDictTable()
{
    MemPoolRelease(EntryPool());
    IndexDestroy(currentTable);
    currentTable = nullptr;
}

bool SetDictTableAside()
{
    if (tableAside) return false;
    asideTable = currentTable;
    tableAside = true;
    currentTable = nullptr;
    currentPool = 1 - currentPool;
    return true;
}

bool DictTableIsAside() { return tableAside; }

void RestoreDictTableAside()
{
    if (!tableAside) return;
    if (currentTable) FreeDictTable();
    // Also what a failed load took from the pool before it had an index.
    MemPoolRelease(EntryPool());
    currentPool = 1 - currentPool;
    currentTable = asideTable;
    asideTable = nullptr;
    tableAside = false;
}

void ReleaseDictTableAside()
{
    if (!tableAside) return;
    MemPoolRelease(&entryPools[1 - currentPool]);
    IndexDestroy(asideTable);
    asideTable = nullptr;
    tableAside = false;
}

bool DictTableExists() { return currentTable != nullptr; }

const DictEntry* DictBucketHead(std::uint16_t bucket) { return IndexTable(currentTable)->heads[bucket]; }

const DictEntry* DictLongestAt(const char* text) { return IndexLongestAt(currentTable, text); }

const unsigned char* DictFirstBytes() { return IndexFirstBytes(currentTable); }

bool DictIsEmpty() { return IndexEmpty(currentTable); }

const DictEntry* DictFind(const char* search)
{
    IndexProbe probe;
    return IndexFind(currentTable, search, std::strlen(search), &probe);
}
