// What the program decides about the options and each clipboard change,
// kept apart from the toolkit so it can be tested alone: the options'
// interlock, the pass-through after our own Copy, which changes are a
// write-back of ours or of another copy, and when a result is written back.
// docs/front-ends.md describes these rules for every front end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The three options as the settings hold them: 16-bit, zero is off and any
// other value on. A toggle stores exactly 0 or 1.
struct Options {
    std::int16_t autoActive = 1;   // raise the window after each translation
    std::int16_t replaceClip = 0;  // write the translation back to the clipboard
    std::int16_t autoReply = 0;    // then ask the focused window to paste it
};

enum class OptionId { kAutoActive, kReplaceClip, kAutoReply };

// Toggles one option and applies the interlock: ReplaceClip switched off
// takes AutoReply with it, AutoReply switched on brings ReplaceClip, so that
// AutoReply is on only while ReplaceClip is.
void ToggleOption(Options* options, OptionId which);

// What marks a write-back: the copy that wrote it (its process id), that
// copy's count of write-backs, and a digest of the text it marks. Its text
// form is "COPY-COUNT-DIGEST", the digest in 16 lower-case hex digits.
struct WriteBackMark {
    std::uint64_t copy = 0;
    std::uint64_t count = 0;
    std::uint64_t digest = 0;
    bool operator==(const WriteBackMark&) const = default;
};
// The digest a mark carries: 64-bit FNV-1a of the text's bytes (UTF-8).
std::uint64_t TextDigest(std::string_view text);
// The mark of copy's write-back number count of text.
WriteBackMark MarkFor(std::uint64_t copy, std::uint64_t count, std::string_view text);
std::string FormatMark(const WriteBackMark& mark);
std::optional<WriteBackMark> ParseMark(std::string_view text);
// The mark that markText names, but only when it marks text: a mark read
// beside another text (the clipboard changed between the two reads, or a
// program kept the type of an earlier write-back) is no mark.
std::optional<WriteBackMark> MarkOnText(std::string_view markText, std::string_view text);

// One clipboard change as the watcher saw it.
struct ClipChange {
    bool hasText = false;               // it offers text
    bool secret = false;                // a password manager marked it secret: left alone
    std::optional<WriteBackMark> mark;  // it is some copy's write-back
    // Our own reading of the clipboard after a dictionary load, not a change:
    // the text is handled even when a write-back mark is still on it.
    bool reload = false;
};

enum class ChangeAction {
    kNothing,           // nothing shown, translated, written or pasted
    kShowUntranslated,  // the pass-through after our own Copy
    kTranslate,
};

struct ChangeDecision {
    ChangeAction action = ChangeAction::kNothing;
    bool raise = false;  // AutoActive: raise the window before showing
    bool paste = false;  // AutoReply: ask the focused window to paste
};

// A copy's state between changes.
struct WatchState {
    bool passThroughOnce = false;  // set by the Copy command, cleared by the next change
};

// Decides what one change does, and updates state. A change to a write-back,
// this copy's or another's, does nothing at all and leaves the pass-through
// as it was: no copy translates a write-back, so two copies never take turns
// translating each other's results. Every other change clears the
// pass-through.
ChangeDecision DecideChange(WatchState* state, const Options& options, bool dictionaryLoaded, const ClipChange& change);

// The result is written back only with ReplaceClip on, and only when it
// differs from the text: an unchanged text is left with its owner.
bool ShouldWriteBack(const Options& options, std::string_view text, std::string_view result);

// The key press that asks the focused window to paste; terminals differ.
enum class PasteKey { kCtrlV, kShiftInsert, kCtrlShiftV };
// "Ctrl+V", "Shift+Insert", "Ctrl+Shift+V" in any case, blanks around
// ignored; anything else (or nothing) is Ctrl+V.
PasteKey ParsePasteKey(std::string_view text);
