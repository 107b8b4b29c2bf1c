// Every block of memory the program obtains goes through here, so that tests
// can make the Nth request fail and count what is still held.
#pragma once

#include <cstddef>

void* MemAlloc(std::size_t size);      // nullptr when memory ran out
void* MemAllocZero(std::size_t size);  // zero-filled; nullptr when memory ran out
void MemFree(void* block);             // nullptr is ignored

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
