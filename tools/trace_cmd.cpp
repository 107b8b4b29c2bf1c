// durevo trace: a translation shown step by step, each replacement with the
// dictionary line it came from.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/command_line.h"
#include "tools/io.h"
#include "tools/load_report.h"
#include "tools/long_lines.h"
#include "tools/pair_log.h"
#include "tools/result_spool.h"
#include "tools/show_bytes.h"
#include "tools/stream_translate.h"
#include "unicode/byte_display.h"

namespace {
// Printed by UsageError for a faulty command line, while kHelp answers a request for help; an
// option added to the command belongs in both.
const char kUsage[] =
    "usage: durevo trace --dict FILE [--dict FILE]... [--encoding cp932|utf-8] [--dict-encoding "
    "cp932|utf-8|utf-16|auto] "
    "[--text-encoding cp932|utf-8] [--messages locale|cp932] [INPUT]\n";

const char kHelp[] =
    "durevo trace --dict FILE [--dict FILE]... [--encoding cp932|utf-8] [--dict-encoding cp932|utf-8|utf-16|auto] "
    "[--text-encoding cp932|utf-8] [--messages locale|cp932] [INPUT]\n"
    "\n"
    "Translates INPUT (a file; standard input when absent or -) as 'durevo translate'\n"
    "does and shows why the result came out as it did: for each replacement, its\n"
    "byte position in the input (from 0), the search string, the replacement and\n"
    "the dictionary line that added the pair (with the loader's piece number where\n"
    "it differs); then the translated text. Everything is shown in UTF-8, CP932\n"
    "converted for display, and bytes that are no character as \\xHH; the loader's\n"
    "messages go to standard error, converted for the locale (see --messages).\n"
    "\n"
    "With --dict given more than once, the files are read in order into one\n"
    "dictionary (the earlier file wins a search string two files hold), and each\n"
    "replacement names its file and line: FILE:LINE.\n"
    "\n"
    "  --dict-encoding E  the dictionary is cp932, utf-8, utf-16, or auto (the\n"
    "                     default): found as durevo-qt finds it (see durevo translate --help)\n"
    "  --text-encoding E  the input is cp932 or utf-8 (the default: the locale's\n"
    "                     character set, Shift-JIS or else UTF-8); in UTF-8 the\n"
    "                     characters with no Shift-JIS form pass through unchanged,\n"
    "                     and positions count bytes of the input as given\n"
    "  --encoding E       sets both\n"
    "  --messages locale  the loader's messages converted for the locale (default)\n"
    "  --messages cp932   the loader's messages as their Shift-JIS bytes\n"
    "\n"
    "The replacements are written as they are found; the translated text waits in\n"
    "memory, or in a temporary file when it is long. A dictionary line longer than\n"
    "1,023 bytes is one warning, as in durevo translate.\n"
    "\n"
    "Exit status: 0 when the dictionary was read to its end and the text traced; 1\n"
    "when the load ended early, the input could not be read or is not valid UTF-8,\n"
    "or memory ran out ('error: out of memory'); 2 for a usage error.\n"
    "\n"
    "Example: durevo trace --dict " DUREVO_SAMPLES "/glossary.dic " DUREVO_SAMPLES "/sample.txt\n";

// What the trace keeps of the loads: which piece of which file gave each pair.
struct Origins {
    // Filled in load order by LogPair and sorted by entry once, after the last load and before the
    // translation makes its first lookup through Source.
    PairLog log;
    // While a dictionary is being read its outcome is not here yet, so the size is that
    // dictionary's own index; LogPair depends on this.
    std::vector<LoadOutcome> loads;  // one per dictionary, in order
    std::vector<std::string> names;  // as the messages name them
    // Holds the state of the dictionary being read only; TraceCommand starts it afresh for each
    // one.
    LongLines longLines;
};

// Only pieces that gave a pair are logged. The last field is the file's index: during the second
// dictionary loads holds one outcome, so its pairs get 1, which later selects both the name and
// the line table in Source.
void LogPair(Origins* origins, const PieceRecord& piece)
{
    if (piece.outcome == PieceOutcome::Paired)
        origins->log.push_back({piece.entry, piece.index, origins->loads.size()});
}

// "line 6", or with several dictionaries "glossary.dic:6"; and the loader's
// piece where a long line before has shifted it.
std::string Source(const Origins& origins, const DictEntry* entry)
{
    // An entry without a logged pair gives an empty string, and the trace line then simply ends
    // after the replacement.
    const PairOrigin* pair = AddingPair(origins.log, entry);
    if (!pair) return "";
    // Piece numbers count within one file, so the line must be looked up in the outcome of the
    // same file that logged the pair.
    const unsigned long line = LineOfPiece(origins.loads[pair->file].lines, pair->piece);
    std::string where = origins.names.size() == 1 ? "line " + std::to_string(line)
                                                  : origins.names[pair->file] + ":" + std::to_string(line);
    if (pair->piece != line) where += " (piece " + std::to_string(pair->piece) + ")";
    return where;
}

// The trace as the translation comes: a line for each replacement, written
// at once, and the translated text, kept until the count of replacements
// has been written before it.
struct Trace {
    const Origins* origins;
    CommandOutput* out;
    ResultSpool result{};
    unsigned long replacements = 0;
};

// Called by TranslateStream for each replacement taken. The line goes straight to the output while
// Translated only stores text, so the replacements come out first without being held in memory.
void Replaced(void* context, std::size_t at, const DictEntry* entry)
{
    Trace* t = static_cast<Trace*>(context);
    ++t->replacements;
    const std::string line = "byte " + std::to_string(at) + ": " + Quoted(entry->search) + " -> " +
                             Quoted(entry->replacement) + "  " + Source(*t->origins, entry) + "\n";
    WriteOutput(t->out, line.data(), line.size());
}

void Translated(void* context, const char* bytes, std::size_t count)
{
    static_cast<Trace*>(context)->result.Append(bytes, count);
}

// Called while a dictionary loads, with the Origins that TraceCommand put in the watcher; one call
// serves both the pair log and the long line warnings.
void NotePiece(void* context, const PieceRecord& piece)
{
    Origins* origins = static_cast<Origins*>(context);
    LogPair(origins, piece);
    NoteLongLine(&origins->longLines, piece);
}
}  // namespace

