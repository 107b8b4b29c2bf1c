#!/usr/bin/env bash
# End-to-end tests of durevo-qt on a headless Wayland compositor (sway, which
# offers data-control and the virtual keyboard): wl-copy, a paste target of
# our own (test_peer) and an owner of our own that answers at set times or
# never (wayland_owner) play the other programs; weston, which has no
# data-control, plays a desktop where the clipboard cannot be watched. sway
# refuses to run as root, so it runs as nobody with a runtime folder of its
# own; the clients connect to it from here. Usage: e2e_wayland.sh BUILD_DIR
# (KEEP=1 keeps the work folder for a look at the logs; REPEAT=N runs the
# whole script N times and fails if any run fails).
set -uo pipefail
if [ "${REPEAT:-1}" -gt 1 ]; then
    runs=$REPEAT failed_runs=0
    for ((run = 1; run <= runs; run++)); do
        begun=$SECONDS
        output=$(REPEAT=1 bash "$0" "$@" 2>&1)
        status=$?
        [ $status -eq 0 ] || { failed_runs=$((failed_runs + 1)); printf '%s\n' "$output" | grep -v '^ok '; }
        echo "run $run of $runs: $([ $status -eq 0 ] && echo passed || echo FAILED) in $((SECONDS - begun)) s," \
            "load average $(cut -d' ' -f1-3 /proc/loadavg)"
    done
    echo "$((runs - failed_runs)) of $runs runs passed"
    [ $failed_runs -eq 0 ]
    exit
fi
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/linux/e2e_lib.sh"
app=$build/linux/durevo-qt
peer=$build/tests/linux/test_peer
owner=$build/tests/linux/wayland_owner
backend=$build/tests/linux/portal_backend
glossary=$root/samples/glossary.dic
grow=$root/tests/linux/fixtures/grow.dic

work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work folder: $work"
runtime=$(mktemp -d /tmp/durevo-sway.XXXXXX)
weston_runtime=$(mktemp -d /tmp/durevo-weston.XXXXXX)
trap 'stop_all; [ -n "${KEEP:-}" ] || rm -rf "$work" "$runtime" "$weston_runtime"' EXIT
chmod 0700 "$runtime"
printf 'output HEADLESS-1 resolution 1024x768\n' >"$work/sway.config"
chmod 0755 "$work"
chmod 0644 "$work/sway.config"
# As root, sway runs as nobody; as anyone else, as that user.
as_sway_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown 65534:65534 "$runtime"
    as_sway_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
start "$work/sway.log" "${as_sway_user[@]}" \
    env -i HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman PATH=/usr/bin:/bin sway -c "$work/sway.config"
socket_up() { ls "$runtime"/wayland-* >/dev/null 2>&1 && ls "$runtime"/sway-ipc.*.sock >/dev/null 2>&1; }
wait_for 15 socket_up || { echo "sway did not start"; cat "$work/sway.log"; exit 1; }
export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=wayland LANG=ja_JP.UTF-8
WAYLAND_DISPLAY=$(basename "$(ls "$runtime"/wayland-? | head -1)")
SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock | head -1)
export WAYLAND_DISPLAY SWAYSOCK
unset LC_ALL DISPLAY
private_bus

