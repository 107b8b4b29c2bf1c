// Shift-JIS byte tests and the character classes of single bytes.
#pragma once

namespace sjis {

inline bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

inline bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// A double-byte character starts at p when its byte is a lead byte and the next
// a trail byte. The next byte is read only after a lead byte, so a lead byte
// just before the NUL never reads past the string.
inline bool IsDoubleByteAt(const unsigned char* p) { return IsLeadByte(p[0]) && IsTrailByte(p[1]); }

// The 32 printable ASCII characters that are neither letters, digits nor space.
inline bool IsPunct(unsigned char b)
{
    return (b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) || (b >= 0x7B && b <= 0x7E);
}

inline bool IsDigit(unsigned char b) { return b >= 0x30 && b <= 0x39; }

inline bool IsOctalDigit(unsigned char b) { return b >= 0x30 && b <= 0x37; }

inline bool IsHexDigit(unsigned char b) { return IsDigit(b) || (b >= 0x41 && b <= 0x46) || (b >= 0x61 && b <= 0x66); }

}  // namespace sjis
