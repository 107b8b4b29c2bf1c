// What every clipboard program decides about each clipboard change, written
// once and kept apart from any platform: the write-back mark, the secret
// content, the pass-through after our own Copy, pause, what a change becomes,
// and whether a result is written back. Each program asks these rules between
// taking the clipboard's text and writing it back; how it sees a change (a
// notice of the viewer chain, an owner change on X11, a Wayland offer) is its
// own. docs/front-ends.md lists the rules and where each program asks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clip/options.h"

// --- The write-back mark ---

// What marks a write-back: the copy that wrote it (its process id), that
// copy's count of write-backs, and a digest of the text it marks. durevo-qt
// writes it as text, "COPY-COUNT-DIGEST" with the digest in 16 lower-case hex
// digits. The Windows program stores copy and count as two 32-bit numbers in
// a registered format of its own and leaves the digest 0: every copy of the
// program reads that format, older ones too, and it tells a write-back's
// notice by the order of the notices, not by the text.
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

// --- Secret content ---

// A password manager marks what it copies so that clipboard tools leave it
// alone. On Linux desktops the mark is a type whose value is "secret"; on
// Windows the formats that clipboard monitors and viewers are asked to
// respect. Secret content is never read: not shown, translated, written back
// or pasted.
bool IsSecretHint(std::string_view hintValue);

// --- What a change becomes ---

// What the system found at a change, before its text is read.
struct ChangeMarks {
    // The change is this write-back: on Windows the first notice that finds
    // a mark the copy has not had yet, elsewhere a mark that matches the text.
    std::optional<WriteBackMark> writeBack;
    // A notice of a change this copy is already reading (on Windows one that
    // comes while this copy holds the clipboard open to write back).
    bool alreadyRead = false;
    bool secret = false;  // a password manager marked the content secret
    // The copy's own reading of the clipboard after a dictionary load, not a
    // change: its text is handled even while a write-back mark is on it.
    bool reload = false;
};

enum class ChangeFate {
    kPaused,       // passed on: the copy is paused, and nothing else happens
    kWriteBack,    // left alone: a write-back's notice; the pass-through stays
    kSecret,       // left alone: marked secret
    kPassThrough,  // shown as it is: the change after our own Copy
    kTranslate,
};

// A copy's state between changes.
struct WatchState {
    bool passThroughOnce = false;  // set by the Copy command, used up by the next change
    bool paused = false;           // every change is passed on untouched
};

// Pause and resume. While paused, a change is passed on and nothing else
// happens: nothing is read, translated, shown, written back, raised or
// pasted, and every such change uses the pass-through up, as any change
// does, so a Copy made just before or while paused never waits to pass an
// unrelated change through after resuming. Resuming only lets the next
// change be handled: what was copied while paused stays as it is, and the
// program does not read the clipboard again. Returns whether the state
// changed (false when it already was so).
bool SetPaused(WatchState* state, bool paused);
// Pause when running, resume when paused; returns the new state.
bool TogglePaused(WatchState* state);

// The Copy command: the next change is shown as it is, untranslated, not
// written back, the window not raised; whichever program causes it.
void ArmPassThrough(WatchState* state);

// Asked first, before the text is read. While paused, every change is
// kPaused, decided before anything else, a write-back's notice and the
// copy's own reading after a load too. A write-back's notice, this copy's
// or another's, is left alone and leaves the pass-through as it was: no copy
// translates a write-back, so two copies never take turns translating each
// other's results. Secret content is left alone, and like every other change
// uses the pass-through up. Otherwise nothing: the text is to be read.
std::optional<ChangeFate> LeftAlone(WatchState* state, const ChangeMarks& marks);

// Asked once the text is taken: passed through after our own Copy, else
// translated.
ChangeFate TextFate(const WatchState& state);

// The end of a change that was not left alone, whatever became of it (no
// dictionary, the clipboard busy, no text, shown or translated): the
// pass-through is used up, so it never waits for some later, unrelated change.
void ChangeDone(WatchState* state);

// --- Whether to write back ---

// What the system knows of a translation when its write-back is due.
struct TranslationFacts {
    // The write-back rewrites the clipboard's own text in place (the 16-bit
    // system): its owner and its other formats stay, and no notice follows.
    // Anywhere else a write-back replaces the clipboard's contents.
    bool inPlace = false;
    bool made = true;        // a translation was made (there was memory for it)
    bool cut = false;        // it was cut at the limit
    bool unchanged = false;  // it equals the text
};

// The result is written back only with ReplaceClip on. A write-back that
// replaces the contents is made only of a whole translation that changes
// something: a text cut at the limit would lose its end on the clipboard, and
// an unchanged one is left with its owner and every other format it has. An
// in-place write-back is made of every translation, as the 16-bit program
// always did.
bool ShouldWriteBack(const Options& options, const TranslationFacts& facts);
