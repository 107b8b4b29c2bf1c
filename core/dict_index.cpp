// The index beside the bucket lists: a hash of the entries by their search
// strings, a bit filter of the prefixes that longer entries continue, and the
// groups of equal length in each bucket.
//
// Every search string of two bytes or more is hashed in steps of two bytes
// from its start (a last odd byte takes a step of its own), so the hash of a
// text position's first L bytes grows as the scan reads them. The scan reads
// two bytes at a time: where the filter says that an entry may end it looks
// the entry up, and where it says that no longer entry goes on it stops; a
// third bit says whether an entry of one byte more may end after the prefix,
// so that the odd byte is hashed only where one might. The first two bytes
// need no hash at all: tables over every pair of bytes hold the two-byte
// entries and say whether a three-byte or a longer one begins with them. The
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

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

// A slot holds its entry's whole hash: most slots are passed without a look
// at the entry, and a larger index places them again without hashing.
struct Slot {
    DictEntry* entry;
    std::uint64_t hash;
};

constexpr std::uint32_t kFirstSlots = 256;
constexpr std::uint32_t kFirstGroups = 64;
constexpr std::uint32_t kFirstFilterWords = 64;
// The filter keeps at least this many bits per entry; it grows fourfold, so
// that it is built again from the entries' strings only a few times in a load.
constexpr std::uint32_t kFilterBitsPerEntry = 16;
constexpr std::uint64_t kSeed = 0x243F6A8885A308D3ull;
}  // namespace

struct DictIndex {
    DictTable table;
    std::uint32_t slotCap, slotCount;  // entries of two bytes or more
    std::uint32_t filterWords;
    std::uint32_t groupCap, groupCount;
    std::uint32_t firstGroup[kDictBuckets];  // group number + 1 of the longest group, 0 when empty
    DictEntry* single[256];                  // the entry of each one-byte search string
    std::uint64_t firstPairs[65536 / 64];    // the first two bytes of every longer one, one bit each
    std::uint64_t longerPairs[65536 / 64];   // the first two bytes of every one of four bytes or more
    std::uint64_t oddPairs[65536 / 64];      // the first two bytes of every one of three bytes
    std::uint32_t entries;                   // all of them
    unsigned char firstBytes[256];           // 1 for the NUL and every byte a search string begins with
    // These point into this same block, past the header.
    Slot* slots;
    std::uint64_t* filter;
    Group* groups;
    // The entry of each two-byte search string, in a large index only (it is
    // half a megabyte): a small one finds them through its slots.
    DictEntry** pairs;
};

