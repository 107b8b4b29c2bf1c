// A record of one dictionary load, piece by piece, taken through the loader's
// sink while the program's own loader reads the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dict_entry.h"
#include "tools/dict_source.h"

enum class PieceOutcome {
    Skipped,      // a comment or empty line, or a piece that begins with 0x00
    NoSearch,     // no token: the loader warned
    Added,        // a new entry
    Duplicate,    // the search string was already present: the pair was dropped
    EmptySearch,  // the search string decoded to nothing: the table ignored it
    NoMemory,     // the table could not take the pair: the load ended
};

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
    // The decoded pair handed to the table, search, a 0x00 byte and the
    // replacement, kept only where decoding changed a token: a dictionary of
    // a million lines is recorded without a copy of each.
    std::unique_ptr<std::string> decoded;
    // Added: the new entry; Duplicate: the entry that was already there.
    const DictEntry* entry = nullptr;
    std::size_t firstIndex = 0;  // Duplicate: index of the piece that added entry
};

std::string RawSearch(const PieceRecord& piece);
std::string RawReplacement(const PieceRecord& piece);
std::string Search(const PieceRecord& piece);  // decoded
std::string Replacement(const PieceRecord& piece);

struct LoadMessage {
    std::size_t pieceIndex = 0;  // the piece being handled, 0 before the first
    std::string text;            // CP932, as the loader formatted it
    std::size_t pathLength = 0;  // its first bytes that are the path as given
    bool error = false;          // an error that ends the load, else the warning
};

struct LoadRecord {
    std::deque<PieceRecord> pieces;
    std::deque<std::string> pieceBytes;  // where the pieces' bytes are kept, in blocks that never move  // a deque: a
                                         // large file is never copied to grow
    std::vector<LoadMessage> messages;
    bool completed = false;  // the load read its data to the end
    bool ran = false;        // the loader ran (false: the file could not be converted)
    // The bytes the loader was handed (after conversion from UTF-8), when a
    // second reading gives exactly what the loader read.
    std::optional<std::string> fileBytes;
    // Which piece added each entry of the table.
    std::unordered_map<const DictEntry*, std::size_t> addedBy;

    const PieceRecord& Piece(std::size_t index) const { return pieces[index - 1]; }
};

// Loads the dictionary as the durevo commands do (LoadDictionaryFromCommandLine,
// its messages converted for a UTF-8 terminal) and records what the loader
// did. The table stays loaded afterwards.
// keepFileBytes false: fileBytes is left empty (durevo trace needs only the pieces).
LoadRecord RecordLoad(const std::string& path, Encoding encoding, MessageDisplay display = MessageDisplay::Utf8,
                      bool keepFileBytes = true);
