// The allocation hook: plain malloc and free, with a counter that lets tests
// refuse chosen requests. The simulated desktop runs one task at a time, so the
// counters need no lock.
#include "core/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "core/task_local.h"

namespace {
unsigned long requests = 0;
unsigned long failAt = 0;
unsigned long failFrom = 0;
long liveBlocks = 0;
const MemWatch* watch = nullptr;
// The pools of this task that hold pieces.
CORE_TASK_LOCAL MemPool* pools = nullptr;

bool Refused()
{
    ++requests;
    return (failAt != 0 && requests == failAt) || (failFrom != 0 && requests >= failFrom);
}
}  // namespace

void* MemAlloc(std::size_t size)
{
    if (Refused() || (watch && !watch->allow(size))) return nullptr;
    void* block = std::malloc(size ? size : 1);
    if (!block) return nullptr;
    ++liveBlocks;
    if (watch) watch->obtained(block, size);
    return block;
}

void* MemAllocZero(std::size_t size)
{
    void* block = MemAlloc(size);
    if (block) std::memset(block, 0, size);
    return block;
}

void MemFree(void* block)
{
    if (!block) return;
    if (watch) watch->freed(block);
    --liveBlocks;
    std::free(block);
}

struct MemPiece {
    MemPiece* next;
    std::size_t size;
};

namespace {
// Pieces double from 4 KB up to 2 MiB: a small pool wastes little, a large
// one asks the system rarely.
constexpr std::size_t kFirstPiece = 4096;
constexpr std::size_t kLargestPiece = std::size_t{2} << 20;

// A piece of the largest size is one large page where the system gives them
// on request (Linux's transparent huge pages set to "madvise"): it lies on a
// 2 MiB boundary and asks for one before it is touched, so that filling it
// costs one page fault instead of 512; a refusal changes nothing. A full
// table holds ten of them.
MemPiece* AllocatePiece(std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (size == kLargestPiece) {
        void* block = std::aligned_alloc(kLargestPiece, kLargestPiece);
        if (block) madvise(block, kLargestPiece, MADV_HUGEPAGE);
        return static_cast<MemPiece*>(block);
    }
#endif
    return static_cast<MemPiece*>(std::malloc(size));
}

bool NewPiece(MemPool* pool, std::size_t need)
{
    std::size_t size = pool->pieces ? 2 * pool->pieces->size : kFirstPiece;
    if (size > kLargestPiece) size = kLargestPiece;
    if (size < sizeof(MemPiece) + need) size = sizeof(MemPiece) + need;
    MemPiece* piece = AllocatePiece(size);
    if (!piece) return false;
    if (!pool->pieces) {
        pool->next = pools;
        pools = pool;
    }
    piece->next = pool->pieces;
    piece->size = size;
    pool->pieces = piece;
    pool->free = reinterpret_cast<char*>(piece + 1);
    pool->room = size - sizeof(MemPiece);
    return true;
}
}  // namespace

void* MemPoolAlloc(MemPool* pool, std::size_t size, std::size_t align)
{
    if (Refused() || (watch && !watch->allow(size))) return nullptr;
    // align is a power of two.
    std::size_t pad = (0 - reinterpret_cast<std::uintptr_t>(pool->free)) & (align - 1);
    if (pad + size > pool->room) {
        if (!NewPiece(pool, size + align)) return nullptr;
        pad = (0 - reinterpret_cast<std::uintptr_t>(pool->free)) & (align - 1);
    }
    void* block = pool->free + pad;
    pool->free += pad + size;
    pool->room -= pad + size;
    ++pool->blocks;
    ++liveBlocks;
    return block;
}

MemPoolMark MemPoolMarkNow(const MemPool* pool) { return {pool->pieces, pool->free, pool->room, pool->blocks}; }

void MemPoolUndo(MemPool* pool, const MemPoolMark& mark)
{
    liveBlocks -= pool->blocks - mark.blocks;
    pool->blocks = mark.blocks;
    // A piece begun since the mark stays, empty, for the blocks to come.
    if (pool->pieces == mark.piece) {
        pool->free = mark.free;
        pool->room = mark.room;
    } else {
        pool->free = reinterpret_cast<char*>(pool->pieces + 1);
        pool->room = pool->pieces->size - sizeof(MemPiece);
    }
}

void MemPoolRelease(MemPool* pool)
{
    if (pool->pieces) {
        MemPool** link = &pools;
        while (*link != pool) link = &(*link)->next;
        *link = pool->next;
    }
    for (MemPiece* piece = pool->pieces; piece;) {
        MemPiece* next = piece->next;
        std::free(piece);
        piece = next;
    }
    liveBlocks -= pool->blocks;
    *pool = MemPool{};
}

long MemTakeBackPools()
{
    long blocks = 0;
    while (pools) {
        blocks += pools->blocks;
        MemPoolRelease(pools);
    }
    return blocks;
}

void MemFailAt(unsigned long request) { failAt = request; }
void MemFailFrom(unsigned long request) { failFrom = request; }
void MemResetCounts()
{
    requests = 0;
    failAt = 0;
    failFrom = 0;
}
unsigned long MemRequests() { return requests; }
long MemLiveBlocks() { return liveBlocks; }
void MemSetWatch(const MemWatch* w) { watch = w; }
