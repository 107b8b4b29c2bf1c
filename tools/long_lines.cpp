// Warnings for lines read as several pieces.
#include "tools/long_lines.h"

#include <cstdio>

#include "core/dict_stream.h"

namespace {
void Warn(const LongLines& l)
{
    if (l.pieces < 2) return;
    std::fprintf(stderr,
                 "warning: %s: line %lu is longer than %zu bytes: it was read as %lu pieces, each taken as a line of "
                 "its own (durevo check --dict %s shows them)\n",
                 l.name.c_str(), l.line, kPieceMax, l.pieces, l.name == "standard input" ? "-" : l.name.c_str());
}
}  // namespace

void NoteLongLine(LongLines* l, const PieceRecord& piece)
{
    if (piece.line == l->line) {
        ++l->pieces;
        return;
    }
    Warn(*l);
    l->line = piece.line;
    l->pieces = 1;
}

void EndLongLines(LongLines* l)
{
    Warn(*l);
    l->pieces = 0;
}
