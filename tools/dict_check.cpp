// The findings of `durevo check`, worked out as the loader reads the file.
#include "tools/dict_check.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "core/dict_line.h"
#include "core/dict_stream.h"
#include "core/dict_table.h"
#include "core/escapes.h"
#include "core/sjis.h"
#include "tools/file_facts.h"
#include "tools/pair_log.h"
#include "tools/show_bytes.h"
#include "unicode/byte_display.h"
#include "unicode/carried.h"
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

int CheckResult::ExitStatus() const { return (errors || warnings || !completed) ? 1 : 0; }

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

// The bytes of a piece up to its first 0x00: what the loader cuts. A 0x00
// follows them.
std::string_view TextOf(const PieceRecord& piece) { return std::string_view(piece.bytes.data()); }

std::string WithoutLineFeed(std::string text)
{
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// An escape of value 0 ends a decoded token early. Decoding the token with
// one byte more that no escape or character can absorb (0x01) tells: the
// result grows by that byte unless a 0x00 was written before it.
bool EscapeCutsShort(std::string_view raw)
{
    if (raw.find('\\') == std::string::npos) return false;  // no escape: decoding changes nothing
    std::string plain(raw), marked = plain + '\x01';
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

// Findings are made as the pieces come, some only after the load; they are
// put in order of line at the end. Of one line, the file's own findings come
// first, then the loader's messages, the line's length, and each piece's
// findings in order of piece.
enum Stage : unsigned char { kFileStage, kMessageStage, kLongLineStage, kPieceStage };

struct Placed {
    Finding finding;
    Stage stage;
    unsigned long piece;  // of the piece findings and long lines; 0 for the rest
    unsigned char order;  // of the findings made after the load: after the others of their piece
};

// The line whose pieces are coming in, for the findings about lines longer
// than 1,023 bytes.
struct OpenLine {
    unsigned long line = 0, first = 0, last = 0;  // the line and its pieces so far
    bool comment = false;                         // its first piece was skipped
    bool tailCounts = false;                      // a piece after the first was not skipped
    std::size_t length = 0;                       // its bytes without the line feed
    std::size_t bytes = 0;                        // the bytes of its pieces so far
};

class Checker {
public:
    Checker(CheckResult* result, CheckList* list) : r_(*result), list_(list) {}

    static void OnPiece(void* context, const PieceRecord& piece) { static_cast<Checker*>(context)->Piece(piece); }
    static void OnMessage(void* context, const LoadMessage& m) { static_cast<Checker*>(context)->LoaderMessage(m); }

    void Finish(const LoadOutcome& load, const std::optional<FileFacts>& facts)
    {
        lines_ = &load.lines;
        CloseLine();
        if (!load.ran) {
            const unsigned long line = load.refusal.line;
            Add(line, FirstPieceOfLine(load.lines, line), kMessageStage, Severity::Error, "unreadable",
                "nothing was loaded: " + DictReadProblemText(load.refusal, DictLanguage::kEnglish));
        }
        Repeats();
        if (facts) FileLevel(*facts);

        std::stable_sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
            if (a.finding.line != b.finding.line) return a.finding.line < b.finding.line;
            if (a.stage != b.stage) return a.stage < b.stage;
            if (a.piece != b.piece) return a.piece < b.piece;
            return a.order < b.order;
        });
        r_.findings.reserve(placed_.size());
        for (Placed& p : placed_) r_.findings.push_back(std::move(p.finding));
        placed_ = {};
        for (const Finding& f : r_.findings) {
            if (f.severity == Severity::Error) ++r_.errors;
            if (f.severity == Severity::Warning) ++r_.warnings;
            if (f.severity == Severity::Note) ++r_.notes;
        }
        r_.completed = load.completed;
        r_.fileChecked = facts.has_value();
        r_.lines = load.lines.lines;
        r_.pieces = load.lines.pieces;
        r_.table = MeasureTable();
        r_.pairs = r_.table.entries - entriesBefore_;
    }

    const StreamDigest& Digest() const { return digest_; }

private:
    void Add(unsigned long line, unsigned long piece, Stage stage, Severity severity, const char* kind,
             std::string message, unsigned long related = 0, unsigned char order = 0, std::string relatedFile = {})
    {
        Placed p{{}, stage, stage == kLongLineStage || stage == kPieceStage ? piece : 0, order};
        p.finding.line = line;
        p.finding.piece = piece;
        p.finding.severity = severity;
        p.finding.kind = kind;
        p.finding.message = std::move(message);
        p.finding.relatedLine = related;
        p.finding.relatedFile = std::move(relatedFile);
        placed_.push_back(std::move(p));
    }

    void Add(const PieceRecord& piece, Stage stage, Severity severity, const char* kind, std::string message)
    {
        Add(piece.line, piece.index, stage, severity, kind, std::move(message));
    }

    // The loader's message as a person reads it: the path as given, the rest
    // converted from CP932.
    static std::string ShownMessage(const LoadMessage& m)
    {
        return m.text.substr(0, m.pathLength) + Cp932ForDisplay(m.text.substr(m.pathLength));
    }

    void LoaderMessage(const LoadMessage& m)
    {
        std::string shown = "the loader shows \"" + ShownMessage(m) + "\"";
        if (m.error) {
            Add(m.line, m.pieceIndex, kMessageStage, Severity::Error, "loader-error", shown + "; the load ends here");
        } else {
            Add(m.line, m.pieceIndex, kMessageStage, Severity::Warning, "loader-warning",
                "no search string (only delimiters): " + shown + " and adds nothing");
        }
    }

    void Piece(const PieceRecord& piece)
    {
        AddToDigest(&digest_, piece.bytes);
        if (piece.index == 1) KeepFirst(piece);
        LinePiece(piece);
        PieceFindings(piece);
        if (piece.outcome != PieceOutcome::Paired || !piece.entry) return;
        // Whether the pair added its entry or repeats an earlier one is known
        // once all pairs are in; a replacement other than the entry's can
        // only be a repeat's, and is all that needs keeping of it.
        log_.push_back({piece.entry, piece.index});
        if (piece.replacement != piece.entry->replacement) dropped_.push_back({piece.index, Replacement(piece)});
    }

    // What the check of a byte-order mark needs of line 1.
    void KeepFirst(const PieceRecord& piece)
    {
        firstBytes_ = std::string(piece.bytes);
        if (piece.outcome == PieceOutcome::Paired)
            firstPair_ = Quoted(Search(piece)) + " -> " + Quoted(Replacement(piece));
    }

    void FileLevel(const FileFacts& facts)
    {
        if (facts.byteOrderMark && lines_->pieces != 0) {
            std::string effect = "it becomes the first bytes of line 1";
            if (firstBytes_.size() > 3 && IsSkippedPiece(firstBytes_.c_str() + 3)) {
                effect = "line 1 is therefore no comment";
                if (firstPair_) effect += " and gives the pair " + *firstPair_;
            }
            Add(1, 1, kFileStage, Severity::Warning, "bom",
                "the file begins with a UTF-8 byte-order mark (0xEF 0xBB 0xBF): " + effect);
        }
        EncodingGuess(facts);
        if (facts.bytesAfterEnd) {
            const bool blank = facts.afterBlank;
            const unsigned long lines = facts.afterLines;
            Add(facts.endLine, FirstPieceOfLine(*lines_, facts.endLine), kFileStage,
                blank ? Severity::Note : Severity::Warning, "eof-marker",
                "a 0x1A byte ends the dictionary here: the " + Number(facts.afterBytes) + " bytes after it (" +
                    Number(lines) + (lines == 1 ? " line feed" : " line feeds") + ") are never read" +
                    (blank ? ", and they hold only blanks" : ""),
                0, 2);
        }
    }

    // The guess is the one the dictionary reader makes (unicode/cp932.h).
    void EncodingGuess(const FileFacts& facts)
    {
        const DictEncodingGuess& guess = facts.guess;
        if (facts.form != DictTextForm::kShiftJis) return;  // converted: Shift-JIS now, whatever its bytes look like
        if (guess.encoding != kDictUtf8 && guess.encoding != kDictEucJp) return;
        unsigned long line = facts.guessLine;
        unsigned long piece = FirstPieceOfLine(*lines_, line);
        if (line > lines_->lines) line = piece = 0;  // no piece of the file begins that line
        if (guess.encoding == kDictUtf8) {
            Add(line, piece, kFileStage, Severity::Warning, "encoding",
                "the file looks like UTF-8 (" + Number(guess.utf8Characters) +
                    (guess.utf8Characters == 1 ? " character" : " characters") +
                    " read as UTF-8), not Shift-JIS: its search strings will not match "
                    "Shift-JIS text; convert it to Shift-JIS, or check it with --encoding utf-8",
                0, 1);
            return;
        }
        Add(line, piece, kFileStage, Severity::Warning, "encoding",
            "the file looks like EUC-JP, not Shift-JIS: its search strings will not match Shift-JIS text; "
            "convert it to Shift-JIS",
            0, 1);
    }

    // Lines longer than 1,023 bytes: one finding at the line, and one for the
    // tail of each comment that becomes a pair or a warning.
    void LinePiece(const PieceRecord& piece)
    {
        if (piece.line != line_.line) {
            CloseLine();
            line_ = OpenLine{piece.line, piece.index, piece.index, piece.outcome == PieceOutcome::Skipped};
        } else {
            line_.last = piece.index;
            if (piece.outcome != PieceOutcome::Skipped) {
                line_.tailCounts = true;
                if (line_.comment) CommentTail(piece, 1 + line_.bytes);
            }
        }
        line_.length += piece.bytes.size() - (piece.bytes.ends_with('\n') ? 1 : 0);
        line_.bytes += piece.bytes.size();
    }

    void CloseLine()
    {
        const OpenLine& l = line_;
        if (l.last == l.first) return;
        const unsigned long drift = l.last - l.line;
        std::string message;
        if (l.length <= kPieceMax) {
            // Exactly 1,023 bytes: the line feed no longer fits and comes alone.
            message = "the line is 1,023 bytes long, so its line feed is read as a piece of its own (piece " +
                      Number(l.last) + "), which is skipped";
        } else {
            message = "the line is " + Number(l.length) + " bytes long, more than 1,023: the loader reads it as " +
                      Number(l.last - l.first + 1) + " pieces (" + Number(l.first) + " to " + Number(l.last) +
                      "), each a line of its own";
            if (!l.tailCounts) message += "; the pieces after the first are skipped";
        }
        message += "; from the next line on, the loader's line numbers are " + Number(drift) + " higher";
        // A pair cut at 1,023 bytes loses its tail, or the tail becomes a pair
        // of its own; a comment's tail has its own finding.
        Add(l.line, l.first, kLongLineStage, !l.comment && l.length > kPieceMax ? Severity::Warning : Severity::Note,
            "long-line", message);
    }

    void CommentTail(const PieceRecord& tail, std::size_t from)
    {
        std::string what = tail.outcome == PieceOutcome::NoSearch ? "draw the loader's warning"
                           : tail.hasTokens
                               ? "give the pair " + Quoted(Search(tail)) + " -> " + Quoted(Replacement(tail))
                               : "are read as a line";
        Add(tail, kLongLineStage, Severity::Warning, "comment-tail",
            "the comment goes on past 1,023 bytes: its bytes from " + Number(from) +
                " on are read as a line of their own (piece " + Number(tail.index) + ") and " + what);
    }

    void PieceFindings(const PieceRecord& piece)
    {
        Nul(piece);
        if (!piece.hasTokens) return;
        // Views of the piece: strings are made only for the findings.
        const std::string_view text = TextOf(piece);
        const std::string_view rawSearch = RawSearch(piece), rawReplacement = RawReplacement(piece);
        char delimiters[5];
        ChooseDelimiters(text.data(), delimiters);
        const unsigned char first = static_cast<unsigned char>(text[0]);
        const bool punctuation = sjis::IsPunct(first);
        const std::size_t tokensEnd =
            rawReplacement.empty() ? text.size() : piece.replacementOffset + rawReplacement.size();

        if (punctuation && rawReplacement.empty() && text.find(static_cast<char>(first), 1) == std::string::npos) {
            Add(piece, kPieceStage, Severity::Warning, "delimiter",
                "the first byte '" + std::string(1, static_cast<char>(first)) +
                    "' becomes this line's delimiter and does not occur again, so spaces and tabs are ordinary "
                    "bytes: the pair is " +
                    Quoted(Search(piece)) + " with an empty replacement");
        }
        if (punctuation && sjis::IsTrailByte(first)) SplitCharacter(piece, text, first, tokensEnd);

        // What follows the second token.
        if (!rawReplacement.empty()) {
            std::size_t k = tokensEnd;
            while (k < text.size() && std::strchr(delimiters, text[k])) ++k;
            if (k < text.size()) {
                Add(piece, kPieceStage, Severity::Note, "third-token",
                    "the text after the second token is ignored: " +
                        Quoted(WithoutLineFeed(std::string(text.substr(k)))));
            }
        }

        if (const char32_t carried = piece.outcome == PieceOutcome::Paired ? FirstCarried(Search(piece).c_str()) : 0) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(carried));
            Add(piece, kPieceStage, Severity::Warning, "never-matches",
                std::string("the search string holds ") + code +
                    ", which Shift-JIS lacks: no text can match it, in no program");
        }
        if (piece.outcome == PieceOutcome::EmptySearch) {
            Add(piece, kPieceStage, Severity::Warning, "empty-search",
                "the search string " + Quoted(std::string(rawSearch)) +
                    " decodes to nothing (an escape of value 0 comes first): the pair is ignored");
        } else if (EscapeCutsShort(rawSearch)) {
            Add(piece, kPieceStage, Severity::Warning, "escape-cut",
                "an escape of value 0 ends the search string: " + Quoted(std::string(rawSearch)) + " gives only " +
                    Quoted(Search(piece)));
        }
        if (EscapeCutsShort(rawReplacement)) {
            Add(piece, kPieceStage, Severity::Warning, "escape-cut",
                "an escape of value 0 ends the replacement: " + Quoted(std::string(rawReplacement)) + " gives only " +
                    Quoted(Replacement(piece)));
        }
    }

    void SplitCharacter(const PieceRecord& piece, std::string_view text, unsigned char delimiter, std::size_t tokensEnd)
    {
        Bytes p = reinterpret_cast<Bytes>(text.data());
        for (std::size_t i = 0; i < tokensEnd && p[i];) {
            if (!sjis::IsDoubleByteAt(p + i)) {
                ++i;
                continue;
            }
            if (p[i + 1] == delimiter) {
                Add(piece, kPieceStage, Severity::Warning, "split-character",
                    "the delimiter '" + std::string(1, static_cast<char>(delimiter)) +
                        "' is also the second byte of the character " + Quoted(std::string(text.substr(i, 2))) + " (" +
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
        Add(piece, kPieceStage, blank ? Severity::Note : Severity::Warning, "nul-byte", message);
    }

    // The pairs in order of entry: the first of an entry's pairs added it,
    // the others repeat its search string and are dropped.
    // Of several files, an entry an earlier file made is that file's: every
    // pair of this one for it is shadowed.
    void Repeats()
    {
        SortByEntry(&log_);
        const PairOrigin* winner = nullptr;
        std::optional<DictPairPlace> earlier;
        for (const PairOrigin& pair : log_) {
            if (!winner || winner->entry != pair.entry) {
                winner = &pair;
                earlier = list_ ? list_->entries.PlaceOf(pair.entry) : std::nullopt;
                if (earlier) {
                    Shadowed(pair, *earlier);
                    continue;
                }
                LoneLead(pair);
                if (list_) list_->entries.places[pair.entry] = {list_->file, LineOfPiece(*lines_, pair.piece)};
            } else if (earlier) {
                Shadowed(pair, *earlier);
            } else {
                Duplicate(pair, *winner);
            }
        }
        log_ = {};
    }

    // This line's own replacement, where it is not the one the table kept.
    std::string OwnReplacement(const PairOrigin& repeat) const
    {
        const auto own = std::lower_bound(dropped_.begin(), dropped_.end(), repeat.piece,
                                          [](const auto& d, unsigned long piece) { return d.first < piece; });
        if (own == dropped_.end() || own->first != repeat.piece) return repeat.entry->replacement;
        return own->second;
    }

    void Shadowed(const PairOrigin& pair, const DictPairPlace& kept)
    {
        const std::string keptReplacement = pair.entry->replacement;
        const std::string replacement = OwnReplacement(pair);
        const bool same = replacement == keptReplacement;
        const std::string& keptFile = list_->names[kept.file];
        std::string message = "the search string " + Quoted(pair.entry->search) + " is already in " + keptFile + ":" +
                              Number(kept.line) + ", an earlier dictionary: ";
        message += same ? "this line repeats the same pair " + Quoted(replacement) + " and changes nothing"
                        : "its replacement " + Quoted(keptReplacement) + " wins, and this line's " +
                              Quoted(replacement) + " is dropped";
        Add(LineOfPiece(*lines_, pair.piece), pair.piece, kPieceStage, same ? Severity::Note : Severity::Warning,
            "shadowed", message, kept.line, 2, keptFile);
    }

    void LoneLead(const PairOrigin& added)
    {
        const std::string search = added.entry->search;
        if (!EndsInLoneLead(search)) return;
        Add(LineOfPiece(*lines_, added.piece), added.piece, kPieceStage, Severity::Warning, "lone-lead",
            "the search string " + Quoted(search) + " ends in the lead byte " +
                HexByte(static_cast<unsigned char>(search.back())) +
                " without its second byte: it also matches the first half of double-byte characters and "
                "cuts them in two",
            0, 1);
    }

    void Duplicate(const PairOrigin& repeat, const PairOrigin& winner)
    {
        const std::string kept = winner.entry->replacement;
        const std::string replacement = OwnReplacement(repeat);
        const bool same = replacement == kept;
        const unsigned long winnerLine = LineOfPiece(*lines_, winner.piece);
        std::string message =
            "the search string " + Quoted(winner.entry->search) + " is already on line " + Number(winnerLine) + ": ";
        message +=
            same ? "this line repeats the same pair " + Quoted(replacement) + " and changes nothing"
                 : "its replacement " + Quoted(kept) + " wins, and this line's " + Quoted(replacement) + " is dropped";
        Add(LineOfPiece(*lines_, repeat.piece), repeat.piece, kPieceStage, same ? Severity::Note : Severity::Warning,
            "duplicate", message, winnerLine, 2);
    }

    CheckResult& r_;
    CheckList* list_;
    unsigned long entriesBefore_ = MeasureTable().entries;  // of the earlier files
    std::vector<Placed> placed_;
    StreamDigest digest_;
    const PieceLines* lines_ = nullptr;
    OpenLine line_;
    std::string firstBytes_;
    std::optional<std::string> firstPair_;
    PairLog log_;
    std::vector<std::pair<unsigned long, std::string>> dropped_;  // repeats' own replacements, by piece
};
}  // namespace

CheckResult CheckDictionary(const std::string& path, Encoding encoding, MessageDisplay display, CheckList* list)
{
    CheckResult result;
    Checker checker(&result, list);
    const LoadWatcher watcher{&checker, Checker::OnPiece, Checker::OnMessage};
    // The file's own bytes are read once more for the facts: before the load
    // where that takes nothing from the loader, so they and the table are
    // never in memory together; after it for a pipe, which the loader reads first.
    const bool early = ReadableBeforeLoad(path);
    std::optional<FileFacts> facts;
    if (early) facts = ReadFileFacts(path, encoding);
    // Checked as the Unicode programs read it: a character Shift-JIS lacks is carried.
    const LoadOutcome load = WatchLoad(path, encoding, display, &watcher, Encoding::Utf8, list && list->file > 0);
    if (!early) facts = ReadFileFacts(path, encoding);
    if (facts && !(facts->stream == checker.Digest())) facts.reset();
    checker.Finish(load, facts);
    return result;
}
