// The subcommands of the durevo command. Each takes the arguments after its
// name and returns the process's exit status.
#pragma once

#include <string>
#include <vector>

using Args = std::vector<std::string>;

int TranslateCommand(const Args& args);
int CheckCommand(const Args& args);
int TraceCommand(const Args& args);
