// Recording a dictionary load through the loader's sink.
#include "tools/load_report.h"

#include <cstring>

#include "core/dict_table.h"
#include "tools/encoding.h"
#include "tools/io.h"

namespace {
struct Recorder {
    LoadRecord* record;
    const char* buffer = nullptr;  // the loader's line buffer, where the tokens point
    unsigned long nextLine = 1;
};

PieceRecord& Current(Recorder* r) { return r->record->pieces.back(); }

void OnPiece(void* context, std::uint16_t lineNumber, const char* bytes, std::size_t length)
{
    Recorder* r = static_cast<Recorder*>(context);
    PieceRecord piece;
    piece.pieceNumber = lineNumber;
    piece.index = r->record->pieces.size() + 1;
    piece.line = r->nextLine;
    piece.bytes.assign(bytes, length);
    // A piece that ends without a line feed was cut at 1,023 bytes (or ends
    // the data): the next piece continues the same line of the file.
    if (length > 0 && bytes[length - 1] == '\n') ++r->nextLine;
    r->buffer = bytes;
    r->record->pieces.push_back(std::move(piece));
}

void OnTokens(void* context, const char* search, const char* replacement)
{
    Recorder* r = static_cast<Recorder*>(context);
    PieceRecord& piece = Current(r);
    piece.hasTokens = true;
    piece.rawSearch = search;
    piece.rawReplacement = replacement;
    piece.searchOffset = static_cast<std::size_t>(search - r->buffer);
    piece.replacementOffset = static_cast<std::size_t>(replacement - r->buffer);
}

const DictEntry* FindEntry(const char* search)
{
    for (const DictEntry* e = DictBucketHead(BucketOf(search)); e; e = e->next) {
        if (std::strcmp(e->search, search) == 0) return e;
    }
    return nullptr;
}

void OnPair(void* context, const char* search, const char* replacement, bool added)
{
    Recorder* r = static_cast<Recorder*>(context);
    PieceRecord& piece = Current(r);
    piece.search = search;
    piece.replacement = replacement;
    if (!added) {
        piece.outcome = PieceOutcome::NoMemory;
        return;
    }
    if (*search == '\0') {
        piece.outcome = PieceOutcome::EmptySearch;
        return;
    }
    piece.entry = FindEntry(search);
    auto known = r->record->addedBy.find(piece.entry);
    if (known != r->record->addedBy.end()) {
        piece.outcome = PieceOutcome::Duplicate;
        piece.firstIndex = known->second;
    } else {
        piece.outcome = PieceOutcome::Added;
        r->record->addedBy.emplace(piece.entry, piece.index);
    }
}

void OnMessage(void* context, const char* text, LoadSeverity severity, std::size_t pathLength)
{
    Recorder* r = static_cast<Recorder*>(context);
    LoadMessage message;
    message.pieceIndex = r->record->pieces.size();
    message.text = text;
    message.pathLength = pathLength;
    message.error = severity != kLoadWarning;
    if (!message.error && !r->record->pieces.empty()) Current(r).outcome = PieceOutcome::NoSearch;
    r->record->messages.push_back(std::move(message));
}
// The stream the loader reads from these bytes (carriage returns removed,
// ending at the first 0x1A) is the concatenation of its pieces.
bool SameStream(const std::string& bytes, const std::vector<PieceRecord>& pieces)
{
    std::string stream;
    for (char b : bytes) {
        if (b == '\x1A') break;
        if (b != '\r') stream += b;
    }
    std::size_t at = 0;
    for (const PieceRecord& piece : pieces) {
        if (stream.compare(at, piece.bytes.size(), piece.bytes) != 0) return false;
        at += piece.bytes.size();
    }
    return at == stream.size();
}
}  // namespace

LoadRecord RecordLoad(const std::string& path, Encoding encoding)
{
    LoadRecord record;
    Recorder recorder{&record};
    const LoadSink watcher{&recorder, OnPiece, OnTokens, OnPair, OnMessage};
    // The recording tools are read on a UTF-8 terminal, so the messages are
    // converted even for a CP932 dictionary.
    record.completed = LoadDictionaryFromCommandLine(path, encoding, MessageDisplay::Utf8, &watcher);
    record.ran = record.completed || !record.messages.empty();

    // The bytes are read again after the load, so a pipe is first read by
    // the loader. They are kept only when they are what the loader read.
    std::optional<std::string> bytes = ReadAll(path);
    if (bytes && encoding == Encoding::Utf8) {
        Conversion converted = Utf8ToCp932(*bytes);
        if (converted.ok) record.fileBytes = std::move(converted.text);
    } else {
        record.fileBytes = std::move(bytes);
    }
    if (record.fileBytes && !SameStream(*record.fileBytes, record.pieces)) record.fileBytes.reset();
    return record;
}
