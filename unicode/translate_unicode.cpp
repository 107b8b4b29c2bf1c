// Unicode translation: runs of code page 932 characters through the core's
// scan step by step, everything else kept.
#include "unicode/translate_unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/memory.h"
#include "core/sjis.h"
#include "marks.h"
#include "unicode/ascii_prefix.h"
#include "unicode/carried.h"
#include "unicode/cp932.h"
#include "unicode/utf8.h"

namespace {
// Whether each character of the BMP attaches to the one before it, a bit
// each: the ranges' search costs more than the rest of a character's step.
// Filled from the ranges the first time it is asked for.
const std::uint32_t* BmpMarks()
{
    static const std::uint32_t* const bits = [] {
        static std::uint32_t words[0x10000 / 32];
        for (const MarkRange& range : kMarkRanges)
            for (char32_t c = range.first; c <= range.last && c <= 0xFFFF; ++c) words[c >> 5] |= 1u << (c & 31);
        return words;
    }();
    return bits;
}
}  // namespace

// The runs' quick step takes a character below 0x80 followed by another as
// one that nothing attaches to.
static_assert(kMarkRanges[0].first >= 0x80, "no character below 0x80 attaches to the one before it");
// UTF-8's quick step takes a character below U+0300 as one that attaches to
// nothing (and, as tests/unicode checks, one with a form).
static_assert(kMarkRanges[0].first >= 0x300, "no character below U+0300 attaches to the one before it");

bool AttachesToPrevious(char32_t codePoint)
{
    if (codePoint <= 0xFFFF) return (BmpMarks()[codePoint >> 5] >> (codePoint & 31)) & 1;
    const MarkRange* end = kMarkRanges + sizeof kMarkRanges / sizeof kMarkRanges[0];
    const MarkRange* found = std::lower_bound(kMarkRanges, end, codePoint,
                                              [](const MarkRange& range, char32_t c) { return range.last < c; });
    return found != end && found->first <= codePoint;
}

namespace {

// Eight bytes at a time: their high bits, and whether one of them is 0.
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
std::uint64_t Word(const char* bytes)
{
    std::uint64_t w;
    std::memcpy(&w, bytes, sizeof w);
    return w;
}
bool HasZeroByte(std::uint64_t w) { return ((w - 0x0101010101010101u) & ~w & kHighBits) != 0; }

constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kReplacement = 0xFFFD;
constexpr std::size_t kNoRoom = static_cast<std::size_t>(-1);

// One character of the input: its code point (an unpaired surrogate's own
// value), how many input units it takes, and whether it is an unpaired
// surrogate.
struct Char {
    char32_t codePoint;
    std::size_t units;
    bool lone;
};

// UTF-16 input: pairs are one character, an unpaired surrogate another.
struct Utf16Input {
    using Unit = char16_t;
    const char16_t* text;
    std::size_t length;
    Char At(std::size_t i) const
    {
        const char32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            return {0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00u), 2, false};
        }
        return {u, 1, u >= 0xD800 && u <= 0xDFFF};
    }
    // The units of a character in a run: one, as a run holds only the BMP.
    static std::size_t RunUnitsAt(std::size_t) { return 1; }
    // The bytes of a run's Shift-JIS form, at most two per unit.
    static std::size_t RunBound(std::size_t units) { return 2 * units; }
};

