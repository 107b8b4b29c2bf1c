// Fuzz target: DecodeEscapes on an arbitrary token, in a block of exactly the
// token's size so that any write past its NUL is caught.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/escapes.h"
#include "fuzz/harness.h"
#include "unicode/byte_display.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A token is a Byte string: it ends at its first NUL.
    const std::string token(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const std::unique_ptr<char[]> block(new char[token.size() + 1]);
    std::memcpy(block.get(), token.c_str(), token.size() + 1);

    char* const result = DecodeEscapes(block.get());
    FUZZ_CHECK(result == block.get(), "the result is not the token itself");
    const std::size_t length = strnlen(result, token.size() + 1);
    FUZZ_CHECK(length <= token.size(), "decoding lengthened " + support::HexEscaped(token));
    const std::string want = ref::Decode(token);
    FUZZ_CHECK(std::string(result, length) == want, support::HexEscaped(token) + " gave " +
                                                        support::HexEscaped(std::string(result, length)) +
                                                        ", expected " + support::HexEscaped(want));

    // Decoding what came out again never lengthens it either.
    const std::string once(result, length);
    DecodeEscapes(result);
    FUZZ_CHECK(std::strlen(result) <= once.size(), "second decoding lengthened " + support::HexEscaped(once));
    return 0;
}
