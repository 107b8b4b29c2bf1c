// The index beside the bucket lists: a hash of the entries by their search
// strings, a bit filter of the prefixes that longer entries continue, and the
// groups of equal length in each bucket.
//
// Every search string of two bytes or more is hashed in steps of two bytes
// from its start (a last odd byte takes a step of its own), so the hash of a
// text position's first L bytes grows as the scan reads them. The scan reads
// two bytes at a time: where the filter says that an entry may end it looks
// the entry up, and where it says that no longer entry goes on it stops. The
// filter may say yes wrongly, which only costs a look-up; it never says no
// wrongly, and every look-up compares the entry's bytes, so the scan takes
// exactly the entry the list walk would.
//
// Why this is the list walk's choice: of the entries that begin the text,
// those of two bytes or more all lie in the bucket of the text's first
// character (their first two bytes are the text's), and the list's first
// match is the longest of them. A one-byte search string is different: a
// lone lead byte lies in its own byte's bucket, which the double-byte
// character at the position may not share, so it counts only when the
// text's bucket is its byte.
#include "core/dict_index.h"

#include <cstdint>
#include <cstring>

#include "core/bucket.h"
#include "core/memory.h"

namespace {
// The equal-length run of entries in a bucket, kept so that a new entry finds
// its place without a walk: its list runs from the group's first entry to
// tail, and the groups of a bucket are chained longest first.
struct Group {
    DictEntry* tail;
    std::uint32_t next;  // group number + 1 of the next shorter group, 0 for none
    std::uint16_t length;
};

constexpr std::uint32_t kFirstSlots = 256;
constexpr std::uint32_t kFirstGroups = 64;
constexpr std::uint32_t kFilterBitsPerSlot = 16;
constexpr std::uint64_t kSeed = 0x243F6A8885A308D3ull;
}  // namespace

struct DictIndex {
    DictTable table;
    std::uint32_t slotCap, slotCount;  // entries of two bytes or more
    std::uint32_t oddCount;            // of them, those of an odd length
    std::uint32_t filterWords;
    std::uint32_t groupCap, groupCount;
    std::uint32_t firstGroup[kDictBuckets];  // group number + 1 of the longest group, 0 when empty
    DictEntry* single[256];                  // the entry of each one-byte search string
    std::uint64_t firstPairs[65536 / 64];    // the first two bytes of every longer one, one bit each
    // These point into this same block, past the header.
    std::uint64_t* filter;
    std::uint16_t* tags;  // a few bits of each slot's hash, so most slots are passed without a look at the entry
    DictEntry** slots;
    Group* groups;
};

