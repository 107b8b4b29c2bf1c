// Which piece added each entry of the table.
#include "tools/pair_log.h"

#include <algorithm>
#include <functional>

namespace {
bool ByEntry(const PairOrigin& a, const PairOrigin& b)
{
    // std::less gives pointers of separate blocks a total order.
    return std::less<const DictEntry*>()(a.entry, b.entry);
}
}  // namespace

void SortByEntry(PairLog* log)
{
    // The log comes in order of piece, which a stable sort keeps among the
    // pairs of one entry. The entries come from a pool, so the log is long
    // runs of rising addresses: a merge sort takes them nearly as they are.
    std::stable_sort(log->begin(), log->end(), ByEntry);
}

const PairOrigin* AddingPair(const PairLog& log, const DictEntry* entry)
{
    const auto found = std::lower_bound(log.begin(), log.end(), PairOrigin{entry, 0}, ByEntry);
    return found != log.end() && found->entry == entry ? &*found : nullptr;
}

unsigned long AddingPiece(const PairLog& log, const DictEntry* entry)
{
    const PairOrigin* pair = AddingPair(log, entry);
    return pair ? pair->piece : 0;
}