namespace {
constexpr std::uint32_t kPairTableFrom = 16384;  // slots
constexpr std::size_t kPairTableEntries = 65536;

std::size_t PairTableBytes(std::uint32_t slotCap)
{
    return slotCap >= kPairTableFrom ? kPairTableEntries * sizeof(DictEntry*) : 0;
}

std::size_t BlockBytes(std::uint32_t slotCap, std::uint32_t filterWords, std::uint32_t groupCap)
{
    return sizeof(DictIndex) + std::size_t{slotCap} * sizeof(Slot) + PairTableBytes(slotCap) +
           std::size_t{filterWords} * sizeof(std::uint64_t) + std::size_t{groupCap} * sizeof(Group);
}

// Asks for the block's memory in large pages where the system gives them on
// request (Linux's transparent huge pages set to "madvise"): the scan and the
// load read a large index at random places, and with small pages a read
// there after a clipboard change waits for the page's translation as well as
// for its line. Only whole large pages inside the block are asked for, before
// any of them is touched; a refusal changes nothing.
void AdviseLargePages(void* block, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kLarge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

// A fresh block with room for the given counts, the arrays laid out widest
// alignment first. Only its header and empty slots are zero: a larger block
// fills the filter and the groups from the old one.
DictIndex* NewBlock(std::uint32_t slotCap, std::uint32_t filterWords, std::uint32_t groupCap)
{
    const std::size_t bytes = BlockBytes(slotCap, filterWords, groupCap);
    DictIndex* x = static_cast<DictIndex*>(MemAlloc(bytes));
    if (!x) return nullptr;
    AdviseLargePages(x, bytes);
    std::memset(static_cast<void*>(x), 0, sizeof(DictIndex) + std::size_t{slotCap} * sizeof(Slot));
    x->slotCap = slotCap;
    x->filterWords = filterWords;
    x->groupCap = groupCap;
    char* at = reinterpret_cast<char*>(x + 1);
    x->slots = reinterpret_cast<Slot*>(at);
    at += std::size_t{slotCap} * sizeof(Slot);
    if (PairTableBytes(slotCap)) {
        x->pairs = reinterpret_cast<DictEntry**>(at);
        at += PairTableBytes(slotCap);
    }
    x->filter = reinterpret_cast<std::uint64_t*>(at);
    at += std::size_t{filterWords} * sizeof(std::uint64_t);
    x->groups = reinterpret_cast<Group*>(at);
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
// The third: may an entry of one byte more end past here.
inline std::uint64_t OddMask(std::uint64_t h) { return std::uint64_t{1} << ((h >> 46) & 63); }

inline std::uint32_t Home(const DictIndex* x, std::uint64_t h)
{
    return Scale(static_cast<std::uint32_t>(h >> 32), x->slotCap);
}

// The entry of hash h whose search string is the first length bytes of text.
const DictEntry* FindSlot(const DictIndex* x, std::uint64_t h, const unsigned char* text, std::size_t length)
{
    for (std::uint32_t i = Home(x, h);; i = i + 1 == x->slotCap ? 0 : i + 1) {
        const Slot& slot = x->slots[i];
        if (!slot.entry) return nullptr;
        if (slot.hash == h && slot.entry->length == length && std::memcmp(slot.entry->search, text, length) == 0)
            return slot.entry;
    }
}

// The hash of a whole search string of two bytes or more. On the way it
// hands each proper prefix's hash (the ones a scan asks "may a longer entry
// go on past here" about) to onPrefix.
template <typename OnPrefix>
std::uint64_t HashSearch(const unsigned char* s, std::size_t length, OnPrefix onPrefix)
{
    std::uint64_t h = kSeed;
    std::size_t at = 0;
    for (; at + 2 <= length; at += 2) {
        if (at != 0) onPrefix(h, GoOnMask(h));
        h = StepPair(h, s[at], s[at + 1]);
    }
    if (at < length) {
        // The scan tries a last odd byte before it asks whether to go on.
        if (at > 2) onPrefix(h, OddMask(h));
        h = StepLast(h, s[at]);
    }
    return h;
}

// An entry's bits in the filter.
void Mark(DictIndex* x, const DictEntry* entry)
{
    const std::uint64_t h =
        HashSearch(reinterpret_cast<const unsigned char*>(entry->search), entry->length,
                   [x](std::uint64_t prefix, std::uint64_t mask) { FilterWord(x, prefix) |= mask; });
    FilterWord(x, h) |= EndMask(h);
}

// A slot for an entry whose hash is h.
void Place(DictIndex* x, DictEntry* entry, std::uint64_t h)
{
    std::uint32_t i = Home(x, h);
    while (x->slots[i].entry) i = i + 1 == x->slotCap ? 0 : i + 1;
    x->slots[i] = {entry, h};
}
}  // namespace

DictIndex* IndexCreate()
{
    DictIndex* x = NewBlock(kFirstSlots, kFirstFilterWords, kFirstGroups);
    if (!x) return nullptr;
    std::memset(x->filter, 0, sizeof(std::uint64_t) * x->filterWords);
    x->firstBytes[0] = 1;
    return x;
}

void IndexDestroy(DictIndex* index) { MemFree(index); }

DictTable* IndexTable(DictIndex* index) { return &index->table; }

const DictEntry* IndexFind(const DictIndex* index, const char* search, std::size_t length, IndexProbe* probe)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(search);
    if (length == 1) return index->single[s[0]];
    probe->prefixes = 0;
    const std::uint64_t h = HashSearch(s, length, [probe](std::uint64_t prefix, std::uint64_t mask) {
        if (probe->prefixes < kProbePrefixes) probe->prefix[probe->prefixes] = {prefix, mask};
        ++probe->prefixes;
    });
    probe->hash = h;
    // A new string's slot will be written soon, once its entry has been made:
    // fetch it now, so that the wait overlaps the allocations.
    Prefetch(&index->slots[Home(index, h)]);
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
    const bool filterFull =
        std::uint64_t{old->slotCount + 1} * kFilterBitsPerEntry > std::uint64_t{old->filterWords} * 64;
    const bool groupsFull = old->groupCount + 1 > old->groupCap;
    if (!slotsFull && !filterFull && !groupsFull) return 1;
    if (old->slotCap > 0x7FFFFFFFu / 2 / sizeof(Slot) || old->filterWords > 0x7FFFFFFFu / 4 ||
        old->groupCap > 0x7FFFFFFFu)
        return 0;

    // A larger block, filled from the old one; the old block is released only
    // once the new one is complete, so a refusal changes nothing.
    DictIndex* x =
        NewBlock(slotsFull ? old->slotCap * 2 : old->slotCap, filterFull ? old->filterWords * 4 : old->filterWords,
                 groupsFull ? old->groupCap * 2 : old->groupCap);
    if (!x) return 0;
    x->table = old->table;
    x->slotCount = old->slotCount;
    x->groupCount = old->groupCount;
    std::memcpy(x->firstGroup, old->firstGroup, sizeof x->firstGroup);
    std::memcpy(x->single, old->single, sizeof x->single);
    std::memcpy(x->firstPairs, old->firstPairs, sizeof x->firstPairs);
    std::memcpy(x->longerPairs, old->longerPairs, sizeof x->longerPairs);
    std::memcpy(x->oddPairs, old->oddPairs, sizeof x->oddPairs);
    x->entries = old->entries;
    std::memcpy(x->firstBytes, old->firstBytes, sizeof x->firstBytes);
    std::memcpy(x->groups, old->groups, sizeof(Group) * old->groupCount);
    if (slotsFull) {
        for (std::uint32_t i = 0; i < old->slotCap; ++i) {
            if (old->slots[i].entry) Place(x, old->slots[i].entry, old->slots[i].hash);
        }
    } else {
        std::memcpy(x->slots, old->slots, sizeof(Slot) * old->slotCap);
    }
    if (x->pairs && old->pairs) {
        std::memcpy(x->pairs, old->pairs, PairTableBytes(old->slotCap));
    } else if (x->pairs) {
        std::memset(x->pairs, 0, PairTableBytes(x->slotCap));
        for (std::uint32_t i = 0; i < x->slotCap; ++i) {
            DictEntry* e = x->slots[i].entry;
            if (e && e->length == 2)
                x->pairs[static_cast<unsigned char>(e->search[0]) << 8 | static_cast<unsigned char>(e->search[1])] = e;
        }
    }
    if (filterFull) {
        std::memset(x->filter, 0, sizeof(std::uint64_t) * x->filterWords);
        // The prefixes' bits need the strings: fetch each entry a few slots
        // ahead, and its search string a little later, so that the walk waits
        // for neither.
        for (std::uint32_t i = 0; i < x->slotCap; ++i) {
            if (i + 16 < x->slotCap && x->slots[i + 16].entry) Prefetch(x->slots[i + 16].entry);
            if (i + 8 < x->slotCap && x->slots[i + 8].entry) Prefetch(x->slots[i + 8].entry->search);
            if (x->slots[i].entry) Mark(x, x->slots[i].entry);
        }
    } else {
        std::memcpy(x->filter, old->filter, sizeof(std::uint64_t) * old->filterWords);
    }
    MemFree(old);
    *index = x;
    return 1;
}

void IndexInsert(DictIndex* index, DictEntry* entry, const IndexProbe* probe)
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

