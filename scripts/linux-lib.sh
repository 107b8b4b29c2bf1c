# Shared by the scripts around durevo-qt, the Linux desktop program. Source it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Qt 6, XTest, xcb-xfixes and libwayland (with wayland-scanner) to build it;
# X11 (Xvfb, openbox, xclip, xdotool, import, the tray host trayer) and Wayland (sway, weston,
# wl-clipboard, wtype, grim, and the desktop portal on a session bus of the
# test's own) to run its end-to-end tests and screenshots; a Japanese font,
# without which its menus are boxes.
need_linux_desktop_packages() {
    need_packages qt6-base-dev qt6-wayland libxtst-dev libxcb-xfixes0-dev xvfb openbox xclip xdotool x11-utils sway \
        wl-clipboard wtype fonts-ipafont-gothic imagemagick grim libwayland-dev weston stterm xterm trayer \
        xdg-desktop-portal dbus-daemon dbus-bin
}
