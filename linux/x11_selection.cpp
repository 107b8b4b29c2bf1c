// The input focus through Xlib, apart from Qt's headers.
#include "linux/x11_selection.h"

#include <X11/Xlib.h>

namespace {
// One connection for the program's life; the system closes it at exit.
Display* TheDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}
}  // namespace

std::uint64_t X11InputFocus()
{
    Display* display = TheDisplay();
    if (display == nullptr) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
}
