// A tiny program for the desktop's own tests: a window class, a main window
// with a read-only edit pane, a message loop, and a hook through which each
// test decides what the window procedure does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/sim/desktop.h"

namespace testprog {

constexpr int kPaneId = 101;
constexpr UINT kMsgPing = WM_USER + 1;

// What the window procedure does before its defaults; returns true when it
// handled the message and set the result. Runs on the task that owns the window.
using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;
extern Handler handler;
// Each copy's own count of messages its procedure saw (the program's globals are per copy).
extern TASK_LOCAL int messagesSeen;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The test program's resource script.
sim::ResourceSet Resources();

// A fresh desktop for each test, with the handler cleared.
class DesktopTest : public ::testing::Test {
protected:
    DesktopTest() : desktop(sim::Program{&WinMain}, Resources()) { handler = nullptr; }
    ~DesktopTest() override { handler = nullptr; }
    sim::Desktop desktop;

    // The log lines from `from` on whose text after "who: " starts with one of
    // the prefixes (all of them when none is given).
    std::vector<std::string> LogFrom(std::size_t from, const std::vector<std::string>& prefixes = {}) const;
};

// Checks that `got` equals `want`, line by line, naming the file and line of
// the expectation and showing both sequences when they differ.
void ExpectSequence(const std::vector<std::string>& got, const std::vector<std::string>& want, const char* file,
                    int line);
#define EXPECT_SEQUENCE(got, ...) ::testprog::ExpectSequence(got, __VA_ARGS__, __FILE__, __LINE__)

std::string Handle(HWND h);  // "w17" as the log names it

}  // namespace testprog
