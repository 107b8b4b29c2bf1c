// The option reader of the dictionary subcommands.
#include "tools/command_line.h"

#include <cstdio>

std::string ReadCommandLine(const Args& args, std::initializer_list<const char*> ownOptions, bool operandAllowed,
                            CommandLine* line)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            line->help = true;
            return "";
        }
        bool own = false;
        for (const char* name : ownOptions) own = own || a == name;
        if (own || a == "--dict" || a == "--encoding") {
            if (i + 1 >= args.size()) return a + " needs a value";
            const std::string& value = args[++i];
            if (a == "--dict") {
                line->dict = value;
                line->haveDict = true;
            } else if (a == "--encoding") {
                if (!ParseEncoding(value, &line->encoding)) return "--encoding takes cp932 or utf-8";
                line->encodingName = value;
            } else {
                line->values[a] = value;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else if (!operandAllowed) {
            return "unexpected argument " + a;
        } else if (line->haveOperand) {
            return "only one INPUT may be given";
        } else {
            line->operand = a;
            line->haveOperand = true;
        }
    }
    // An empty path is a file that cannot be opened, which the loader reports.
    if (!line->haveDict) return "--dict FILE is required";
    return "";
}

int UsageError(const char* command, const std::string& problem, const char* usage)
{
    std::fprintf(stderr, "durevo %s: %s\n%s", command, problem.c_str(), usage);
    return 2;
}
