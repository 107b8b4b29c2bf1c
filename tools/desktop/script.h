// The scenario language of durevo-desktop: a script plays the user and the
// other programs on a simulated desktop and checks what a person would see;
// the run prints a transcript. The language is described in docs/scenarios.md.
#pragma once

#include <ostream>
#include <string>

#include "platform/sim/desktop.h"

// Exit statuses of a run.
constexpr int kScriptPassed = 0;
constexpr int kScriptExpectationFailed = 1;
constexpr int kScriptError = 2;  // the script cannot be run as written

// Runs the script held in `text` (named `file` in messages) on a fresh desktop
// with the program and its resources, writing the transcript to `out`.
int RunScript(const std::string& file, const std::string& text, sim::Program program, const sim::ResourceSet& resources,
              std::ostream& out);

// The reference of the language as docs/scenarios.md shows it: the Markdown
// table of one section (`machine`, `copies`, `others`, `user`, `expectations`).
std::string LanguageReference(const std::string& section);
