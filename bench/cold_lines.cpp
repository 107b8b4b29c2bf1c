// One pass of the 64,000-byte text (or of the file given) over the full
// dictionary, for callgrind's cache model: only the pass is instrumented, so
// that its caches start empty there and every line it reads counts once
// (bench/cold-lines.sh runs it). The table is loaded and the output block
// touched beforehand, outside the model.
//   cold_lines [TEXT]
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "core/scan.h"

int main(int argc, char** argv)
{
    const std::string text = ReadWhole(argc > 1 ? argv[1] : CorpusPath("prose-64k.txt"));
    if (text.empty() || !LoadTable(CorpusPath("edict-full.dic"))) {
        std::fprintf(stderr, "cold_lines: no corpus (run scripts/build-corpus.sh)\n");
        return 1;
    }
    std::vector<char> out(16 * text.size());
    std::memset(out.data(), 1, out.size());
    CALLGRIND_START_INSTRUMENTATION;
    const std::size_t produced = TranslateBounded(text.c_str(), out.data(), out.size());
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("%zu bytes in, %zu out\n", text.size(), produced);
    return 0;
}