    ++x->entries;
    x->firstBytes[static_cast<unsigned char>(entry->search[0])] = 1;
    if (entry->length == 1) {
        x->single[static_cast<unsigned char>(entry->search[0])] = entry;
        return;
    }
    // The probe's hashes are the entry's: the same bytes, found missing just before.
    if (probe->prefixes <= kProbePrefixes) {
        for (std::uint32_t i = 0; i < probe->prefixes; ++i)
            FilterWord(x, probe->prefix[i].hash) |= probe->prefix[i].mask;
        FilterWord(x, probe->hash) |= EndMask(probe->hash);
    } else {
        Mark(x, entry);
    }
    Place(x, entry, probe->hash);
    ++x->slotCount;
    const unsigned pair =
        static_cast<unsigned char>(entry->search[0]) << 8 | static_cast<unsigned char>(entry->search[1]);
    x->firstPairs[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    if (entry->length == 2 && x->pairs) x->pairs[pair] = entry;
    if (entry->length == 3) x->oddPairs[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    if (entry->length >= 4) x->longerPairs[pair >> 6] |= std::uint64_t{1} << (pair & 63);
}

const unsigned char* IndexFirstBytes(const DictIndex* index) { return index->firstBytes; }

bool IndexEmpty(const DictIndex* index) { return index->entries == 0; }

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

    // The first two bytes: a large index reads their entry from its table of
    // all pairs, and bit tables say whether an entry of three bytes, or one
    // of four or more, begins with them.
    std::uint64_t h = StepPair(kSeed, t[0], t[1]);
    if (x->pairs) {
        if (const DictEntry* e = x->pairs[pair]) best = e;
    } else if (FilterWord(x, h) & EndMask(h)) {
        if (const DictEntry* e = FindSlot(x, h, t, 2)) best = e;
    }
    if (t[2] && ((x->oddPairs[pair >> 6] >> (pair & 63)) & 1)) {
        const std::uint64_t odd = StepLast(h, t[2]);
        if (FilterWord(x, odd) & EndMask(odd)) {
            const DictEntry* e = FindSlot(x, odd, t, 3);
            if (e) best = e;
        }
    }
    if (!((x->longerPairs[pair >> 6] >> (pair & 63)) & 1)) return best;

    // The hot loop of every translation. It reads two bytes a step (both
    // known not to be the NUL, so no search string can run past the text);
    // a longer match found later replaces a shorter one. One step costs a
    // hash, a bit or two of the filter, and a look-up only where an entry
    // may end; it stops where the filter knows no entry goes on.
    std::uint64_t word = ~std::uint64_t{0};  // the filter word of the prefix read so far
    for (std::size_t at = 2; t[at] && t[at + 1];) {
        if (at != 2 && !(word & GoOnMask(h))) break;
        h = StepPair(h, t[at], t[at + 1]);
        at += 2;
        word = FilterWord(x, h);
        if (word & EndMask(h)) {
            const DictEntry* e = FindSlot(x, h, t, at);
            if (e) best = e;
        }
        if (t[at] && (word & OddMask(h))) {
            const std::uint64_t odd = StepLast(h, t[at]);
            if (FilterWord(x, odd) & EndMask(odd)) {
                const DictEntry* e = FindSlot(x, odd, t, at + 1);
                if (e) best = e;
            }
        }
    }
    return best;
}
