// Which piece added each entry of the table.
#include "tools/pair_log.h"

#include <algorithm>
#include <functional>

namespace {
bool Before(const PairOrigin& a, const PairOrigin& b)
{
    // std::less gives pointers of separate blocks a total order.
    if (a.entry != b.entry) return std::less<const DictEntry*>()(a.entry, b.entry);
    return a.piece < b.piece;
}
}  // namespace

void SortByEntry(PairLog* log) { std::sort(log->begin(), log->end(), Before); }

unsigned long AddingPiece(const PairLog& log, const DictEntry* entry)
{
    const auto found = std::lower_bound(log.begin(), log.end(), PairOrigin{entry, 0}, Before);
    return found != log.end() && found->entry == entry ? found->piece : 0;
}
