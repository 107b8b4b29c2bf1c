// The corpus and the loader's three window calls for the benchmark programs.
#include "bench/bench_support.h"

#include <cstdio>
#include <cstdlib>

#include "core/dict_table.h"
#include "shell/loader.h"

// A benchmark has no window: a message box becomes a line on standard error.
int MessageBox(HWND, LPCSTR text, LPCSTR, UINT)
{
    std::fprintf(stderr, "loader: %s\n", text);
    return IDOK;
}
BOOL SetWindowText(HWND, LPCSTR) { return TRUE; }
BOOL PostMessage(HWND, UINT, WPARAM, LPARAM) { return TRUE; }

std::string CorpusPath(const char* name)
{
    const char* dir = std::getenv("DUREVO_CORPUS");
    return std::string(dir ? dir : DUREVO_CORPUS_DIR) + "/" + name;
}

std::string ReadWhole(const std::string& path)
{
    std::string data;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    char block[65536];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) data.append(block, n);
    std::fclose(f);
    return data;
}

bool LoadTable(const std::string& path)
{
    LoadDictionary(nullptr, "bench.dic", path.c_str());
    return DictTableExists();
}
