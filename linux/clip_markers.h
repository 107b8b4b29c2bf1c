// The names that mark what is on the clipboard, shared by every way of
// reaching it.
#pragma once

// The private type an X11 write-back carries beside its text, holding its
// mark ("COPY-COUNT-DIGEST").
inline constexpr char kX11MarkType[] = "application/x-durevo-writeback";
// What a password manager sets on what it copies; the value "secret" means
// the text is to be left alone.
inline constexpr char kPasswordHintType[] = "x-kde-passwordManagerHint";
