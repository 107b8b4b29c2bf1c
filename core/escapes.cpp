// Escape decoding, in place and in one pass: the write position never passes
// the read position, since every unit writes at most as many bytes as it reads.
#include "core/escapes.h"

#include "core/sjis.h"

namespace {
int SimpleEscape(unsigned char e)
{
    switch (e) {
        case 'a':
            return 0x07;
        case 'b':
            return 0x08;
        case 'f':
            return 0x0C;
        case 'n':
            return 0x0A;
        case 'r':
            return 0x0D;
        case 't':
            return 0x09;
        case 'v':
            return 0x0B;
        case '\\':
            return 0x5C;
        case '\'':
            return 0x27;
        case '"':
            return 0x22;
        case '?':
            return 0x3F;
        default:
            return -1;
    }
}

int HexValue(unsigned char b)
{
    if (sjis::IsDigit(b)) return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    return b - 'a' + 10;
}
}  // namespace

char* DecodeEscapes(char* token)
{
    unsigned char* read = reinterpret_cast<unsigned char*>(token);
    unsigned char* write = read;
    while (*read) {
        if (sjis::IsDoubleByteAt(read)) {
            // A double-byte character is copied whole, so a second byte 0x5C
            // never begins an escape.
            *write++ = *read++;
            *write++ = *read++;
            continue;
        }
        if (*read != '\\') {
            *write++ = *read++;
            continue;
        }
        const unsigned char e = read[1];
        if (e == 0) {
            *write++ = *read++;  // a trailing backslash stays; nothing past the NUL is read
            break;
        }
        const int simple = SimpleEscape(e);
        if (simple >= 0) {
            *write++ = static_cast<unsigned char>(simple);
            read += 2;
        } else if (sjis::IsOctalDigit(e)) {
            unsigned value = 0;
            read += 1;
            for (int n = 0; n < 3 && sjis::IsOctalDigit(*read); ++n) value = value * 8 + (*read++ - '0');
            *write++ = static_cast<unsigned char>(value & 0xFF);
        } else if (e == 'x') {
            unsigned value = 0;
            read += 2;
            for (int n = 0; n < 2 && sjis::IsHexDigit(*read); ++n) value = value * 16 + HexValue(*read++);
            *write++ = static_cast<unsigned char>(value);
        } else {
            // Not an escape: the backslash and the one byte after it stay,
            // even where that byte leads a double-byte character.
            *write++ = *read++;
            *write++ = *read++;
        }
    }
    *write = 0;
    return token;
}
