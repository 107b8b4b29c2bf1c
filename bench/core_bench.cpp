// Benchmarks of the translation core on real data: loading dictionaries cut from
// edict, translating Japanese prose with them, and what a loaded table holds.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/dict_line.h"
#include "core/dict_stream.h"
#include "core/dict_table.h"
#include "core/escapes.h"
#include "core/memory.h"
#include "core/scan.h"

namespace {
const char* const kDictionaries[] = {"edict-1k.dic", "edict-10k.dic", "edict-full.dic"};

// The loads are timed on a warm heap: memory released by one run stays with
// the allocator (no page faults in the next), and the allocator's merging of
// the released blocks, which the next large request would do, is done here
// outside the timing. The first load of a process pays both; the whole-process
// timings in run.sh show that.
const bool kHeapKept = [] {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
}();

void TidyHeap() { std::free(std::malloc(1 << 16)); }

void Drop()
{
    if (DictTableExists()) FreeDictTable();
}

// Reads the file piece by piece, cuts and decodes each pair as the loader
// does and hands it to onPair; false when the file cannot be opened.
template <class OnPair>
bool ForEachPair(const std::string& path, OnPair onPair)
{
    std::vector<char> line(kLineBufferSize);
    DictStream stream;
    if (!DictStreamOpen(&stream, path.c_str())) return false;
    while (DictStreamNextPiece(&stream, line.data()) != 0) {
        if (IsSkippedPiece(line.data())) continue;
        char* search;
        char* replacement;
        if (CutPiece(line.data(), &search, &replacement) == 0) continue;
        DecodeEscapes(replacement);
        DecodeEscapes(search);
        onPair(search, replacement);
    }
    DictStreamClose(&stream);
    return true;
}

// The floor under any load: the file read piece by piece, cut and decoded,
// without building anything.
void BM_ReadAndDecode(benchmark::State& state)
{
    const std::string path = CorpusPath(kDictionaries[state.range(0)]);
    std::size_t pairs = 0;
    for (auto _ : state) {
        pairs = 0;
        const bool read = ForEachPair(path, [&](char* search, char* replacement) {
            benchmark::DoNotOptimize(search);
            benchmark::DoNotOptimize(replacement);
            ++pairs;
        });
        if (!read) {
            state.SkipWithError(("no corpus: " + path + " (run scripts/build-corpus.sh)").c_str());
            return;
        }
    }
    state.counters["pairs"] = static_cast<double>(pairs);
    state.SetLabel(kDictionaries[state.range(0)]);
}

// An entry and its two copies from the pool, as the table takes them.
DictEntry* TakeBlocks(MemPool* pool, const char* search, std::size_t length, const char* replacement)
{
    DictEntry* entry = static_cast<DictEntry*>(MemPoolAlloc(pool, sizeof(DictEntry), alignof(DictEntry)));
    entry->search = static_cast<char*>(MemPoolAlloc(pool, length + 1, 1));
    std::memcpy(entry->search, search, length + 1);
    const std::size_t n = std::strlen(replacement) + 1;
    entry->replacement = static_cast<char*>(MemPoolAlloc(pool, n, 1));
    std::memcpy(entry->replacement, replacement, n);
    entry->length = static_cast<std::uint16_t>(length);
    return entry;
}

// The floor plus the three blocks each pair costs (the entry and its two
// copies, from a pool as the table takes them), released outside the timing:
// what any load of this table spends before it links a single entry.
void BM_ReadDecodeAndCopy(benchmark::State& state)
{
    const std::string path = CorpusPath(kDictionaries[state.range(0)]);
    MemPool pool{};
    for (auto _ : state) {
        const bool read = ForEachPair(path, [&](char* search, char* replacement) {
            benchmark::DoNotOptimize(TakeBlocks(&pool, search, std::strlen(search), replacement));
        });
        if (!read) {
            state.SkipWithError(("no corpus: " + path).c_str());
            return;
        }
        state.PauseTiming();
        MemPoolRelease(&pool);
        TidyHeap();
        state.ResumeTiming();
    }
    state.SetLabel(kDictionaries[state.range(0)]);
}

// The floor, the three blocks of each pair and one hash set of the search
// strings, sized beforehand for the whole file, that turns duplicates away as
// the pairs come: the least any table costs that, like ours, finds a
// duplicate before it takes the pair's blocks. It has no lists, no filter
// and no growth, and could not serve a scan; it is only the measure of what
// the first random read per pair into memory past the caches costs.
void BM_ReadDecodeCopyAndFind(benchmark::State& state)
{
    const std::string path = CorpusPath(kDictionaries[state.range(0)]);
    struct Slot {
        const DictEntry* entry;
        std::uint64_t hash;
    };
    std::vector<Slot> slots(std::size_t{1} << 19);
    const std::size_t mask = slots.size() - 1;
    MemPool pool{};
    for (auto _ : state) {
        const bool read = ForEachPair(path, [&](char* search, char* replacement) {
            const std::size_t length = std::strlen(search);
            std::uint64_t h = 0x243F6A8885A308D3ull;
            for (std::size_t i = 0; i < length; ++i)
                h = (h ^ static_cast<unsigned char>(search[i])) * 0x9E3779B97F4A7C15ull;
            std::size_t at = (h >> 40) & mask;
            for (; slots[at].entry; at = (at + 1) & mask) {
                const DictEntry* e = slots[at].entry;
                if (slots[at].hash == h && e->length == length && std::memcmp(e->search, search, length) == 0) return;
            }
            const DictEntry* entry = TakeBlocks(&pool, search, length, replacement);
            slots[at] = {entry, h};
        });
        if (!read) {
            state.SkipWithError(("no corpus: " + path).c_str());
            return;
        }
        state.PauseTiming();
        MemPoolRelease(&pool);
        std::fill(slots.begin(), slots.end(), Slot{});
        TidyHeap();
        state.ResumeTiming();
    }
    state.SetLabel(kDictionaries[state.range(0)]);
}

// One read after another at random places of a block, each address taken
// from the read before, as a table look-up waits for its slot: what one read
// costs from the caches (512 KB) and from past them (8 MB, the full
// dictionary's slots).
void BM_DependentRead(benchmark::State& state)
{
    const std::size_t lines = static_cast<std::size_t>(state.range(0)) * 1024 / 64;
    std::vector<std::uint32_t> order(lines);
    for (std::uint32_t i = 0; i < lines; ++i) order[i] = i;
    std::uint64_t seed = 1;
    for (std::size_t i = lines - 1; i > 0; --i) {  // a fixed shuffle: one cycle through every line
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(order[i], order[(seed >> 33) % (i + 1)]);
    }
    std::vector<std::uint32_t> next(lines * 16);
    for (std::size_t i = 0; i < lines; ++i) next[order[i] * 16] = order[(i + 1) % lines] * 16;
    std::uint32_t at = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) at = next[at];
        benchmark::DoNotOptimize(at);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 1000));
    state.SetLabel(std::to_string(state.range(0)) + " KB");
}

