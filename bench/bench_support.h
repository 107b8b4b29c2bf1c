// What the benchmark programs share: the corpus, whole files, and loading a
// dictionary into the current table without a window.
#pragma once
#include <string>

// A file of bench/corpus/ (or of $DUREVO_CORPUS).
std::string CorpusPath(const char* name);

// The whole file, or an empty string when it cannot be read.
std::string ReadWhole(const std::string& path);

// Loads the dictionary at path into the current table; false when no table
// came of it. The loader's messages go to standard error: on the corpus any
// message means the corpus is not what it should be.
bool LoadTable(const std::string& path);
