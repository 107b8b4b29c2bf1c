// The bucket function of the dictionary table: which of the 691 buckets the
// character at the start of a text falls into.
#pragma once

#include <cstdint>

// The number of buckets, which is also the modulus of BucketOf.
constexpr std::uint16_t kDictBuckets = 691;

// A double-byte character's code, or the single byte, modulo 691. Reads at
// most two bytes, and never past the NUL.
std::uint16_t BucketOf(const char* text);
