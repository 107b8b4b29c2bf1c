// Helpers for tests that compare byte strings: a failure shows both sides in hex.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testbytes {

// The bytes as space-separated hex pairs, e.g. "41 82 A0".
std::string Hex(std::string_view bytes);

// Passes when got and wanted are the same bytes; the failure names the case.
testing::AssertionResult SameBytes(std::string_view name, std::string_view got, std::string_view wanted);

// A folder of this process's own, removed when the process ends.
std::string TempFolder();

// Writes bytes to a file in TempFolder() and returns its path.
std::string WriteTempFile(const std::string& name, std::string_view bytes);

}  // namespace testbytes

#define EXPECT_BYTES(name, got, wanted) EXPECT_TRUE(::testbytes::SameBytes((name), (got), (wanted)))
