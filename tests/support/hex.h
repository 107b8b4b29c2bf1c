// Bytes spelt in hex for the people who read a failing check or a transcript.
// Header-only, so that every test program, the simulated desktop and the
// Windows-built helper of the end-to-end tests can use it without a library.
#pragma once

#include <string>
#include <string_view>

namespace support {

// Each byte as two digits with separator between them: "41 82 A0", or
// "4182a0" with an empty separator and lower case.
inline std::string HexPairs(std::string_view bytes, std::string_view separator = " ", bool lowerCase = false)
{
    const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty()) out += separator;
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Printable ASCII as it stands and every other byte, or one of escaped, as
// \xHH: "ab\x82\xA0\x5C".
inline std::string HexEscaped(std::string_view bytes, std::string_view escaped = "\\")
{
    std::string out;
    for (unsigned char b : bytes) {
        if (b >= 0x20 && b < 0x7F && escaped.find(static_cast<char>(b)) == std::string_view::npos) {
            out += static_cast<char>(b);
        } else {
            out += "\\x" + HexPairs(std::string_view(reinterpret_cast<const char*>(&b), 1));
        }
    }
    return out;
}

}  // namespace support
