// durevo translate: the clipboard translation of a text, on the command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/command_line.h"
#include "tools/dict_source.h"
#include "tools/io.h"
#include "tools/load_report.h"
#include "tools/long_lines.h"
#include "tools/stream_translate.h"
#include "tools/subcommands.h"

namespace {
const char kUsage[] =
    "usage: durevo translate --dict FILE [--dict FILE]... [--encoding cp932|utf-8] [--dict-encoding "
    "cp932|utf-8|utf-16|auto] "
    "[--text-encoding cp932|utf-8] [--messages locale|cp932] [--limit BYTES] [INPUT]\n";

// The range of --limit and the exit statuses are stated here as well as in the code below, so a
// change to ParseLimit or to the returns of TranslateCommand has to be made in this text too.
const char kHelp[] =
    "durevo translate --dict FILE [--dict FILE]... [--encoding cp932|utf-8] [--dict-encoding cp932|utf-8|utf-16|auto] "
    "[--text-encoding cp932|utf-8] [--messages locale|cp932] [--limit BYTES] [INPUT]\n"
    "\n"
    "Translates INPUT (a file; standard input when absent or -) with the dictionary FILE,\n"
    "exactly as the clipboard translator does, and writes the result to standard\n"
    "output. The text is the input's bytes up to the first 0x00 byte.\n"
    "\n"
    "  --dict FILE           the dictionary file, read by the program's own loader; each\n"
    "                        message it would show goes to standard error as a line\n"
    "                        'warning: TEXT' or 'error: TEXT'. Given more than once, the\n"
    "                        files are read in order into one dictionary: when two hold\n"
    "                        the same search string, the earlier file's pair is used, as\n"
    "                        within one file the first pair is (durevo check lists them)\n"
    "  --dict-encoding auto  the default: as durevo-qt reads it: a byte-order mark\n"
    "                        decides, else a file of valid UTF-8 is UTF-8, else one of\n"
    "                        valid Shift-JIS is Shift-JIS; one that is neither is refused\n"
    "  --dict-encoding cp932 the dictionary is Shift-JIS, the format's own\n"
    "  --dict-encoding utf-8 the dictionary is converted from UTF-8 first, a byte-order\n"
    "                        mark dropped; for UTF-8 text a replacement may hold any\n"
    "                        character, and a search string with one that Shift-JIS\n"
    "                        lacks is a warning (it can never match)\n"
    "  --dict-encoding utf-16 the same from UTF-16, which begins with its byte-order mark\n"
    "  --text-encoding E     the default follows the locale's character set:\n"
    "                        Shift-JIS on a Shift-JIS locale, else UTF-8\n"
    "  --text-encoding cp932 the input and the output are Shift-JIS bytes\n"
    "  --text-encoding utf-8 the input and the output are UTF-8, translated as the\n"
    "                        Windows program translates Unicode text: characters with\n"
    "                        no Shift-JIS form pass through unchanged; input that is\n"
    "                        not valid UTF-8 is an error\n"
    "  --encoding E          sets both (--dict-encoding and --text-encoding win over it)\n"
    "  --messages locale     the default: Japanese on a Japanese locale, else English,\n"
    "                        converted for the locale's character set (as they are\n"
    "                        when it is Shift-JIS, else UTF-8)\n"
    "  --messages cp932      the loader's Japanese messages as their Shift-JIS bytes\n"
    "  --limit BYTES         translate as into an output block of BYTES bytes (at least 1):\n"
    "                        64000 gives what the clipboard translator shows; without it\n"
    "                        the whole text is translated. In UTF-8, the result counts\n"
    "                        in Shift-JIS bytes, a character without a Shift-JIS form\n"
    "                        as its UTF-8 bytes, and no character is ever cut\n"
    "\n"
    "A dictionary that cannot be read is one error naming the file, the line and\n"
    "the byte of the file: 'FILE: line L: not valid UTF-8 at byte N' (the bytes are no\n"
    "UTF-8), 'FILE: line L: neither Shift-JIS nor UTF-8: ...' (found as neither),\n"
    "'FILE: line L: no Shift-JIS form for U+XXXX at byte N' (a character Shift-JIS\n"
    "lacks, for Shift-JIS text). Input text that is no UTF-8 is 'INPUT: not valid\n"
    "UTF-8 at byte N', with a hint when it is Shift-JIS.\n"
    "\n"
    "A dictionary line longer than 1,023 bytes is read as several pieces, each taken\n"
    "as a line of its own; each such line is one warning, and durevo check shows\n"
    "the pieces.\n"
    "\n"
    "The text is read and translated a window at a time, so a text of any size\n"
    "takes little memory beside the dictionary; with --limit it is read only as far\n"
    "as the limit needs.\n"
    "\n"
    "Exit status: 0 when the dictionary was read to its end and the text translated;\n"
    "1 when the load ended early, the input could not be read, a conversion failed\n"
    "or memory ran out ('error: out of memory'): nothing is written to standard\n"
    "output when the problem lies in the text's first megabyte, else what came\n"
    "before it stays written; 2 for a usage error.\n";

// Turns the option's text into a byte count from 1 to 2147483648. On false, limit is left
// untouched and the caller reports a usage error.
bool ParseLimit(const std::string& text, std::size_t* limit)
{
    // Digits only, because strtoull by itself would also take leading spaces and signs, and would
    // turn "-1" into a huge positive number instead of failing.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would otherwise look like a failure.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // 0 is refused because TranslateStream takes it to mean no limit. 2147483648 passes and
    // 2147483649 does not; 99999999999999999999 overflows the type and is caught by errno. The
    // shift is done in unsigned long long, as 2 to the power 31 does not fit a 32-bit int.
    if (errno != 0 || value < 1 || value > (1ull << 31)) return false;
    *limit = static_cast<std::size_t>(value);
    return true;
}

// Passes each piece to the long line warnings; the context is the LongLines of the dictionary now
// loading. Unlike the trace, this command keeps no record of which piece gave a pair.
void NotePiece(void* context, const PieceRecord& piece) { NoteLongLine(static_cast<LongLines*>(context), piece); }
}  // namespace

