// The hostile-input tests' helpers.
#include "tests/hostile/hostile_support.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/core_texts.h"
#include "core/dict_table.h"
#include "shell/loader.h"

namespace hostile {

ScratchDir::ScratchDir()
{
    // mkdtemp overwrites the six X's in place, so it needs this writable copy; path_ is set only
    // once the folder exists.
    std::string pattern = (std::filesystem::temp_directory_path() / "durevo-hostile-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const
{
    const std::string file = path_ + "/" + name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream bad, so this one check covers both steps.
    if (!out) throw std::runtime_error("cannot write " + file);
    return file;
}

HWND TestWindow() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x5150)); }

support::WindowCalls Load(const std::string& path, const char* title)
{
    // Drops earlier calls, so tests can count this load's boxes and captions exactly.
    support::ClearWindowCalls();
    LoadDictionary(TestWindow(), title, path.c_str());
    return support::Recorded();
}

std::string CannotOpen(const std::string& path) { return path + (kFmtCannotOpen + 2); }

std::string NoSearch(const std::string& path, int line)
{
    // Path, space and number replace the format's first five characters; the result is uncut, so
    // long-path tests trim it themselves.
    return path + " " + std::to_string(line) + (kFmtNoSearch + 5);
}

void ExpectTable(const std::vector<ref::Pair>& pairs)
{
    const std::string fault = harness::CheckTable(pairs);
    EXPECT_EQ(fault, "");
}

void DropTable()
{
    // The guard allows a call before anything has been loaded.
    if (DictTableExists()) FreeDictTable();
}

}  // namespace hostile
