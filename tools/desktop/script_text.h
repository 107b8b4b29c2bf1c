// The words of a scenario line and the texts the runner shows: quoted strings
// become CP932 bytes, bytes become characters and \xHH for people.
#pragma once

#include <functional>
#include <string>
#include <vector>

// A word of a command line: the text as written, and its bytes when it was a
// quoted string or a heredoc (UTF-8 turned into CP932, escapes into bytes).
struct Word {
    std::string text;
    bool quoted = false;
};
using Words = std::vector<Word>;

// Called with what is wrong when a line cannot be read; it must not return.
using TextError = std::function<void(const std::string&)>;

// Turns written text into bytes: UTF-8 becomes CP932 and, with escapes,
// \xHH a byte and \n \r \t \0 \\ \" their bytes.
std::string ScriptBytes(const std::string& text, bool escapes, const TextError& error);

// Cuts a line into words; a word starting with # outside a string ends it.
Words SplitWords(const std::string& line, const TextError& error);

// Text for people: CP932 as UTF-8 in quotes, bytes that form no character and
// control bytes (line ends, tabs, 0x08) as \xHH, so each item stays on one line.
std::string Show(const std::string& bytes);
// Every byte in hex, "41 0A".
std::string HexBytes(const std::string& bytes);
std::string HexNumber(unsigned long value);  // "0x1004"
// A long text cut to about 150 bytes (never inside a double-byte character).
std::string Shorten(const std::string& text);
