// The pause key on Wayland: the desktop portal's global shortcuts
// (org.freedesktop.portal.GlobalShortcuts), where the compositor's portal
// offers them (KDE Plasma's does; sway's does not). The portal answers
// later, and may first ask its user to confirm or change the key.
#pragma once

#include <memory>
#include <string>

#include "qt/global_shortcut.h"

// nullptr without a session bus. Whether the portal offers global
// shortcuts is known only once it answers: Take says kAsked, and answered()
// says kUnavailable where it does not.
std::unique_ptr<GlobalShortcut> MakePortalGlobalShortcut();

// The key as the portal's preferred_trigger names it: the modifiers CTRL,
// ALT, SHIFT and LOGO, then the key's XKB keysym name, joined by '+'
// ("CTRL+ALT+p", "LOGO+Pause", "CTRL+SHIFT+Page_Up").
std::string PortalTrigger(const Shortcut& keys);
