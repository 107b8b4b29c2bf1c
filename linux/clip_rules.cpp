// The options' interlock and the decision about each clipboard change.
#include "linux/clip_rules.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace {
std::int16_t Toggled(std::int16_t flag) { return flag == 0 ? 1 : 0; }

// Succeeds only when the whole text is one number that fits 64 bits. An empty text is turned away
// before its first character is read.
bool ParseNumber(std::string_view text, std::uint64_t* value, int base = 10)
{
    if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    // Both tests are needed: overflow shows in error, while "12x" parses as 12 without one and
    // shows only in end stopping early.
    return error == std::errc() && end == text.data() + text.size();
}

// Strips spaces and tabs at the ends only; those inside stay and keep a name from matching.
std::string Folded(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    std::string folded;
    for (std::size_t i = begin; i < end; ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 0x7F
        // can be, hence the cast.
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    }
    return folded;
}
}  // namespace

// Keeps autoReply from staying on without replaceClip: switching replaceClip off takes autoReply
// with it, and switching autoReply on brings replaceClip along. Switching autoReply off leaves
// replaceClip as it is.
void ToggleOption(Options* options, OptionId which)
{
    switch (which) {
        case OptionId::kAutoActive:
            options->autoActive = Toggled(options->autoActive);
            break;
        case OptionId::kReplaceClip:
            options->replaceClip = Toggled(options->replaceClip);
            if (options->replaceClip == 0 && options->autoReply != 0) options->autoReply = 0;
            break;
        case OptionId::kAutoReply:
            options->autoReply = Toggled(options->autoReply);
            if (options->autoReply != 0 && options->replaceClip == 0) options->replaceClip = 1;
            break;
    }
}

// 64-bit FNV-1a: XOR with the byte, then multiply, wrapping modulo 2^64. Without the unsigned
// cast, bytes above 0x7F would be sign-extended where char is signed and give another digest.
std::uint64_t TextDigest(std::string_view text)
{
    std::uint64_t digest = 0xcbf29ce484222325ULL;
    for (const char c : text) {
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
    // Sixteen hex digits and the NUL. The zero padding matters, since ParseMark refuses a digest
    // of any other length; copy 3 and count 7 give "3-7-" and then the digits.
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
    // Everything after the second dash counts as digest, so a further dash makes the parse fail.
    const std::string_view digest = text.substr(second + 1);
    WriteBackMark mark;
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
    // A mark whose digest doesn't fit the text beside it is dropped, so that text is treated as
    // unmarked.
    if (mark && mark->digest != TextDigest(text)) mark.reset();
    return mark;
}

ChangeDecision DecideChange(WatchState* state, const Options& options, bool dictionaryLoaded, const ClipChange& change)
{
    ChangeDecision decision;
    // A marked change is passed over unless it is a reload. This comes before passThroughOnce is
    // cleared, so a write-back doesn't use up the pass meant for the next change.
    if (change.mark && !change.reload) return decision;
    const bool passThrough = state->passThroughOnce;
    // Used up here even if the change is then dropped for want of a dictionary or text, or for
    // being secret.
    state->passThroughOnce = false;
    if (!dictionaryLoaded || change.secret || !change.hasText) return decision;
    // Set before the pass-through branch, so autoReply pastes untranslated text too; raise is set
    // only when translating.
    decision.paste = options.autoReply != 0;
    if (passThrough) {
        decision.action = ChangeAction::kShowUntranslated;
        return decision;
    }
    decision.action = ChangeAction::kTranslate;
    decision.raise = options.autoActive != 0;
    return decision;
}

bool ShouldWriteBack(const Options& options, std::string_view text, std::string_view result)
{
    // A result equal to the text is not written, even with replaceClip on.
    return options.replaceClip != 0 && text != result;
}

PasteKey ParsePasteKey(std::string_view text)
{
    const std::string folded = Folded(text);
    if (folded == "shift+insert") return PasteKey::kShiftInsert;
    if (folded == "ctrl+shift+v") return PasteKey::kCtrlShiftV;
    // Any other value, empty or misspelt ones included, falls back to Ctrl+V.
    return PasteKey::kCtrlV;
}