// LoadDictionary itself; the previous table is released outside the timing.
// The other loads and the floors start from a tidied heap the same way.
void BM_Load(benchmark::State& state)
{
    const std::string path = CorpusPath(kDictionaries[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        Drop();
        TidyHeap();
        state.ResumeTiming();
        if (!LoadTable(path)) {
            state.SkipWithError(("no corpus: " + path + " (run scripts/build-corpus.sh)").c_str());
            return;
        }
    }
    Drop();
    state.SetLabel(kDictionaries[state.range(0)]);
}

// What a loaded table holds on the heap (glibc's count of bytes in use, so
// the allocator's own overhead is included), against the bytes of its pairs.
void BM_LoadMemory(benchmark::State& state)
{
    const std::string path = CorpusPath(kDictionaries[state.range(0)]);
    const std::string file = ReadWhole(path);
    if (file.empty()) {
        state.SkipWithError(("no corpus: " + path).c_str());
        return;
    }
    double held = 0, pairBytes = 0, entries = 0;
    for (auto _ : state) {
        Drop();
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        LoadTable(path);
        held = static_cast<double>(mallinfo2().uordblks - before);
    }
    for (std::uint16_t b = 0; b < kDictBuckets; ++b) {
        for (const DictEntry* e = DictBucketHead(b); e; e = e->next) {
            pairBytes += e->length + static_cast<double>(std::string(e->replacement).size());
            ++entries;
        }
    }
    Drop();
    state.counters["heap_MB"] = held / 1e6;
    state.counters["entries"] = entries;
    state.counters["x_file"] = held / static_cast<double>(file.size());
    state.counters["x_pairs"] = held / pairBytes;
    state.SetLabel(kDictionaries[state.range(0)]);
}

// TranslateText of the 64,000-byte text, as the clipboard does it. Range -1 is
// an empty table. "in_bytes" is how much of the input the 64,000-byte output
// had room for: glosses are longer than their headwords.
void TranslateBench(benchmark::State& state, bool whole)
{
    const std::string text = ReadWhole(CorpusPath("prose-64k.txt"));
    if (text.empty()) {
        state.SkipWithError("no corpus: prose-64k.txt");
        return;
    }
    Drop();
    if (state.range(0) < 0) {
        AllocDictTable();
        state.SetLabel("empty table");
    } else {
        const std::string path = CorpusPath(kDictionaries[state.range(0)]);
        if (!LoadTable(path)) {
            state.SkipWithError(("no corpus: " + path).c_str());
            return;
        }
        state.SetLabel(kDictionaries[state.range(0)]);
    }
    std::vector<char> out(whole ? 16 * text.size() : kTranslateBufferSize);
    std::size_t produced = 0;
    for (auto _ : state) {
        if (whole) {
            produced = TranslateBounded(text.c_str(), out.data(), out.size());
        } else {
            TranslateText(text.c_str(), out.data());
        }
        benchmark::DoNotOptimize(out.data());
    }
    if (!whole) produced = std::string(out.data()).size();
    // How much input the result stands for: the scan's own count, once more.
    const std::size_t consumed = ScanBounded(text.c_str(), out.data(), out.size()).consumed;
    state.counters["in_bytes"] = static_cast<double>(consumed);
    state.counters["out_bytes"] = static_cast<double>(produced);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * consumed));
    Drop();
}

void BM_TranslateText(benchmark::State& state) { TranslateBench(state, false); }
// The whole 64,000 bytes into a block large enough for any result: the same
// number of positions for every dictionary.
void BM_TranslateWhole(benchmark::State& state) { TranslateBench(state, true); }

// memcpy of the same 64,000 bytes: what the machine does with the text when
// nothing is looked at.
void BM_Memcpy(benchmark::State& state)
{
    const std::string text = ReadWhole(CorpusPath("prose-64k.txt"));
    if (text.empty()) {
        state.SkipWithError("no corpus: prose-64k.txt");
        return;
    }
    std::vector<char> out(text.size() + 1);
    for (auto _ : state) {
        std::memcpy(out.data(), text.c_str(), text.size() + 1);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
}  // namespace

BENCHMARK(BM_ReadAndDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDecodeAndCopy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDecodeCopyAndFind)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMemory)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslateText)->DenseRange(-1, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TranslateWhole)->DenseRange(-1, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DependentRead)->Arg(512)->Arg(8192)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
