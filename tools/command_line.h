// Reading the options of the dictionary subcommands: --dict FILE (more than
// once for several dictionaries, in order), the
// encodings (--encoding sets both the dictionary's and the text's,
// --dict-encoding and --text-encoding one each; where there is no text,
// --encoding is the dictionary's), --messages, options of their own that take
// a value, and at most one operand.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/dict_source.h"
#include "tools/subcommands.h"

struct CommandLine {
    bool help = false;                    // --help or -h was given
    bool haveDict = false;                // --dict was given, perhaps with an empty path
    std::string dict;                     // the first
    std::vector<std::string> dicts;       // every --dict, in order: the earlier file wins
    Encoding encoding = Encoding::Cp932;  // the dictionary's (auto for the commands with a text)
    std::string encodingName = "cp932";
    Encoding textEncoding = Encoding::Cp932;         // the input text's and the output's (the locale's)
    MessageDisplay messages = MessageDisplay::Utf8;  // --messages, resolved for the locale
    std::map<std::string, std::string> values;       // the command's own options
    bool haveOperand = false;
    std::string operand;
};

// Fills line from args. ownOptions names the command's own options that take
// a value; operandAllowed says whether one INPUT may follow (and with it
// --text-encoding). Returns the problem to report, or the empty string.
std::string ReadCommandLine(const Args& args, std::initializer_list<const char*> ownOptions, bool operandAllowed,
                            CommandLine* line);

// Prints "durevo COMMAND: PROBLEM" and the usage line to standard error; returns 2.
int UsageError(const char* command, const std::string& problem, const char* usage);
