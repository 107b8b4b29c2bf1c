// Another program that holds a key on the root window, for the end-to-end
// tests of durevo-qt's pause key:
//   x11_key_holder LETTER   grabs Ctrl+Alt+LETTER (a to z), prints "held"
//                           once the server has granted it, and keeps it
//                           until it is stopped
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strlen(argv[1]) != 1 || argv[1][0] < 'a' || argv[1][0] > 'z') {
        std::fprintf(stderr, "usage: x11_key_holder LETTER\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "x11_key_holder: cannot open the display\n");
        return 2;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
    if (mapping == nullptr) return 2;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t keycode = 0;
    for (int i = 0; i < count * mapping->keysyms_per_keycode && keycode == 0; ++i)
        if (syms[i] == static_cast<xcb_keysym_t>(argv[1][0]))
            keycode = static_cast<xcb_keycode_t>(setup->min_keycode + i / mapping->keysyms_per_keycode);
    std::free(mapping);
    if (keycode == 0) {
        std::fprintf(stderr, "x11_key_holder: no key gives %s\n", argv[1]);
        return 2;
    }
    if (xcb_generic_error_t* error = xcb_request_check(
            c, xcb_grab_key_checked(c, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, keycode, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC))) {
        std::fprintf(stderr, "x11_key_holder: the key is refused (error %d)\n", error->error_code);
        std::free(error);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) std::free(event);
    return 0;
}
