// The X keysym of a key as the settings name it (settings/settings_rules.h):
// its number, for a key grab, and its name as XKB spells it, for the
// desktop portal's triggers.
#pragma once

#include <cstdint>
#include <string>

struct Keysym {
    std::uint32_t value = 0;  // 0 for a name this does not know
    std::string name;         // empty for a name this does not know
};

Keysym KeysymOf(const std::string& key);