// UTF-8 input, valid (checked before).
struct Utf8Input {
    using Unit = char;
    const char* text;
    std::size_t length;
    // The checks of Utf8Decode are done: only the value is taken apart.
    Char At(std::size_t i) const
    {
        const auto unit = [this, i](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
        const unsigned char lead = unit(0);
        if (lead < 0x80) return {lead, 1, false};
        if (lead < 0xE0) return {(lead & 0x1Fu) << 6 | (unit(1) & 0x3Fu), 2, false};
        if (lead < 0xF0) return {(lead & 0x0Fu) << 12 | (unit(1) & 0x3Fu) << 6 | (unit(2) & 0x3Fu), 3, false};
        return {(lead & 0x07u) << 18 | (unit(1) & 0x3Fu) << 12 | (unit(2) & 0x3Fu) << 6 | (unit(3) & 0x3Fu), 4, false};
    }
    // The units of a character in a run, from its lead byte.
    std::size_t RunUnitsAt(std::size_t i) const
    {
        // Without branches: in mixed text they would go either way.
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        return std::size_t{1} + (lead >= 0x80) + (lead >= 0xE0);
    }
    // A character's Shift-JIS form is never longer than its UTF-8 form.
    static std::size_t RunBound(std::size_t units) { return units; }
};

// A character as UTF-16 units: 1, or 2 beyond the BMP (a carried character).
std::size_t Utf16Units(char32_t c, char16_t* units)
{
    if (c < 0x10000) {
        units[0] = static_cast<char16_t>(c);
        return 1;
    }
    units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    return 2;
}

// Output into a block of fixed size; the count's room keeps it inside.
struct Utf16Block {
    char16_t* block;
    std::size_t written = 0;
    void Put(char32_t c) { written += Utf16Units(c, block + written); }
    void Copy(const char16_t* units, std::size_t count)
    {
        std::memcpy(block + written, units, count * sizeof(char16_t));
        written += count;
    }
    void CopyAscii(const char* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) block[written + i] = static_cast<unsigned char>(bytes[i]);
        written += count;
    }
    void End() { block[written] = 0; }
};

struct Utf16String {
    std::u16string* text;
    std::size_t written = 0;
    void Put(char32_t c)
    {
        char16_t units[2];
        const std::size_t n = Utf16Units(c, units);
        text->append(units, n);
        written += n;
    }
    void Copy(const char16_t* units, std::size_t count)
    {
        text->append(units, count);
        written += count;
    }
    void CopyAscii(const char* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) text->push_back(static_cast<unsigned char>(bytes[i]));
        written += count;
    }
    void End() {}
};

struct Utf8String {
    std::string* text;
    std::size_t written = 0;
    void Put(char32_t c)
    {
        char bytes[kUtf8MaxSequence];
        const std::size_t n = Utf8Encode(c, bytes);
        text->append(bytes, n);
        written += n;
    }
    void Copy(const char* bytes, std::size_t count)
    {
        text->append(bytes, count);
        written += count;
    }
    void CopyAscii(const char* bytes, std::size_t count) { Copy(bytes, count); }
    void End() {}
};

// The bytes a kept character counts for the limit: its UTF-8 form (an
// unpaired surrogate as the three bytes its value would take).
std::size_t KeptCount(const Char& c)
{
    if (c.codePoint < 0x80) return 1;
    if (c.codePoint < 0x800) return 2;
    return c.codePoint < 0x10000 ? 3 : 4;
}

// Turns the scan's Shift-JIS output into characters as it comes, one step at
// a time: a step can end with a lead byte whose trail byte the next step
// writes. A carried character (unicode/carried.h) is always inside one step,
// the replacement that holds it.
template <class Output>
class Decoder {
public:
    Decoder(Output* output, UnicodeTranslation* result) : output_(output), result_(result) {}
    void Feed(const char* bytes, std::size_t count)
    {
        std::size_t at = 0;
        if (pending_ && count) {
            const char pair[2] = {lead_, bytes[0]};
            pending_ = false;
            const Cp932Decoded d = Decode(pair, 2);
            Put(d);
            at = d.length - 1;  // the pending byte alone, or both
        }
        while (at < count) {
            const unsigned char b = static_cast<unsigned char>(bytes[at]);
            if (const char32_t carried = b == kCarriedLead ? ReadCarried(bytes + at, count - at) : 0) {
                output_->Put(carried);
                at += kCarriedLength;
                continue;
            }
            if (b < 0x80) {
                // Bytes below 0x80 are the characters of the same value.
                const std::size_t end = at + AsciiPrefix(bytes + at, count - at);
                output_->CopyAscii(bytes + at, end - at);
                at = end;
                continue;
            }
            if (at + 1 == count && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))) {
                pending_ = true;  // its partner, if any, comes with the next step
                lead_ = bytes[at];
                return;
            }
            const Cp932Decoded d = Decode(bytes + at, count - at);
            Put(d);
            at += d.length;
        }
    }
    // Whether the last byte fed is a lead byte waiting for its partner.
    bool Pending() const { return pending_; }
    // The run ends: a lead byte still waiting has no partner.
    void Flush()
    {
        if (!pending_) return;
        pending_ = false;
        Put(Decode(&lead_, 1));
    }

