// The translation scan over the current table: one loop, in the forms its
// callers need.
#include "core/scan.h"

#include <cstring>

#include "core/dict_table.h"
#include "core/sjis.h"

ScanStep ScanStepAt(const char* text)
{
    // The table gives the entry a walk of the bucket's list would take first:
    // the list stands longest first with no two equal search strings, so that
    // is the longest search string of the bucket that begins here.
    if (const DictEntry* e = DictLongestAt(text)) return {e, e->length};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    return {nullptr, static_cast<std::size_t>(sjis::IsDoubleByteAt(p) ? 2 : 1)};
}

namespace {
using sjis::IsLeadByte;
using sjis::IsTrailByte;

// Whether end lies inside a double-byte character, when a step begins at
// start and every step from there to end copies: a run of lead bytes pairs
// off from its first byte (each lead byte is also a trail byte), and a byte
// that is no lead byte ends whatever it belongs to, so only the run of lead
// bytes just before end decides.
bool InsidePair(const unsigned char* start, const unsigned char* end)
{
    const unsigned char* r = end;
    while (r > start && IsLeadByte(r[-1])) --r;
    return (end - r) % 2 == 1 && IsTrailByte(*end);
}

// Where the run of steps that begins at p and copies ends: at the first step
// whose byte some search string begins with, or at the NUL. The bytes of the
// run are looked at once each, whatever their steps are.
const unsigned char* RunEnd(const unsigned char* p, const unsigned char* firstBytes, bool empty)
{
    const unsigned char* q = p;
    if (empty) {
        q += std::strlen(reinterpret_cast<const char*>(p));  // no entry begins anywhere
    } else {
        while (!firstBytes[*q]) ++q;  // the NUL's flag is set: it stops the walk
    }
    // A byte an entry may begin that closes a character copied whole is no
    // step of its own; the character belongs to the run.
    if (InsidePair(p, q)) ++q;
    return q;
}

// The scan itself. room is the most it may write (none beyond it); emit takes
// each step's position, the step and its bytes. Inlined into each form, so
// the clipboard's loop pays no call per step. With kRuns, a run of copying
// steps is handed to emit as one step of its bytes.
template <bool kRuns, typename Emit>
ScanResult Scan(const char* input, std::size_t room, Emit emit)
{
    const unsigned char* firstBytes = DictFirstBytes();
    const bool empty = DictIsEmpty();
    std::size_t produced = 0;
    const char* at = input;
    while (*at && produced < room) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(at);
        if (kRuns && !firstBytes[*p]) {
            std::size_t count = static_cast<std::size_t>(RunEnd(p, firstBytes, empty) - p);
            const bool fits = count <= room - produced;
            // The steps that fit: the scan ends before a character that would not.
            if (!fits) {
                count = room - produced;
                if (InsidePair(p, p + count)) --count;
            }
            emit(static_cast<std::size_t>(at - input), ScanStep{nullptr, count}, at, count, produced);
            produced += count;
            at += count;
            if (!fits) break;
            continue;
        }
        const ScanStep step = ScanStepAt(at);
        const char* bytes = step.entry ? step.entry->replacement : at;
        const std::size_t count = step.entry ? std::strlen(step.entry->replacement) : step.consumed;
        if (count > room - produced) break;  // would not fit whole: the scan ends here
        emit(static_cast<std::size_t>(at - input), step, bytes, count, produced);
        produced += count;
        at += step.consumed;
    }
    return {produced, static_cast<std::size_t>(at - input)};
}

// No text reaches this many bytes of output, so the unbounded forms never stop early.
constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);
}  // namespace

ScanResult ScanBounded(const char* input, char* output, std::size_t size)
{
    // One byte stays for the NUL.
    const ScanResult result =
        Scan<true>(input, size - 1,
                   [output](std::size_t, const ScanStep&, const char* bytes, std::size_t count, std::size_t produced) {
                       std::memcpy(output + produced, bytes, count);
                   });
    output[result.written] = '\0';
    return result;
}

std::size_t TranslateBounded(const char* input, char* output, std::size_t size)
{
    return ScanBounded(input, output, size).written;
}

void TranslateText(const char* input, char* output) { TranslateBounded(input, output, kTranslateBufferSize); }

std::size_t ScanUnbounded(const char* input, ScanWrite write, void* context)
{
    return Scan<true>(input, kNoLimit,
                      [write, context](std::size_t, const ScanStep&, const char* bytes, std::size_t count,
                                       std::size_t) { write(context, bytes, count); })
        .written;
}

std::size_t ScanTraced(const char* input, ScanVisit visit, void* context)
{
    return Scan<false>(input, kNoLimit,
                       [visit, context](std::size_t at, const ScanStep& step, const char* bytes, std::size_t count,
                                        std::size_t) { visit(context, at, step, bytes, count); })
        .written;
}

ScanResult ScanWithin(const char* input, std::size_t room, ScanVisit visit, void* context)
{
    return Scan<true>(input, room,
                      [visit, context](std::size_t at, const ScanStep& step, const char* bytes, std::size_t count,
                                       std::size_t) { visit(context, at, step, bytes, count); });
}
