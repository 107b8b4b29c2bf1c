// The windowed translation, in Shift-JIS and in UTF-8.
#include "tools/stream_translate.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/dict_table.h"
#include "core/scan.h"
#include "core/sjis.h"
#include "tools/io.h"
#include "unicode/cp932.h"
#include "unicode/translate_unicode.h"
#include "unicode/utf8.h"

std::size_t LongestSearch()
{
    // Each bucket's list stands longest first.
    std::size_t longest = 0;
    for (std::uint16_t b = 0; b < kDictBuckets; ++b) {
        if (const DictEntry* head = DictBucketHead(b)) longest = std::max<std::size_t>(longest, head->length);
    }
    return longest;
}

namespace {
constexpr std::size_t kNoRoom = static_cast<std::size_t>(-1);

// The room left for the output: limit - 1 bytes in all, the NUL's byte aside.
std::size_t RoomLeft(std::size_t limit, std::size_t produced)
{
    if (limit == 0) return kNoRoom;
    return produced < limit - 1 ? limit - 1 - produced : 0;
}

// What to read for the next window: with a limit, no more than the room
// left can take (each byte of output takes at least one byte of input, and a
// text of wider characters takes more windows), and then the known part,
// read in pieces of at least 64 KB.
std::size_t Wanted(std::size_t window, std::size_t limit, std::size_t produced, std::size_t known)
{
    if (limit == 0) return window;
    const std::size_t room = RoomLeft(limit, produced);
    return std::min(window, std::max<std::size_t>(room + 2 * known, 65536));
}

// Whether a window's bytes are UTF-8 beyond ASCII; a character cut by the
// read at its end is left out.
bool LooksUtf8(const std::string& buffer, bool last)
{
    std::size_t upTo = buffer.size();
    const std::size_t invalid = Utf8FirstInvalid(buffer.data(), upTo);
    if (!last && invalid != upTo && upTo - invalid < kUtf8MaxSequence) upTo = invalid;
    return GuessDictEncoding(std::string_view(buffer.data(), upTo)).encoding == kDictUtf8;
}

// Whether a window's bytes are Shift-JIS; a lead byte cut from its trail
// byte by the read at the end is left out.
bool LooksShiftJis(const std::string& buffer, bool last)
{
    if (ConvertCp932ToUtf8(buffer).ok()) return true;
    return !last && !buffer.empty() && ConvertCp932ToUtf8(std::string_view(buffer).substr(0, buffer.size() - 1)).ok();
}

// --- Shift-JIS: the core's scan over each window ---

struct SjisWindow {
    const StreamSink* sink;
    const char* text;
    std::size_t base;         // the input byte where the window begins
    std::size_t cut;          // steps that begin before it are known
    std::size_t next = 0;     // where the last step taken ended
    std::size_t written = 0;  // output bytes of the steps taken
};

void SjisStep(void* context, std::size_t at, const ScanStep& step, const char* bytes, std::size_t count)
{
    SjisWindow* w = static_cast<SjisWindow*>(context);
    if (at >= w->cut) return;
    std::size_t end = at + step.consumed;
    if (step.entry) {
        if (w->sink->replaced) w->sink->replaced(w->sink->context, w->base + at, step.entry);
    } else if (at + count > w->cut) {
        // A run of copied characters goes on past the cut: its characters up
        // to the cut are known, each one or two bytes from the run's start.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(w->text);
        end = at;
        while (end < w->cut) end += sjis::IsDoubleByteAt(p + end) ? 2 : 1;
        count = end - at;
    } else {
        end = at + count;
    }
    w->sink->write(w->sink->context, bytes, count);
    w->written += count;
    w->next = end;
}

StreamResult TranslateSjis(TextInput* input, std::size_t limit, const StreamSink& sink, std::size_t window)
{
    // A step is known from the longest search string's bytes, and two for a
    // double-byte character copied.
    const std::size_t known = std::max<std::size_t>(LongestSearch(), 2);
    window = std::max(window, 2 * known);
    StreamResult result;
    std::string buffer;
    std::size_t base = 0, produced = 0;
    for (;;) {
        if (!input->ReadUpTo(&buffer, Wanted(window, limit, produced, known), &result.reason)) {
            result.end = StreamEnd::kReadError;
            return result;
        }
        const std::size_t n = buffer.size();
        const bool last = input->Ended();
        if (n == 0) return result;
        // Shift-JIS text that is UTF-8 comes back unchanged: the first window tells.
        if (base == 0) result.looksUtf8 = LooksUtf8(buffer, last);
        SjisWindow w{&sink, buffer.c_str(), base, last ? n : n - known + 1};
        const ScanResult r = ScanWithin(buffer.c_str(), RoomLeft(limit, produced), SjisStep, &w);
        produced += w.written;
        // A step that did not fit ends the text, when it is one of the known ones.
        if (last || r.consumed < w.cut) return result;
        buffer.erase(0, w.next);
        base += w.next;
    }
}

// --- UTF-8: the Unicode translation over each window ---

struct Replacement {
    std::size_t at, length;
    const DictEntry* entry;
};

struct Steps {
    std::vector<Replacement> list;
};

void Record(void* context, std::size_t at, std::size_t length, const DictEntry* entry)
{
    static_cast<Steps*>(context)->list.push_back({at, length, entry});
}

// The start of the character that ends at end.
std::size_t CharBefore(const std::string& text, std::size_t end)
{
    std::size_t at = end - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

char32_t CodePointAt(const std::string& text, std::size_t at, std::size_t end)
{
    return Utf8Decode(text.data() + at, end - at).codePoint;
}

bool LeadByteLast(const char* bytes, std::size_t count)
{
    return count != 0 && sjis::IsLeadByte(static_cast<unsigned char>(bytes[count - 1]));
}

// Whether the window's text (valid UTF-8 up to end) may be cut at c: the
// translations of the two parts, one after the other, are then the whole
// one. steps are the window's replacements, in order; from is the first that
// may end at or after c.
bool CutsCleanly(const std::string& text, std::size_t end, std::size_t c, const Steps& steps, std::size_t from)
{
    constexpr char32_t kJoiner = 0x200D;
    const std::size_t beforeAt = CharBefore(text, c);
    const char32_t before = CodePointAt(text, beforeAt, end);
    const char32_t after = CodePointAt(text, c, end);
    const bool beforeHasForm = Cp932Length(before) != 0;
    // Each character next to the cut must stay in a run, or out of one, as
    // in the whole text. The one before it leaves a run when a mark follows
    // it, unless a joiner before it keeps it out anyway.
    const bool joinerBefore = beforeAt > 0 && CodePointAt(text, CharBefore(text, beforeAt), end) == kJoiner;
    if (AttachesToPrevious(after) && beforeHasForm && !joinerBefore) return false;
    // The one after it leaves a run after a joiner, unless a mark after it
    // keeps it out anyway.
    if (before == kJoiner && Cp932Length(after) != 0) {
        const std::size_t next = c + Utf8Decode(text.data() + c, end - c).length;
        if (next >= end || !AttachesToPrevious(CodePointAt(text, next, end))) return false;
    }
    for (std::size_t i = from; i < steps.list.size() && steps.list[i].at < c; ++i) {
        const Replacement& s = steps.list[i];
        if (s.at + s.length > c) return false;  // the cut would fall inside it
        if (s.at + s.length == c) {
            // Its output must leave no lead byte waiting for the next step's.
            const std::size_t n = std::strlen(s.entry->replacement);
            return n != 0 && !LeadByteLast(s.entry->replacement, n);
        }
    }
    if (!beforeHasForm) return true;
    char bytes[2];
    return !LeadByteLast(bytes, Cp932Encode(before, bytes));
}

// The latest clean cut of the window whose steps are all known, or 0.
std::size_t CleanCut(const std::string& text, std::size_t end, std::size_t longest, const Steps& steps)
{
    // Known: the longest search string's Shift-JIS bytes after the cut, and
    // one character more.
    std::size_t c = CharBefore(text, end);
    std::size_t bytes = 0;
    while (c > 0 && bytes < longest) {
        c = CharBefore(text, c);
        bytes += std::max<std::size_t>(Cp932Length(CodePointAt(text, c, end)), 1);
    }
    std::size_t from = steps.list.size();
    for (; c > 0; c = CharBefore(text, c)) {
        while (from > 0 && steps.list[from - 1].at + steps.list[from - 1].length >= c) --from;
        if (CutsCleanly(text, end, c, steps, from)) return c;
    }
    return 0;
}

struct Utf8Stream {
    TextInput* input;
    std::size_t limit;
    const StreamSink& sink;
    std::size_t longest;
    std::string buffer{};
    std::size_t base = 0;      // input bytes before the window
    std::size_t written = 0;   // output bytes
    std::size_t produced = 0;  // the output as the limit counts it

    std::size_t LimitLeft() const { return limit == 0 ? 0 : RoomLeft(limit, produced) + 1; }

    // Writes the first count bytes of a translation and reports its steps
    // before upTo; false when they hold a byte with no UTF-8 form.
    bool Put(const std::string& out, std::size_t count, const UnicodeTranslation& r, const Steps& steps,
             std::size_t upTo, StreamResult* result)
    {
        if (r.unmapped != 0 && r.firstUnmapped < count) {
            result->end = StreamEnd::kUnmapped;
            result->offset = written + r.firstUnmapped;
            return false;
        }
        if (sink.replaced) {
            for (const Replacement& s : steps.list) {
                if (s.at < upTo) sink.replaced(sink.context, base + s.at, s.entry);
            }
        }
        sink.write(sink.context, out.data(), count);
        written += count;
        return true;
    }

    bool Translate(std::string_view text, std::size_t limitNow, std::string* out, UnicodeTranslation* r, Steps* steps,
                   StreamResult* result)
    {
        const UnicodeStepSink stepSink{steps, Record};
        // The window's text was checked whole when it was read.
        if (TranslateValidUtf8Text(text, out, limitNow, r, steps ? &stepSink : nullptr)) return true;
        result->end = StreamEnd::kNoMemory;
        return false;
    }

    StreamResult Run(std::size_t window)
    {
        StreamResult result;
        std::string out, tailOut;
        Steps steps;
        std::size_t least = 0;
        for (;;) {
            // A pipe that holds just what the limit needs is never waited on for more.
            const std::size_t want =
                std::max(Wanted(window, limit, produced, 3 * longest + 2 * kUtf8MaxSequence), least);
            if (!input->ReadUpTo(&buffer, want, &result.reason)) {
                result.end = StreamEnd::kReadError;
                return result;
            }
            const bool last = input->Ended();
            std::size_t end = buffer.size();
            const std::size_t invalid = Utf8FirstInvalid(buffer.data(), end);
            if (invalid != end) {
                // A character cut by the read is whole in the next window.
                if (last || end - invalid >= kUtf8MaxSequence) {
                    result.end = StreamEnd::kInvalidUtf8;
                    result.offset = base + invalid;
                    result.looksShiftJis = LooksShiftJis(buffer, last);
                    return result;
                }
                end = invalid;
            }
            const std::string_view text(buffer.data(), end);
            UnicodeTranslation r;
            steps.list.clear();  // its block kept from window to window
            if (!Translate(text, LimitLeft(), &out, &r, &steps, &result)) return result;
            if (last) {
                Put(out, out.size(), r, steps, end, &result);
                return result;
            }
            const std::size_t c = CleanCut(buffer, end, longest, steps);
            if (c == 0) {
                least = 2 * buffer.size() + 16;  // no place to cut yet: a larger window
                continue;
            }
            least = 0;
            if (r.consumed < end) {
                // The limit ended the text: for good when it ended among the known steps.
                if (r.consumed <= c) {
                    Put(out, out.size(), r, steps, r.consumed, &result);
                    return result;
                }
                // Else the known part is translated again, alone.
                Steps known;
                if (!Translate(text.substr(0, c), LimitLeft(), &out, &r, &known, &result)) return result;
                if (!Put(out, out.size(), r, known, c, &result)) return result;
                produced += r.counted;
            } else {
                // The part after the cut, translated alone, is the end of the window's output.
                UnicodeTranslation tail;
                if (!Translate(text.substr(c), 0, &tailOut, &tail, nullptr, &result)) return result;
                if (!Put(out, out.size() - tailOut.size(), r, steps, c, &result)) return result;
                produced += r.counted - tail.counted;
            }
            buffer.erase(0, c);
            base += c;
        }
    }
};
}  // namespace

StreamResult TranslateStream(TextInput* input, Encoding text, std::size_t limit, const StreamSink& sink,
                             std::size_t window)
{
    if (text != Encoding::Utf8) return TranslateSjis(input, limit, sink, window);
    Utf8Stream stream{input, limit, sink, LongestSearch()};
    return stream.Run(std::max<std::size_t>(window, 16));
}

bool LoadedWhole(const LoadOutcome& load)
{
    const LoadResult r = load.result;
    if (load.ran && (r == kLoadNoLineBuffer || r == kLoadNoTable || r == kLoadCannotAdd))
        std::fputs("error: out of memory\n", stderr);
    return load.completed;
}

int CannotRead(const std::string& input, const std::string& reason)
{
    std::fprintf(stderr, "error: %s: cannot read: %s\n", InputName(input).c_str(), reason.c_str());
    return 1;
}

bool ReportStreamEnd(const std::string& input, const StreamResult& r)
{
    const std::string name = InputName(input);
    // Shift-JIS text is translated as its bytes are, but UTF-8 given as
    // Shift-JIS comes back unchanged: say so. (Its bytes often pair up as
    // Shift-JIS; Shift-JIS text is rarely valid UTF-8.)
    if (r.looksUtf8)
        std::fprintf(stderr, "warning: %s looks like UTF-8, not Shift-JIS: give --text-encoding utf-8\n", name.c_str());
    switch (r.end) {
        case StreamEnd::kTranslated:
            return true;
        case StreamEnd::kReadError:
            CannotRead(input, r.reason);
            break;
        case StreamEnd::kInvalidUtf8:
            PrintConversionError(name, TextConversion{{}, kNotValidUtf8, r.offset});
            if (r.looksShiftJis)
                std::fprintf(stderr, "hint: %s looks like Shift-JIS: give --text-encoding cp932\n", name.c_str());
            break;
        case StreamEnd::kUnmapped:
            std::fprintf(stderr, "error: output: not valid Shift-JIS at byte %zu\n", r.offset);
            break;
        case StreamEnd::kNoMemory:
            std::fputs("error: out of memory\n", stderr);
            break;
    }
    return false;
}