private:
    // Cp932Decode with its tables at hand: this loop asks for every
    // character of the result.
    Cp932Decoded Decode(const char* bytes, std::size_t available) const
    {
        return Cp932DecodeWith(tables_, bytes, available);
    }

    void Put(const Cp932Decoded& d)
    {
        if (!d.valid) {
            if (result_->unmapped++ == 0) result_->firstUnmapped = output_->written;
            output_->Put(kReplacement);
            return;
        }
        output_->Put(d.codePoint);
    }
    Output* output_;
    UnicodeTranslation* result_;
    Cp932DecodeTables tables_ = Cp932Tables();
    bool pending_ = false;
    char lead_ = 0;
};

template <class Input, class Output>
class Translator {
public:
    Translator(const Input& input, Output* output, std::size_t room, const UnicodeStepSink* sink,
               UnicodeTranslation* result)
        : in_(input), out_(output), room_(room), sink_(sink), result_(result)
    {
    }

    // false when memory ran out (nothing is written then).
    bool Run()
    {
        std::size_t at = 0;
        bool afterJoiner = false;
        while (at < in_.length) {
            const Char c = CharAt(at);
            if (!InRun(c, at, afterJoiner)) {
                const std::size_t count = KeptCount(c);
                if (produced_ >= room_ || count > room_ - produced_) break;
                out_->Copy(in_.text + at, c.units);
                produced_ += count;
                afterJoiner = c.codePoint == kZeroWidthJoiner;
                at += c.units;
                continue;
            }
            if (!run_ && !TakeRunBlock(at)) return false;
            const std::size_t runStart = at;
            std::size_t bytes = 0;
            for (Char r = c;;) {
                bytes += Encode(r.codePoint, run_ + bytes);
                at += r.units;
                QuickUtf8(&at, &bytes);
                if (at == in_.length) break;
                r = CharAt(at);
                if (!InRun(r, at, false)) break;  // the joiner is never in a run
            }
            afterJoiner = false;
            run_[bytes] = '\0';
            const std::size_t scanned = ScanRun(runStart);
            if (scanned < bytes) {
                at = runStart + InputUnitsOf(runStart, scanned, false);
                result_->consumed = at;
                return Finish();
            }
        }
        result_->consumed = at;
        return Finish();
    }

    ~Translator() { MemFree(run_); }
    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

private:
    // A character goes into a run when it has an exact form and nothing ties
    // it to its neighbours: no joiner before it, no mark or joiner after it.
    // Cp932Length and Cp932Encode with the table at hand: this loop asks
    // for every character.
    std::size_t FormLength(char32_t c) const { return Cp932LengthWith(forms_, c); }
    std::size_t Encode(char32_t c, char* out) const { return Cp932EncodeWith(forms_, c, out); }

    bool InRun(const Char& c, std::size_t at, bool afterJoiner)
    {
        if (c.lone || c.codePoint == 0 || afterJoiner || FormLength(c.codePoint) == 0) return false;
        const std::size_t next = at + c.units;
        return next >= in_.length || !Attaches(CharAt(next).codePoint);
    }

