// The paste senders of a Linux desktop (qt/paste_key.h).
#pragma once

#include <memory>

#include "qt/paste_key.h"

// Through the XTest extension of the X server in $DISPLAY.
std::unique_ptr<PasteSender> MakeX11PasteSender();
// Through wtype, the compositor's virtual-keyboard protocol.
std::unique_ptr<PasteSender> MakeWaylandPasteSender();
