// The dictionary table: building, releasing and the bucket function.
#include "core/dict_table.h"

#include <cstring>

#include "core/memory.h"
#include "core/sjis.h"

namespace {
TASK_LOCAL DictTable* currentTable = nullptr;

char* CopyString(const char* text, std::size_t length)
{
    char* copy = static_cast<char*>(MemAlloc(length + 1));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}
}  // namespace

WORD BucketOf(const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (sjis::IsDoubleByteAt(p)) return static_cast<WORD>((p[0] * 256u + p[1]) % kDictBuckets);
    return p[0];  // a single byte is its own bucket: no byte value reaches 691
}

WORD AllocDictTable()
{
    currentTable = static_cast<DictTable*>(MemAllocZero(sizeof(DictTable)));
    return currentTable ? 1 : 0;
}

WORD AddDictEntry(const char* search, const char* replacement)
{
    const std::size_t length = std::strlen(search);
    // An empty search string would match everywhere without consuming
    // anything; it is dropped here so no scan can ever stall on it.
    if (length == 0) return 1;
    // Lengths are 16-bit; the loader's pieces are far shorter than this.
    if (length > 0xFFFF) return 0;

    DictEntry** slot = &currentTable->heads[BucketOf(search)];
    for (DictEntry* e = *slot; e; e = e->next) {
        if (e->length == length && std::memcmp(e->search, search, length) == 0) return 1;
    }

    DictEntry* entry = static_cast<DictEntry*>(MemAlloc(sizeof(DictEntry)));
    char* searchCopy = entry ? CopyString(search, length) : nullptr;
    char* replacementCopy = searchCopy ? CopyString(replacement, std::strlen(replacement)) : nullptr;
    if (!replacementCopy) {
        MemFree(searchCopy);
        MemFree(entry);
        return 0;
    }
    entry->search = searchCopy;
    entry->replacement = replacementCopy;
    entry->length = static_cast<WORD>(length);

    // Before the first entry that is not longer: longest first, and of equal
    // lengths the later one nearer the head.
    while (*slot && (*slot)->length > entry->length) slot = &(*slot)->next;
    entry->next = *slot;
    *slot = entry;
    return 1;
}

void FreeDictTable()
{
    for (DictEntry* head : currentTable->heads) {
        for (DictEntry* e = head; e;) {
            DictEntry* next = e->next;
            MemFree(e->search);
            MemFree(e->replacement);
            MemFree(e);
            e = next;
        }
    }
    MemFree(currentTable);
    currentTable = nullptr;
}

bool DictTableExists() { return currentTable != nullptr; }

const DictEntry* DictBucketHead(WORD bucket) { return currentTable->heads[bucket]; }
