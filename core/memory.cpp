// The allocation hook: plain malloc and free, with a counter that lets tests
// refuse chosen requests. The simulated desktop runs one task at a time, so the
// counters need no lock.
#include "core/memory.h"

#include <cstdlib>
#include <cstring>

namespace {
unsigned long requests = 0;
unsigned long failAt = 0;
unsigned long failFrom = 0;
long liveBlocks = 0;
const MemWatch* watch = nullptr;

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
