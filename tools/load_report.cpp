// Recording a dictionary load through the loader's sink.
#include "tools/load_report.h"

#include <algorithm>
#include <cstring>

#include "core/dict_table.h"
#include "tools/encoding.h"
#include "tools/io.h"
#include "unicode/cp932.h"

namespace {
constexpr std::size_t kPieceBlock = 1 << 20;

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
    // The bytes go into the newest block, with a 0x00 after them; a block
    // is never grown past its room, so the views stay where they point.
    std::deque<std::string>& blocks = r->record->pieceBytes;
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < length + 1) {
        blocks.emplace_back();
        blocks.back().reserve(std::max<std::size_t>(kPieceBlock, length + 1));
    }
    std::string& block = blocks.back();
    const std::size_t at = block.size();
    block.append(bytes, length);
    block.push_back('\0');
    piece.bytes = std::string_view(block.data() + at, length);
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
    piece.rawSearchLength = static_cast<std::uint16_t>(std::strlen(search));
    piece.rawReplacementLength = static_cast<std::uint16_t>(std::strlen(replacement));
    piece.searchOffset = static_cast<std::uint16_t>(search - r->buffer);
    piece.replacementOffset = piece.rawReplacementLength ? static_cast<std::uint16_t>(replacement - r->buffer) : 0;
}

void OnPair(void* context, const char* search, const char* replacement, bool added)
{
    Recorder* r = static_cast<Recorder*>(context);
    PieceRecord& piece = Current(r);
    const std::string_view rawSearch = piece.bytes.substr(piece.searchOffset, piece.rawSearchLength);
    const std::string_view rawReplacement =
        piece.rawReplacementLength ? piece.bytes.substr(piece.replacementOffset, piece.rawReplacementLength) : "";
    if (rawSearch != search || rawReplacement != replacement) {
        piece.decoded = std::make_unique<std::string>(std::string(search) + '\0' + replacement);
    }
    if (!added) {
        piece.outcome = PieceOutcome::NoMemory;
        return;
    }
    if (*search == '\0') {
        piece.outcome = PieceOutcome::EmptySearch;
        return;
    }
    piece.entry = DictFind(search);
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
bool SameStream(const std::string& bytes, const std::deque<PieceRecord>& pieces)
{
    std::size_t at = 0;
    // The stream's next byte from at on, or -1 at its end.
    auto next = [&]() -> int {
        while (at < bytes.size() && bytes[at] == '\r') ++at;
        if (at == bytes.size() || bytes[at] == '\x1A') return -1;
        return static_cast<unsigned char>(bytes[at++]);
    };
    for (const PieceRecord& piece : pieces) {
        for (const char b : piece.bytes)
            if (next() != static_cast<unsigned char>(b)) return false;
    }
    return next() == -1;
}
}  // namespace

std::string RawSearch(const PieceRecord& piece)
{
    return std::string(piece.bytes.substr(piece.searchOffset, piece.rawSearchLength));
}

std::string RawReplacement(const PieceRecord& piece)
{
    return piece.rawReplacementLength
               ? std::string(piece.bytes.substr(piece.replacementOffset, piece.rawReplacementLength))
               : std::string();
}

std::string Search(const PieceRecord& piece)
{
    return piece.decoded ? std::string(piece.decoded->c_str()) : RawSearch(piece);
}

std::string Replacement(const PieceRecord& piece)
{
    return piece.decoded ? piece.decoded->substr(piece.decoded->find('\0') + 1) : RawReplacement(piece);
}

LoadRecord RecordLoad(const std::string& path, Encoding encoding, MessageDisplay display, bool keepFileBytes)
{
    LoadRecord record;
    Recorder recorder{&record};
    const LoadSink watcher{&recorder, OnPiece, OnTokens, OnPair, OnMessage};
    record.completed = LoadDictionaryFromCommandLine(path, encoding, display, &watcher);
    record.ran = record.completed || !record.messages.empty();

    if (!keepFileBytes) return record;
    // The bytes are read again after the load, so a pipe is first read by
    // the loader. They are kept only when they are what the loader read.
    std::optional<std::string> bytes = ReadAll(path);
    if (bytes && encoding == Encoding::Utf8) {
        TextConversion converted = ConvertUtf8ToCp932(*bytes);
        if (converted.ok()) record.fileBytes = std::move(converted.text);
    } else {
        record.fileBytes = std::move(bytes);
    }
    if (record.fileBytes && !SameStream(*record.fileBytes, record.pieces)) record.fileBytes.reset();
    return record;
}