namespace {
std::size_t BlockBytes(std::uint32_t slotCap, std::uint32_t groupCap)
{
    const std::size_t filterWords = std::size_t{slotCap} * kFilterBitsPerSlot / 64;
    return sizeof(DictIndex) + filterWords * sizeof(std::uint64_t) + std::size_t{slotCap} * sizeof(DictEntry*) +
           std::size_t{groupCap} * sizeof(Group) + std::size_t{slotCap} * sizeof(std::uint16_t);
}

// A fresh zero-filled block with room for the given counts; the arrays are
// laid out widest alignment first.
DictIndex* NewBlock(std::uint32_t slotCap, std::uint32_t groupCap)
{
    DictIndex* x = static_cast<DictIndex*>(MemAllocZero(BlockBytes(slotCap, groupCap)));
    if (!x) return nullptr;
    x->slotCap = slotCap;
    x->filterWords = slotCap * kFilterBitsPerSlot / 64;
    x->groupCap = groupCap;
    char* at = reinterpret_cast<char*>(x + 1);
    x->filter = reinterpret_cast<std::uint64_t*>(at);
    at += std::size_t{x->filterWords} * sizeof(std::uint64_t);
    x->slots = reinterpret_cast<DictEntry**>(at);
    at += std::size_t{slotCap} * sizeof(DictEntry*);
    x->groups = reinterpret_cast<Group*>(at);
    at += std::size_t{groupCap} * sizeof(Group);
    x->tags = reinterpret_cast<std::uint16_t*>(at);
    return x;
}

// One hash step over the next two bytes, or over a last single byte (which
// takes values the two-byte steps never do).
inline std::uint64_t StepPair(std::uint64_t h, unsigned char a, unsigned char b)
{
    h = (h ^ ((std::uint64_t{a} << 8 | b) + 1)) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}
inline std::uint64_t StepLast(std::uint64_t h, unsigned char a)
{
    h = (h ^ (0x20000u + a)) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}

inline void Prefetch(const void* p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Scales a 32-bit hash to 0..range-1.
inline std::uint32_t Scale(std::uint32_t hash, std::uint32_t range)
{
    return static_cast<std::uint32_t>((std::uint64_t{hash} * range) >> 32);
}

// The filter's two questions about a prefix, may an entry end here and may a
// longer entry go on past it, are two bits of one word, so that one read
// answers both.
inline std::uint64_t& FilterWord(DictIndex* x, std::uint64_t h)
{
    return x->filter[Scale(static_cast<std::uint32_t>(h), x->filterWords)];
}
inline std::uint64_t FilterWord(const DictIndex* x, std::uint64_t h)
{
    return x->filter[Scale(static_cast<std::uint32_t>(h), x->filterWords)];
}
inline std::uint64_t EndMask(std::uint64_t h) { return std::uint64_t{1} << (h >> 58); }
inline std::uint64_t GoOnMask(std::uint64_t h) { return std::uint64_t{1} << ((h >> 52) & 63); }

inline std::uint16_t Tag(std::uint64_t h) { return static_cast<std::uint16_t>(h); }
inline std::uint32_t Home(const DictIndex* x, std::uint64_t h)
{
    return Scale(static_cast<std::uint32_t>(h >> 32), x->slotCap);
}

// The entry of hash h whose search string is the first length bytes of text.
const DictEntry* FindSlot(const DictIndex* x, std::uint64_t h, const unsigned char* text, std::size_t length)
{
    const std::uint16_t tag = Tag(h);
    for (std::uint32_t i = Home(x, h);; i = i + 1 == x->slotCap ? 0 : i + 1) {
        const DictEntry* e = x->slots[i];
        if (!e) return nullptr;
        if (x->tags[i] == tag && e->length == length && std::memcmp(e->search, text, length) == 0) return e;
    }
}

// The hash of a whole search string of two bytes or more, setting the
// filter's go-on bits of its prefixes on the way when x is given.
std::uint64_t HashSearch(DictIndex* x, const unsigned char* s, std::size_t length)
{
    std::uint64_t h = kSeed;
    std::size_t at = 0;
    for (; at + 2 <= length; at += 2) {
        if (x && at != 0) FilterWord(x, h) |= GoOnMask(h);
        h = StepPair(h, s[at], s[at + 1]);
    }
    if (at < length) h = StepLast(h, s[at]);  // the scan tries it before asking whether to go on
    return h;
}

// Records an entry of two bytes or more: its filter bits and its slot.
void Record(DictIndex* x, DictEntry* entry)
{
    const std::uint64_t h = HashSearch(x, reinterpret_cast<const unsigned char*>(entry->search), entry->length);
    FilterWord(x, h) |= EndMask(h);
    std::uint32_t i = Home(x, h);
    while (x->slots[i]) i = i + 1 == x->slotCap ? 0 : i + 1;
    x->slots[i] = entry;
    x->tags[i] = Tag(h);
    ++x->slotCount;
}
}  // namespace

DictIndex* IndexCreate() { return NewBlock(kFirstSlots, kFirstGroups); }

void IndexDestroy(DictIndex* index) { MemFree(index); }

DictTable* IndexTable(DictIndex* index) { return &index->table; }

const DictEntry* IndexFind(const DictIndex* index, const char* search, std::size_t length)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(search);
    if (length == 1) return index->single[s[0]];
    const std::uint64_t h = HashSearch(nullptr, s, length);
    // A new string's slot will be written soon, once its entry has been made:
    // fetch it now, so that the wait overlaps the allocations.
    const std::uint32_t home = Home(index, h);
    Prefetch(&index->slots[home]);
    Prefetch(&index->tags[home]);
    // The filter sits in the cache where the slots do not: most new search
    // strings are turned away by it before any slot is read.
    if (!(FilterWord(index, h) & EndMask(h))) return nullptr;
    return FindSlot(index, h, s, length);
}

