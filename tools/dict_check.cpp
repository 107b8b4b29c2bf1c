// The findings of `durevo check`, worked out from a recorded load.
#include "tools/dict_check.h"

#include <algorithm>
#include <cstring>

#include "core/dict_line.h"
#include "core/dict_stream.h"
#include "core/dict_table.h"
#include "core/escapes.h"
#include "core/sjis.h"
#include "tools/encoding.h"
#include "tools/show_bytes.h"
#include "unicode/cp932.h"

const char* SeverityName(Severity severity)
{
    switch (severity) {
        case Severity::Note:
            return "note";
        case Severity::Warning:
            return "warning";
        case Severity::Error:
            return "error";
    }
    return "note";
}

bool ParseSeverity(const std::string& name, Severity* severity)
{
    for (Severity s : {Severity::Note, Severity::Warning, Severity::Error}) {
        if (name == SeverityName(s)) {
            *severity = s;
            return true;
        }
    }
    return false;
}

int CheckResult::ExitStatus() const { return (errors || warnings || !record.completed) ? 1 : 0; }

TableShape MeasureTable()
{
    TableShape shape;
    if (!DictTableExists()) return shape;
    for (std::uint16_t b = 0; b < kDictBuckets; ++b) {
        unsigned long count = 0, bytes = 0;
        for (const DictEntry* e = DictBucketHead(b); e; e = e->next) {
            ++count;
            bytes += e->length;
            if (e->length > shape.longestSearch) {
                shape.longestSearch = e->length;
                shape.longestSearchBucket = b;
            }
        }
        if (count == 0) continue;
        shape.entries += count;
        ++shape.bucketsUsed;
        ++shape.bucketsBySize[count];
        if (count > shape.longestBucket) {
            shape.longestBucket = count;
            shape.longestBucketIndex = b;
        }
        if (bytes > shape.worstByteComparisons) {
            shape.worstByteComparisons = bytes;
            shape.worstByteBucket = b;
        }
    }
    return shape;
}

