// The pause key on X11: a passive grab of the key on the root window, on a
// connection of our own, so the key reaches this program wherever the focus
// is. Wayland has no such grab; docs/linux.md says what is there.
#pragma once

#include <memory>

#include "qt/global_shortcut.h"

// nullptr without an X server.
std::unique_ptr<GlobalShortcut> MakeX11GlobalShortcut();
