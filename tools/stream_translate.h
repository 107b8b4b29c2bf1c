// The translation of a text of any length in a window of bounded size, with
// exactly the output of the whole text translated at once.
//
// Each window is translated as far as the whole text's steps are known from
// it: a step is known when the window holds the longest search string's
// bytes from where it begins, and one character more. The next window begins
// where the last known step ended, so it carries over no more than that.
// In UTF-8 a window is also cut only where neither part's characters change
// their meaning: not inside a replacement, not before a character that
// attaches to the one before it (a combining mark, a variation selector, the
// zero width joiner), not after a zero width joiner, and not where the
// Shift-JIS output would leave a lead byte waiting for its partner.
#pragma once

#include <cstddef>
#include <string>

#include "core/dict_entry.h"
#include "tools/dict_source.h"
#include "tools/load_report.h"
#include "tools/text_input.h"

struct StreamSink {
    void* context;
    // The output, in order: Shift-JIS bytes or UTF-8, as the text is.
    void (*write)(void* context, const char* bytes, std::size_t count);
    // A replacement taken at that byte of the input. May be null.
    void (*replaced)(void* context, std::size_t at, const DictEntry* entry);
};

enum class StreamEnd : unsigned char {
    kTranslated,
    kReadError,    // reason says why
    kInvalidUtf8,  // offset: the byte of the input
    kUnmapped,     // offset: the output byte (UTF-8) that is no Shift-JIS character's
    kNoMemory,     // the Unicode translation's block was refused
};

struct StreamResult {
    StreamEnd end = StreamEnd::kTranslated;
    std::size_t offset = 0;
    std::string reason;
    // Hints at the other encoding, from the text's first window (Shift-JIS
    // text that is UTF-8) or the window with the invalid byte (UTF-8 text
    // that is Shift-JIS).
    bool looksUtf8 = false;
    bool looksShiftJis = false;
};

// Bytes of input a window holds, unless one needs more to be cut at all.
constexpr std::size_t kStreamWindow = std::size_t{1} << 20;

// Translates the text of input with the current table into sink, limit as
// durevo translate's --limit (0: none). What was written before a problem
// found later in the text stays written; nothing of the window where it was
// found is. Reads no further than the limit needs. Only while a table exists.
StreamResult TranslateStream(TextInput* input, Encoding text, std::size_t limit, const StreamSink& sink,
                             std::size_t window = kStreamWindow);

// The length of the longest search string of the current table (0 when it is empty).
std::size_t LongestSearch();

// For the commands: whether the load was whole; after the loader's own
// message for memory that ran out, "error: out of memory" too, as for any
// other allocation of the command.
bool LoadedWhole(const LoadOutcome& load);

// For the commands: "error: NAME: cannot read: REASON"; returns 1.
int CannotRead(const std::string& input, const std::string& reason);

// Prints the error of a stream that did not end translated, naming the input
// as the messages do ("standard input" for an empty path or "-"), with its
// hint; false then. A Shift-JIS text that looks like UTF-8 is a warning.
bool ReportStreamEnd(const std::string& input, const StreamResult& result);
