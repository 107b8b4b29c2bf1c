// What the fuzz targets and the hostile-input tests share: a check of the
// table's invariants, and a failure report that stops the run. The loader's
// window calls are recorded by tests/support/window_calls.h.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/reference.h"

namespace harness {

// Checks the current table against the invariants: every entry in its
// string's bucket, no empty and no duplicate search string, length equal to
// the string's, lengths falling towards the end of a bucket, and of equal
// lengths the later-added nearer the head. It must also hold exactly the pairs
// given, in the order they were added. Returns the first fault, or "".
std::string CheckTable(const std::vector<ref::Pair>& added);

// How many entries the current table holds; 0 without a table.
std::size_t TableEntries();

// The input of the scan targets: two bytes of limit (1 to 4,096), then
// NUL-separated pieces, the last of which is the text.
struct LimitAndPieces {
    std::size_t limit;
    std::vector<std::string> pieces;  // never empty
};
// Only for an input of at least two bytes.
LimitAndPieces SplitLimitAndPieces(const unsigned char* data, std::size_t size);

// Prints the fault and aborts, so that the fuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

}  // namespace harness

#define FUZZ_CHECK(cond, what)                                          \
    do {                                                                \
        if (!(cond)) ::harness::Fail(std::string(#cond ": ") + (what)); \
    } while (0)
