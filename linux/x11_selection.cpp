// The CLIPBOARD selection and the input focus through Xlib, apart from
// Qt's headers.
#include "linux/x11_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace {
// Asks the X server who owns CLIPBOARD, whether that owner offers a target and which window has
// the input focus, over one shared Xlib connection opened on first use. Without a display each
// call returns its empty answer. The target query has the owner write its target list into a
// property of a private window, waits for the notice, then searches the list.
constexpr int kAnswerTimeoutMs = 1000;

struct Connection {
    Display* display = XOpenDisplay(nullptr);
    Window window = 0;
    Atom clipboard = 0, targets = 0, property = 0;
    Connection()
    {
        if (display == nullptr) return;
        // Never mapped: it only gives the owner a window to write to and to notify.
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        clipboard = XInternAtom(display, "CLIPBOARD", False);
        targets = XInternAtom(display, "TARGETS", False);
        property = XInternAtom(display, "DUREVO_TARGETS", False);
    }
};

// One connection for the program's life; the system closes it at exit.
Connection& TheConnection()
{
    static Connection connection;
    return connection;
}

// Makes up to 101 rounds of at most 10 ms, about a second; poll returns early when data arrives.
bool WaitForNotify(Connection& c, XEvent* event)
{
    for (int waited = 0; waited <= kAnswerTimeoutMs; waited += 10) {
        if (XCheckTypedWindowEvent(c.display, c.window, SelectionNotify, event)) return true;
        pollfd fd = {ConnectionNumber(c.display), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    return false;
}
}  // namespace

std::uint64_t X11ClipboardOwner()
{
    Connection& c = TheConnection();
    if (c.display == nullptr) return 0;
    return XGetSelectionOwner(c.display, c.clipboard);
}

X11Offer X11ClipboardOffers(const char* target)
{
    X11Offer offer;
    Connection& c = TheConnection();
    if (c.display == nullptr) return offer;
    offer.owner = XGetSelectionOwner(c.display, c.clipboard);
    // No owner is a definite answer, so known is set while offers stays false.
    if (offer.owner == 0) {
        offer.known = true;
        return offer;
    }
    XConvertSelection(c.display, c.clipboard, c.targets, c.property, c.window, CurrentTime);
    XFlush(c.display);
    XEvent event;
    // A refused conversion arrives with property 0 and, like a timeout, leaves known false.
    if (!WaitForNotify(c, &event) || event.xselection.property == 0) return offer;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c.display, c.window, c.property, 0, 4096, True, XA_ATOM, &type, &format, &count, &after,
                           &data) != Success) {
        return offer;
    }
    const Atom wanted = XInternAtom(c.display, target, False);
    if (data != nullptr && format == 32) {
        // Xlib hands format 32 data over as C longs, which is the size of Atom even where long has
        // 64 bits.
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) offer.offers = offer.offers || atoms[i] == wanted;
    }
    if (data != nullptr) XFree(data);
    offer.known = true;
    return offer;
}

std::uint64_t X11InputFocus()
{
    Connection& c = TheConnection();
    if (c.display == nullptr) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(c.display, &focus, &revert);
    return focus;
}
