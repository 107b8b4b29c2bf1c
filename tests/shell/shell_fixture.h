// A simulated desktop with the program on it, a dictionary and a settings
// file: what the watcher, command and About box tests start from.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/sim/desktop.h"
#include "unicode/byte_display.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
sim::ResourceSet DurevoResources();

// "cat"->"neko", "dog"->"inu", "x"->"" (deletes), and a double-byte pair:
// the kanji for "dictionary" (0x8E 0xAB 0x8F 0x91) -> "jisho".
inline const char kTestDictionary[] = "cat neko\ndog inu\nx\n\x8E\xAB\x8F\x91 jisho\n";

class ShellTest : public testing::Test {
protected:
    sim::Desktop desk{sim::Program{WinMain}, DurevoResources()};

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = desk.Root() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The settings file; options as "AutoActive=1\nReplaceClip=0\n..." lines.
    void Settings(const std::string& dictPath, const std::string& title, const std::string& options)
    {
        std::string ini = "[Option]\n" + options;
        if (!dictPath.empty()) ini += "[Dictionary]\nFileName=" + dictPath + "\nTitle=" + title + "\n";
        std::ofstream(desk.WindowsDir() + "/DUREVO.INI", std::ios::binary) << ini;
    }

    // Starts a copy with the test dictionary remembered and the given options.
    int StartWithDictionary(const std::string& options, const std::string& dictionary = kTestDictionary)
    {
        Settings(WriteFile("test.dic", dictionary), "test.dic", options);
        return desk.Start(SW_SHOWNORMAL);
    }

    // The calls a copy made since the log was cleared, of the named platform
    // functions only, without the "copyN: " prefix.
    std::vector<std::string> CallsOf(int copy, const std::vector<std::string>& functions) const
    {
        const std::string prefix = "copy" + std::to_string(copy) + ": ";
        std::vector<std::string> out;
        for (const auto& line : desk.Log()) {
            if (line.rfind(prefix, 0) != 0) continue;
            const std::string call = line.substr(prefix.size());
            for (const auto& f : functions)
                if (call.rfind(f + "(", 0) == 0) out.push_back(call);
        }
        return out;
    }

    // The paste requests posted since count of them had been seen.
    std::vector<sim::PasteRecord> PastesAfter(std::size_t count) const
    {
        const auto& all = desk.Pastes();
        return std::vector<sim::PasteRecord>(all.begin() + static_cast<long>(count), all.end());
    }
};

// Checks calls against the lines wanted; a wanted line that ends in "..."
// matches every line that begins with the rest.
inline void ExpectCalls(const std::vector<std::string>& got, const std::vector<std::string>& want, int line)
{
    bool same = got.size() == want.size();
    for (std::size_t i = 0; same && i < got.size(); ++i) {
        const std::string& w = want[i];
        const bool prefix = w.size() >= 3 && w.compare(w.size() - 3, 3, "...") == 0;
        same = prefix ? got[i].compare(0, w.size() - 3, w, 0, w.size() - 3) == 0 : got[i] == w;
    }
    if (same) return;
    std::string shown = "calls at line " + std::to_string(line) + "\n got:";
    for (const std::string& g : got) shown += "\n   " + g;
    shown += "\n wanted:";
    for (const std::string& w : want) shown += "\n   " + w;
    ADD_FAILURE() << shown;
}
// EXPECT_CALLS(got, {wanted lines}): the calls, with the line of the check.
#define EXPECT_CALLS(got, ...) ExpectCalls(got, __VA_ARGS__, __LINE__)

// How the desktop's log names a window or a block of the program.
inline std::string LogName(const void* handle, char kind = 'w')
{
    return kind + std::to_string(reinterpret_cast<std::uintptr_t>(handle));
}

// Bytes spelt as hex, so a failing check shows exactly what came out.
inline std::string HexOf(const std::string& bytes) { return support::HexEscaped(bytes); }
