// Asking the focused window to paste: a key press sent as if typed, since a
// desktop such as Linux's has no message that asks another program to paste.
// Each platform supplies its senders (linux/paste_senders.h).
#pragma once

#include <memory>
#include <string_view>

// The key press that asks the focused window to paste; terminals differ.
enum class PasteKey { kCtrlV, kShiftInsert, kCtrlShiftV };
// The PasteKey setting: "Ctrl+V", "Shift+Insert", "Ctrl+Shift+V" in any case,
// blanks around ignored; anything else (or nothing) is Ctrl+V.
PasteKey ParsePasteKey(std::string_view text);

class PasteSender {
public:
    virtual ~PasteSender() = default;
    // false when the desktop offers no way to send keys to other programs;
    // the paste option is then shown as unavailable.
    virtual bool Available() const = 0;
    virtual void Send(PasteKey key) = 0;
};

// Nothing can be sent.
std::unique_ptr<PasteSender> MakeNoPasteSender();