    // The runs' quick step: a character below 0x80 (NUL aside) is its own
    // byte, and one that another such character follows has nothing
    // attached. Eight at a time while eight and the one after them are such.
    void QuickAscii(std::size_t* at, std::size_t* bytes)
    {
        std::size_t i = *at, n = *bytes;
        if constexpr (std::is_same_v<typename Input::Unit, char>) {
            while (in_.length - i > 8) {
                const std::uint64_t w = Word(in_.text + i);
                if ((w & kHighBits) || HasZeroByte(w) || !IsAscii(in_.text[i + 8])) break;
                std::memcpy(run_ + n, in_.text + i, 8);
                i += 8;
                n += 8;
            }
        }
        while (i + 1 < in_.length && IsAscii(in_.text[i]) && in_.text[i] != 0 && IsAscii(in_.text[i + 1]))
            run_[n++] = static_cast<char>(in_.text[i++]);
        *at = i;
        *bytes = n;
    }

    // UTF-8's quick step: ASCII and the characters of three bytes (the rest
    // of the BMP, every kana and kanji among them) decoded and looked up in
    // line, each taken while what follows it attaches to nothing: a character
    // below U+0300 (its first byte below 0xCC), or one of three bytes that
    // has a form (no attaching character has one) or whose mark bit is clear.
    // Each character is decoded once, as the one after the last. The rest is
    // left to the step that looks at each character whole.
    void QuickUtf8(std::size_t* at, std::size_t* bytes)
    {
        if constexpr (std::is_same_v<typename Input::Unit, char>) {
            const unsigned char* t = reinterpret_cast<const unsigned char*>(in_.text);
            const std::size_t length = in_.length;
            struct Quick {
                std::uint16_t form;  // 0: not for the quick step (no form, the NUL, two or four bytes)
                std::size_t units;   // 0 for two or four bytes
                char32_t c;
            };
            const auto quick = [this, t, length](std::size_t k) -> Quick {
                const unsigned char lead = t[k];
                if (lead < 0x80) return {lead, 1, lead};
                if ((lead & 0xF0) != 0xE0 || length - k < 3) return {0, 0, 0};
                const char32_t c = (lead & 0x0Fu) << 12 | (t[k + 1] & 0x3Fu) << 6 | (t[k + 2] & 0x3Fu);
                return {forms_[c], 3, c};
            };
            std::size_t i = *at, n = *bytes;
            Quick now = i < length ? quick(i) : Quick{0, 0, 0};
            while (now.form != 0) {
                if (now.units == 1 && length - i > 8) {
                    // Eight below 0x80 and the one after them too: eight at once.
                    const std::uint64_t w = Word(in_.text + i);
                    if (!(w & kHighBits) && !HasZeroByte(w) && t[i + 8] < 0x80) {
                        std::memcpy(run_ + n, in_.text + i, 8);
                        i += 8;
                        n += 8;
                        now = quick(i);
                        continue;
                    }
                }
                const std::size_t next = i + now.units;
                Quick after{0, 0, 0};
                if (next < length) {
                    after = quick(next);
                    if (after.form == 0 && t[next] >= 0xCC &&
                        (after.units == 0 || (marks_[after.c >> 5] >> (after.c & 31)) & 1))
                        break;  // it may attach: the whole step decides
                }
                if (now.form > 0xFF) run_[n++] = static_cast<char>(now.form >> 8);
                run_[n++] = static_cast<char>(now.form);
                i = next;
                now = after;
            }
            *at = i;
            *bytes = n;
        } else {
            QuickAscii(at, bytes);
        }
    }

    // AttachesToPrevious with the BMP's bits at hand.
    bool Attaches(char32_t c) const { return c <= 0xFFFF ? (marks_[c >> 5] >> (c & 31)) & 1 : AttachesToPrevious(c); }

