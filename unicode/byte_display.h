// Bytes shown to people: in hex for whoever reads a failing check, a
// transcript or a tool's report, and code page 932 as UTF-8 with every byte
// that forms no character spelt out. One library for the durevo command, the
// simulated desktop and its scenario runner, and the tests. The hex forms are
// inline, so the Windows-built helper of the end-to-end tests takes them
// without the code page.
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

}  // namespace support

// One byte as \xHH, the way every display of bytes shows one that is no character.
inline std::string EscapedByte(unsigned char b)
{
    return "\\x" + support::HexPairs(std::string_view(reinterpret_cast<const char*>(&b), 1));
}

namespace support {

// Printable ASCII as it stands and every other byte, or one of escaped, as
// \xHH: "ab\x82\xA0\x5C".
inline std::string HexEscaped(std::string_view bytes, std::string_view escaped = "\\")
{
    std::string out;
    for (unsigned char b : bytes) {
        if (b >= 0x20 && b < 0x7F && escaped.find(static_cast<char>(b)) == std::string_view::npos) {
            out += static_cast<char>(b);
        } else {
            out += EscapedByte(b);
        }
    }
    return out;
}

}  // namespace support

// CP932 converted to UTF-8, with every byte that does not form a character
// shown as \xHH (unicode/cp932.h's exact table: no best fit).
std::string Cp932ForDisplay(const std::string& cp932);
