// Asking the focused window to paste: a key press sent as if typed, since a
// Linux desktop has no message that asks another program to paste.
#pragma once

#include <memory>

#include "linux/clip_rules.h"

class PasteSender {
public:
    virtual ~PasteSender() = default;
    // false when the desktop offers no way to send keys to other programs;
    // the paste option is then shown as unavailable.
    virtual bool Available() const = 0;
    virtual void Send(PasteKey key) = 0;
};

// Through the XTest extension of the X server in $DISPLAY.
std::unique_ptr<PasteSender> MakeX11PasteSender();
// Through wtype, the compositor's virtual-keyboard protocol.
std::unique_ptr<PasteSender> MakeWaylandPasteSender();
// Nothing can be sent.
std::unique_ptr<PasteSender> MakeNoPasteSender();
