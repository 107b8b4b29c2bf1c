// The temporary folder of the INI, profile and settings tests.
#include "tests/settings/temp_folder.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "tests/support/bytes.h"
#include "unicode/byte_display.h"

void TempFolder::SetUp()
{
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/durevo-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
}

void TempFolder::TearDown()
{
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // The folder itself and its parent are listed too and must be skipped. Only one level
            // is cleared, and rmdir removes nothing but an empty folder, so tests should put plain
            // files here.
            if (name != "." && name != "..") std::remove((dir + "/" + name).c_str());
        }
        closedir(d);
    }
    rmdir(dir.c_str());
}

void TempFolder::Put(const std::string& name, const std::string& bytes)
{
    // Replaces a file of the same name. The stream closes on return, so the bytes can be read
    // right after.
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << bytes;
}

std::string TempFolder::Get(const std::string& name)
{
    // An ASSERT would not compile here, since it returns without a value.
    EXPECT_TRUE(Exists(name)) << name << " is missing";
    return support::ReadFile(dir + "/" + name);
}

bool TempFolder::Exists(const std::string& name) { return access((dir + "/" + name).c_str(), F_OK) == 0; }

std::string TempFolder::Listing()
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(d);
    }
    // readdir promises no order, so sorting is what lets a test compare the result with a fixed
    // text.
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : " ") + n;
    return joined;
}

std::string Shown(const std::string& bytes) { return "\"" + support::HexEscaped(bytes, "\"\\") + "\""; }
