// durevo check: what the loader makes of a dictionary file, line by line, for
// the person who writes it.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/command_line.h"
#include "tools/dict_check.h"
#include "tools/io.h"
#include "unicode/utf8.h"

namespace {
// UsageError prints this to standard error under the problem. The adjacent literals are joined
// into a single line, so each piece that continues needs its trailing space. The options are
// listed again at the top of kHelp; the two have to change together.
const char kUsage[] =
    "usage: durevo check --dict FILE [--dict FILE]... [--encoding cp932|utf-8|utf-16|auto] [--messages locale|cp932] "
    "[--format "
    "text|json] [--severity note|warning|error]\n";

// CheckCommand prints this on standard output for --help. It also describes the fields that
// JsonFile and JsonTable write, so a field added or renamed there has to change here too.
// DUREVO_SAMPLES has to expand to a string literal, because it is joined to its neighbours at
// compile time.
const char kHelp[] =
    "durevo check --dict FILE [--dict FILE]... [--encoding cp932|utf-8|utf-16|auto] [--messages locale|cp932] "
    "[--format text|json] [--severity note|warning|error]\n"
    "\n"
    "Reads the dictionary FILE with the program's own loader and reports what it\n"
    "makes of each line: the loader's warning, pairs dropped as duplicates (and\n"
    "which replacement wins), lines longer than 1,023 bytes (read as several\n"
    "lines, which shifts the loader's line numbers), comments whose tail becomes a\n"
    "pair, ignored third tokens, a first byte that becomes the delimiter, a\n"
    "delimiter that cuts a double-byte character, escapes of value 0 that cut a\n"
    "token short or leave the search string empty (such a pair is ignored), search\n"
    "strings ending in a lone lead byte, a 0x1A byte before the end of the file,\n"
    "0x00 bytes, a file that looks like UTF-8 or EUC-JP, a UTF-8 byte-order mark.\n"
    "Then a summary and the shape of the table the scan walks. The loader's own\n"
    "messages also go to standard error, converted for a UTF-8 terminal.\n"
    "\n"
    "With --dict given more than once, the files are checked in order as the\n"
    "programs load them, into one table: each file's findings and summary, the\n"
    "pairs of a later file that an earlier one shadows among them (its search\n"
    "string is already in FILE:LINE of an earlier file, whose pair wins)\n"
    "[shadowed], then the shape of the one table. In JSON: {files: [one object\n"
    "per file, without its table], table}, and a shadowed finding names the\n"
    "earlier file in related_file.\n"
    "\n"
    "  --encoding cp932   the file is Shift-JIS bytes, as the program reads it (default)\n"
    "  --encoding utf-8   the file is converted from UTF-8 to CP932 first, a byte-order\n"
    "                     mark dropped; one that cannot be is an error at its line\n"
    "                     [unreadable], and nothing is loaded\n"
    "  --encoding utf-16  the same from UTF-16, which begins with its byte-order mark\n"
    "  --encoding auto    as durevo-qt reads it: a byte-order mark decides, else a\n"
    "                     file of valid UTF-8 is UTF-8, else Shift-JIS\n"
    "  --messages locale  the loader's messages on standard error converted for the\n"
    "                     locale's character set: as they are when it is Shift-JIS,\n"
    "                     else UTF-8 (the default)\n"
    "  --messages cp932   those messages as their Shift-JIS bytes\n"
    "  --format text      one line per finding: FILE:LINE[ (piece N)]: SEVERITY: TEXT [KIND]\n"
    "  --format json      one JSON object (UTF-8) on standard output:\n"
    "      file, encoding, completed (the load read the data to its end),\n"
    "      findings: [{line, piece, severity, kind, message, related_line}],\n"
    "        line: the line of the file (0: the file as a whole); piece: the number\n"
    "        the loader gives it; severity: error|warning|note; kind: the names below;\n"
    "        related_line: the other line a finding names, or 0\n"
    "      summary: {pairs, lines, pieces, errors, warnings, notes, kinds: {KIND: count}}\n"
    "      table: {buckets, buckets_used, entries, entries_per_bucket: {SIZE: buckets},\n"
    "        longest_bucket: {bucket, entries},\n"
    "        longest_search: {bucket, bytes} (what one scan step reads at most),\n"
    "        worst_step: {bucket, byte_comparisons} (a walk of that bucket's list)}\n"
    "  --severity note    every finding (the default)\n"
    "  --severity warning only warnings and errors; the summary still counts all\n"
    "  --severity error   only errors\n"
    "\n"
    "Kinds: loader-warning, loader-error, unreadable, duplicate, shadowed, long-line,\n"
    "comment-tail, third-token, delimiter, split-character, escape-cut,\n"
    "empty-search, lone-lead, eof-marker, nul-byte, encoding, bom.\n"
    "\n"
    "Exit status: 0 when nothing worse than a note was found; 1 when the loader\n"
    "would warn, fail, or lose or change a pair without a word; 2 for a usage error.\n"
    "\n"
    "Example: durevo check --dict " DUREVO_SAMPLES "/glossary.dic\n";

// A JSON string: UTF-8 passed through, anything that is not valid UTF-8
// replaced by U+FFFD, so the output always parses.
std::string Json(const std::string& text)
{
    // The opening quote goes in here and the closing one at the return, so callers add none of
    // their own.
    std::string out = "\"";
    // The bytes are read as unsigned: in a signed char, those from 0x80 up would be negative.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // The loop header does not advance i, because each branch moves it by its own amount: one for
    // an ASCII byte or a bad byte, len for a decoded character.
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            // JSON requires a backslash before these two, so a path such as C:\a comes out as
            // C:\\a.
            if (b == '"' || b == '\\') {
                out += '\\';
                out += static_cast<char>(b);
            } else if (b < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
                out += escaped;
            } else {
                out += static_cast<char>(b);
            }
            ++i;
            continue;
        }
        // The count of bytes left goes along, so the decoder knows where the text ends. A length
        // of 0 means that no character was decoded at i.
        const std::size_t len = Utf8Decode(text.data() + i, n - i).length;
        const bool ok = len != 0;
        if (ok) {
            out.append(text, i, len);
            i += len;
        } else {
            out += "\\ufffd";
            ++i;
        }
    }
    return out + "\"";
}

