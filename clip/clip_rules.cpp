// The write-back mark, the secret content, pause, what a change becomes and
// when a result is written back.
#include "clip/clip_rules.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace {
// Succeeds only when the whole string is one number that fits 64 bits. After a failure *value may
// already hold the leading digits, so callers must drop it.
bool ParseNumber(std::string_view text, std::uint64_t* value, int base = 10)
{
    // The cast matters because isxdigit is undefined for a negative char, which a non-ASCII byte
    // can be.
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    // "12x" parses as 12 but stops at the x, so the end test rejects it; overflow shows up in
    // error.
    return error == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::uint64_t TextDigest(std::string_view text)
{
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        // Without the cast, a byte from 0x80 up could sign-extend and flip the digest's upper bits
        // too.
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ULL;
    }
    return digest;
}

WriteBackMark MarkFor(std::uint64_t copy, std::uint64_t count, std::string_view text)
{
    return WriteBackMark{copy, count, TextDigest(text)};
}

std::string FormatMark(const WriteBackMark& mark)
{
    // Sixteen hex digits and the terminating NUL.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(mark.digest));
    return std::to_string(mark.copy) + "-" + std::to_string(mark.count) + "-" + digest;
}

std::optional<WriteBackMark> ParseMark(std::string_view text)
{
    const std::size_t first = text.find('-');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = text.find('-', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string_view digest = text.substr(second + 1);
    WriteBackMark mark;
    // For "12-3-" and a digest, first is 2 and second is 4, so the count is the one character at
    // 3. A further hyphen would fall into the digest and fail there.
    if (!ParseNumber(text.substr(0, first), &mark.copy) ||
        !ParseNumber(text.substr(first + 1, second - first - 1), &mark.count) || digest.size() != 16 ||
        !ParseNumber(digest, &mark.digest, 16)) {
        return std::nullopt;
    }
    return mark;
}

std::optional<WriteBackMark> MarkOnText(std::string_view markText, std::string_view text)
{
    std::optional<WriteBackMark> mark = ParseMark(markText);
    if (mark && mark->digest != TextDigest(text)) mark.reset();
    return mark;
}

bool IsSecretHint(std::string_view hintValue) { return hintValue == "secret"; }

void ArmPassThrough(WatchState* state) { state->passThroughOnce = true; }

bool SetPaused(WatchState* state, bool paused)
{
    if (state->paused == paused) return false;
    state->paused = paused;
    return true;
}

bool TogglePaused(WatchState* state)
{
    state->paused = !state->paused;
    return state->paused;
}

std::optional<ChangeFate> LeftAlone(WatchState* state, const ChangeMarks& marks)
{
    if (state->paused) {
        ChangeDone(state);
        return ChangeFate::kPaused;
    }
    // Returns without ChangeDone, so an armed pass-through survives. A reload gets past its
    // write-back mark but still meets the secret test below.
    if ((marks.writeBack && !marks.reload) || marks.alreadyRead) return ChangeFate::kWriteBack;
    if (!marks.secret) return std::nullopt;
    ChangeDone(state);
    return ChangeFate::kSecret;
}

ChangeFate TextFate(const WatchState& state)
{
    // Only reads the flag; ChangeDone clears it once the change is finished.
    return state.passThroughOnce ? ChangeFate::kPassThrough : ChangeFate::kTranslate;
}

void ChangeDone(WatchState* state) { state->passThroughOnce = false; }

bool ShouldWriteBack(const Options& options, const TranslationFacts& facts)
{
    // Tested first, so even an in-place write-back needs a translation that was made.
    if (options.replaceClip == 0 || !facts.made) return false;
    return facts.inPlace || (!facts.cut && !facts.unchanged);
}
