// The paste key through XTest: the X server delivers it to whichever window
// has the input focus, in whichever program. Kept apart from Qt's headers,
// which Xlib's macros would clash with.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

#include "linux/paste_senders.h"

namespace {
class X11PasteSender : public PasteSender {
public:
    X11PasteSender() : display_(XOpenDisplay(nullptr))
    {
        int event = 0, error = 0, major = 0, minor = 0;
        if (display_ != nullptr && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
    }
    ~X11PasteSender() override
    {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    bool Available() const override { return display_ != nullptr; }

    void Send(PasteKey key) override
    {
        if (display_ == nullptr) return;
        std::vector<KeySym> keys;
        switch (key) {
            case PasteKey::kCtrlV:
                keys = {XK_Control_L, XK_v};
                break;
            case PasteKey::kShiftInsert:
                keys = {XK_Shift_L, XK_Insert};
                break;
            case PasteKey::kCtrlShiftV:
                keys = {XK_Control_L, XK_Shift_L, XK_v};
                break;
        }
        for (KeySym sym : keys) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), True, CurrentTime);
        for (auto sym = keys.rbegin(); sym != keys.rend(); ++sym) {
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *sym), False, CurrentTime);
        }
        XFlush(display_);
    }

private:
    Display* display_;
};
}  // namespace

std::unique_ptr<PasteSender> MakeX11PasteSender() { return std::make_unique<X11PasteSender>(); }