// Only 1 takes the singular, so zero reads "0 pairs".
std::string Plural(unsigned long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Counts the findings of each kind, including those that --severity hides from the list. The map
// keeps its keys sorted, so both report formats name the kinds in the same order on every run.
std::map<std::string, unsigned> Kinds(const CheckResult& r)
{
    std::map<std::string, unsigned> kinds;
    for (const Finding& f : r.findings) ++kinds[f.kind];
    return kinds;
}

// The report goes out in blocks as it is made: one of many findings is never
// held whole beside them.
struct Report {
    // Output not yet written. Text, JsonFile and JsonTable append to it through a reference, which
    // stays good across Spill because the string is emptied in place and not replaced.
    std::string text;
    // Once set it stays set, so CheckCommand needs to look at it only once, after the last Spill.
    bool failed = false;

    // Writes the pending text once it has reached least bytes, 65,536 by default. Spill(0) writes
    // whatever is left, since no size is below 0.
    void Spill(std::size_t least = 1 << 16)
    {
        if (text.size() < least) return;
        // The text is dropped even when the write fails, so a broken output does not make the
        // buffer grow with each further finding.
        if (!WriteAll(stdout, text)) failed = true;
        text.clear();
    }
};

// Writes the findings from least upward, then the summary, whose counts come from r and so include
// the hidden ones. CheckCommand passes withTable as false for several files, because the table
// then belongs to all of them and is printed once at the end.
void Text(const CheckResult& r, const std::string& path, Severity least, Report* report, bool withTable)
{
    std::string& out = report->text;
    unsigned long hidden = 0;
    for (const Finding& f : r.findings) {
        // This needs the Severity values to rise from note to error.
        if (f.severity < least) {
            ++hidden;
            continue;
        }
        out += path;
        if (f.line) {
            out += ":" + std::to_string(f.line);
            if (f.piece != f.line) out += " (piece " + std::to_string(f.piece) + ")";
        }
        out += std::string(": ") + SeverityName(f.severity) + ": " + f.message + " [" + f.kind + "]\n";
        // Called after a complete finding, so a block handed to the output here ends at the end of
        // a line.
        report->Spill();
    }
    // The blank line separates findings from the summary, so it is left out when there were none
    // or all were hidden.
    if (r.findings.size() > hidden) out += "\n";
    out += "Summary: " + Plural(r.pairs, "pair", "pairs") + " loaded from " + Plural(r.lines, "line", "lines") + " (" +
           Plural(r.pieces, "piece", "pieces") + "); " + Plural(r.errors, "error", "errors") + ", " +
           Plural(r.warnings, "warning", "warnings") + ", " + Plural(r.notes, "note", "notes") + "\n";
    if (hidden) out += "  " + Plural(hidden, "finding", "findings") + " below " + SeverityName(least) + " not shown\n";
    if (!r.completed) out += "  the load did not reach the end of the file\n";
    // Said only of a completed load; for one that stopped short, the line above has already told
    // the reader.
    if (r.completed && !r.fileChecked) {
        out +=
            "  the file could not be read again as the loader read it (a pipe?): the byte-order mark, encoding and "
            "0x1A checks were skipped\n";
    }
    for (const auto& [kind, count] : Kinds(r)) out += "  " + kind + ": " + std::to_string(count) + "\n";
    if (withTable) out += TableShapeText(r.table);
}

// One file's object, without its closing brace: file, encoding, completed,
// findings and summary; indent is that of its fields.
void JsonFile(const CheckResult& r, const std::string& path, const std::string& encoding, Severity least,
              const std::string& indent, Report* report)
{
    std::string& out = report->text;
    out += indent + "\"file\": " + Json(path) + ",\n" + indent + "\"encoding\": " + Json(encoding) + ",\n" + indent +
           "\"completed\": " + (r.completed ? "true" : "false") + ",\n" + indent + "\"findings\": [";
    // The separator is written before each finding and becomes a comma after the first, so no
    // comma trails the last one, which JSON would not allow.
    const char* sep = "\n";
    bool listed = false;
    for (const Finding& f : r.findings) {
        if (f.severity < least) continue;
        // Tells a list that printed something from one that is empty or wholly filtered out, which
        // closes on the same line as [].
        listed = true;
        out += sep;
        sep = ",\n";
        out += indent + "  {\"line\": " + std::to_string(f.line) + ", \"piece\": " + std::to_string(f.piece) +
               ", \"severity\": " + Json(SeverityName(f.severity)) + ", \"kind\": " + Json(f.kind) +
               ", \"message\": " + Json(f.message) + ", \"related_line\": " + std::to_string(f.relatedLine);
        // The field is present only when the finding names another file, so a reader of the JSON
        // has to treat it as optional.
        if (!f.relatedFile.empty()) out += ", \"related_file\": " + Json(f.relatedFile);
        out += "}";
        report->Spill();
    }
    out += listed ? "\n" + indent + "],\n" : std::string("],\n");
    out += indent + "\"summary\": {\"pairs\": " + std::to_string(r.pairs) + ", \"lines\": " + std::to_string(r.lines) +
           ", \"pieces\": " + std::to_string(r.pieces) + ", \"errors\": " + std::to_string(r.errors) +
           ", \"warnings\": " + std::to_string(r.warnings) + ", \"notes\": " + std::to_string(r.notes) +
           ", \"kinds\": {";
    // sep still holds the findings' separator and has to start again empty for the kinds.
    sep = "";
    for (const auto& [kind, count] : Kinds(r)) {
        out += sep + Json(kind) + ": " + std::to_string(count);
        sep = ", ";
    }
    // Closes kinds and summary but leaves the file's object open: CheckCommand closes it inside
    // the files array, and JsonTable does so for a single file.
    out += "}}";
}

// The table's field, and the end of the report's object.
void JsonTable(const TableShape& t, Report* report)
{
    std::string& out = report->text;
    // The leading comma continues an object that is still open, after summary for one file or
    // after the files array for several.
    out += ",\n  \"table\": {\"buckets\": " + std::to_string(kDictBuckets) +
           ", \"buckets_used\": " + std::to_string(t.bucketsUsed) + ", \"entries\": " + std::to_string(t.entries) +
           ", \"entries_per_bucket\": {";
    const char* sep = "";
    for (const auto& [size, buckets] : t.bucketsBySize) {
        // JSON keys have to be strings, so the size is quoted: three buckets of two entries each
        // give "2": 3.
        out += sep + Json(std::to_string(size)) + ": " + std::to_string(buckets);
        sep = ", ";
    }
    out += "}, \"longest_bucket\": {\"bucket\": " + std::to_string(t.longestBucketIndex) +
           ", \"entries\": " + std::to_string(t.longestBucket) +
           "}, \"longest_search\": {\"bucket\": " + std::to_string(t.longestSearchBucket) +
           ", \"bytes\": " + std::to_string(t.longestSearch) +
           "}, \"worst_step\": {\"bucket\": " + std::to_string(t.worstByteBucket) +
           ", \"byte_comparisons\": " + std::to_string(t.worstByteComparisons) + "}}\n}\n";
}
}  // namespace

