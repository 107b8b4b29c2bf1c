// The paste key through XTest: the X server delivers it to whichever window
// has the input focus, in whichever program; unless the settings name a key,
// it is the key that window's class (WM_CLASS) pastes with. Kept apart from
// Qt's headers, which Xlib's macros would clash with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "linux/paste_senders.h"

namespace {
// The WM_CLASS of the focused window, or of the nearest window above it that
// has one: a program may focus a child of its top-level window, which alone
// carries the class. Empty when nothing has the focus.
PasteSent FocusedClass(Display* display)
{
    PasteSent found;
    Window window = None;
    int revert = 0;
    XGetInputFocus(display, &window, &revert);
    const Window root = DefaultRootWindow(display);
    // A bound on the walk: no real tree of windows is this deep.
    for (int depth = 0; depth < 64 && window != None && window != PointerRoot && window != root; ++depth) {
        XClassHint hint = {};
        if (XGetClassHint(display, window, &hint)) {
            found.windowClass = std::string(hint.res_name ? hint.res_name : "") + "/" +
                                std::string(hint.res_class ? hint.res_class : "");
            found.key = PasteKeyForClass(hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "");
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
            return found;
        }
        Window parent = None, treeRoot = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &treeRoot, &parent, &children, &count)) break;
        if (children) XFree(children);
        window = parent;
    }
    found.key = PasteKey::kCtrlV;
    return found;
}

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

    void Send(PasteKey key, std::function<void(const PasteSent&)> done) override
    {
        PasteSent sent;
        if (display_ == nullptr) return done(sent);
        if (key == PasteKey::kFollowWindow) {
            sent = FocusedClass(display_);
        } else {
            sent.key = key;
        }
        std::vector<KeySym> keys;
        switch (sent.key) {
            case PasteKey::kCtrlV:
                keys = {XK_Control_L, XK_v};
                break;
            case PasteKey::kShiftInsert:
                keys = {XK_Shift_L, XK_Insert};
                break;
            case PasteKey::kCtrlShiftV:
                keys = {XK_Control_L, XK_Shift_L, XK_v};
                break;
            case PasteKey::kCtrlAltV:
                keys = {XK_Control_L, XK_Alt_L, XK_v};
                break;
            case PasteKey::kNone:
            case PasteKey::kFollowWindow:
                return done(sent);
        }
        for (KeySym sym : keys) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), True, CurrentTime);
        for (auto sym = keys.rbegin(); sym != keys.rend(); ++sym) {
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *sym), False, CurrentTime);
        }
        // Once the server has answered, it has delivered the key to the
        // window focused now; a raise after this cannot take the key along.
        XSync(display_, False);
        done(sent);
    }

private:
    Display* display_;
};
}  // namespace

std::unique_ptr<PasteSender> MakeX11PasteSender() { return std::make_unique<X11PasteSender>(); }
