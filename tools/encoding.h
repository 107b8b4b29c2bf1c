// Bytes shown to people at the tools' edges (the conversions themselves are
// unicode/cp932.h's).
#pragma once

#include <string>

// For display: CP932 converted to UTF-8, with every byte that does not form a
// character shown as \xHH.
std::string Cp932ForDisplay(const std::string& cp932);

// One byte as \xHH, the way every display of bytes shows one that is no character.
std::string EscapedByte(unsigned char b);
