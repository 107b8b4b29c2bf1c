// The root window's key grab through xcb, read by the window's event loop.
//
// The copy that holds the key also owns a selection named after the key and
// the screen, on a window of its own, so that another copy refused the key
// can tell that it is this program that has it. The X server ends the
// ownership with the connection, crash or not, and it is per display by
// itself: no file to leave behind and no display name to compare.
#include "linux/global_shortcut_x11.h"

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <cstdlib>
#include <string>
#include <vector>

#include "linux/keysyms.h"
#include "linux/x11_selection_answer.h"

namespace {
class X11GlobalShortcut final : public GlobalShortcut {
public:
    X11GlobalShortcut(xcb_connection_t* c, xcb_window_t root, int screen) : c_(c), root_(root), screen_(screen)
    {
        holder_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, holder_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(c_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadEvents(); });
    }
    ~X11GlobalShortcut() override
    {
        Release();
        xcb_disconnect(c_);
    }

    ShortcutTake Take(const Shortcut& keys, const QString& /*purpose*/, QString* why) override
    {
        Release();
        const std::uint32_t keysym = KeysymOf(keys.key).value;
        if (keysym == 0) {
            *why = "the key cannot be grabbed here";
            return ShortcutTake::kRefused;
        }
        const xcb_keycode_t keycode = Keycode(keysym);
        if (keycode == 0) {
            *why = "no key of this keyboard gives it";
            return ShortcutTake::kRefused;
        }
        const xcb_atom_t held = HeldAtom(keys);
        std::uint16_t modifiers = 0;
        if (keys.modifiers & kShortcutShift) modifiers |= XCB_MOD_MASK_SHIFT;
        if (keys.modifiers & kShortcutCtrl) modifiers |= XCB_MOD_MASK_CONTROL;
        if (keys.modifiers & kShortcutAlt) modifiers |= XCB_MOD_MASK_1;
        if (keys.modifiers & kShortcutSuper) modifiers |= XCB_MOD_MASK_4;
        // The grab names the modifiers exactly: Caps Lock and Num Lock on
        // must not hide the key, so each of their four states is grabbed.
        const std::uint16_t lockStates[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
        for (const std::uint16_t locks : lockStates) {
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(c_, 1, root_, static_cast<std::uint16_t>(modifiers | locks), keycode,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            if (xcb_generic_error_t* error = xcb_request_check(c_, cookie)) {
                std::free(error);
                Release();
                if (held != XCB_NONE && HeldElsewhere(held)) {
                    *why = "held by another copy";
                    return ShortcutTake::kHeldByAnotherCopy;
                }
                *why = "another program has this key";
                return ShortcutTake::kRefused;
            }
            grabbed_.push_back(static_cast<std::uint16_t>(modifiers | locks));
        }
        keycode_ = keycode;
        if (held != XCB_NONE) {
            xcb_set_selection_owner(c_, holder_, held, XCB_CURRENT_TIME);
            held_ = held;
        }
        xcb_flush(c_);
        return ShortcutTake::kTaken;
    }

private:
    // The selection the copy holding keys owns; XCB_NONE if the server
    // gives no atom.
    xcb_atom_t HeldAtom(const Shortcut& keys)
    {
        const std::string name = "_DUREVO_QT_PAUSE_KEY_S" + std::to_string(screen_) + " " + FormatShortcut(keys);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    bool HeldElsewhere(xcb_atom_t held)
    {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, held), nullptr);
        const bool elsewhere = reply != nullptr && reply->owner != XCB_NONE && reply->owner != holder_;
        std::free(reply);
        return elsewhere;
    }

    xcb_keycode_t Keycode(std::uint32_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr);
        if (reply == nullptr) return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        xcb_keycode_t found = 0;
        for (int i = 0; i < count && found == 0; ++i) {
            for (int j = 0; j < reply->keysyms_per_keycode; ++j) {
                if (syms[i * reply->keysyms_per_keycode + j] == keysym) {
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + i);
                    break;
                }
            }
        }
        std::free(reply);
        return found;
    }

    void Release()
    {
        for (const std::uint16_t modifiers : grabbed_) xcb_ungrab_key(c_, keycode_, root_, modifiers);
        grabbed_.clear();
        keycode_ = 0;
        if (held_ != XCB_NONE) xcb_set_selection_owner(c_, XCB_NONE, held_, XCB_CURRENT_TIME);
        held_ = XCB_NONE;
        xcb_flush(c_);
    }

    void ReadEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
                // A held key repeats as a release and a press of the same
                // time: one toggle for one press.
                if (press->detail == keycode_ && press->time != lastRelease_) emit pressed();
            } else if (type == XCB_KEY_RELEASE) {
                lastRelease_ = reinterpret_cast<xcb_key_release_event_t*>(event)->time;
            } else if (type == XCB_SELECTION_REQUEST) {
                // The selection only says who holds the key: it holds no
                // data, so every request for it is refused.
                AnswerSelectionRequest(c_, *reinterpret_cast<xcb_selection_request_event_t*>(event), XCB_NONE);
            }
            std::free(event);
        }
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    int screen_;
    // The window that owns held_, the selection of the key held.
    xcb_window_t holder_;
    xcb_atom_t held_ = XCB_NONE;
    QSocketNotifier* notifier_;
    xcb_keycode_t keycode_ = 0;
    std::vector<std::uint16_t> grabbed_;
    xcb_timestamp_t lastRelease_ = 0;
};
}  // namespace

std::unique_ptr<GlobalShortcut> MakeX11GlobalShortcut()
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(c);
        return nullptr;
    }
    return std::make_unique<X11GlobalShortcut>(c, screens.data->root, screenNumber);
}
