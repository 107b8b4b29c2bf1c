// The bucket function.
#include "core/bucket.h"

#include "core/sjis.h"

std::uint16_t BucketOf(const char* text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    if (sjis::IsDoubleByteAt(p)) return static_cast<std::uint16_t>((p[0] * 256u + p[1]) % kDictBuckets);
    return p[0];  // a single byte is its own bucket: no byte value reaches 691
}
