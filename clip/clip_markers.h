// The names that mark what is on the clipboard, for every program and test
// that reads or writes them: the write-back mark of each way of reaching a
// clipboard, and the marks a password manager puts beside what it copies
// (IsSecretHint, clip_rules.h, says what they mean).
#pragma once

// durevo-qt on X11: the private type a write-back carries beside its text,
// holding its mark ("COPY-COUNT-DIGEST").
inline constexpr char kX11MarkType[] = "application/x-durevo-writeback";
// durevo-qt on Wayland: the mark rides in the name of a type offered beside
// the usual text types, this prefix and then "COPY-COUNT-DIGEST".
inline constexpr char kWaylandMarkPrefix[] = "text/x-durevo-writeback;id=";
// Linux desktops: what a password manager sets on what it copies; the value
// "secret" means the text is to be left alone.
inline constexpr char kPasswordHintType[] = "x-kde-passwordManagerHint";

// The Windows program: the registered format of its write-back mark, holding
// the writing process and its count.
inline constexpr wchar_t kWindowsMarkFormat[] = L"Durevo write-back";
// Windows: the formats a program puts beside what it copies to keep clipboard
// tools from reading it. Honoured: the one clipboard monitors are documented
// to respect, and the older one that clipboard viewers respect.
inline constexpr const wchar_t* kWindowsSecretFormats[] = {L"ExcludeClipboardContentFromMonitorProcessing",
                                                           L"Clipboard Viewer Ignore"};
