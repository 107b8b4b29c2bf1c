// A dictionary load watched piece by piece through the loader's sink while
// the program's own loader reads the file. Nothing is kept of a piece once it
// has been handed on, so watching costs no more memory than the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dict_entry.h"
#include "tools/dict_source.h"
#include "tools/piece_lines.h"

enum class PieceOutcome {
    Skipped,      // a comment or empty line, or a piece that begins with 0x00
    NoSearch,     // no token: the loader warned
    Paired,       // the table took the pair: a new entry, or a search string already present (dropped)
    EmptySearch,  // the search string decoded to nothing: the table ignored it
    NoMemory,     // the table could not take the pair: the load ended
};

// One piece as the loader handled it. Its views are valid only while it is handed over.
struct PieceRecord {
    std::uint16_t pieceNumber = 0;  // the loader's own line number (16-bit, it wraps)
    unsigned long index = 0;        // the piece's place in the file, from 1, never wrapping
    unsigned long line = 0;         // the line of the file the piece begins in
    std::string_view bytes;         // the piece as read, bytes after a 0x00 included, and a 0x00 after it
    PieceOutcome outcome = PieceOutcome::Skipped;
    // The tokens as cut, before decoding: where they begin in bytes and how long they are.
    bool hasTokens = false;
    std::uint16_t searchOffset = 0, replacementOffset = 0;  // a piece holds at most 1,023 bytes
    std::uint16_t rawSearchLength = 0, rawReplacementLength = 0;
    // The decoded pair handed to the table (Paired, EmptySearch, NoMemory).
    std::string_view search, replacement;
    // Paired: the entry of the search string, new or already there.
    const DictEntry* entry = nullptr;
};

std::string_view RawSearch(const PieceRecord& piece);  // views of bytes
std::string_view RawReplacement(const PieceRecord& piece);
std::string Search(const PieceRecord& piece);  // decoded
std::string Replacement(const PieceRecord& piece);

struct LoadMessage {
    std::size_t pieceIndex = 0;  // the piece being handled, 0 before the first
    unsigned long line = 0;      // its line, 0 before the first
    std::string text;            // CP932, as the loader formatted it
    std::size_t pathLength = 0;  // its first bytes that are the path as given
    bool error = false;          // an error that ends the load, else the warning
};

// What watches a load; either callback may be null. A piece is handed over
// once the loader is done with it, after the messages it drew.
struct LoadWatcher {
    void* context;
    void (*piece)(void* context, const PieceRecord& piece);
    void (*message)(void* context, const LoadMessage& message);
    // False: the watcher reads only where each piece lies (pieceNumber, index,
    // line), so its bytes, tokens and pair are not recorded (outcome stays
    // Skipped or NoSearch, the views empty) and no entry is looked up.
    bool wholePieces = true;
};

struct LoadOutcome {
    bool completed = false;               // the load read its data to the end
    bool ran = false;                     // the loader ran (false: the reader refused the file)
    LoadResult result = kLoadCannotOpen;  // how the loader ended
    DictReadError refusal;                // why it was refused
    PieceLines lines;                     // the pieces and lines it read
};

// Loads the dictionary as the durevo commands do (LoadDictionaryFromCommandLine,
// its messages converted for a UTF-8 terminal), showing the watcher what the
// loader did. The table stays loaded afterwards. With add, the pairs go into
// the table already loaded, after its own (a later --dict).
LoadOutcome WatchLoad(const std::string& path, Encoding encoding, MessageDisplay display, const LoadWatcher* watcher,
                      Encoding textEncoding = Encoding::Cp932, bool add = false);
