// Watching a dictionary load through the loader's sink.
#include "tools/load_report.h"

#include <cstring>

#include "core/dict_table.h"

namespace {
// The piece the loader is handling. Its bytes are copied, since the loader
// cuts the tokens inside its own buffer; the buffers are reused for every
// piece.
struct Watch {
    const LoadWatcher* watcher;
    LoadOutcome* outcome;
    PieceRecord piece{};
    bool open = false;             // a piece has come and is not yet handed over
    const char* buffer = nullptr;  // the loader's line buffer, where the tokens point
    std::string bytes{}, search{}, replacement{};
};

void HandOver(Watch* w)
{
    if (!w->open) return;
    w->open = false;
    if (w->watcher->piece) w->watcher->piece(w->watcher->context, w->piece);
}

void OnPiece(void* context, std::uint16_t lineNumber, const char* bytes, std::size_t length)
{
    Watch* w = static_cast<Watch*>(context);
    HandOver(w);
    PieceRecord& piece = w->piece;
    piece = PieceRecord{};
    piece.pieceNumber = lineNumber;
    piece.line = CountPiece(&w->outcome->lines, bytes, length);
    piece.index = w->outcome->lines.pieces;
    if (w->watcher->wholePieces) {
        w->bytes.assign(bytes, length);
        piece.bytes = w->bytes;  // std::string keeps a 0x00 after its bytes
    }
    w->buffer = bytes;
    w->open = true;
}

void OnTokens(void* context, const char* search, const char* replacement)
{
    Watch* w = static_cast<Watch*>(context);
    PieceRecord& piece = w->piece;
    piece.hasTokens = true;
    piece.rawSearchLength = static_cast<std::uint16_t>(std::strlen(search));
    piece.rawReplacementLength = static_cast<std::uint16_t>(std::strlen(replacement));
    piece.searchOffset = static_cast<std::uint16_t>(search - w->buffer);
    piece.replacementOffset = piece.rawReplacementLength ? static_cast<std::uint16_t>(replacement - w->buffer) : 0;
}

void OnPair(void* context, const char* search, const char* replacement, bool added)
{
    Watch* w = static_cast<Watch*>(context);
    PieceRecord& piece = w->piece;
    w->search = search;
    w->replacement = replacement;
    piece.search = w->search;
    piece.replacement = w->replacement;
    if (!added) {
        piece.outcome = PieceOutcome::NoMemory;
    } else if (*search == '\0') {
        piece.outcome = PieceOutcome::EmptySearch;
    } else {
        piece.outcome = PieceOutcome::Paired;
        piece.entry = DictFind(search);
    }
}

void OnMessage(void* context, const char* text, LoadSeverity severity, std::size_t pathLength)
{
    Watch* w = static_cast<Watch*>(context);
    LoadMessage message;
    message.pieceIndex = w->outcome->lines.pieces;
    message.line = w->outcome->lines.lines;
    message.text = text;
    message.pathLength = pathLength;
    message.error = severity != kLoadWarning;
    if (!message.error && w->open) w->piece.outcome = PieceOutcome::NoSearch;
    if (w->watcher->message) w->watcher->message(w->watcher->context, message);
}

}  // namespace

std::string_view RawSearch(const PieceRecord& piece)
{
    return piece.bytes.substr(piece.searchOffset, piece.rawSearchLength);
}

std::string_view RawReplacement(const PieceRecord& piece)
{
    return piece.rawReplacementLength ? piece.bytes.substr(piece.replacementOffset, piece.rawReplacementLength)
                                      : std::string_view();
}

std::string Search(const PieceRecord& piece) { return std::string(piece.search); }

std::string Replacement(const PieceRecord& piece) { return std::string(piece.replacement); }

LoadOutcome WatchLoad(const std::string& path, Encoding encoding, MessageDisplay display, const LoadWatcher* watcher,
                      Encoding textEncoding, bool add)
{
    LoadOutcome outcome;
    Watch watch{watcher, &outcome};
    // A watcher of where the pieces lie is spared the tokens and the pairs:
    // copying them and finding each pair's entry is most of what watching costs.
    const bool whole = watcher->wholePieces;
    const LoadSink sink{&watch, OnPiece, whole ? OnTokens : nullptr, whole ? OnPair : nullptr, OnMessage};
    const DictLoad load = LoadDictionaryFromCommandLine(path, encoding, display, &sink, textEncoding, add);
    HandOver(&watch);
    outcome.completed = load.completed();
    outcome.ran = load.read;
    outcome.result = load.result;
    outcome.refusal = load.error;
    return outcome;
}
