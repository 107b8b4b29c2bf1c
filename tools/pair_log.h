// The pairs a dictionary load handed to the table, each as the entry its
// search string names, the piece that gave it and its file. Sorted by
// entry afterwards, it tells which piece added each entry (the first to give
// its search string) and which ones only repeated it.
#pragma once

#include <cstddef>
#include <deque>

#include "core/dict_entry.h"

struct PairOrigin {
    const DictEntry* entry;
    unsigned long piece;
    std::size_t file = 0;  // of several dictionaries, the one the piece is in (from 0)
};

// A deque grows without copying what it holds, so a log of a quarter of a
// million pairs never needs twice its size while the table fills.
using PairLog = std::deque<PairOrigin>;

// By entry, and of one entry by piece: the first of each run added the entry.
// Takes the log in the order of its pieces.
void SortByEntry(PairLog* log);

// In a sorted log: the pair that added entry, or nullptr when no pair named
// it; AddingPiece its piece, or 0.
const PairOrigin* AddingPair(const PairLog& log, const DictEntry* entry);
unsigned long AddingPiece(const PairLog& log, const DictEntry* entry);
