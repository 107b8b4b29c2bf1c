// Loads, replaces and reloads dictionaries many times, with failed opens and
// memory running out in the middle of loads, and checks after every load that
// exactly the current table's blocks are held. Run under valgrind or the leak
// sanitizer it also shows that nothing is lost at the end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/dict_table.h"
#include "core/memory.h"
#include "shell/options.h"
#include "tests/hostile/hostile_support.h"

namespace {
int failures = 0;

void Expect(bool ok, const std::string& what, int cycle)
{
    if (ok) return;
    std::fprintf(stderr, "cycle %d: %s\n", cycle, what.c_str());
    ++failures;
}

// -1 without a table.
long Entries() { return DictTableExists() ? static_cast<long>(harness::TableEntries()) : -1; }
}  // namespace

int main(int argc, char** argv)
{
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 300;
    hostile::ScratchDir dir;
    std::string big;
    for (int i = 0; i < 2000; ++i) big += "k" + std::to_string(i) + " v" + std::to_string(i) + "\n";
    const std::string files[] = {
        dir.Write("small.dic", "a b\nc d\n\t\n"),
        dir.Write("big.dic", big),
        dir.Write("empty.dic", ""),
        dir.path() + "/missing.dic",
    };
    const long sizes[] = {2, 2000, 0, -1};
    ReplaceClip = 0;

    const long start = MemLiveBlocks();
    long held = start;  // what the table in use holds, the line buffer not counted
    long entries = -1;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        const int which = cycle % 4;
        const int failing = cycle % 7 == 3 ? 1 + (cycle / 7) % 40 : 0;  // now and then a request fails
        MemResetCounts();
        MemFailAt(static_cast<unsigned long>(failing));
        hostile::Load(files[which]);
        const bool failed = failing != 0 && MemRequests() >= static_cast<unsigned long>(failing);
        MemResetCounts();

        if (sizes[which] < 0 || (failed && failing == 1)) {
            // Not opened, or no line buffer: the table in use stays.
        } else if (failed && failing == 2) {
            entries = -1;
        } else if (failed) {
            // A pair could not be added: the table keeps fewer than all.
            entries = Entries();
            Expect(entries >= 0 && entries < sizes[which], "a partial table", cycle);
        } else {
            entries = sizes[which];
        }
        Expect(Entries() == entries, "entries " + std::to_string(Entries()) + ", expected " + std::to_string(entries),
               cycle);
        held = start + (entries < 0 ? 0 : 1 + 3 * entries);
        Expect(MemLiveBlocks() == held,
               "blocks " + std::to_string(MemLiveBlocks()) + ", expected " + std::to_string(held), cycle);
    }
    if (DictTableExists()) FreeDictTable();
    Expect(MemLiveBlocks() == start, "blocks left at the end", cycles);
    std::printf("%d cycles, %s\n", cycles, failures ? "FAILED" : "no block too many");
    return failures ? 1 : 0;
}
