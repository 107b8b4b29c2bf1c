// Tells when a program takes the X keyboard, for the end-to-end tests of
// durevo-qt. A popup menu whose program has no window with the focus (the
// tray's menu while the window is hidden) gets keys only once it has grabbed
// the keyboard, and it grabs it a moment after it is shown, so keys typed as
// soon as it is visible can reach the window that had the focus instead.
//   x11_grab_watch SECONDS   prints "watching" once it watches the window with
//                            the focus, then "grabbed" and ends when that
//                            window loses the keyboard to a grab; ends with 1
//                            after SECONDS without one
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11_grab_watch SECONDS\n");
        return 2;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "x11_grab_watch: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // A grab takes the focus away from the window that has it (with PointerRoot
    // or no focus, from the root), with a FocusOut of mode Grab.
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    xcb_window_t watched = root;
    if (focus != nullptr && focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT)
        watched = focus->focus;
    std::free(focus);
    const std::uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
    // Checked, so that the window is watched before "watching" is said.
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, watched, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "x11_grab_watch: cannot watch window 0x%x (error %d)\n", watched, error->error_code);
        std::free(error);
        return 2;
    }
    std::printf("watching 0x%x\n", watched);
    std::fflush(stdout);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const int type = event->response_type & 0x7f;
            bool grabbed = false;
            if (type == XCB_FOCUS_OUT)
                grabbed = reinterpret_cast<xcb_focus_out_event_t*>(event)->mode == XCB_NOTIFY_MODE_GRAB;
            std::free(event);
            if (grabbed) {
                std::printf("grabbed\n");
                return 0;
            }
        }
        if (xcb_connection_has_error(c)) return 2;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            std::fprintf(stderr, "x11_grab_watch: no grab of the keyboard\n");
            return 1;
        }
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
}
