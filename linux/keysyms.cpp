#include "linux/keysyms.h"

#include <cstdlib>

Keysym KeysymOf(const std::string& key)
{
    // A letter's keysym is the unshifted one: "P" is the shifted letter.
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
        return {0x61 + static_cast<std::uint32_t>(key[0] - 'A'), std::string(1, static_cast<char>(key[0] - 'A' + 'a'))};
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
        return {0x30 + static_cast<std::uint32_t>(key[0] - '0'), key};
    if (key.size() >= 2 && key[0] == 'F' && key.find_first_not_of("0123456789", 1) == std::string::npos) {
        const int n = std::atoi(key.c_str() + 1);
        if (n >= 1 && n <= 24) return {0xffbe + static_cast<std::uint32_t>(n - 1), key};
    }
    static const struct {
        const char* settings;
        std::uint32_t value;
        const char* name;
    } kNamed[] = {
        {"Space", 0x20, "space"},
        {"Insert", 0xff63, "Insert"},
        {"Delete", 0xffff, "Delete"},
        {"Home", 0xff50, "Home"},
        {"End", 0xff57, "End"},
        {"PageUp", 0xff55, "Page_Up"},
        {"PageDown", 0xff56, "Page_Down"},
        {"Up", 0xff52, "Up"},
        {"Down", 0xff54, "Down"},
        {"Left", 0xff51, "Left"},
        {"Right", 0xff53, "Right"},
        {"Pause", 0xff13, "Pause"},
        {"ScrollLock", 0xff14, "Scroll_Lock"},
    };
    for (const auto& named : kNamed) {
        if (key == named.settings) return {named.value, named.name};
    }
    return {};
}
