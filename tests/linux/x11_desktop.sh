# The private X desktop of the X11 end-to-end tests: a work folder, a
# session bus, Xvfb with openbox, and the helpers that play another program (copy, the
# clipboard) and look at the windows. Source it after e2e_lib.sh, with $app
# set.

work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work folder: $work"
trap 'stop_all; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -m 0700 "$work/run"
export XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8
unset LC_ALL WAYLAND_DISPLAY
private_bus

# Xvfb picks a free display and writes its number to fd 3.
start "$work/xvfb.log" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display"
wait_for 10 test -s "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
start "$work/openbox.log" openbox
wait_for 10 wm_running || { echo "openbox did not start"; exit 1; }

# copy TEXT: another program owns the clipboard with TEXT (until the next copy).
# It waits until the clipboard has changed (to the text, or already to what
# the program made of it).
copy() {
    local before
    before=$(clipboard; printf .)
    [ -n "${copier:-}" ] && stop "$copier"
    printf '%s' "$1" >"$work/copy.txt"
    start "$work/xclip.log" xclip -quiet -selection clipboard -i "$work/copy.txt"
    copier=$last_pid
    wait_for 5 clipboard_differs "$before"
}
clipboard_differs() { [ "$(clipboard; printf .)" != "$1" ]; }
clipboard() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }
clipboard_is() { [ "$(clipboard; printf .)" = "$1." ]; }
active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }
active_is() { [ "$(active_name)" = "$1" ]; }
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# menu_shown: a menu of durevo-qt is open (a second visible window of its class).
menu_shown() { [ "$(xdotool search --onlyvisible --class durevo-qt 2>/dev/null | wc -l)" -ge 2 ]; }
menu_closed() { ! menu_shown; }
# run_app NAME: durevo-qt with the settings in $work/NAME, its log $work/NAME.log.
run_app() {
    start "$work/$1.log" env XDG_CONFIG_HOME="$work/$1" "$app" --verbose
    eval "pid_$1=$last_pid"
}
