// What the fuzz targets and the hostile-input tests share: a record of the
// loader's three window calls, a check of the table's invariants, and a
// failure report that stops the run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fuzz/reference.h"
#include "platform/platform.h"

namespace harness {

struct Box {
    std::string text, caption;
    UINT style;
    bool ownerless;
};
struct Post {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
struct WindowLog {
    std::vector<Box> boxes;
    std::vector<std::string> captions;
    std::vector<Post> posts;
};

// The calls since the last ClearLog (window_log.cpp, for programs without
// the simulated desktop).
WindowLog& Log();
void ClearLog();
// Runs while a box is "open", after it was recorded: lets a test act in the
// middle of a load.
std::function<void(const Box&)>& BoxHook();

// Checks the current table against the invariants: every entry in its
// string's bucket, no empty and no duplicate search string, length equal to
// the string's, lengths falling towards the end of a bucket, and of equal
// lengths the later-added nearer the head. It must also hold exactly the pairs
// given, in the order they were added. Returns the first fault, or "".
std::string CheckTable(const std::vector<ref::Pair>& added);

// How many entries the current table holds; 0 without a table.
std::size_t TableEntries();

// Prints the fault and aborts, so that the fuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

// Shows bytes as hex escapes, for failure messages.
std::string Hex(const std::string& bytes);

}  // namespace harness

#define FUZZ_CHECK(cond, what)                                          \
    do {                                                                \
        if (!(cond)) ::harness::Fail(std::string(#cond ": ") + (what)); \
    } while (0)
