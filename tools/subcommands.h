// The subcommands of the durevo command. Each takes the arguments after its
// name and returns the process's exit status.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int TranslateCommand(const Args& args);
int CheckCommand(const Args& args);
int TraceCommand(const Args& args);

// The whole command: argv[1] names the subcommand. Memory that runs out is
// "error: out of memory" and status 1.
int DurevoMain(int argc, char** argv);
