// The durevo command: the translation core on the command line.
#include <cstdio>
#include <cstring>
#include <new>

#include "durevo_version.h"
#include "tools/subcommands.h"

namespace {
// Picks a subcommand from the first argument, hands it the rest and returns its result as the exit
// status. DurevoMain wraps Run so that running out of memory in a subcommand still ends in an
// ordinary status. Help and version requests are answered in Run itself, and one help text serves
// both a request for it and a wrong command line.
const char kHelp[] =
    "usage: durevo COMMAND [OPTIONS]\n"
    "       durevo --help | --version\n"
    "\n"
    "Commands:\n"
    "  translate --dict FILE [--dict FILE]... [--encoding cp932|utf-8] [--dict-encoding cp932|utf-8|utf-16|auto] "
    "[--text-encoding "
    "cp932|utf-8] [--messages locale|cp932] [--limit BYTES] [INPUT]\n"
    "      translate a text with a dictionary, as the clipboard translator does\n"
    "      example: durevo translate --encoding cp932 --dict " DUREVO_SAMPLES "/glossary.dic " DUREVO_SAMPLES
    "/sample.txt\n"
    "  check --dict FILE [--dict FILE]... [--encoding cp932|utf-8|utf-16|auto] [--messages locale|cp932] [--format "
    "text|json] "
    "[--severity note|warning|error]\n"
    "      report what the loader makes of each line of a dictionary: duplicates,\n"
    "      long lines, delimiters, escapes, stray bytes, encodings; then a summary\n"
    "      example: durevo check --dict " DUREVO_SAMPLES
    "/glossary.dic --format json\n"
    "  trace --dict FILE [--dict FILE]... [--encoding cp932|utf-8] [--dict-encoding cp932|utf-8|utf-16|auto] "
    "[--text-encoding "
    "cp932|utf-8] [--messages locale|cp932] [INPUT]\n"
    "      translate as 'translate' does, showing each replacement: its position,\n"
    "      the pair and the dictionary line it came from\n"
    "      example: durevo trace --encoding cp932 --dict " DUREVO_SAMPLES "/glossary.dic " DUREVO_SAMPLES
    "/sample.txt\n"
    "\n"
    "Options:\n"
    "  --help, -h     show this help\n"
    "  --version      show the version of this build\n"
    "\n"
    "INPUT '-' is standard input, as is no INPUT; --dict - reads the dictionary from it.\n"
    "An option's value follows it or an equals sign: --dict FILE, --dict=FILE.\n"
    "'durevo COMMAND --help' describes a command.\n";

int Run(int argc, char** argv)
{
    // Usage goes to standard error with status 2, so a script reading standard output gets
    // nothing. The test also has to come before argv + 2 below, which with argc 1 would lie beyond
    // argv + argc.
    if (argc < 2) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    const char* command = argv[1];
    // With argc 2 both ends are equal and the subcommand gets an empty list.
    const Args args(argv + 2, argv + argc);
    if (std::strcmp(command, "--help") == 0 || std::strcmp(command, "-h") == 0 || std::strcmp(command, "help") == 0) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (std::strcmp(command, "--version") == 0) {
        std::fputs("durevo " DUREVO_VERSION "\n", stdout);
        return 0;
    }
    if (std::strcmp(command, "translate") == 0) return TranslateCommand(args);
    if (std::strcmp(command, "check") == 0) return CheckCommand(args);
    if (std::strcmp(command, "trace") == 0) return TraceCommand(args);
    // The help text is passed as an argument, not joined to the format, so a percent sign in it
    // would print as it is.
    std::fprintf(stderr, "durevo: unknown command '%s'\n%s", command, kHelp);
    return 2;
}
}  // namespace

int DurevoMain(int argc, char** argv)
{
    // Memory that runs out anywhere, in a table, a window or a message, ends
    // the command with one line rather than an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Output already buffered is written first, so the error line follows it when both streams
        // go to one terminal.
        std::fflush(stdout);
        std::fputs("error: out of memory\n", stderr);
        return 1;
    }
}
