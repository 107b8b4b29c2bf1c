// The input focus asked of the X server directly, beside Qt: Qt learns of a
// focus change late, on purpose.
#pragma once

#include <cstdint>

// The window that has the keyboard focus now, as the X server says (0 for
// none or without X).
std::uint64_t X11InputFocus();
