// Every block of memory the program obtains goes through here, so that tests
// can make the Nth request fail and count what is still held.
#pragma once

#include <cstddef>

void* MemAlloc(std::size_t size);      // nullptr when memory ran out
void* MemAllocZero(std::size_t size);  // zero-filled; nullptr when memory ran out
void MemFree(void* block);             // nullptr is ignored

// A pool: blocks that are released together (a table's entries and their
// copies). Each block taken from it is a request like any other, counted,
// refusable and held until the pool is released, but the blocks lie side by
// side in large pieces of the pool's own, which are no requests.
struct MemPiece;
struct MemPool {
    MemPiece* pieces;  // the newest first
    char* free;        // the unused end of the newest piece
    std::size_t room;  // bytes left there
    long blocks;       // blocks taken and not given back
    MemPool* next;     // the other pools of the task
};
// Where a pool stood, so that the blocks taken after it can be given back.
struct MemPoolMark {
    MemPiece* piece;
    char* free;
    std::size_t room;
    long blocks;
};
void* MemPoolAlloc(MemPool* pool, std::size_t size,
                   std::size_t align);  // align a power of two; nullptr when refused or out of memory
MemPoolMark MemPoolMarkNow(const MemPool* pool);
void MemPoolUndo(MemPool* pool, const MemPoolMark& mark);  // the blocks taken since mark, given back
void MemPoolRelease(MemPool* pool);                        // every block; the pool is empty again

// Releases every pool of the calling task, as the system takes back what a
// task held when it ends; the number of blocks they held.
long MemTakeBackPools();

// Test hooks. Requests are counted from 1 since the last MemResetCounts.
void MemFailAt(unsigned long request);    // that one request fails; 0 turns it off
void MemFailFrom(unsigned long request);  // that one and every later one fails; 0 turns it off
void MemResetCounts();
unsigned long MemRequests();  // requests made since the reset, failed ones included
long MemLiveBlocks();         // blocks obtained and not yet freed, over the whole run

// A host that runs copies of the program as threads of one process (the
// simulated desktop) watches every request: it may refuse one, and it learns of
// every block obtained and freed, so that it can take back what a copy still
// holds when it ends, as the system takes back a task's memory. Null: none.
struct MemWatch {
    bool (*allow)(std::size_t size);  // false: the request fails
    void (*obtained)(void* block, std::size_t size);
    void (*freed)(void* block);
};
void MemSetWatch(const MemWatch* watch);
