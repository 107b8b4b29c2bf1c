// Byte strings in tests: a comparison whose failure shows both sides in hex,
// files of given bytes in a folder of the test's own, and a file's bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "unicode/byte_display.h"

namespace support {

// Passes when got and wanted are the same bytes; the failure names the case.
testing::AssertionResult SameBytes(std::string_view name, std::string_view got, std::string_view wanted);

// A folder of this process's own, removed when the process ends.
std::string TempFolder();

// Writes bytes to a file in TempFolder() and returns its path.
std::string WriteTempFile(const std::string& name, std::string_view bytes);

// A file's whole bytes; "" when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace support

#define EXPECT_BYTES(name, got, wanted) EXPECT_TRUE(::support::SameBytes((name), (got), (wanted)))
