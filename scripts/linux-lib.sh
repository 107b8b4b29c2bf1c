# Shared by the scripts around durevo-qt, the Linux desktop program. Source it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Qt 6, XTest, xcb-xfixes and libwayland (with wayland-scanner) to build it;
# X11 (Xvfb, openbox, xclip, xdotool, import, the tray host trayer) and Wayland (sway, weston,
# wl-clipboard, wtype, grim) to run its end-to-end tests and screenshots; a
# Japanese font, without which its menus are boxes; a session bus of the
# tests' own (dbus-daemon, dbus-monitor), the notification servers dunst
# (X11) and mako (Wayland), and the desktop portal.
need_linux_desktop_packages() {
    need_packages qt6-base-dev qt6-wayland libxtst-dev libxcb-xfixes0-dev xvfb openbox xclip xdotool x11-utils sway \
        wl-clipboard wtype fonts-ipafont-gothic imagemagick grim libwayland-dev weston stterm xterm trayer \
        dbus-daemon dbus-bin dunst mako-notifier xdg-desktop-portal
}
