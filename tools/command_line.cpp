// The option reader of the dictionary subcommands.
#include "tools/command_line.h"

#include "tools/io.h"

#include <cstdio>
#include <optional>

std::string ReadCommandLine(const Args& args, std::initializer_list<const char*> ownOptions, bool operandAllowed,
                            CommandLine* line)
{
    bool dictEncodingGiven = false, textEncodingGiven = false;
    line->messages = LocaleMessageDisplay();
    // With a text, the dictionary's encoding is found by the reader and the
    // text's follows the locale; durevo check reads Shift-JIS unless told.
    if (operandAllowed) {
        line->encoding = Encoding::Auto;
        line->encodingName = "auto";
        line->textEncoding = LocaleTextEncoding();
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        // --name=VALUE is --name VALUE.
        std::string a = args[i];
        std::optional<std::string> attached;
        const std::size_t equals = a.find('=');
        if (a.starts_with("--") && equals != std::string::npos) {
            attached = a.substr(equals + 1);
            a.resize(equals);
        }
        if (a == "--help" || a == "-h") {
            if (attached) return a + " takes no value";
            line->help = true;
            return "";
        }
        bool own = false;
        for (const char* name : ownOptions) own = own || a == name;
        const bool text = operandAllowed && a == "--text-encoding";
        if (own || text || a == "--dict" || a == "--encoding" || a == "--dict-encoding" || a == "--messages") {
            if (!attached && i + 1 >= args.size()) return a + " needs a value";
            const std::string value = attached ? *attached : args[++i];
            if (a == "--dict") {
                if (!line->haveDict) line->dict = value;
                line->dicts.push_back(value);
                line->haveDict = true;
            } else if (a == "--encoding" || a == "--dict-encoding" || text) {
                // A dictionary alone may also be UTF-16, or left to the reader to find.
                Encoding encoding;
                const bool dictOnly = a == "--dict-encoding" || (a == "--encoding" && !operandAllowed);
                if (dictOnly && !ParseDictEncoding(value, &encoding)) return a + " takes cp932, utf-8, utf-16 or auto";
                if (!dictOnly && !ParseEncoding(value, &encoding)) return a + " takes cp932 or utf-8";
                // The one-sided options win over --encoding, in any order.
                if (a != "--text-encoding" && (a == "--dict-encoding" || !dictEncodingGiven)) {
                    line->encoding = encoding;
                    line->encodingName = value;
                    dictEncodingGiven = dictEncodingGiven || a == "--dict-encoding";
                }
                if (a != "--dict-encoding" && (text || !textEncodingGiven)) {
                    line->textEncoding = encoding;
                    textEncodingGiven = textEncodingGiven || text;
                }
            } else if (a == "--messages") {
                if (!ParseMessageDisplay(value, &line->messages)) return "--messages takes locale or cp932";
            } else {
                line->values[a] = value;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + args[i];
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
    // Standard input can be read once: two dictionaries, or a dictionary and
    // the text, cannot both come from it.
    std::size_t fromInput = 0;
    for (const std::string& dict : line->dicts) fromInput += dict == kStandardInput;
    if (fromInput > 1) return "--dict - reads standard input, which can be read once";
    if (operandAllowed && fromInput && (!line->haveOperand || line->operand == kStandardInput))
        return "--dict - reads standard input: give INPUT as a file";
    return "";
}

int UsageError(const char* command, const std::string& problem, const char* usage)
{
    std::fprintf(stderr, "durevo %s: %s\n%s", command, problem.c_str(), usage);
    return 2;
}
