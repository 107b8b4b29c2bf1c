// Hex display and temporary files for the byte-level tests.
#include "bytes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace testbytes {

// Turns byte strings into hex pairs for failure messages and writes them to files for tests that
// need a path. The comparison builds the hex text only when the two sides differ.
std::string Hex(std::string_view bytes)
{
    std::string out;
    char pair[4];
    // Taken as unsigned char so that 0x82 prints as "82"; a negative value would print as FFFFFF82
    // and be cut to fit pair.
    for (unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, out.empty() ? "%02X" : " %02X", b);
        out += pair;
    }
    return out.empty() ? "(empty)" : out;
}

testing::AssertionResult SameBytes(std::string_view name, std::string_view got, std::string_view wanted)
{
    if (got == wanted) return testing::AssertionSuccess();
    return testing::AssertionFailure() << name << "\n  got:    " << Hex(got) << "\n  wanted: " << Hex(wanted);
}

std::string WriteTempFile(const std::string& name, std::string_view bytes)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "durevo-core";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace testbytes
