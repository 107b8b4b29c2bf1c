// Lines and pieces of a dictionary load.
#include "tools/piece_lines.h"

#include <algorithm>

unsigned long CountPiece(PieceLines* lines, const char* bytes, std::size_t length)
{
    ++lines->pieces;
    if (lines->lineOpen) {
        lines->continuations.push_back(lines->pieces);
    } else {
        ++lines->lines;
    }
    // A piece that ends without a line feed was cut at 1,023 bytes (or ends
    // the data): the next piece continues the same line of the file.
    lines->lineOpen = length == 0 || bytes[length - 1] != '\n';
    return lines->lines;
}

unsigned long LineOfPiece(const PieceLines& lines, unsigned long piece)
{
    const auto& c = lines.continuations;
    return piece - static_cast<unsigned long>(std::upper_bound(c.begin(), c.end(), piece) - c.begin());
}

unsigned long FirstPieceOfLine(const PieceLines& lines, unsigned long line)
{
    // The line's first piece follows the line - 1 pieces that begin the
    // lines before it and the continuations of those lines. The i-th
    // continuation (from 0) belongs to line c[i] - (i + 1), which never falls.
    const auto& c = lines.continuations;
    std::size_t low = 0, high = c.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (c[mid] - (mid + 1) < line) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return line + static_cast<unsigned long>(low);
}
