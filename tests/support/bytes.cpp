// Byte comparisons and temporary files for the tests.
#include "tests/support/bytes.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace support {
namespace {
std::string Shown(std::string_view bytes) { return bytes.empty() ? "(empty)" : HexPairs(bytes); }
}  // namespace

testing::AssertionResult SameBytes(std::string_view name, std::string_view got, std::string_view wanted)
{
    if (got == wanted) return testing::AssertionSuccess();
    return testing::AssertionFailure() << name << "\n  got:    " << Shown(got) << "\n  wanted: " << Shown(wanted);
}

std::string TempFolder()
{
    // One folder per process: ctest runs the tests of one program as several
    // processes at once, and they must not write each other's files.
    struct Folder {
        std::filesystem::path path =
            std::filesystem::path(testing::TempDir()) / ("durevo-test-" + std::to_string(getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path.string();
}

std::string WriteTempFile(const std::string& name, std::string_view bytes)
{
    const std::string path = TempFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace support