    static bool IsAscii(typename Input::Unit unit)
    {
        return static_cast<std::make_unsigned_t<typename Input::Unit>>(unit) < 0x80;
    }

    // The character at i, read once: each one is looked at as the next of
    // the one before it and then as itself.
    Char CharAt(std::size_t i)
    {
        if (i != cachedAt_) {
            cached_ = in_.At(i);
            cachedAt_ = i;
        }
        return cached_;
    }

    // One block for the Shift-JIS form of every run: the rest of the input
    // holds the longest one there can be.
    bool TakeRunBlock(std::size_t at)
    {
        run_ = static_cast<char*>(MemAlloc(Input::RunBound(in_.length - at) + 1));
        return run_ != nullptr;
    }

    // Scans the run's bytes with the room that is left, as TranslateBounded
    // would; returns the bytes its steps consumed (all of them unless the room
    // ran out). The run holds no NUL, so the scan ends at the run's own.
    std::size_t ScanRun(std::size_t runStart)
    {
        struct Visit {
            Translator* self;
            Decoder<Output> decoder;
            std::size_t runStart;
        } visit{this, Decoder<Output>(out_, result_), runStart};
        const ScanResult r = ScanWithin(
            run_, room_ - produced_,
            [](void* context, std::size_t at, const ScanStep& step, const char* written, std::size_t count) {
                Visit* v = static_cast<Visit*>(context);
                if (!step.entry && v->self->CopyInput(v->runStart, at, count, v->decoder)) return;
                v->decoder.Feed(written, count);
                if (step.entry) v->self->ReportReplacement(v->runStart, at, step);
            },
            &visit);
        visit.decoder.Flush();
        produced_ += r.written;
        return r.consumed;
    }

    // A step that copies writes the forms of the run's own characters, and a
    // form converts back to exactly its character: when the step begins and
    // ends where characters do and no lead byte waits, its output is the
    // input's units as they are, copied in one piece instead of decoded.
    // Where a replacement ended inside a character the bytes are decoded.
    bool CopyInput(std::size_t runStart, std::size_t at, std::size_t count, const Decoder<Output>& decoder)
    {
        if (decoder.Pending()) return false;
        const std::size_t from = InputUnitsOf(runStart, at, false);
        if (mapped_.bytes != at) return false;
        const std::size_t to = InputUnitsOf(runStart, at + count, false);
        if (mapped_.bytes != at + count) return false;
        out_->Copy(in_.text + runStart + from, to - from);
        return true;
    }

    void ReportReplacement(std::size_t runStart, std::size_t at, const ScanStep& step)
    {
        if (!sink_ || !sink_->replaced) return;
        const std::size_t from = InputUnitsOf(runStart, at, false);
        const std::size_t to = InputUnitsOf(runStart, at + step.consumed, true);
        sink_->replaced(sink_->context, runStart + from, to - from, step.entry);
    }

    // The input units from the run's start to its Shift-JIS byte offset:
    // where a character's bytes are cut (only a pair ending in a lone lead
    // byte can do that), the character counts when roundUp, else not. The
    // steps of a run come in order, so the walk goes on from where the last
    // one stopped instead of from the run's start: a long run with many
    // replacements is walked once, not once for each.
    std::size_t InputUnitsOf(std::size_t runStart, std::size_t offset, bool roundUp)
    {
        if (runStart != mapped_.runStart) mapped_ = {runStart, 0, 0};
        Mapped& m = mapped_;
        // The run's own bytes give each character's form length: a form of
        // two bytes begins with a lead byte, one of one byte never is one.
        while (m.bytes < offset) {
            // Bytes below 0x80 are characters of one unit each, eight at a time.
            if (offset - m.bytes >= 8 && !(Word(run_ + m.bytes) & kHighBits)) {
                m.bytes += 8;
                m.units += 8;
                continue;
            }
            const std::size_t n = std::size_t{1} + sjis::IsLeadByte(static_cast<unsigned char>(run_[m.bytes]));
            if (m.bytes + n > offset) break;
            m.bytes += n;
            m.units += in_.RunUnitsAt(m.runStart + m.units);
        }
        if (roundUp && m.bytes < offset) return m.units + in_.At(m.runStart + m.units).units;
        return m.units;
    }

