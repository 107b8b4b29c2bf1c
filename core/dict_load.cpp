// The dictionary loader: one pass over the pieces of a byte stream, one pair
// per piece, every message and pair reported to the caller's sink.
#include "core/dict_load.h"

#include <cstdio>

#include "core/core_texts.h"
#include "core/dict_line.h"
#include "core/dict_stream.h"
#include "core/dict_table.h"
#include "core/escapes.h"
#include "core/memory.h"
#include "core/program_texts.h"
#include "core/task_local.h"

namespace {
// Counts loads started. The warning keeps the front end's menu usable, so a
// second load can start and free the table while the first waits for its
// message: the first then finds the count changed and ends at once, adding
// nothing more.
CORE_TASK_LOCAL unsigned loadsStarted = 0;

// Formats as the system's wsprintf does the few formats of core_texts.txt:
// the first "%s" takes text, a second one more, "%d" number (16-bit,
// signed); the result is cut at kLoadTextSize - 1 bytes. Returns the length.
std::size_t Format(char* out, const char* format, const char* text, int number = 0, const char* more = "")
{
    char* at = out;
    char* const end = out + kLoadTextSize - 1;
    auto put = [&](char b) {
        if (at < end) *at++ = b;
    };
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            put(*f);
        } else if (f[1] == 's') {
            ++f;
            for (const char* s = text; *s; ++s) put(*s);
            text = more;
        } else if (f[1] == 'd') {
            ++f;
            char digits[8];  // a 16-bit value, its sign and the NUL
            std::snprintf(digits, sizeof digits, "%d", number);
            for (const char* d = digits; *d; ++d) put(*d);
        } else {
            put(*f);
        }
    }
    *at = '\0';
    return static_cast<std::size_t>(at - out);
}

// The bytes of a formatted message that are the path: the formats that name
// it begin with it, cut like the rest.
std::size_t PathLength(const char* path)
{
    std::size_t n = 0;
    while (path[n] && n < kLoadTextSize - 1) ++n;
    return n;
}

void Report(const LoadSink* sink, const char* text, LoadSeverity severity, std::size_t pathLength = 0)
{
    if (sink && sink->message) sink->message(sink->context, text, severity, pathLength);
}

// Steps 3 to 6 of a load, once the line buffer is held and the stream open;
// the caller closes the stream and releases the buffer.
LoadResult ReadPieces(DictStream* stream, char* line, const char* path, const LoadSink* sink, unsigned thisLoad,
                      bool add)
{
    // From here on the previous dictionary is gone, whatever follows.
    if (DictTableExists() && !add) FreeDictTable();
    if (!DictTableExists() && !AllocDictTable()) {
        Report(sink, kMsgNoTable, kLoadError);
        return kLoadNoTable;
    }

    std::uint16_t lineNumber = 1;  // 16-bit; printed signed, so piece 32,768 reads -32768
    std::size_t length;
    while ((length = DictStreamNextPiece(stream, line)) != 0) {
        if (sink && sink->piece) sink->piece(sink->context, lineNumber, line, length);
        if (!IsSkippedPiece(line)) {
            char* search;
            char* replacement;
            if (CutPiece(line, &search, &replacement) == 0) {
                Format(line, kFmtNoSearch, path, static_cast<std::int16_t>(lineNumber));
                Report(sink, line, kLoadWarning, PathLength(path));
                if (thisLoad != loadsStarted) return kLoadSuperseded;  // replaced while the message was up
            } else {
                if (sink && sink->tokens) sink->tokens(sink->context, search, replacement);
                DecodeEscapes(replacement);
                DecodeEscapes(search);
                const bool added = AddDictEntry(search, replacement) != 0;
                if (sink && sink->pair) sink->pair(sink->context, search, replacement, added);
                if (!added) {
                    Report(sink, kMsgCannotAdd, kLoadError);
                    return kLoadCannotAdd;
                }
            }
        }
        ++lineNumber;
    }
    return kLoadCompleted;
}

// A load from step 1: source is null to open path through the OS seam.
LoadResult Load(ByteSource* source, const char* path, const LoadSink* sink, bool add)
{
    const unsigned thisLoad = ++loadsStarted;

    char* line = static_cast<char*>(MemAlloc(kLineBufferSize));
    if (!line) {
        Report(sink, kMsgNoMemory, kLoadError);
        return kLoadNoLineBuffer;
    }

    DictStream stream;
    if (source) {
        DictStreamFromSource(&stream, source);
    } else if (!DictStreamOpen(&stream, path)) {
        Format(line, kFmtCannotOpen, path);
        Report(sink, line, kLoadError, PathLength(path));
        MemFree(line);
        return kLoadCannotOpen;
    }

    const LoadResult result = ReadPieces(&stream, line, path, sink, thisLoad, add);
    DictStreamClose(&stream);
    MemFree(line);
    return result;
}
}  // namespace

LoadResult LoadDictionaryFromPath(const char* path, const LoadSink* sink) { return Load(nullptr, path, sink, false); }

LoadResult LoadDictionaryFromSource(ByteSource* source, const char* path, const LoadSink* sink)
{
    return Load(source, path, sink, false);
}

LoadResult AddDictionaryFromPath(const char* path, const LoadSink* sink) { return Load(nullptr, path, sink, true); }

LoadResult AddDictionaryFromSource(ByteSource* source, const char* path, const LoadSink* sink)
{
    return Load(source, path, sink, true);
}

unsigned DictLoadsStarted() { return loadsStarted; }

std::size_t FormatLoadCaption(const char* title, char* out)
{
    return Format(out, kFmtCaption, kProgramTitle, 0, title);
}
