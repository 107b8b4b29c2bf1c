// BucketOf: the bucket of the character at the start of a byte string.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/dict_table.h"
#include "tests/support/bytes.h"

namespace {
struct BucketCase {
    const char* name;
    std::string text;
    std::uint16_t bucket;
};

const BucketCase kBucketCases[] = {
    {"letter A", "A", 65},
    {"letter a", "abc", 97},
    {"empty string", "", 0},
    {"single byte B1", "\xB1", 177},
    {"lead byte then space", "\x82 ", 130},
    {"lead byte then NUL", "\x82", 130},
    {"double-byte 82A0", "\x82\xA0", 272},
    {"double-byte 8190 shares bucket 0", "\x81\x90", 0},
    {"double-byte 8443 shares bucket 0", "\x84\x43", 0},
    {"double-byte E040 shares bucket 55", "\xE0\x40", 55},
    {"digit 7", "7", 55},
    {"double-byte 84C7 shares bucket 132", "\x84\xC7", 132},
    {"lone lead byte 84", "\x84", 132},
    {"double-byte 8440", "\x84\x40", 688},
    {"byte FF", "\xFF", 255},
};

TEST(BucketOf, MapsTheFirstCharacter)
{
    for (const BucketCase& c : kBucketCases) {
        EXPECT_EQ(BucketOf(c.text.c_str()), c.bucket) << c.name << " (bytes " << support::HexPairs(c.text) << ")";
    }
}

// Only the first two bytes decide, and the second only after a lead byte.
TEST(BucketOf, ReadsNoMoreThanTheFirstCharacter)
{
    // The lead byte stands at the end of a block: a read past its NUL would
    // leave the block (the sanitizer build catches it).
    const char lone[2] = {'\x82', '\0'};
    EXPECT_EQ(BucketOf(lone), 130);
    const char single[1] = {'\0'};
    EXPECT_EQ(BucketOf(single), 0);
    EXPECT_EQ(BucketOf("\x82\xA0\xFF\xFF"), BucketOf("\x82\xA0"));
    EXPECT_EQ(BucketOf("A\x82\xA0"), 65);
}
}  // namespace
