// The reference versions: plain strings, no in-place tricks, no shared code
// with the core.
#include "tests/support/reference.h"

#include <cstdint>
#include <set>

namespace ref {
namespace {
bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool Trail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }
// Reading past the end yields 0, which is neither a lead, a trail nor a digit, so callers can look
// ahead without a bounds check and a lead byte that ends the string counts as a single byte.
unsigned char At(const std::string& s, std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }
bool DoubleAt(const std::string& s, std::size_t i) { return Lead(At(s, i)) && Trail(At(s, i + 1)); }
bool Punct(unsigned char b)
{
    return (b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) || (b >= 0x7B && b <= 0x7E);
}
int HexDigit(unsigned char b)
{
    if (b >= '0' && b <= '9') return b - '0';
    if (b >= 'A' && b <= 'F') return b - 'A' + 10;
    if (b >= 'a' && b <= 'f') return b - 'a' + 10;
    return -1;
}
// Finds the escape letter in one string and takes the byte at the same index of the other, so both
// must keep the same order; -1 means no such escape.
int Simple(unsigned char e)
{
    const std::string from = "abfnrtv\\'\"?";
    const std::string to = "\a\b\f\n\r\t\v\\'\"?";
    const std::size_t i = from.find(static_cast<char>(e));
    return i == std::string::npos ? -1 : static_cast<unsigned char>(to[i]);
}
}  // namespace

unsigned Bucket(const std::string& text)
{
    // The bytes 0x95 0x5C give 38236 % 691 = 231, while a single byte is its own bucket and an
    // empty text gives 0.
    if (DoubleAt(text, 0)) return (At(text, 0) * 256u + At(text, 1)) % 691u;
    return At(text, 0);
}

std::string Decode(const std::string& token)
{
    std::string out;
    std::size_t i = 0;
    while (i < token.size()) {
        const unsigned char c = At(token, i);
        // Tested before the backslash, because a trail byte may be 0x5C and must not start an
        // escape.
        if (DoubleAt(token, i)) {
            out += token.substr(i, 2);
            i += 2;
        } else if (c != '\\' || i + 1 == token.size()) {
            out += static_cast<char>(c);
            i += 1;
        } else {
            const unsigned char e = At(token, i + 1);
            unsigned value = 0;
            if (Simple(e) >= 0) {
                out += static_cast<char>(Simple(e));
                i += 2;
            } else if (e >= '0' && e <= '7') {
                std::size_t j = i + 1;
                for (int n = 0; n < 3 && At(token, j) >= '0' && At(token, j) <= '7'; ++n, ++j)
                    value = value * 8 + (At(token, j) - '0');
                // Three octal digits can exceed a byte: \400 is 256 and wraps to 0, which then
                // ends the result below.
                out += static_cast<char>(value % 256);
                i = j;
            } else if (e == 'x') {
                std::size_t j = i + 2;
                for (int n = 0; n < 2 && HexDigit(At(token, j)) >= 0; ++n, ++j)
                    value = value * 16 + static_cast<unsigned>(HexDigit(At(token, j)));
                // With no hex digit after the x the value stays 0, so the decoded text ends here
                // too.
                out += static_cast<char>(value);
                i = j;
            } else {
                out += token.substr(i, 2);
                i += 2;
            }
        }
    }
    return out.substr(0, out.find('\0'));
}

Load LoadBytes(const std::string& file)
{
    std::string stream;
    for (char c : file) {
        if (c == '\x1A') break;
        // Carriage returns go before the cutting, so they don't count towards a piece's 1023
        // bytes.
        if (c != '\r') stream += c;
    }
    Load load;
    std::set<std::string> seen;
    // Counts pieces, not lines, and wraps at 16 bits; the casts below make piece 40000 read as
    // -25536.
    std::uint16_t line = 1;
    for (std::size_t at = 0; at < stream.size(); ++line) {
        // The end == at test keeps the line feed that closed the previous piece from ending this
        // one at once.
        std::size_t end = at;
        while (end < stream.size() && end - at < 1023 && (end == at || stream[end - 1] != '\n')) ++end;
        std::string piece = stream.substr(at, end - at);
        at = end;
        piece = piece.substr(0, piece.find('\0'));
        if (piece.empty() || std::string("#';\r\n").find(piece[0]) != std::string::npos) continue;
        // A punctuation mark in front becomes the delimiter, so "/a b/c d/" gives "a b" and "c d".
        // The search goes byte by byte, so a trail byte equal to the delimiter also splits.
        const std::string delimiters = Punct(At(piece, 0)) ? std::string{piece[0], '\n'} : std::string(" \t\r\n");
        std::vector<std::string> tokens;
        for (std::size_t i = 0; i < piece.size();) {
            const std::size_t start = piece.find_first_not_of(delimiters, i);
            if (start == std::string::npos) break;
            std::size_t stop = piece.find_first_of(delimiters, start);
            if (stop == std::string::npos) stop = piece.size();
            tokens.push_back(piece.substr(start, stop - start));
            i = stop;
        }
        if (tokens.empty()) {
            load.warnings.push_back({static_cast<std::int16_t>(line), load.pairs.size()});
            continue;
        }
        const std::string search = Decode(tokens[0]);
        const std::string replacement = tokens.size() > 1 ? Decode(tokens[1]) : std::string();
        // Duplicates are judged after decoding, so \x41 and A are the same search string.
        if (search.empty() || !seen.insert(search).second) continue;
        load.pairs.emplace_back(search, replacement);
        load.pairLines.push_back(static_cast<std::int16_t>(line));
    }
    return load;
}

std::string Scan(const std::vector<Pair>& pairs, const std::string& text, std::size_t size)
{
    std::string out;
    for (std::size_t at = 0; at < text.size() && out.size() < size - 1;) {
        const Pair* best = nullptr;
        // Comparing buckets keeps a lone lead byte in the pairs from matching the first half of a
        // double-byte character.
        const unsigned bucket = Bucket(text.substr(at, 2));
        for (const Pair& p : pairs)
            if (Bucket(p.first) == bucket && text.compare(at, p.first.size(), p.first) == 0 &&
                (!best || p.first.size() > best->first.size()))
                best = &p;
        const std::string bytes = best ? best->second : text.substr(at, DoubleAt(text, at) ? 2 : 1);
        // Ends the scan even if a later, shorter step would fit.
        if (out.size() + bytes.size() > size - 1) break;
        out += bytes;
        // Moves past the matched text only, so a replacement is never scanned again; an empty
        // search string would stall the loop.
        at += best ? best->first.size() : bytes.size();
    }
    return out;
}

std::string Cut(const std::string& text, std::size_t size) { return Scan({}, text, size); }

}  // namespace ref
