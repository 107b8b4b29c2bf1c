// Code page 932 through the generated tables, and the dictionary-encoding guess.
#include "unicode/cp932.h"

#include <algorithm>

#include "core/sjis.h"
#include "cp932_table.h"
#include "unicode/utf8.h"

namespace {

// The code page 932 bytes of every character of the BMP, 0 for none: one
// look-up where the table of pairs would take a search. Filled from that
// table the first time it is asked for (U+0000 is never asked: it is below
// 0x80, as all the characters that are their own byte).
const std::uint16_t* EncodeTable()
{
    // The initialiser runs once, even when several threads ask first together, and every later
    // call returns the same pointer, valid until the program ends.
    static const std::uint16_t* const table = [] {
        // Static storage starts as zeros, so a code point that no pair names reads as 0, which
        // means no form.
        static std::uint16_t bytes[0x10000];
        for (const Cp932Pair& pair : kCp932Encode) bytes[pair.codePoint] = pair.bytes;
        return bytes;
    }();
    return table;
}

}  // namespace

const std::uint16_t* Cp932BmpForms() { return EncodeTable(); }

Cp932DecodeTables Cp932Tables()
{
    // Cp932DecodeWith finds a pair at row * 188 + column, so rows of another length would give
    // wrong characters from the second row on. Bytes 0x82 0xA0 are row 1, column 95: entry 283.
    static_assert(kCp932PairTrails == kCp932TrailCount, "the pairs' rows are as long as the table's");
    return {kCp932Single, kCp932Double};
}

std::size_t Cp932Length(char32_t codePoint) { return Cp932LengthWith(EncodeTable(), codePoint); }

std::size_t Cp932Encode(char32_t codePoint, char* out) { return Cp932EncodeWith(EncodeTable(), codePoint, out); }

Cp932Decoded Cp932Decode(const char* bytes, std::size_t available)
{
    return Cp932DecodeWith(Cp932Tables(), bytes, available);
}

const char* TextConversionErrorText(TextConversionError error)
{
    switch (error) {
        case kNotValidUtf8:
            return "not valid UTF-8";
        case kNoShiftJisForm:
            return "no Shift-JIS form";
        case kNotValidShiftJis:
            return "not valid Shift-JIS";
        case kConversionOk:
            break;
    }
    return "";
}

TextConversion ConvertUtf8ToCp932(std::string_view utf8)
{
    TextConversion result;
    std::string out;
    // Enough for the whole result: ASCII stays one byte, and a character of two or more UTF-8
    // bytes becomes at most two.
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Decoded d = Utf8Decode(utf8.data() + at, utf8.size() - at);
        // A failure drops what was converted so far and gives only the offset where the failing
        // sequence starts.
        if (d.length == 0) return {{}, kNotValidUtf8, at};
        char bytes[2];
        const std::size_t n = Cp932Encode(d.codePoint, bytes);
        if (n == 0) return {{}, kNoShiftJisForm, at};
        out.append(bytes, n);
        at += d.length;
    }
    result.text = std::move(out);
    return result;
}

TextConversion ConvertCp932ToUtf8(std::string_view cp932)
{
    TextConversion result;
    std::string out;
    // A pair's two bytes become at most three. Half-width katakana go from one byte to three, so
    // text full of them grows past this.
    out.reserve(cp932.size() * 3 / 2);
    for (std::size_t at = 0; at < cp932.size();) {
        const Cp932Decoded d = Cp932Decode(cp932.data() + at, cp932.size() - at);
        // Cp932ForDisplay relies on this offset: everything before it converts, and the byte at it
        // is shown as hex.
        if (!d.valid) return {{}, kNotValidShiftJis, at};
        char bytes[kUtf8MaxSequence];
        out.append(bytes, Utf8Encode(d.codePoint, bytes));
        at += d.length;
    }
    result.text = std::move(out);
    return result;
}

// The strictest reading is tried first: ASCII, then UTF-8, then EUC-JP against Shift-JIS, with
// Shift-JIS as the fallback.
DictEncodingGuess GuessDictEncoding(std::string_view data)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t n = data.size();
    DictEncodingGuess guess = {kDictAscii, n, 0};
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] >= 0x80) {
            guess.firstHighByte = i;
            break;
        }
    }
    if (guess.firstHighByte == n) return guess;

    const bool bom = data.substr(0, 3) == "\xEF\xBB\xBF";
    bool utf8 = true;
    for (std::size_t i = 0; i < n && utf8;) {
        const std::size_t length = Utf8Decode(data.data() + i, n - i).length;
        if (length == 0) {
            utf8 = false;
        } else {
            // A mark decodes as one three-byte character at offset 0. Left uncounted, a mark
            // followed only by ASCII is not taken for UTF-8.
            if (length > 1 && !(i == 0 && bom)) ++guess.utf8Characters;
            i += length;
        }
    }
    if (utf8 && guess.utf8Characters != 0) {
        guess.encoding = kDictUtf8;
        return guess;
    }
    // The walk may have counted characters before it met an invalid byte.
    guess.utf8Characters = 0;

    bool euc = true;
    for (std::size_t i = 0; i < n && euc;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
        } else if (b == 0x8E) {  // half-width katakana
            euc = i + 1 < n && p[i + 1] >= 0xA1 && p[i + 1] <= 0xDF;
            i += 2;
        } else if (b == 0x8F) {  // JIS X 0212
            euc = i + 2 < n && p[i + 1] >= 0xA1 && p[i + 1] <= 0xFE && p[i + 2] >= 0xA1 && p[i + 2] <= 0xFE;
            i += 3;
        } else {
            // Bytes 0x80 to 0xA0 other than the two above end the test, so Shift-JIS text with a
            // lead byte such as 0x82 here is settled as Shift-JIS.
            euc = b >= 0xA1 && b <= 0xFE && i + 1 < n && p[i + 1] >= 0xA1 && p[i + 1] <= 0xFE;
            i += 2;
        }
    }
    guess.encoding = kDictCp932;
    if (!euc) return guess;
    // Read as Shift-JIS, how many of its characters are half-width katakana?
    unsigned long characters = 0, katakana = 0;
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        // ASCII is left out, so long stretches of it cannot dilute the share of katakana.
        ++characters;
        if (i + 1 < n && sjis::IsDoubleByteAt(p + i)) {
            i += 2;
            continue;
        }
        if (p[i] >= 0xA1 && p[i] <= 0xDF) ++katakana;
        ++i;
    }
    // The bytes already fit EUC-JP here, so failing as Shift-JIS decides it. Otherwise more than
    // half must be katakana: A4 A2 A4 A4 reads as four of four, 8 > 4, hence EUC-JP, while exactly
    // half stays Shift-JIS.
    if (!ConvertCp932ToUtf8(data).ok() || katakana * 2 > characters) guess.encoding = kDictEucJp;
    return guess;
}
