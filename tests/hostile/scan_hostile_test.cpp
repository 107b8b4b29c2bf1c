// The scan on texts far larger than its buffer, and on the empty text.
#include <random>

#include "core/dict_table.h"
#include "core/scan.h"
#include "tests/hostile/hostile_support.h"

namespace {
using namespace hostile;

class ScanHostile : public ::testing::Test {
protected:
    void SetUp() override
    {
        DropTable();
        ASSERT_EQ(AllocDictTable(), 1);
        ASSERT_EQ(AddDictEntry("ab", "LONGER"), 1);
        ASSERT_EQ(AddDictEntry("\x82\xA0", ""), 1);
        ASSERT_EQ(AddDictEntry("z", "\x83\x41"), 1);
    }
    void TearDown() override { DropTable(); }

    // The buffer sits in a block of its own exact size, so that a write past
    // its end is caught by the sanitizer build; the guard bytes after it catch
    // it in the others.
    std::string Translate(const std::string& text)
    {
        std::vector<char> block(kTranslateBufferSize + 64, '\x55');
        TranslateText(text.c_str(), block.data());
        for (std::size_t i = kTranslateBufferSize; i < block.size(); ++i) EXPECT_EQ(block[i], '\x55') << i;
        return std::string(block.data());
    }
};

const std::vector<ref::Pair> kPairs = {{"ab", "LONGER"}, {"\x82\xA0", ""}, {"z", "\x83\x41"}};

// Several megabytes of mixed text, with and without matches: the result is
// the reference's, and never more than the buffer with its NUL.
TEST_F(ScanHostile, MegabytesOfText)
{
    std::mt19937 random(7);
    const std::string alphabet = "abz \x82\xA0\x82\x40\xFF\n";
    for (std::size_t size : {std::size_t{63998}, std::size_t{63999}, std::size_t{64000}, std::size_t{5'000'000}}) {
        SCOPED_TRACE(size);
        std::string text(size, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        const std::string got = Translate(text);
        EXPECT_LE(got.size(), kTranslateBufferSize - 1);
        EXPECT_EQ(got, ref::Scan(kPairs, text.substr(0, 2 * kTranslateBufferSize), kTranslateBufferSize));
    }
    // Nothing to replace: the first 63,999 bytes and the NUL.
    const std::string plain(6'000'000, 'q');
    EXPECT_EQ(Translate(plain), plain.substr(0, kTranslateBufferSize - 1));
    // Every step writes six bytes for two: the last one that fits ends at 63,996.
    const std::string growing(4'000'000, 'a');
    std::string abab;
    for (int i = 0; i < 2'000'000; ++i) abab += "ab";
    EXPECT_EQ(Translate(abab).size(), 63996u);
}

TEST_F(ScanHostile, EmptyText)
{
    EXPECT_EQ(Translate(""), "");
    char one[1] = {'\x55'};
    EXPECT_EQ(TranslateBounded("ab", one, 1), 0u);
    EXPECT_EQ(one[0], '\0');
}
}  // namespace
