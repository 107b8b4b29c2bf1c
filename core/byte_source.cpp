// The source of bytes held in memory.
#include "core/byte_source.h"

#include <algorithm>
#include <cstring>

namespace {
long ReadMemory(void* context, void* buffer, std::size_t size)
{
    MemoryBytes* m = static_cast<MemoryBytes*>(context);
    // Clamped to what is left: with 10 bytes held and 8 read, a request for 4 yields 2, and the
    // next yields 0, the end signal.
    const std::size_t n = std::min(size, m->size - m->at);
    std::memcpy(buffer, m->data + m->at, n);
    m->at += n;
    return static_cast<long>(n);
}
}  // namespace

ByteSource MemoryByteSource(MemoryBytes* bytes) { return {bytes, ReadMemory}; }
