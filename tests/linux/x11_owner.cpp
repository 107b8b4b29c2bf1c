// A program that owns the X CLIPBOARD selection the way careless or slow
// programs do, for the end-to-end tests of durevo-qt. Each takes the
// clipboard with a real time from the X server, prints "owned" (and "owned 2"
// for a second taking) and stays until it is stopped:
//   x11_owner silent TEXT          offers text and never answers any request
//   x11_owner types-only TEXT      answers TARGETS, never the text itself
//   x11_owner bytes HEX            gives the bytes HEX as UTF8_STRING
//   x11_owner twice MS TEXT1 TEXT2 takes the clipboard with TEXT1, and MS
//                                  milliseconds later again, from the same
//                                  window, with TEXT2
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "linux/x11_selection_answer.h"

namespace {
xcb_connection_t* c;
xcb_window_t window;
xcb_atom_t clipboard, targets, utf8;

xcb_atom_t Intern(const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return atom;
}

// A time from the X server: the time of a property change of our own.
xcb_timestamp_t ServerTime()
{
    const xcb_atom_t probe = Intern("X11_OWNER_TIME");
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, probe, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    for (;;) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        if (event == nullptr) std::exit(1);
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (property->atom == probe) {
                const xcb_timestamp_t time = property->time;
                std::free(event);
                return time;
            }
        }
        std::free(event);
    }
}

void Take(xcb_timestamp_t time, const char* said)
{
    xcb_set_selection_owner(c, window, clipboard, time);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
    const bool taken = owner != nullptr && owner->owner == window;
    std::free(owner);
    std::puts(taken ? said : "refused");
    std::fflush(stdout);
}

void Answer(const xcb_selection_request_event_t& request, bool given)
{
    AnswerSelectionRequest(c, request, given ? (request.property != 0 ? request.property : request.target) : 0);
}

// Answers requests as mode says, with text, until stopped; the deadline, if
// any, is when to take the clipboard again with later.
void Serve(const std::string& mode, std::string text, long againMs, const std::string& later)
{
    const auto start = std::chrono::steady_clock::now();
    bool again = againMs >= 0;
    for (;;) {
        int wait = -1;
        if (again) {
            const auto passed =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            wait = static_cast<int>(againMs > passed ? againMs - passed : 0);
        }
        pollfd fd = {xcb_get_file_descriptor(c), POLLIN, 0};
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (event == nullptr) {
            if (xcb_connection_has_error(c) != 0) return;
            if (wait != 0 && poll(&fd, 1, wait) > 0) continue;
            if (again && wait == 0) {
                again = false;
                // The same window, as a program copying twice; the time is the
                // X server's, so the second taking is the later one.
                text = later;
                Take(ServerTime(), "owned 2");
            }
            continue;
        }
        if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
            const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
            const xcb_atom_t property = request.property != 0 ? request.property : request.target;
            if (mode == "silent") {
                // never answers
            } else if (request.target == targets) {
                const xcb_atom_t offered[] = {targets, utf8};
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2,
                                    offered);
                Answer(request, true);
            } else if (request.target == utf8 && mode != "types-only") {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8, 8,
                                    static_cast<std::uint32_t>(text.size()), text.data());
                Answer(request, true);
            } else if (mode != "types-only") {
                Answer(request, false);
            }
        }
        std::free(event);
    }
}

std::string FromHex(const char* hex)
{
    std::string bytes;
    for (std::size_t i = 0; hex[i] != 0 && hex[i + 1] != 0; i += 2) {
        bytes += static_cast<char>(std::strtol(std::string(hex + i, 2).c_str(), nullptr, 16));
    }
    return bytes;
}
}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool known =
        ((mode == "silent" || mode == "types-only" || mode == "bytes") && argc == 3) || (mode == "twice" && argc == 5);
    if (!known) {
        std::fputs("usage: x11_owner silent|types-only TEXT | bytes HEX | twice MS TEXT1 TEXT2\n", stderr);
        return 2;
    }
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c) != 0) return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    clipboard = Intern("CLIPBOARD");
    targets = Intern("TARGETS");
    utf8 = Intern("UTF8_STRING");

    const std::string text = mode == "bytes" ? FromHex(argv[2]) : mode == "twice" ? argv[3] : argv[2];
    Take(ServerTime(), "owned");
    if (mode == "twice") {
        Serve(mode, text, std::strtol(argv[2], nullptr, 10), argv[4]);
    } else {
        Serve(mode, text, -1, "");
    }
    return 0;
}
