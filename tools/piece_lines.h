// Which line of the file each piece the loader reads belongs to. Only lines
// longer than 1,023 bytes come as several pieces, so only the pieces that
// continue a line are kept: counting a million lines costs next to nothing.
#pragma once

#include <cstddef>
#include <vector>

struct PieceLines {
    unsigned long pieces = 0;  // the pieces counted so far
    unsigned long lines = 0;   // the line of the newest piece (0 before the first)
    bool lineOpen = false;     // the newest piece ended without a line feed: the next one continues its line
    std::vector<unsigned long> continuations;  // pieces that continue the line of the piece before, in order
};

// Counts the next piece, of the given bytes; returns its line.
unsigned long CountPiece(PieceLines* lines, const char* bytes, std::size_t length);

// The line of a piece counted so far (from 1).
unsigned long LineOfPiece(const PieceLines& lines, unsigned long piece);

// The first piece of a line; past the last line, the number it would have if
// each line after were a single piece.
unsigned long FirstPieceOfLine(const PieceLines& lines, unsigned long line);
