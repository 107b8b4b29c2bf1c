// Conversions between UTF-8 and code page 932 at the tool's edges.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

struct Conversion {
    std::string text;  // the converted bytes, when ok
    bool ok = false;
    std::size_t errorOffset = 0;  // byte offset of the first byte that cannot be converted
};

Conversion Utf8ToCp932(const std::string& utf8);
Conversion Cp932ToUtf8(const std::string& cp932);

// For display: CP932 converted to UTF-8, with every byte that does not form a
// character shown as \xHH.
std::string Cp932ForDisplay(const std::string& cp932);

// One byte as \xHH, the way every display of bytes shows one that is no character.
std::string EscapedByte(unsigned char b);
