// The three options of every clipboard program and their interlock.
// docs/front-ends.md says what each means.
#pragma once

#include <cstdint>
#include <optional>

// The options as the settings hold them: 16 bits, zero is off and any other
// value on. A value from the settings stays as it was (a 5 is on and is
// written back as 5) until the option is toggled; a toggle stores exactly 0
// or 1.
struct Options {
    std::uint16_t autoActive = 0;   // raise the window after each translation
    std::uint16_t replaceClip = 0;  // write the translation back to the clipboard
    std::uint16_t autoReply = 0;    // then ask the focused window to paste it
};

enum class OptionId { kAutoActive, kReplaceClip, kAutoReply };

// The value of one option.
std::uint16_t OptionValue(const Options& options, OptionId which);

// Toggles one option. Returns the option whose toggle the interlock then
// asks for, if any: ReplaceClip switched off while AutoReply is on asks for
// AutoReply's, AutoReply switched on while ReplaceClip is off asks for
// ReplaceClip's, so that AutoReply is on only while ReplaceClip is. The
// Windows program posts that toggle as a command of its own, so it comes one
// message later and is decided then, with the options of that moment.
std::optional<OptionId> ToggleOption(Options* options, OptionId which);

// The toggle with the partner's toggle applied at once, as durevo-qt makes it.
void ToggleOptionAtOnce(Options* options, OptionId which);