# copy TEXT: another program owns the clipboard with TEXT.
# (wl-copy leaves a server behind that would tell of sway's end on our output.)
copy() { printf '%s' "$1" | timeout 5 wl-copy 2>/dev/null; }
clipboard() { timeout 5 wl-paste -n 2>/dev/null; }
clipboard_is() { [ "$(clipboard; printf .)" = "$1." ]; }
focused_is() { swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("focused"): return node.get("name") or ""
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = walk(child)
        if found is not None: return found
print(walk(json.load(sys.stdin)) or "")' | grep -qx -- "$1"; }
run_app() {  # run_app NAME [ENV...]: durevo-qt with the settings in $work/NAME
    local name=$1
    shift
    start "$work/$name.log" env XDG_CONFIG_HOME="$work/$name" "$@" "$app" --verbose
    eval "pid_$name=$last_pid"
}

# own_on_key NAME TEXT [HINT]: another program that, sent F2 while it has the
# focus, owns the clipboard with TEXT and the password manager's hint HINT
# (a Wayland program's clipboard write counts only after an input event to
# its window). It records pastes in $work/NAME.pastes, so a paste request
# sent for its text is seen; its log $work/NAME.log, its id $pid_NAME.
own_on_key() {
    local name=$1
    shift
    start "$work/$name.log" "$peer" copy-on-key "$work/$name.pastes" "$@"
    eval "pid_$name=$last_pid"
    wait_for 20 focused_is "durevo clipboard owner"
    wtype -s 30 -k F2
    wait_for 10 logged "$name" "owned"
}
hint() { timeout 5 wl-paste -n -t x-kde-passwordManagerHint 2>/dev/null; }

echo "== one copy: written back and pasted once"
write_settings "$work/a/durevo/durevo.ini" "$glossary" 0 1 1
run_app a
wait_for 10 logged a "loaded:"
check "the watcher sees the background" logged a "watching the clipboard: background"
start "$work/peer.log" "$peer" paste "$work/pastes"
wait_for 20 focused_is "durevo paste target"
check "the paste target has the focus" focused_is "durevo paste target"

written_back_and_pasted

copy "翻訳"
wait_for 15 clipboard_is "translation"
check "three copies, three translations" same "$(translations a)" 3

echo "== the Copy command shows what it copied, untranslated"
swaymsg '[title="^Durevo - glossary.dic$"] focus' >/dev/null
wait_for 5 focused_is "Durevo - glossary.dic"
wtype -s 50 -M ctrl -k a -m ctrl -s 50 -M alt -k e -m alt -s 300 -k c
wait_for 5 logged a "shown untranslated:"
check "the copy is shown untranslated" logged a 'shown untranslated: "translation"'
check "the clipboard holds the pane's text" clipboard_is "translation"
check "and it was not translated again" same "$(translations a)" 3

echo "== a text a password manager marks secret is left alone"
shown=$(count_lines "$work/a.log" "shown untranslated:")
written=$(count_lines "$work/a.log" "durevo-qt: write-back ")
before=$(translations a)
pasted_before=$(pastes "$work/pastes")
own_on_key secret "辞書" secret
check "the clipboard offers the text marked secret" same "$(hint)" secret
wait_for 15 logged a "change: secret, left alone"
check "a text marked secret is left alone" logged a "change: secret, left alone"
sleep 1
check "it is not translated, the pane untouched" \
    same "$(translations a) $(count_lines "$work/a.log" "shown untranslated:")" "$before $shown"
check "nor written back" same "$(count_lines "$work/a.log" "durevo-qt: write-back ")" "$written"
check "another program still reads the secret text" clipboard_is "辞書"
check "nor pasted" same "$(pastes "$work/secret.pastes") $(pastes "$work/pastes")" "0 $pasted_before"
stop "$pid_secret"
before=$(translations a)
own_on_key plain "辞書"
wait_for 15 test "$(pastes "$work/plain.pastes")" -ge 1
check "the same text without the hint is translated" same "$(translations a)" $((before + 1))
check "written back" clipboard_is "dictionary"
check "and pasted" same "$(pasted "$work/plain.pastes")" "dictionary"
stop "$pid_plain"

echo "== the settings after closing"
swaymsg '[title="^Durevo - glossary.dic$"] kill' >/dev/null
wait_for 10 ended "$pid_a"
ini=$work/a/durevo/durevo.ini
check "closing writes the settings" logged a "settings written"
check "the options kept" same "$(ini_value "$ini" Option AutoActive)$(ini_value "$ini" Option ReplaceClip)$(ini_value "$ini" Option AutoReply)" 011
check "the dictionary kept" same "$(ini_value "$ini" Dictionary FileName)" "$glossary"
check "the size written" test -n "$(ini_value "$ini" Position Width)" -a -n "$(ini_value "$ini" Position Height)"
check "no position, which a Wayland window does not know" same "$(ini_value "$ini" Position Left)" ""

# peer_has_keyboard: the paste target's last focus change gave it the keyboard.
peer_has_keyboard() { [ "$(grep -E '^focus (in|out)$' "$work/peer.log" | tail -1)" = "focus in" ]; }
echo "== bring-to-front on: the paste goes to the window the text was copied in"
write_settings "$work/r/durevo/durevo.ini" "$glossary" 1 1 1
run_app r
wait_for 10 logged r "loaded:"
# The window maps after the load and sway focuses it then: only after that
# is the focus given back to the target, or the window would take it again.
wait_for 10 focused_is "Durevo - glossary.dic"
pasted_before=$(pastes "$work/pastes")
swaymsg '[title="^durevo paste target$"] focus' >/dev/null
wait_for 5 focused_is "durevo paste target"
# sway's tree says where the focus is going; the paste key is sent only
# once the target itself has the keyboard.
wait_for 10 peer_has_keyboard
copy "用語集"
wait_for 15 test "$(pastes "$work/pastes")" -gt "$pasted_before"
check "pasted into the paste target" same "$(pasted "$work/pastes")" glossary
check "with Ctrl+V, before the raise" logged r "paste key sent: Ctrl+V"
swaymsg '[title="^Durevo - glossary.dic$"] kill' >/dev/null
wait_for 10 ended "$pid_r"

two_copies

window_is() {  # window_is TITLE: a window of that title is on the desktop
    swaymsg -t get_tree | python3 -c '
import json, sys
def names(node):
    yield node.get("name") or ""
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from names(child)
sys.exit(0 if sys.argv[1] in names(json.load(sys.stdin)) else 1)' "$1"
}
clipboard_bytes() { timeout 5 wl-paste -n 2>/dev/null | od -An -tx1 | tr -d ' \n'; }
write_backs_seen() { count_lines "$work/g.log" "a write-back, left alone"; }

echo "== a one-byte text offered only as binary data is translated"
# wl-copy offers a text it takes for binary data (one byte, where xdg-mime
# is installed) only as application/octet-stream.
owns_bytes() { printf "$2" | timeout 5 wl-copy --type "$1" 2>/dev/null; }
owns_bytes application/octet-stream 'x'
check "the clipboard offers one byte only as application/octet-stream" \
    same "$(timeout 5 wl-paste --list-types)" application/octet-stream
write_settings "$work/g/durevo/durevo.ini" "$grow" 0 1 0
run_app g
wait_for 10 logged g "loaded:"
owns_bytes application/octet-stream 'x'
wait_for 10 clipboard_is "xy"
check "it is translated and written back" clipboard_is "xy"
check "once" same "$(count_lines "$work/g.log" 'translated: "xy"')" 1

echo "== text that is not UTF-8 is left alone"
handled=$(count_lines "$work/g.log" "change: not handled")
before=$(translations g)
owns_bytes 'text/plain;charset=utf-8' 'x\377'
wait_for 10 test "$(count_lines "$work/g.log" "change: not handled")" -gt "$handled"
check "offered as UTF-8 text: not handled" test "$(count_lines "$work/g.log" "change: not handled")" -gt "$handled"
check "not written back: the clipboard holds its bytes" same "$(clipboard_bytes)" 78ff
owns_bytes application/octet-stream 'x\376'
wait_for 10 test "$(count_lines "$work/g.log" "change: not handled")" -gt $((handled + 1))
check "offered as binary data: not handled" \
    test "$(count_lines "$work/g.log" "change: not handled")" -gt $((handled + 1))
check "and not written back" same "$(clipboard_bytes)" 78fe
check "neither is translated or shown" \
    same "$(translations g) $(count_lines "$work/g.log" "shown untranslated:")" "$before 0"

echo "== a text past 2 MiB is left alone, and the window says why"
before=$(translations g)
head -c 2200000 /dev/zero | tr '\0' x | timeout 10 wl-copy
wait_for 20 logged g "change: too large, left alone"
check "a text past the limit is left alone" logged g "change: too large, left alone"
check "the window says why" logged g "told: クリップボードのテキストが"
check "it is not translated" same "$(translations g)" "$before"
copy "x"
wait_for 10 clipboard_is "xy"
check "the next copy is translated" clipboard_is "xy"

echo "== a second copy 1 ms or 8 ms after the first: the newer text is never replaced"
# The newer text has no x: its translation is itself and is never written
# back, so only the older one's write-back could replace it. (A program that
# wrote both back would end with the newer translation either way.) The
# older one's write-back is refused, or made before the newer text came
# (when the machine held the owner up); once every write-back begun has
# ended one way or the other, the clipboard must hold the newer text.
write_backs() { grep -cE "^durevo-qt: write-back [0-9]+-[0-9]+-[0-9a-f]+$1" "$work/g.log"; }
write_backs_ended() { [ "$(write_backs ' (made|not made: .*)$')" -eq "$(write_backs '$')" ]; }
wrong=0 refused=0
for gap in 1 8; do
    for round in 1 2 3 4 5; do
        older=x${gap}a$round newer=n${gap}b$round
        refused_before=$(write_backs ' not made: .*$')
        start "$work/owner.log" "$owner" serve "$gap" "$older" "$newer"
        quick=$last_pid
        if ! { wait_for 10 logged g "translated: \"$newer\"" && wait_for 10 write_backs_ended &&
            clipboard_is "$newer"; }; then
            wrong=$((wrong + 1))
            printf '     %s ms, round %s: the clipboard ended as %q\n' "$gap" "$round" "$(clipboard)"
            tail -n 8 "$work/g.log" | sed 's/^/     | /'
        fi
        [ "$(write_backs ' not made: .*$')" -gt "$refused_before" ] && refused=$((refused + 1))
        stop "$quick"
    done
done
check "the newer copy stayed, in every round" same "$wrong" 0
echo "     (the older copy's write-back was refused in $refused of 10 rounds)"
check "the program is still running" kill -0 "$pid_g"
overtaken=$(count_lines "$work/g.log" "in the same instant")
[ "$overtaken" -eq 0 ] || echo "     (a write-back met a change in the same instant $overtaken times)"

echo "== an owner that never answers: the window answers meanwhile, the change is dropped"
about="Durevo について"
# open_about: Help, then About, a box of its own that the desktop shows as a
# window; $took is how long after the last key it showed (wtype's new
# keyboard needs a moment before its first key).
open_about() {
    wtype -s 50 -M alt -k h -m alt -s 200 -k a
    local begun
    begun=$(date +%s%N)
    until window_is "$about" || [ $((($(date +%s%N) - begun) / 1000000)) -ge 10000 ]; do :; done
    took=$((($(date +%s%N) - begun) / 1000000))
}
swaymsg '[title="^Durevo - grow.dic$"] focus' >/dev/null
wait_for 5 focused_is "Durevo - grow.dic"
# Once first, so that what is measured is not the box's first making.
open_about
wtype -s 50 -k Escape
wait_for 5 focused_is "Durevo - grow.dic"
written=$(count_lines "$work/g.log" "durevo-qt: write-back ")
before=$(translations g)
start "$work/silent.log" "$owner" silent "x-silent"
pid_silent=$last_pid
wait_for 10 logged silent "asked"
check "the program asked the owner for its text" logged silent "asked"
open_about
dropped=$(count_lines "$work/g.log" "did not answer in time")
check "the menu and the About box opened while the change was being read" \
    same "$(window_is "$about" && echo open) $dropped" "open 0"
check "within half a second of the last key ($took ms)" test "$took" -lt 500
wtype -s 50 -k Escape
wait_for 10 logged g "change dropped: the owner did not answer in time"
check "the change is dropped, and --verbose says why" logged g "change dropped: the owner did not answer in time"
check "nothing was translated or written back" \
    same "$(translations g) $(count_lines "$work/g.log" "durevo-qt: write-back ")" "$before $written"
stop "$pid_silent"
copy "x"
wait_for 10 clipboard_is "xy"
check "the next copy is translated" clipboard_is "xy"
check "the program is still running" kill -0 "$pid_g"
stop "$pid_g"

echo "== a dictionary reloaded when saved, undo, and no pause key without a portal"
printf '辞書 dictionary\n' | iconv -f utf-8 -t cp932 >"$work/live.dic"
write_settings "$work/u/durevo/durevo.ini" "$work/live.dic" 0 1 0
run_app u DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
wait_for 10 logged u "loaded:"
check "without a session bus there is no pause key (docs/linux.md)" logged u "shortcut: none on this desktop"
copy "辞書"
wait_for 10 clipboard_is "dictionary"
printf '辞書 RELOADED\n' | iconv -f utf-8 -t cp932 >"$work/live.new"
mv "$work/live.new" "$work/live.dic"
wait_for 10 logged u "reloaded:"
check "a save by rename reloads the dictionary" logged u "reloaded: Durevo - live.dic"
copy "辞書は"
wait_for 10 clipboard_is "RELOADEDは"
check "with its new pairs" clipboard_is "RELOADEDは"
undone=$(translations u)
notices=$(count_lines "$work/u.log" "change: a write-back, left alone")
swaymsg '[title="^Durevo - live.dic$"] focus' >/dev/null
wait_for 5 focused_is "Durevo - live.dic"
wtype -s 300 -M ctrl -k z -m ctrl
wait_for 10 clipboard_is "辞書は"
check "Ctrl+Z puts back the text copied before the write-back" clipboard_is "辞書は"
wait_for 5 logged u "change: a write-back, left alone" $((notices + 1))
check "its notice is a write-back's: not translated again" same "$(translations u)" "$undone"
check "and the clipboard keeps it" clipboard_is "辞書は"
stop "$pid_u"

echo "== no tray: a reload's note as the desktop's notification (mako)"
# mako keeps each notification until it is closed, so that it can be listed.
: >"$work/mako.config"
watch_notifications
start "$work/mako.log" mako -c "$work/mako.config" --ignore-timeout 1 --default-timeout 0
pid_mako=$last_pid
wait_for 10 notification_server
printf '辞書 dictionary\n' | iconv -f utf-8 -t cp932 >"$work/noted.dic"
write_settings "$work/r/durevo/durevo.ini" "$work/noted.dic" 0 0 0
run_app r
wait_for 10 logged r "loaded:"
check "no tray on sway" logged r "tray: none on this desktop"
# unreadable NAME: a dictionary the reader refuses, while another program has
# the focus; waits until the reload is told.
unreadable() {
    local told
    told=$(count_lines "$work/r.log" "reload told:")
    swaymsg "[title=\"^$1\$\"] focus" >/dev/null
    wait_for 5 focused_is "$1"
    printf '\xef\xbb\xbf\xe8\xbe\x9e\xff x\n' >"$work/noted.dic"
    wait_for 10 logged r "reload told:" $((told + 1))
}
kept="辞書を読み込み直せませんでした。前の辞書をそのまま使います。"
start "$work/peer.log" "$peer" paste "$work/pastes"
pid_peer=$last_pid
wait_for 20 focused_is "durevo paste target"
unreadable "durevo paste target"
wait_for 5 logged r "notified: $kept ("
check "used elsewhere, a failed reload is told in a notification" logged r "notified: $kept (desktop notification "
first=$(notifications | tail -1)
id=${first##*|}
check "from durevo-qt, with its icon and title, its first line, for 3 s" \
    same "${first%|*}" "durevo-qt|0|durevo-qt|Durevo|$kept|3000"
shown() { makoctl list | python3 -c '
import json, sys
for n in json.load(sys.stdin)["data"][0]:
    print("|".join(str(n[k]["data"]) for k in ("id", "app-name", "app-icon", "summary", "body")))'; }
check "mako shows it" same "$(shown)" "$id|durevo-qt|durevo-qt|Durevo|$kept"
printf '辞書 dictionary\n' | iconv -f utf-8 -t cp932 >"$work/noted.dic"
wait_for 10 logged r "reloaded:" 1
unreadable "durevo paste target"
wait_for 5 logged r "notified: $kept (" 2
check "the next one replaces it" same "$(notifications | tail -1)" "durevo-qt|$id|durevo-qt|Durevo|$kept|3000|$id"
check "mako shows one notification, not two" same "$(shown)" "$id|durevo-qt|durevo-qt|Durevo|$kept"
printf '辞書 dictionary\n' | iconv -f utf-8 -t cp932 >"$work/noted.dic"
wait_for 10 logged r "reloaded:" 2
unreadable "Durevo - noted.dic"
stop "$pid_mako"
wait_for 5 no_notification_server
printf '辞書 dictionary\n' | iconv -f utf-8 -t cp932 >"$work/noted.dic"
wait_for 10 logged r "reloaded:" 3
unreadable "durevo paste target"
wait_for 5 logged r "notification not shown: $kept"
check "without a notification server, the box alone tells it" logged r "notification not shown: $kept ("
# Notes go out in order: this reload's came after any of the one before.
check "with the window in use, the box alone told it" \
    same "$(notifications | wc -l) $(count_lines "$work/r.log" "notified: $kept") $(count_lines "$work/r.log" "notification not shown:")" \
    "3 2 1"
stop "$pid_peer"
stop "$pid_r"

# The pause key through the desktop portal: the real portal
# (xdg-desktop-portal), on a session bus of the test's own, with a back end
# of ours behind it (portal_backend) that records what it is asked and
# answers as the desktop's user would. sway's own portal has no global
# shortcuts.
portal_name=org.freedesktop.impl.portal.desktop.durevotest
# portal_bus NAME [MODE...]: a session bus in $work/NAME.portal with the real
# portal on it and, given a MODE (portal_backend's), our back end of its
# global shortcuts, which records in $work/NAME.asked; the bus's address in
# $bus.
portal_bus() {
    local name=$1 dir=$work/$1.portal
    shift
    mkdir -p "$dir/portals"
    start_bus "$dir"
    if [ $# -gt 0 ]; then
        printf '[portal]\nDBusName=%s\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts;\nUseIn=durevotest\n' \
            "$portal_name" >"$dir/portals/durevotest.portal"
        start "$work/$name.backend.log" env DBUS_SESSION_BUS_ADDRESS="$bus" "$backend" "$portal_name" "$work/$name.asked" "$@"
        wait_for 10 on_bus "$bus" "$portal_name" || echo "     the portal's back end did not start"
    fi
    start "$work/$name.xdp.log" env DBUS_SESSION_BUS_ADDRESS="$bus" XDG_DESKTOP_PORTAL_DIR="$dir/portals" \
        XDG_CURRENT_DESKTOP=durevotest /usr/libexec/xdg-desktop-portal --verbose
    wait_for 15 on_bus "$bus" org.freedesktop.portal.Desktop || echo "     the portal did not start"
}
# press ADDRESS: the desktop's user presses the key bound last.
press() {
    dbus-send --bus="$1" --print-reply --dest="$portal_name" /org/freedesktop/portal/desktop \
        org.durevo.TestPortal.Press string:pause >/dev/null
}
asked() { count_lines "$work/$1.asked" "$2"; }

echo "== the pause key through the desktop portal: bound, pressed, pressed again"
portal_bus k bind
write_settings "$work/k/durevo/durevo.ini" "$glossary" 0 1 0
run_app k DBUS_SESSION_BUS_ADDRESS="$bus"
wait_for 15 logged k "shortcut taken:"
check "the portal is asked for the key" logged k "shortcut asked of the desktop: Ctrl+Alt+P"
check "it is bound with the settings' key, in the portal's form, and what it does" \
    same "$(grep '^bind ' "$work/k.asked")" "bind pause description=Durevo の一時停止と再開 preferred_trigger=CTRL+ALT+p"
check "the log names the key the desktop gave" logged k "shortcut taken: Ctrl+Alt+P"
check "nothing is said in the window" same "$(count_lines "$work/k.log" "told:")" 0
wait_for 10 window_is "Durevo - glossary.dic"
press "$bus"
wait_for 10 logged k "durevo-qt: paused"
check "the key pauses" logged k "durevo-qt: paused"
check "the caption says so" wait_for 10 window_is "Durevo - glossary.dic [一時停止中]"
copy "辞書"
wait_for 10 logged k "change: paused, passed on"
check "a copy while paused is passed on" clipboard_is "辞書"
press "$bus"
wait_for 10 logged k "durevo-qt: resumed"
check "the key again resumes" logged k "durevo-qt: resumed"
check "the caption says so" wait_for 10 window_is "Durevo - glossary.dic"
check "one toggle for each press" same "$(count_lines "$work/k.log" "durevo-qt: paused") $(asked k pressed)" "1 2"
copy "辞書"
wait_for 10 clipboard_is "dictionary"
check "and the next copy is translated" clipboard_is "dictionary"
stop "$pid_k"
wait_for 10 test "$(asked k closed)" -ge 1
check "the session ends with the program" same "$(asked k closed)" 1

echo "== another key in the settings is bound anew; the desktop may give another"
write_settings "$work/k/durevo/durevo.ini" "$glossary" 0 1 0 "PauseKey=Super+Shift+PageUp"
run_app k DBUS_SESSION_BUS_ADDRESS="$bus"
wait_for 15 logged k "shortcut taken:"
check "the new key is asked for" \
    same "$(grep '^bind ' "$work/k.asked" | tail -1)" "bind pause description=Durevo の一時停止と再開 preferred_trigger=SHIFT+LOGO+Page_Up"
check "and taken, named as the desktop names it" logged k "shortcut taken: Shift+Meta+Page_Up"
check "which is the key asked for: nothing is said" same "$(count_lines "$work/k.log" "told:")" 0
stop "$pid_k"
portal_bus c bind-as "Ctrl+Shift+F12"
write_settings "$work/c/durevo/durevo.ini" "$glossary" 0 1 0
run_app c DBUS_SESSION_BUS_ADDRESS="$bus"
wait_for 15 logged c "shortcut taken:"
check "the key the desktop's user chose is the one the log names" \
    logged c "shortcut taken: Ctrl+Shift+F12 (asked for Ctrl+Alt+P)"
check "and the window says so" logged c "told: デスクトップが一時停止のキーを Ctrl+Shift+F12 にしました (設定では Ctrl+Alt+P)。"
press "$bus"
wait_for 10 logged c "durevo-qt: paused"
check "that key pauses" logged c "durevo-qt: paused"
dbus-send --bus="$bus" --print-reply --dest="$portal_name" /org/freedesktop/portal/desktop \
    org.durevo.TestPortal.Rebind string:Alt+F11 >/dev/null
wait_for 10 logged c "shortcut taken:" 2
check "a key changed later in the desktop's settings is named too" \
    logged c "told: デスクトップが一時停止のキーを Alt+F11 にしました (設定では Ctrl+Alt+P)。"
stop "$pid_c"

echo "== a bind the desktop refuses is said, with why"
for refusal in "cancel:cancelled in the desktop's dialog" "refuse:the desktop refused it" \
    "drop:the desktop did not bind it"; do
    mode=${refusal%%:*} why=${refusal#*:}
    portal_bus "r$mode" "$mode"
    write_settings "$work/r$mode/durevo/durevo.ini" "$glossary" 0 1 0
    run_app "r$mode" DBUS_SESSION_BUS_ADDRESS="$bus"
    wait_for 15 logged "r$mode" "told:"
    check "$mode: the log says why" logged "r$mode" "shortcut not taken: Ctrl+Alt+P: $why"
    check "$mode: and the window" logged "r$mode" "told: 一時停止のキー Ctrl+Alt+P を使えません: $why"
    stop "$last_pid"
done

echo "== a portal without global shortcuts: no pause key, as without a portal"
portal_bus n
write_settings "$work/n/durevo/durevo.ini" "$glossary" 0 1 0
run_app n DBUS_SESSION_BUS_ADDRESS="$bus"
wait_for 15 logged n "shortcut: none on this desktop"
check "the log says there is none" logged n "shortcut: none on this desktop"
check "and nothing else is said" same "$(count_lines "$work/n.log" "told:") $(count_lines "$work/n.log" "shortcut taken")" "0 0"
stop "$pid_n"

echo "== the loader's warnings in one box, and a UTF-8 dictionary"
# titled NAME: how many windows sway shows with exactly that title.
titled() { swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    here = 1 if node.get("name") == sys.argv[1] and node.get("visible") else 0
    return here + sum(walk(child) for child in node.get("nodes", []) + node.get("floating_nodes", []))
print(walk(json.load(sys.stdin)))' "$1"; }
titled_is() { [ "$(titled "$1")" = "$2" ]; }
warning=$root/tests/linux/fixtures/warning_utf8.dic
write_settings "$work/w/durevo/durevo.ini" "$warning" 0 1 0
run_app w
wait_for 10 titled_is "Durevo" 1
check "the warning box comes before the window" titled_is "Durevo" 1
check "the box has the loader's text" logged w "message warning: $warning 4: 検索文字列が存在しません"
check "and the reader's" logged w "message warning: $warning: 6 行目: 検索文字列の U+00E9 は Shift-JIS にない文字で"
# The box is closed as a person closes it with its close button; a key
# could reach it before it has the keyboard.
swaymsg '[title="^Durevo$"] kill' >/dev/null
wait_for 10 titled_is "Durevo - warning_utf8.dic (UTF-8)" 1
check "the caption names the UTF-8 dictionary" titled_is "Durevo - warning_utf8.dic (UTF-8)" 1
check "one box for both messages: closed once, none is left" titled_is "Durevo" 0
copy "カフェ"
wait_for 10 clipboard_is "café€"
check "a replacement with characters Shift-JIS lacks is written back exactly" clipboard_is "café€"
stop "$pid_w"

echo "== where the clipboard cannot be watched the window says so"
mkdir -p "$work/bin"
ln -s "$(command -v sh)" "$work/bin/sh"
write_settings "$work/d/durevo/durevo.ini" "$glossary" 1 0 0
run_app d PATH="$work/bin"
wait_for 10 logged d "paste:"
check "without wtype the paste option is shown unavailable" logged d "paste: unavailable"
copy "辞書"
wait_for 10 logged d 'translated: "dictionary"'
check "without wl-clipboard the clipboard is watched all the same" \
    same "$(logged d 'translated: "dictionary"' && echo translated) $(count_lines "$work/d.log" "focus only")" \
    "translated 0"
stop "$pid_d"
# weston has no data-control, as GNOME's compositor has none.
start "$work/weston.log" env XDG_RUNTIME_DIR="$weston_runtime" weston --no-config --backend=headless-backend.so \
    --socket=durevo-weston --idle-time=0
wait_for 15 test -S "$weston_runtime/durevo-weston" || { echo "weston did not start"; cat "$work/weston.log"; }
write_settings "$work/e/durevo/durevo.ini" "$glossary" 1 0 0
run_app e XDG_RUNTIME_DIR="$weston_runtime" WAYLAND_DISPLAY=durevo-weston
wait_for 10 logged e "told:"
check "a compositor without data-control: the window says so" \
    logged e "told: このデスクトップではクリップボードの変化を背景で監視できません。"
check "and watches while it has the focus" logged e "watching the clipboard: focus only"
check "the log says why" logged e "the compositor offers no data-control"
stop "$pid_e"

finish
