// durevo trace: a translation shown step by step, each replacement with the
// dictionary line it came from.
#include <cstdio>
#include <string>

#include "core/scan.h"
#include "tools/command_line.h"
#include "tools/encoding.h"
#include "tools/io.h"
#include "tools/load_report.h"
#include "tools/show_bytes.h"

namespace {
const char kUsage[] = "usage: durevo trace --dict FILE [--encoding cp932|utf-8] [INPUT]\n";

const char kHelp[] =
    "durevo trace --dict FILE [--encoding cp932|utf-8] [INPUT]\n"
    "\n"
    "Translates INPUT (a file; standard input when absent or -) as 'durevo translate'\n"
    "does and shows why the result came out as it did: for each replacement, its\n"
    "byte position in the input (from 0), the search string, the replacement and\n"
    "the dictionary line that added the pair (with the loader's piece number where\n"
    "it differs); then the translated text. Everything is shown in UTF-8, CP932\n"
    "converted for display, and bytes that are no character as \\xHH; the loader's\n"
    "messages go to standard error, converted likewise.\n"
    "\n"
    "  --encoding cp932   the dictionary and the input are Shift-JIS (the default)\n"
    "  --encoding utf-8   both are converted from UTF-8 first; positions still count\n"
    "                     bytes of the input as given\n"
    "\n"
    "Exit status: 0 when the dictionary was read to its end and the text traced; 1\n"
    "when the load ended early or a conversion failed; 2 for a usage error.\n"
    "\n"
    "Example: durevo trace --dict samples/glossary.dic samples/sample.txt\n";

// Where a position of the CP932 text stands in the input as given: with UTF-8
// input the text between two positions is converted back to count its bytes.
struct InputOffsets {
    bool utf8;
    std::size_t cp932At = 0, inputAt = 0;
    bool exact = true;

    std::string At(const std::string& text, std::size_t pos)
    {
        if (!utf8) return "byte " + std::to_string(pos);
        if (exact) {
            Conversion c = Cp932ToUtf8(text.substr(cp932At, pos - cp932At));
            exact = c.ok;
            inputAt += c.text.size();
            cp932At = pos;
        }
        if (exact) return "byte " + std::to_string(inputAt);
        return "CP932 byte " + std::to_string(pos);
    }
};

std::string Source(const LoadRecord& record, const DictEntry* entry)
{
    auto found = record.addedBy.find(entry);
    if (found == record.addedBy.end()) return "";
    const PieceRecord& piece = record.Piece(found->second);
    std::string where = "line " + std::to_string(piece.line);
    if (piece.index != piece.line) where += " (piece " + std::to_string(piece.index) + ")";
    return where;
}

// The trace as the scan's steps come in: a line for each replacement, and the
// translated text.
struct Trace {
    const LoadRecord* record;
    const std::string* text;
    InputOffsets offsets;
    std::string out{}, result{};
    unsigned long replacements = 0;
};

void TraceStep(void* context, std::size_t at, const ScanStep& step, const char* bytes, std::size_t count)
{
    Trace* t = static_cast<Trace*>(context);
    if (step.entry) {
        ++t->replacements;
        t->out += t->offsets.At(*t->text, at) + ": " + Quoted(step.entry->search) + " -> " +
                  Quoted(step.entry->replacement) + "  " + Source(*t->record, step.entry) + "\n";
    }
    t->result.append(bytes, count);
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
    const Encoding encoding = line.encoding;

    const LoadRecord record = RecordLoad(line.dict, encoding);
    if (!record.completed) return 1;
    std::string text;
    if (!ReadInputText(line.operand, encoding, &text)) return 1;

    Trace trace{.record = &record, .text = &text, .offsets = {.utf8 = encoding == Encoding::Utf8}};
    ScanTraced(text.c_str(), TraceStep, &trace);
    std::string& out = trace.out;
    const std::string& result = trace.result;
    const unsigned long replacements = trace.replacements;
    out += std::to_string(replacements) + (replacements == 1 ? " replacement" : " replacements") + "; the output:\n";
    out += Cp932ForDisplay(result);
    if (!result.empty() && result.back() != '\n') out += "\n";
    return WriteAll(stdout, out) ? 0 : 1;
}
