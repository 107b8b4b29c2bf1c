// The translation scan over the current table.
#include "core/scan.h"

#include <cstring>

#include "core/dict_index.h"
#include "core/sjis.h"

ScanStep ScanStepAt(const char* text)
{
    // The index gives the entry a walk of the bucket's list would take first:
    // the list stands longest first with no two equal search strings, so that
    // is the longest search string of the bucket that begins here.
    if (const DictEntry* e = IndexLongestAt(CurrentDictIndex(), text)) return {e, e->length};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    return {nullptr, static_cast<std::size_t>(sjis::IsDoubleByteAt(p) ? 2 : 1)};
}

std::size_t TranslateBounded(const char* input, char* output, std::size_t size)
{
    const std::size_t room = size - 1;  // one byte stays for the NUL
    std::size_t produced = 0;
    const char* at = input;
    while (*at && produced < room) {
        const ScanStep step = ScanStepAt(at);
        const char* bytes = step.entry ? step.entry->replacement : at;
        const std::size_t count = step.entry ? std::strlen(step.entry->replacement) : step.consumed;
        if (count > room - produced) break;  // would not fit whole: the scan ends here
        std::memcpy(output + produced, bytes, count);
        produced += count;
        at += step.consumed;
    }
    output[produced] = '\0';
    return produced;
}

void TranslateText(const char* input, char* output) { TranslateBounded(input, output, kTranslateBufferSize); }
