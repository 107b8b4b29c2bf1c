// Quoting CP932 bytes for display.
#include "tools/show_bytes.h"

#include <cstdio>

#include "core/sjis.h"
#include "unicode/byte_display.h"
#include "unicode/carried.h"
#include "unicode/cp932.h"
#include "unicode/utf8.h"

std::string HexByte(unsigned char b)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

std::string Quoted(const std::string& cp932)
{
    std::string out = "\"";
    const unsigned char* p = reinterpret_cast<const unsigned char*>(cp932.c_str());
    const std::size_t size = cp932.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char b = p[i];
        // A character that Shift-JIS lacks, carried from a Unicode dictionary.
        if (const char32_t carried = ReadCarried(cp932.data() + i, size - i)) {
            // Utf8Encode fills bytes and gives their count before append runs, since arguments are
            // evaluated first.
            char bytes[kUtf8MaxSequence];
            out.append(bytes, Utf8Encode(carried, bytes));
            i += kCarriedLength;
            continue;
        }
        // The string may hold 0x00 bytes, so a pair is tested within its size.
        if (i + 1 < size && sjis::IsDoubleByteAt(p + i)) {
            TextConversion c = ConvertCp932ToUtf8(cp932.substr(i, 2));
            if (c.ok()) {
                out += c.text;
            } else {
                // The two bytes have the shape of a double-byte character but did not convert, so
                // both are shown as codes.
                out += EscapedByte(p[i]);
                out += EscapedByte(p[i + 1]);
            }
            i += 2;
            continue;
        }
        // Pairs are taken whole above, so a trail byte equal to a backslash does not get here:
        // 0x95 0x5C is one character, and escaping its 0x5C would spoil it.
        if (b == '\\' || b == '"') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b == '\n') {
            out += "\\n";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b == '\r') {
            out += "\\r";
        } else if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
            TextConversion c = ConvertCp932ToUtf8(cp932.substr(i, 1));
            if (c.ok()) {
                out += c.text;
            } else {
                out += EscapedByte(b);
            }
        } else {
            // What is left: control bytes other than the three above, 0x7F, and bytes from 0x80 up
            // outside the katakana range, such as a lead byte that ends the string.
            out += EscapedByte(b);
        }
        // Only a single byte gets here; the branches that take more have moved i themselves.
        ++i;
    }
    out += '"';
    return out;
}
