// The tables of the scenario language: every command and every expectation
// with its words, the function that carries it out and a one-line
// description. The same tables print the language's reference in
// docs/scenarios.md, so the two cannot drift apart.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "tools/desktop/runner.h"

// `first` is the index of the first word after the entry's name.
using Handler = void (*)(Runner& r, const Words& w, std::size_t first);

struct Entry {
    const char* section;  // the table of the reference it is listed in; null: not listed
    const char* name;     // one or more words
    const char* args;     // the words that follow, as the reference shows them
    Handler run;
    const char* what;  // one line of the reference
};

std::span<const Entry> Commands();              // every action: the two tables below
std::span<const Entry> ActionCommands();        // the machine, the copies, the user: actions.cpp
std::span<const Entry> OtherProgramCommands();  // other programs: others.cpp
std::span<const Entry> Expectations();          // expect.cpp

// The entry whose name's words begin w at `from`, the longest such name; sets
// `next` to the first word after it. Null when there is none.
const Entry* FindEntry(std::span<const Entry> table, const Words& w, std::size_t from, std::size_t& next);

// The reference: one Markdown table per section.
std::string ReferenceTable(const std::string& section);