int TraceCommand(const Args& args)
{
    CommandLine line;
    const std::string problem = ReadCommandLine(args, {}, true, &line);
    // Help is tested before the problem, so a request for help is answered with status 0 even if
    // the rest of the line has a fault.
    if (line.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!problem.empty()) return UsageError("trace", problem, kUsage);
    Origins origins;
    for (const std::string& dict : line.dicts) origins.names.push_back(InputName(dict));
    // The dictionaries in order into one table: the earlier file wins.
    for (std::size_t i = 0; i < line.dicts.size(); ++i) {
        origins.longLines = LongLines{origins.names[i]};
        const LoadWatcher watcher{&origins, NotePiece, nullptr};
        // The last argument is false for the first dictionary and true for each later one, which
        // joins the table already begun.
        LoadOutcome load = WatchLoad(line.dicts[i], line.encoding, line.messages, &watcher, line.textEncoding, i > 0);
        EndLongLines(&origins.longLines);
        if (!LoadedWhole(load)) return 1;
        // Must come after WatchLoad has returned: pushed earlier, it would shift the file index
        // that LogPair takes from the size.
        origins.loads.push_back(std::move(load));
    }
    SortByEntry(&origins.log);
    // The empty source is a placeholder that Open replaces; nothing may read from text before Open
    // has succeeded.
    TextInput text({nullptr, nullptr});
    std::string reason;
    if (!text.Open(line.operand, &reason)) return CannotRead(line.operand, reason);

    CommandOutput out{stdout};
    Trace trace{.origins = &origins, .out = &out};
    // Limit 0 translates the whole text. Both callbacks receive the same Trace as their context
    // and cast it back.
    const StreamResult r = TranslateStream(&text, line.textEncoding, 0, {&trace, Translated, Replaced});
    // On a failed stream the replacement lines already written are still finished, but the count
    // and the kept text are left out.
    if (!ReportStreamEnd(line.operand, r)) {
        FinishOutput(&out);
        return 1;
    }
    const unsigned long replacements = trace.replacements;
    // The number is known only once the stream has ended, which is why the translated text had to
    // wait.
    const std::string count =
        std::to_string(replacements) + (replacements == 1 ? " replacement" : " replacements") + "; the output:\n";
    WriteOutput(&out, count.data(), count.size());
    // UTF-8 text is copied as it is, with no converter; Shift-JIS text passes through
    // Cp932ForDisplay, so that the trace is shown in UTF-8 either way.
    const bool copied = trace.result.CopyTo(&out, line.textEncoding == Encoding::Utf8 ? nullptr : Cp932ForDisplay);
    if (!copied) std::fputs("error: the translated text could not be kept in a temporary file\n", stderr);
    // Ends the last line for display: a result "abc" gets a line break, while an empty one or one
    // that already ends in a break gets none.
    if (trace.result.Size() != 0 && trace.result.Last() != '\n') WriteOutput(&out, "\n", 1);
    // FinishOutput stands first so that it runs even when the copy failed; status 0 needs both.
    return FinishOutput(&out) && copied ? 0 : 1;
}
