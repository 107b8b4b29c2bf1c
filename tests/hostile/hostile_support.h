// Helpers for the hostile-input tests: a scratch folder, files written into
// it, and a load whose window calls come back as a record.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "tests/support/reference.h"
#include "tests/support/window_calls.h"

namespace hostile {

// A fresh folder under the system's temporary folder, removed with everything
// in it at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// The window the loader is handed; only ever compared.
HWND TestWindow();

// Runs one load and returns its window calls.
support::WindowCalls Load(const std::string& path, const char* title = "t.dic");

// The texts the loader shows, as it formats them.
std::string CannotOpen(const std::string& path);
std::string NoSearch(const std::string& path, int line);

// Fails the test unless the table holds exactly these pairs, in this order
// of adding, with its invariants intact.
void ExpectTable(const std::vector<ref::Pair>& pairs);

// Releases the table, if any, so the next test starts without one.
void DropTable();

}  // namespace hostile
