// The pairs a dictionary load handed to the table, each as the entry its
// search string names and the piece that gave it: 16 bytes a pair. Sorted by
// entry afterwards, it tells which piece added each entry (the first to give
// its search string) and which ones only repeated it.
#pragma once

#include <deque>

#include "core/dict_entry.h"

struct PairOrigin {
    const DictEntry* entry;
    unsigned long piece;
};

// A deque grows without copying what it holds, so a log of a quarter of a
// million pairs never needs twice its size while the table fills.
using PairLog = std::deque<PairOrigin>;

// By entry, and of one entry by piece: the first of each run added the entry.
// Takes the log in the order of its pieces.
void SortByEntry(PairLog* log);

// In a sorted log: the piece that added entry, or 0 when no pair named it.
unsigned long AddingPiece(const PairLog& log, const DictEntry* entry);
