// The durevo command: the translation core on the command line.
#include <cstdio>
#include <cstring>

#include "tools/commands.h"

namespace {
const char kHelp[] =
    "usage: durevo COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  translate --dict FILE [--encoding cp932|utf-8] [--limit BYTES] [INPUT]\n"
    "      translate a text with a dictionary, as the clipboard translator does\n"
    "      example: durevo translate --dict samples/glossary.dic samples/sample.txt\n"
    "\n"
    "'durevo COMMAND --help' describes a command.\n";
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const char* command = argv[1];
    const Args args(argv + 2, argv + argc);
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0 || std::strcmp(command, "help") == 0) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (std::strcmp(command, "translate") == 0) return TranslateCommand(args);
    std::fprintf(stderr, "durevo: unknown command '%s'\n%s", command, kHelp);
    return 2;
}
