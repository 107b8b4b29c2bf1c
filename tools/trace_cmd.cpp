// durevo trace: a translation shown step by step, each replacement with the
// dictionary line it came from.
#include <cstdio>
#include <string>

#include "core/scan.h"
#include "tools/command_line.h"
#include "tools/io.h"
#include "tools/load_report.h"
#include "tools/pair_log.h"
#include "tools/show_bytes.h"
#include "unicode/byte_display.h"
#include "unicode/translate_unicode.h"

namespace {
const char kUsage[] =
    "usage: durevo trace --dict FILE [--encoding cp932|utf-8] [--dict-encoding cp932|utf-8|utf-16|auto] "
    "[--text-encoding cp932|utf-8] [--messages locale|cp932] [INPUT]\n";

const char kHelp[] =
    "durevo trace --dict FILE [--encoding cp932|utf-8] [--dict-encoding cp932|utf-8|utf-16|auto] [--text-encoding "
    "cp932|utf-8] [--messages locale|cp932] [INPUT]\n"
    "\n"
    "Translates INPUT (a file; standard input when absent or -) as 'durevo translate'\n"
    "does and shows why the result came out as it did: for each replacement, its\n"
    "byte position in the input (from 0), the search string, the replacement and\n"
    "the dictionary line that added the pair (with the loader's piece number where\n"
    "it differs); then the translated text. Everything is shown in UTF-8, CP932\n"
    "converted for display, and bytes that are no character as \\xHH; the loader's\n"
    "messages go to standard error, converted for the locale (see --messages).\n"
    "\n"
    "  --dict-encoding E  the dictionary is cp932 (the default), utf-8, utf-16, or\n"
    "                     auto: found as durevo-qt finds it (see durevo translate --help)\n"
    "  --text-encoding E  the input is cp932 (the default) or utf-8; in UTF-8 the\n"
    "                     characters with no Shift-JIS form pass through unchanged,\n"
    "                     and positions count bytes of the input as given\n"
    "  --encoding E       sets both\n"
    "  --messages locale  the loader's messages converted for the locale (default)\n"
    "  --messages cp932   the loader's messages as their Shift-JIS bytes\n"
    "\n"
    "Exit status: 0 when the dictionary was read to its end and the text traced; 1\n"
    "when the load ended early, the input could not be read or is not valid UTF-8;\n"
    "2 for a usage error.\n"
    "\n"
    "Example: durevo trace --dict samples/glossary.dic samples/sample.txt\n";

// What the trace keeps of the load: which piece gave each pair.
struct Origins {
    PairLog log;
    LoadOutcome load;
};

void LogPair(void* context, const PieceRecord& piece)
{
    if (piece.outcome == PieceOutcome::Paired)
        static_cast<Origins*>(context)->log.push_back({piece.entry, piece.index});
}

std::string Source(const Origins& origins, const DictEntry* entry)
{
    const unsigned long piece = AddingPiece(origins.log, entry);
    if (piece == 0) return "";
    const unsigned long line = LineOfPiece(origins.load.lines, piece);
    std::string where = "line " + std::to_string(line);
    if (piece != line) where += " (piece " + std::to_string(piece) + ")";
    return where;
}

// The trace as the scan's steps come in: a line for each replacement, and the
// translated text.
struct Trace {
    const Origins* origins;
    std::string out{}, result{};
    unsigned long replacements = 0;
};

void Replaced(Trace* t, std::size_t at, const DictEntry* entry)
{
    ++t->replacements;
    t->out += "byte " + std::to_string(at) + ": " + Quoted(entry->search) + " -> " + Quoted(entry->replacement) + "  " +
              Source(*t->origins, entry) + "\n";
}

void TraceStep(void* context, std::size_t at, const ScanStep& step, const char* bytes, std::size_t count)
{
    Trace* t = static_cast<Trace*>(context);
    if (step.entry) Replaced(t, at, step.entry);
    t->result.append(bytes, count);
}

// The same for UTF-8 text, through the Unicode translation: positions are
// those of the input as given.
void TraceUnicodeStep(void* context, std::size_t at, std::size_t, const DictEntry* entry)
{
    Replaced(static_cast<Trace*>(context), at, entry);
}
}  // namespace

int TraceCommand(const Args& args)
{
    CommandLine line;
    const std::string problem = ReadCommandLine(args, {}, true, &line);
    if (line.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!problem.empty()) return UsageError("trace", problem, kUsage);
    Origins origins;
    const LoadWatcher watcher{&origins, LogPair, nullptr};
    origins.load = WatchLoad(line.dict, line.encoding, line.messages, &watcher);
    if (!origins.load.completed) return 1;
    SortByEntry(&origins.log);
    std::string text;
    if (!ReadInputText(line.operand, line.textEncoding, &text)) return 1;

    Trace trace{.origins = &origins};
    std::string result;
    if (line.textEncoding == Encoding::Utf8) {
        const UnicodeStepSink sink{&trace, TraceUnicodeStep};
        if (!TranslateUtf8Text(text, &result, 0, nullptr, &sink)) {
            std::fputs("error: out of memory\n", stderr);
            return 1;
        }
    } else {
        ScanTraced(text.c_str(), TraceStep, &trace);
        result = Cp932ForDisplay(trace.result);
    }
    std::string& out = trace.out;
    const unsigned long replacements = trace.replacements;
    out += std::to_string(replacements) + (replacements == 1 ? " replacement" : " replacements") + "; the output:\n";
    out += result;
    if (!result.empty() && result.back() != '\n') out += "\n";
    return WriteAll(stdout, out) ? 0 : 1;
}