// Runs the subcommand: reads the options, checks each dictionary in turn, and passes each result
// to Text or JsonFile before the next file is loaded. All output goes through one Report. Returns
// 2 for a usage error, else the worst status of the files, or 1 when the report could not be
// written.
int CheckCommand(const Args& args)
{
    CommandLine line;
    // With no operand allowed, a bare argument is an error and the encoding stays cp932 unless an
    // option sets it.
    const std::string problem = ReadCommandLine(args, {"--format", "--severity"}, false, &line);
    // Help is looked at before the problem. ReadCommandLine returns as soon as it meets --help, so
    // no --dict is needed for it.
    if (line.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!problem.empty()) return UsageError("check", problem, kUsage);
    auto given = line.values.find("--format");
    // When the option is repeated the last value counts, since each one overwrites the entry in
    // values.
    const std::string format = given == line.values.end() ? "text" : given->second;
    if (format != "text" && format != "json") return UsageError("check", "--format takes text or json", kUsage);

    Severity least = Severity::Note;
    given = line.values.find("--severity");
    if (given != line.values.end() && !ParseSeverity(given->second, &least))
        return UsageError("check", "--severity takes note, warning or error", kUsage);

    // Several dictionaries are checked in order, each loaded into the table
    // after the earlier ones, as the programs load them: each file's
    // findings and summary, then the shape of the one table. The report of
    // one file is as it always was.
    const bool several = line.dicts.size() > 1;
    CheckList list;
    // The names are all in place before the first load, and list.file then says which of them is
    // being checked.
    for (const std::string& dict : line.dicts) list.names.push_back(InputName(dict));
    Report report;
    int status = 0;
    TableShape table;
    if (format == "json" && several) report.text = "{\n  \"files\": [\n";
    for (std::size_t i = 0; i < line.dicts.size(); ++i) {
        list.file = i;
        // The same list goes to each call, in command-line order. That order decides which file's
        // pair wins, so the loop must not be rearranged.
        const CheckResult result = CheckDictionary(line.dicts[i], line.encoding, line.messages, &list);
        // The worst file decides: statuses 0, 1, 0 give 1.
        status = std::max(status, result.ExitStatus());
        // Overwritten each time round, so what remains is the shape after the last file, with all
        // of them loaded. ReadCommandLine insists on at least one --dict, so the loop runs at
        // least once.
        table = result.table;
        if (format == "json" && several) {
            report.text += "    {\n";
            JsonFile(result, list.names[i], line.encodingName, least, "      ", &report);
            // The last file also closes the files array, and JsonTable goes on from there.
            report.text += i + 1 < line.dicts.size() ? "\n    },\n" : "\n    }\n  ]";
        } else if (format == "json") {
            report.text += "{\n";
            JsonFile(result, list.names[i], line.encodingName, least, "  ", &report);
        } else {
            if (i > 0) report.text += "\n";
            Text(result, list.names[i], least, &report, !several);
        }
        report.Spill();
    }
    if (format == "json") {
        JsonTable(table, &report);
    } else if (several) {
        report.text += "\n" + TableShapeText(table);
    }
    // Writes the remainder, however short. It has to come before the test of failed, which this
    // last write may still set.
    report.Spill(0);
    if (report.failed) return 1;
    return status;
}