    bool Finish()
    {
        out_->End();
        result_->written = out_->written;
        result_->counted = produced_;
        return true;
    }

    const Input& in_;
    Output* out_;
    std::size_t room_;
    const UnicodeStepSink* sink_;
    UnicodeTranslation* result_;
    std::size_t produced_ = 0;
    char* run_ = nullptr;
    const std::uint16_t* forms_ = Cp932BmpForms();
    const std::uint32_t* marks_ = BmpMarks();
    std::size_t cachedAt_ = kNoRoom;
    Char cached_{0, 0, false};
    // How far InputUnitsOf has walked the current run: whole characters
    // only, never past the last offset asked for.
    struct Mapped {
        std::size_t runStart, units, bytes;
    } mapped_{kNoRoom, 0, 0};
};

std::size_t RoomOf(std::size_t limit) { return limit == 0 ? kNoRoom : limit - 1; }

// The translation into a string of the output's kind, which it empties
// first, as it resets the result; when memory runs out, the string is empty
// and the result says so.
template <class Input, class Output, class String>
bool IntoString(const Input& in, String* output, std::size_t limit, const UnicodeStepSink* sink, UnicodeTranslation* r)
{
    *r = UnicodeTranslation{};
    output->clear();
    Output out{output};
    Translator<Input, Output> translator(in, &out, RoomOf(limit), sink, r);
    if (translator.Run()) return true;
    output->clear();
    *r = UnicodeTranslation{};
    r->status = kUnicodeNoMemory;
    return false;
}

}  // namespace

UnicodeTranslation TranslateUtf16Bounded(const char16_t* input, std::size_t length, char16_t* output,
                                         std::size_t capacity, std::size_t limit, const UnicodeStepSink* sink)
{
    UnicodeTranslation result;
    const Utf16Input in{input, length};
    Utf16Block out{output};
    // A UTF-16 result has no more units than the count has bytes, so a
    // room of capacity - 1 keeps it and its NUL inside the block.
    Translator<Utf16Input, Utf16Block> translator(in, &out, std::min(RoomOf(limit), capacity - 1), sink, &result);
    if (!translator.Run()) {
        output[0] = 0;
        result = UnicodeTranslation{};
        result.status = kUnicodeNoMemory;
    }
    return result;
}

bool TranslateUtf8Text(std::string_view input, std::string* output, std::size_t limit, UnicodeTranslation* result,
                       const UnicodeStepSink* sink)
{
    const std::size_t invalid = Utf8FirstInvalid(input.data(), input.size());
    if (invalid == input.size()) return TranslateValidUtf8Text(input, output, limit, result, sink);
    UnicodeTranslation local;
    UnicodeTranslation& r = result ? *result : local;
    r = UnicodeTranslation{};
    r.status = kUnicodeInvalidUtf8;
    r.errorOffset = invalid;
    output->clear();
    return false;
}

bool TranslateValidUtf8Text(std::string_view input, std::string* output, std::size_t limit, UnicodeTranslation* result,
                            const UnicodeStepSink* sink)
{
    UnicodeTranslation local;
    return IntoString<Utf8Input, Utf8String>({input.data(), input.size()}, output, limit, sink,
                                             result ? result : &local);
}

bool TranslateUtf16Text(std::u16string_view input, std::u16string* output, std::size_t limit,
                        UnicodeTranslation* result, const UnicodeStepSink* sink)
{
    UnicodeTranslation local;
    return IntoString<Utf16Input, Utf16String>({input.data(), input.size()}, output, limit, sink,
                                               result ? result : &local);
}