std::uint16_t IndexReserve(DictIndex** index)
{
    DictIndex* old = *index;
    // Slots stay at most three quarters full, so a miss ends soon.
    const bool slotsFull = old->slotCount + 1 > old->slotCap - old->slotCap / 4;
    const bool groupsFull = old->groupCount + 1 > old->groupCap;
    if (!slotsFull && !groupsFull) return 1;
    if (old->slotCap > 0x7FFFFFFFu / kFilterBitsPerSlot || old->groupCap > 0x7FFFFFFFu) return 0;

    // A larger block, filled from the old one; the old block is released only
    // once the new one is complete, so a refusal changes nothing.
    DictIndex* x = NewBlock(slotsFull ? old->slotCap + old->slotCap / 2 : old->slotCap,
                            groupsFull ? old->groupCap * 2 : old->groupCap);
    if (!x) return 0;
    x->table = old->table;
    x->groupCount = old->groupCount;
    x->oddCount = old->oddCount;
    std::memcpy(x->firstGroup, old->firstGroup, sizeof x->firstGroup);
    std::memcpy(x->single, old->single, sizeof x->single);
    std::memcpy(x->firstPairs, old->firstPairs, sizeof x->firstPairs);
    std::memcpy(x->groups, old->groups, sizeof(Group) * old->groupCount);
    // The entries lie all over the heap: fetch each a few slots ahead, and its
    // search string a little later, so that the walk waits for neither.
    for (std::uint32_t i = 0; i < old->slotCap; ++i) {
        if (i + 16 < old->slotCap && old->slots[i + 16]) Prefetch(old->slots[i + 16]);
        if (i + 8 < old->slotCap && old->slots[i + 8]) Prefetch(old->slots[i + 8]->search);
        if (old->slots[i]) Record(x, old->slots[i]);
    }
    MemFree(old);
    *index = x;
    return 1;
}

void IndexInsert(DictIndex* index, DictEntry* entry)
{
    DictIndex* x = index;
    const std::uint16_t bucket = BucketOf(entry->search);

    // Past the groups of longer entries; the new entry goes at the head of
    // its own length's group, which is made when it is missing.
    std::uint32_t* link = &x->firstGroup[bucket];
    Group* longer = nullptr;
    while (*link && x->groups[*link - 1].length > entry->length) {
        longer = &x->groups[*link - 1];
        link = &longer->next;
    }
    DictEntry** place = longer ? &longer->tail->next : &x->table.heads[bucket];
    entry->next = *place;
    *place = entry;
    if (!*link || x->groups[*link - 1].length != entry->length) {
        Group& g = x->groups[x->groupCount++];
        g.tail = entry;
        g.next = *link;
        g.length = entry->length;
        *link = x->groupCount;
    }

    if (entry->length == 1) {
        x->single[static_cast<unsigned char>(entry->search[0])] = entry;
    } else {
        Record(x, entry);
        if (entry->length % 2) ++x->oddCount;
        const unsigned pair =
            static_cast<unsigned char>(entry->search[0]) << 8 | static_cast<unsigned char>(entry->search[1]);
        x->firstPairs[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    }
}

const DictEntry* IndexLongestAt(const DictIndex* x, const char* text)
{
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    const DictEntry* best = nullptr;
    if (x->single[t[0]] && BucketOf(text) == t[0]) best = x->single[t[0]];
    // Most positions of a text begin no longer search string at all: one bit
    // of the first two bytes says so before anything is hashed.
    if (!t[0] || !t[1]) return best;
    const unsigned pair = t[0] << 8 | t[1];
    if (!((x->firstPairs[pair >> 6] >> (pair & 63)) & 1)) return best;

    // The hot loop of every translation. It reads two bytes a step (both
    // known not to be the NUL, so no search string can run past the text);
    // a longer match found later replaces a shorter one. One step costs a
    // hash, a bit or two of the filter, and a look-up only where an entry
    // may end; it stops where the filter knows no entry goes on.
    std::uint64_t h = kSeed;
    std::uint64_t word = 0;  // the filter word of the prefix read so far
    for (std::size_t at = 0; t[at] && t[at + 1];) {
        if (at != 0 && !(word & GoOnMask(h))) break;
        h = StepPair(h, t[at], t[at + 1]);
        at += 2;
        word = FilterWord(x, h);
        if (word & EndMask(h)) {
            const DictEntry* e = FindSlot(x, h, t, at);
            if (e) best = e;
        }
        if (x->oddCount && t[at]) {
            const std::uint64_t odd = StepLast(h, t[at]);
            if (FilterWord(x, odd) & EndMask(odd)) {
                const DictEntry* e = FindSlot(x, odd, t, at + 1);
                if (e) best = e;
            }
        }
    }
    return best;
}