int TranslateCommand(const Args& args)
{
    CommandLine line;
    // Names --limit as this command's extra option; its text then arrives in line.values, still
    // unchecked.
    const std::string problem = ReadCommandLine(args, {"--limit"}, true, &line);
    if (line.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!problem.empty()) return UsageError("translate", problem, kUsage);
    // Stays 0, the whole text, when the option is absent.
    std::size_t limit = 0;
    const auto limitText = line.values.find("--limit");
    // Checked before any dictionary is loaded, so a mistyped limit costs no load. The message
    // repeats the bounds of ParseLimit and must change with them.
    if (limitText != line.values.end() && !ParseLimit(limitText->second, &limit))
        return UsageError("translate", "--limit takes a number of bytes from 1 to 2147483648", kUsage);
    // The dictionaries in order into one table: the earlier file wins.
    for (std::size_t i = 0; i < line.dicts.size(); ++i) {
        // A new one for each dictionary, so that the warnings carry that file's name; it must
        // outlive the load, as the watcher holds its address.
        LongLines longLines{InputName(line.dicts[i])};
        const LoadWatcher watcher{&longLines, NotePiece, nullptr, false};
        // Only whether the load was whole is kept, since no lines are looked up later. The final
        // argument is true from the second dictionary on, which adds to the table the first one
        // began.
        const bool loaded =
            LoadedWhole(WatchLoad(line.dicts[i], line.encoding, line.messages, &watcher, line.textEncoding, i > 0));
        // Comes before the return below, so the long line report is also ended for a load that
        // stopped early.
        EndLongLines(&longLines);
        // One incomplete dictionary ends the command before the input is even opened, so no text
        // is translated with part of the table.
        if (!loaded) return 1;
    }
    // Without an operand the path is empty, which Open reads as standard input and ReportStreamEnd
    // names as such.
    const std::string input = line.haveOperand ? line.operand : std::string();
    TextInput text({nullptr, nullptr});
    std::string reason;
    if (!text.Open(input, &reason)) return CannotRead(input, reason);
    CommandOutput out{stdout};
    // WriteOutput serves directly as the sink's write function with out as its context, so its
    // signature must keep matching StreamSink. The null leaves replacements unreported, which the
    // sink allows.
    const StreamResult r = TranslateStream(&text, line.textEncoding, limit, {&out, WriteOutput, nullptr});
    // Kept in a variable instead of returning at once, because output written before a problem
    // still has to be finished.
    const bool translated = ReportStreamEnd(input, r);
    // FinishOutput is the left operand so that it runs even after a failed stream; with the
    // operands swapped, the short circuit would skip it. Status 0 needs both a finished output and
    // a translated text.
    return FinishOutput(&out) && translated ? 0 : 1;
}