namespace {
using Bytes = const unsigned char*;

std::string Number(unsigned long n) { return std::to_string(n); }

// The bytes of a piece up to its first 0x00: what the loader cuts.
std::string TextOf(const PieceRecord& piece) { return std::string(piece.bytes.data()); }

std::string WithoutLineFeed(std::string text)
{
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// An escape of value 0 ends a decoded token early. Decoding the token with
// one byte more that no escape or character can absorb (0x01) tells: the
// result grows by that byte unless a 0x00 was written before it.
bool EscapeCutsShort(const std::string& raw)
{
    std::string plain = raw, marked = raw + '\x01';
    return std::strlen(DecodeEscapes(plain.data())) == std::strlen(DecodeEscapes(marked.data()));
}

// True when the string's last character is a lead byte without its trail.
bool EndsInLoneLead(const std::string& s)
{
    Bytes p = reinterpret_cast<Bytes>(s.c_str());
    std::size_t i = 0, last = 0;
    while (p[i]) {
        last = i;
        i += sjis::IsDoubleByteAt(p + i) ? 2 : 1;
    }
    return !s.empty() && i == last + 1 && sjis::IsLeadByte(p[last]);
}

class Checker {
public:
    explicit Checker(CheckResult* result) : r_(*result), record_(result->record) {}

    void Run()
    {
        FileLevel();
        LoaderMessages();
        LongLines();
        for (const PieceRecord& piece : record_.pieces) Piece(piece);
        std::stable_sort(r_.findings.begin(), r_.findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        for (const Finding& f : r_.findings) {
            if (f.severity == Severity::Error) ++r_.errors;
            if (f.severity == Severity::Warning) ++r_.warnings;
            if (f.severity == Severity::Note) ++r_.notes;
        }
        if (!record_.pieces.empty()) r_.lines = record_.pieces.back().line;
        r_.table = MeasureTable();
    }

private:
    void Add(const PieceRecord* piece, Severity severity, const char* kind, std::string message,
             unsigned long related = 0)
    {
        Finding f;
        if (piece) {
            f.line = piece->line;
            f.piece = piece->index;
        }
        f.severity = severity;
        f.kind = kind;
        f.message = std::move(message);
        f.relatedLine = related;
        r_.findings.push_back(std::move(f));
    }

    // The loader's message as a person reads it: the path as given, the rest
    // converted from CP932.
    static std::string ShownMessage(const LoadMessage& m)
    {
        return m.text.substr(0, m.pathLength) + Cp932ForDisplay(m.text.substr(m.pathLength));
    }

    void LoaderMessages()
    {
        for (const LoadMessage& m : record_.messages) {
            const PieceRecord* piece = m.pieceIndex ? &record_.Piece(m.pieceIndex) : nullptr;
            std::string shown = "the loader shows \"" + ShownMessage(m) + "\"";
            if (m.error) {
                Add(piece, Severity::Error, "loader-error", shown + "; the load ends here");
            } else {
                Add(piece, Severity::Warning, "loader-warning",
                    "no search string (only delimiters): " + shown + " and adds nothing");
            }
        }
        if (!record_.ran) {
            Add(nullptr, Severity::Error, "unreadable", "the file could not be read as UTF-8; nothing was loaded");
        }
    }

    void FileLevel()
    {
        if (!record_.fileBytes) return;
        const std::string& all = *record_.fileBytes;
        const std::size_t eof = all.find('\x1A');
        const std::string data = all.substr(0, eof);

        if (data.compare(0, 3, "\xEF\xBB\xBF") == 0 && !record_.pieces.empty()) {
            const PieceRecord& first = record_.pieces.front();
            std::string effect = "it becomes the first bytes of line 1";
            if (first.bytes.size() > 3 && IsSkippedPiece(first.bytes.data() + 3)) {
                effect = "line 1 is therefore no comment";
                if (first.outcome == PieceOutcome::Added || first.outcome == PieceOutcome::Duplicate) {
                    effect += " and gives the pair " + Quoted(Search(first)) + " -> " + Quoted(Replacement(first));
                }
            }
            Add(&first, Severity::Warning, "bom",
                "the file begins with a UTF-8 byte-order mark (0xEF 0xBB 0xBF): " + effect);
        }
        EncodingGuess(data);

        if (eof != std::string::npos && eof + 1 < all.size()) {
            const std::string after = all.substr(eof + 1);
            const bool blank = after.find_first_not_of("\r\n \t\x1A") == std::string::npos;
            Finding f;
            f.line = 1 + static_cast<unsigned long>(std::count(data.begin(), data.end(), '\n'));
            f.piece = PieceAtLine(f.line);
            f.severity = blank ? Severity::Note : Severity::Warning;
            f.kind = "eof-marker";
            const unsigned long lines = static_cast<unsigned long>(std::count(after.begin(), after.end(), '\n'));
            f.message = "a 0x1A byte ends the dictionary here: the " + Number(after.size()) + " bytes after it (" +
                        Number(lines) + (lines == 1 ? " line feed" : " line feeds") + ") are never read" +
                        (blank ? ", and they hold only blanks" : "");
            r_.findings.push_back(std::move(f));
        }
    }

    unsigned long PieceAtLine(unsigned long line) const
    {
        for (const PieceRecord& p : record_.pieces) {
            if (p.line >= line) return p.index + (line - p.line);
        }
        const std::size_t n = record_.pieces.size();
        if (n == 0) return line;
        const PieceRecord& last = record_.pieces.back();
        return last.index + (line - last.line);
    }

    // The guess is the one every front end makes (unicode/cp932.h).
    void EncodingGuess(const std::string& data)
    {
        const DictEncodingGuess guess = GuessDictEncoding(data);
        if (guess.encoding != kDictUtf8 && guess.encoding != kDictEucJp) return;
        const unsigned long line =
            1 + static_cast<unsigned long>(std::count(data.begin(), data.begin() + guess.firstHighByte, '\n'));
        const PieceRecord* at = PieceOf(line);
        if (guess.encoding == kDictUtf8) {
            Add(at, Severity::Warning, "encoding",
                "the file looks like UTF-8 (" + Number(guess.utf8Characters) +
                    (guess.utf8Characters == 1 ? " character" : " characters") +
                    " read as UTF-8), not Shift-JIS: its search strings will not match "
                    "Shift-JIS text; convert it to Shift-JIS, or check it with --encoding utf-8");
            return;
        }
        Add(at, Severity::Warning, "encoding",
            "the file looks like EUC-JP, not Shift-JIS: its search strings will not match Shift-JIS text; "
            "convert it to Shift-JIS");
    }

    const PieceRecord* PieceOf(unsigned long line) const
    {
        for (const PieceRecord& p : record_.pieces) {
            if (p.line == line) return &p;
        }
        return nullptr;
    }

    // Lines longer than 1,023 bytes: one finding at the line, and one for the
    // tail of each comment that becomes a pair or a warning.
    void LongLines()
    {
        const auto& pieces = record_.pieces;
        for (std::size_t i = 0; i < pieces.size();) {
            std::size_t end = i + 1;
            while (end < pieces.size() && pieces[end].line == pieces[i].line) ++end;
            if (end - i > 1) LongLine(i, end);
            i = end;
        }
    }

    void LongLine(std::size_t begin, std::size_t end)
    {
        const auto& pieces = record_.pieces;
        const PieceRecord& first = pieces[begin];
        const bool comment = first.outcome == PieceOutcome::Skipped;
        std::size_t length = 0;
        bool tailCounts = false;
        for (std::size_t k = begin; k < end; ++k) {
            length += WithoutLineFeed(std::string(pieces[k].bytes)).size();
            if (k > begin && pieces[k].outcome != PieceOutcome::Skipped) tailCounts = true;
        }
        const unsigned long drift = pieces[end - 1].index - first.line;
        std::string message;
        if (length <= kPieceMax) {
            // Exactly 1,023 bytes: the line feed no longer fits and comes alone.
            message = "the line is 1,023 bytes long, so its line feed is read as a piece of its own (piece " +
                      Number(pieces[end - 1].index) + "), which is skipped";
        } else {
            message = "the line is " + Number(length) + " bytes long, more than 1,023: the loader reads it as " +
                      Number(end - begin) + " pieces (" + Number(first.index) + " to " + Number(pieces[end - 1].index) +
                      "), each a line of its own";
            if (!tailCounts) message += "; the pieces after the first are skipped";
        }
        message += "; from the next line on, the loader's line numbers are " + Number(drift) + " higher";
        // A pair cut at 1,023 bytes loses its tail, or the tail becomes a pair
        // of its own; a comment's tail has its own finding below.
        Add(&first, !comment && length > kPieceMax ? Severity::Warning : Severity::Note, "long-line", message);

        if (!comment) return;
        for (std::size_t k = begin + 1; k < end; ++k) {
            const PieceRecord& tail = pieces[k];
            if (tail.outcome == PieceOutcome::Skipped) continue;
            std::size_t from = 1;
            for (std::size_t j = begin; j < k; ++j) from += pieces[j].bytes.size();
            std::string what = tail.outcome == PieceOutcome::NoSearch ? "draw the loader's warning"
                               : tail.hasTokens
                                   ? "give the pair " + Quoted(Search(tail)) + " -> " + Quoted(Replacement(tail))
                                   : "are read as a line";
            Add(&tail, Severity::Warning, "comment-tail",
                "the comment goes on past 1,023 bytes: its bytes from " + Number(from) +
                    " on are read as a line of their own (piece " + Number(tail.index) + ") and " + what);
        }
    }

    void Piece(const PieceRecord& piece)
    {
        Nul(piece);
        if (!piece.hasTokens) return;
        const std::string text = TextOf(piece);
        char delimiters[5];
        ChooseDelimiters(text.c_str(), delimiters);
        const unsigned char first = static_cast<unsigned char>(text[0]);
        const bool punctuation = sjis::IsPunct(first);
        const std::size_t tokensEnd =
            RawReplacement(piece).empty() ? text.size() : piece.replacementOffset + RawReplacement(piece).size();

        if (punctuation && RawReplacement(piece).empty() &&
            text.find(static_cast<char>(first), 1) == std::string::npos) {
            Add(&piece, Severity::Warning, "delimiter",
                "the first byte '" + std::string(1, static_cast<char>(first)) +
                    "' becomes this line's delimiter and does not occur again, so spaces and tabs are ordinary "
                    "bytes: the pair is " +
                    Quoted(Search(piece)) + " with an empty replacement");
        }
        if (punctuation && sjis::IsTrailByte(first)) SplitCharacter(piece, text, first, tokensEnd);

        // What follows the second token.
        if (!RawReplacement(piece).empty()) {
            std::size_t k = tokensEnd;
            while (k < text.size() && std::strchr(delimiters, text[k])) ++k;
            if (k < text.size()) {
                Add(&piece, Severity::Note, "third-token",
                    "the text after the second token is ignored: " + Quoted(WithoutLineFeed(text.substr(k))));
            }
        }

        if (piece.outcome == PieceOutcome::EmptySearch) {
            Add(&piece, Severity::Warning, "empty-search",
                "the search string " + Quoted(RawSearch(piece)) +
                    " decodes to nothing (an escape of value 0 comes first): the pair is ignored");
        } else if (EscapeCutsShort(RawSearch(piece))) {
            Add(&piece, Severity::Warning, "escape-cut",
                "an escape of value 0 ends the search string: " + Quoted(RawSearch(piece)) + " gives only " +
                    Quoted(Search(piece)));
        }
        if (EscapeCutsShort(RawReplacement(piece))) {
            Add(&piece, Severity::Warning, "escape-cut",
                "an escape of value 0 ends the replacement: " + Quoted(RawReplacement(piece)) + " gives only " +
                    Quoted(Replacement(piece)));
        }

        if (piece.outcome == PieceOutcome::Added && EndsInLoneLead(Search(piece))) {
            Add(&piece, Severity::Warning, "lone-lead",
                "the search string " + Quoted(Search(piece)) + " ends in the lead byte " +
                    HexByte(static_cast<unsigned char>(Search(piece).back())) +
                    " without its second byte: it also matches the first half of double-byte characters and "
                    "cuts them in two");
        }

        if (piece.outcome == PieceOutcome::Duplicate) {
            const PieceRecord& winner = record_.Piece(piece.firstIndex);
            const bool same = Replacement(winner) == Replacement(piece);
            std::string message =
                "the search string " + Quoted(Search(piece)) + " is already on line " + Number(winner.line) + ": ";
            message += same ? "this line repeats the same pair " + Quoted(Replacement(piece)) + " and changes nothing"
                            : "its replacement " + Quoted(Replacement(winner)) + " wins, and this line's " +
                                  Quoted(Replacement(piece)) + " is dropped";
            Add(&piece, same ? Severity::Note : Severity::Warning, "duplicate", message, winner.line);
        }
    }

    void SplitCharacter(const PieceRecord& piece, const std::string& text, unsigned char delimiter,
                        std::size_t tokensEnd)
    {
        Bytes p = reinterpret_cast<Bytes>(text.c_str());
        for (std::size_t i = 0; i < tokensEnd && p[i];) {
            if (!sjis::IsDoubleByteAt(p + i)) {
                ++i;
                continue;
            }
            if (p[i + 1] == delimiter) {
                Add(&piece, Severity::Warning, "split-character",
                    "the delimiter '" + std::string(1, static_cast<char>(delimiter)) +
                        "' is also the second byte of the character " + Quoted(text.substr(i, 2)) + " (" +
                        HexByte(p[i]) + " " + HexByte(p[i + 1]) + ") at byte " + Number(i + 1) +
                        ": the line is cut inside it, giving the pair " + Quoted(Search(piece)) + " -> " +
                        Quoted(Replacement(piece)));
                return;
            }
            i += 2;
        }
    }

    void Nul(const PieceRecord& piece)
    {
        const std::size_t at = piece.bytes.find('\0');
        if (at == std::string::npos) return;
        const std::string after = WithoutLineFeed(std::string(piece.bytes.substr(at + 1)));
        const bool blank = after.find_first_not_of(std::string(" \t\0", 3)) == std::string::npos;
        std::string message = at == 0 ? "the line begins with a 0x00 byte, so it is skipped"
                                      : "a 0x00 byte at byte " + Number(at + 1) + " ends the line's text";
        message += blank ? "; only blanks follow it" : ": the " + Number(after.size()) + " bytes after it are ignored";
        Add(&piece, blank ? Severity::Note : Severity::Warning, "nul-byte", message);
    }

    CheckResult& r_;
    const LoadRecord& record_;
};
}  // namespace

CheckResult CheckDictionary(const std::string& path, Encoding encoding, MessageDisplay display)
{
    CheckResult result;
    result.record = RecordLoad(path, encoding, display);
    Checker(&result).Run();
    return result;
}
