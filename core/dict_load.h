// Reading a dictionary into a fresh table that replaces the one in use, for
// any front end: the bytes come from a path or a byte source, and what the
// load does goes to a sink. The core shows nothing itself; LoadDictionary
// (loader.h) is the Windows program's form over this one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_source.h"

// How a message is to be shown: the hand icon for an error that ends the
// load, the exclamation mark for the warning after which the load goes on.
enum LoadSeverity : unsigned char { kLoadError, kLoadWarning };

// What a load reports while it runs. Every callback may be null. Strings point
// into the loader's line buffer and are valid only during the call.
struct LoadSink {
    void* context;
    // A piece as read, before anything is done to it: the loader's line number
    // (16-bit, so it wraps as the warnings print it), its bytes and their
    // count, which includes any bytes after a 0x00 inside the piece.
    void (*piece)(void* context, std::uint16_t lineNumber, const char* bytes, std::size_t length);
    // The two tokens as cut, before their escapes are decoded; a missing
    // replacement is the empty string.
    void (*tokens)(void* context, const char* search, const char* replacement);
    // The decoded pair just handed to AddDictEntry, and whether it was taken
    // (false: memory ran out, and the load ends).
    void (*pair)(void* context, const char* search, const char* replacement, bool added);
    // A message for the user: CP932 text, exactly the bytes of the program's
    // message box. Its first pathLength bytes are the path as handed to the
    // load (0 when it names none), so a front end can show the path in its own
    // encoding and convert the rest. The load waits until it returns.
    void (*message)(void* context, const char* text, LoadSeverity severity, std::size_t pathLength);
};

// How a load ended. Only kLoadCompleted read the data to its end: the front
// end then retitles its window and translates the clipboard again.
enum LoadResult {
    kLoadCompleted,     // the data was read to its end (a read error ends it too)
    kLoadNoLineBuffer,  // no memory for the line buffer: nothing changed
    kLoadCannotOpen,    // the file did not open: the previous dictionary stays
    kLoadNoTable,       // no memory for the new table: no dictionary is left
    kLoadCannotAdd,     // no memory for a pair: the pairs so far stay in use
    kLoadSuperseded,    // another load started inside a message and replaced this one
};

// Loads the file at path (the bytes the OS seam opens), which the messages name.
LoadResult LoadDictionaryFromPath(const char* path, const LoadSink* sink);

// Loads the bytes of source; path is only named in the messages.
LoadResult LoadDictionaryFromSource(ByteSource* source, const char* path, const LoadSink* sink);

// The same loads into the current table, after the pairs it holds, in place
// of a fresh one: a search string already there keeps its replacement, as a
// later pair of one file is dropped, so the files of a list are read in
// order and the earlier file wins. A table is made when none exists. The
// results are those above (kLoadNoTable only when none existed).
LoadResult AddDictionaryFromPath(const char* path, const LoadSink* sink);
LoadResult AddDictionaryFromSource(ByteSource* source, const char* path, const LoadSink* sink);

// How many loads this task has started. A caller that shows messages while
// it loads can tell from it whether another load began meanwhile.
unsigned DictLoadsStarted();

// The most bytes of a message or a caption, with the NUL; longer ones are cut
// there, as the system's formatting cuts them.
constexpr std::size_t kLoadTextSize = 1024;

// The window caption after a completed load: the program's name
// (program_texts.txt), " - " and the title, into out (kLoadTextSize bytes).
// Returns its length.
std::size_t FormatLoadCaption(const char* title, char* out);
