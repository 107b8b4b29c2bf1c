// Unicode translation: runs of code page 932 characters through the core's
// scan step by step, everything else kept.
#include "unicode/translate_unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "marks.h"
#include "unicode/carried.h"
#include "unicode/cp932.h"
#include "unicode/utf8.h"

bool AttachesToPrevious(char32_t codePoint)
{
    const MarkRange* end = kMarkRanges + sizeof kMarkRanges / sizeof kMarkRanges[0];
    const MarkRange* found = std::lower_bound(kMarkRanges, end, codePoint,
                                              [](const MarkRange& range, char32_t c) { return range.last < c; });
    return found != end && found->first <= codePoint;
}

namespace {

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
    // The bytes of a run's Shift-JIS form, at most two per unit.
    static std::size_t RunBound(std::size_t units) { return 2 * units; }
};

// UTF-8 input, valid (checked before).
struct Utf8Input {
    using Unit = char;
    const char* text;
    std::size_t length;
    Char At(std::size_t i) const
    {
        const Utf8Decoded d = Utf8Decode(text + i, length - i);
        return {d.codePoint, d.length, false};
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
            const Cp932Decoded d = Cp932Decode(pair, 2);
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
            if (at + 1 == count && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))) {
                pending_ = true;  // its partner, if any, comes with the next step
                lead_ = bytes[at];
                return;
            }
            const Cp932Decoded d = Cp932Decode(bytes + at, count - at);
            Put(d);
            at += d.length;
        }
    }
    // The run ends: a lead byte still waiting has no partner.
    void Flush()
    {
        if (!pending_) return;
        pending_ = false;
        Put(Cp932Decode(&lead_, 1));
    }

private:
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
            const Char c = in_.At(at);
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
            for (Char r = c; InRun(r, at, afterJoiner); r = in_.At(at)) {
                bytes += Cp932Encode(r.codePoint, run_ + bytes);
                afterJoiner = false;  // the joiner is never in a run
                at += r.units;
                if (at == in_.length) break;
            }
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
    bool InRun(const Char& c, std::size_t at, bool afterJoiner) const
    {
        if (c.lone || c.codePoint == 0 || afterJoiner || Cp932Length(c.codePoint) == 0) return false;
        const std::size_t next = at + c.units;
        return next >= in_.length || !AttachesToPrevious(in_.At(next).codePoint);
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
                v->decoder.Feed(written, count);
                if (step.entry) v->self->ReportReplacement(v->runStart, at, step);
            },
            &visit);
        visit.decoder.Flush();
        produced_ += r.written;
        return r.consumed;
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
        while (m.bytes < offset) {
            const Char c = in_.At(m.runStart + m.units);
            const std::size_t n = Cp932Length(c.codePoint);
            if (m.bytes + n > offset) break;
            m.bytes += n;
            m.units += c.units;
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
    // How far InputUnitsOf has walked the current run: whole characters
    // only, never past the last offset asked for.
    struct Mapped {
        std::size_t runStart, units, bytes;
    } mapped_{kNoRoom, 0, 0};
};

std::size_t RoomOf(std::size_t limit) { return limit == 0 ? kNoRoom : limit - 1; }

// The translation into a string of the output's kind; when memory runs out,
// the string is empty and the result says so.
template <class Input, class Output, class String>
bool IntoString(const Input& in, String* output, std::size_t limit, const UnicodeStepSink* sink, UnicodeTranslation* r)
{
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
    UnicodeTranslation local;
    UnicodeTranslation& r = result ? *result : local;
    r = UnicodeTranslation{};
    output->clear();
    const std::size_t invalid = Utf8FirstInvalid(input.data(), input.size());
    if (invalid != input.size()) {
        r.status = kUnicodeInvalidUtf8;
        r.errorOffset = invalid;
        return false;
    }
    return IntoString<Utf8Input, Utf8String>({input.data(), input.size()}, output, limit, sink, &r);
}

bool TranslateUtf16Text(std::u16string_view input, std::u16string* output, std::size_t limit,
                        UnicodeTranslation* result, const UnicodeStepSink* sink)
{
    UnicodeTranslation local;
    UnicodeTranslation& r = result ? *result : local;
    r = UnicodeTranslation{};
    output->clear();
    return IntoString<Utf16Input, Utf16String>({input.data(), input.size()}, output, limit, sink, &r);
}
