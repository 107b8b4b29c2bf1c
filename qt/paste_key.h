// Asking the focused window to paste: a key press sent as if typed, since a
// desktop such as Linux's has no message that asks another program to paste.
// Each platform supplies its senders (linux/paste_senders.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The key press that asks the focused window to paste; terminals differ.
// kFollowWindow is no key but the setting's default: the key the focused
// window's class calls for (PasteKeyForClass). kNone is no key at all.
enum class PasteKey { kCtrlV, kShiftInsert, kCtrlShiftV, kCtrlAltV, kNone, kFollowWindow };

// The PasteKey setting: "Ctrl+V", "Shift+Insert", "Ctrl+Shift+V",
// "Ctrl+Alt+V" in any case, blanks around ignored; anything else (or
// nothing) follows the focused window.
PasteKey ParsePasteKey(std::string_view text);

// The key that pastes the clipboard into a window of this class, given the
// two halves of an X11 window's WM_CLASS (instance and class; either may be
// empty): Ctrl+Shift+V for a terminal emulator, whose Ctrl+V goes to the
// program running in it, Ctrl+Alt+V for rxvt-unicode, none for xterm (no key
// of its own pastes the clipboard, and Ctrl+V or Shift+Insert would type a
// literal next character or paste the mouse selection), Ctrl+V for anything
// else.
PasteKey PasteKeyForClass(std::string_view instance, std::string_view windowClass);

// The key as people write it ("Ctrl+Shift+V"), for the log; "no key".
const char* PasteKeyName(PasteKey key);

// What a sender did: the key it sent (kNone: none) and, where it asked the
// window's class, that class as "instance/class".
struct PasteSent {
    PasteKey key = PasteKey::kNone;
    std::string windowClass;
};

class PasteSender {
public:
    virtual ~PasteSender() = default;
    // false when the desktop offers no way to send keys to other programs;
    // the paste option is then shown as unavailable.
    virtual bool Available() const = 0;
    // Sends key (kFollowWindow: the one the focused window's class calls
    // for, where the desktop tells it, else Ctrl+V) to the window that has
    // the keyboard focus now. done is called, on the caller's thread, once
    // the key has reached the display server and so that window, whatever
    // moves the focus after; also when nothing could be sent.
    virtual void Send(PasteKey key, std::function<void(const PasteSent&)> done) = 0;
};

// Nothing can be sent.
std::unique_ptr<PasteSender> MakeNoPasteSender();
