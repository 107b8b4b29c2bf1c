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
// The scan itself. room is the most it may write (none beyond it); emit takes
// each step's position, the step and its bytes. Inlined into each form, so
// the clipboard's loop pays no call per step.
template <typename Emit>
ScanResult Scan(const char* input, std::size_t room, Emit emit)
{
    std::size_t produced = 0;
    const char* at = input;
    while (*at && produced < room) {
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
    const ScanResult result = Scan(input, size - 1,
                                   [output](std::size_t, const ScanStep&, const char* bytes, std::size_t count,
                                            std::size_t produced) { std::memcpy(output + produced, bytes, count); });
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
    return Scan(input, kNoLimit,
                [write, context](std::size_t, const ScanStep&, const char* bytes, std::size_t count, std::size_t) {
                    write(context, bytes, count);
                })
        .written;
}

std::size_t ScanTraced(const char* input, ScanVisit visit, void* context)
{
    return Scan(input, kNoLimit,
                [visit, context](std::size_t at, const ScanStep& step, const char* bytes, std::size_t count,
                                 std::size_t) { visit(context, at, step, bytes, count); })
        .written;
}
