// The login entry: written whole with the program's path quoted as desktop
// entries quote it, removed again, and a folder that cannot be written said.
#include "linux/autostart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {
std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Autostart, WritesTheEntryAndRemovesIt)
{
    // A folder of its own for each process, so two runs never share it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("durevo_autostart_test." + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    const std::string path = (folder / "autostart" / "durevo-qt.desktop").string();
    struct Row {
        const char* program;
        const char* exec;
    };
    const Row rows[] = {
        {"/usr/bin/durevo-qt", "Exec=\"/usr/bin/durevo-qt\" --minimized"},
        {"/opt/my apps/durevo-qt", "Exec=\"/opt/my apps/durevo-qt\" --minimized"},
        // ", `, $ and \ are escaped, and the escape's backslash doubled; % is doubled.
        {"/a\"b`c$d\\e%f", "Exec=\"/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f\" --minimized"},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(SetAutostart(path, row.program, true), "") << row.program;
        const std::string entry = Read(path);
        EXPECT_NE(entry.find("\n" + std::string(row.exec) + "\n"), std::string::npos) << entry;
        EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << entry;
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    EXPECT_EQ(SetAutostart(path, "/usr/bin/durevo-qt", false), "");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(SetAutostart(path, "/usr/bin/durevo-qt", false), "") << "removing what is not there is no problem";

    // The folder is a file: said, with the path.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "autostart") << "not a folder";
    const std::string problem = SetAutostart(path, "/usr/bin/durevo-qt", true);
    EXPECT_EQ(problem.rfind(path + ": ", 0), 0u) << problem;
    std::filesystem::remove_all(folder);
}
}  // namespace
