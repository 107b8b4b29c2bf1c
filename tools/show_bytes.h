// Showing dictionary bytes to a person on a UTF-8 terminal.
#pragma once

#include <string>

// The CP932 bytes as a quoted UTF-8 string: characters converted, a backslash
// and a double quote escaped with a backslash, line feed, tab and carriage
// return as \n, \t and \r, and every other byte that is no character (control
// bytes, a lone lead byte, unmapped codes) as \xHH. A character carried from
// a Unicode dictionary (unicode/carried.h) is shown as itself.
std::string Quoted(const std::string& cp932);

// One byte as 0xHH.
std::string HexByte(unsigned char b);
