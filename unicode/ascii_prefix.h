// How many bytes of a text come before its first byte of 0x80 or above: the
// ASCII that leads it, in any of the encodings read here.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Eight bytes at a time (the lowest bits of a word are its first byte); the
// last eight bytes are read as one word too, so that no byte is looked at
// alone unless there are fewer than eight.
inline std::size_t AsciiPrefix(const char* bytes, std::size_t count)
{
    static_assert(std::endian::native == std::endian::little);
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    const auto word = [bytes](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, bytes + at, sizeof w);
        return w & kHigh;
    };
    const auto first = [](std::uint64_t high) { return static_cast<std::size_t>(std::countr_zero(high)) / 8; };
    std::size_t n = 0;
    if (count < 8) {
        while (n < count && static_cast<unsigned char>(bytes[n]) < 0x80) ++n;
        return n;
    }
    for (; count - n >= 8; n += 8) {
        if (const std::uint64_t high = word(n)) return n + first(high);
    }
    if (n == count) return n;
    // Those of the last eight before n are below 0x80 already.
    const std::uint64_t high = word(count - 8);
    return high ? count - 8 + first(high) : count;
}
