#!/usr/bin/env bash
# End-to-end tests of durevo-qt on a headless Wayland compositor (sway, which
# offers data-control and the virtual keyboard): wl-copy and a paste target
# of our own (test_peer) play the other programs. sway refuses to run as
# root, so it runs as nobody with a runtime folder of its own; the clients
# connect to it from here. Usage: e2e_wayland.sh BUILD_DIR (KEEP=1 keeps the
# work folder for a look at the logs).
set -uo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/linux/e2e_lib.sh"
app=$build/linux/durevo-qt
peer=$build/tests/linux/test_peer
glossary=$root/samples/glossary.dic
grow=$root/tests/linux/fixtures/grow.dic

work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work folder: $work"
runtime=$(mktemp -d /tmp/durevo-sway.XXXXXX)
trap 'stop_all; [ -n "${KEEP:-}" ] || rm -rf "$work" "$runtime"' EXIT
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

# copy TEXT: another program owns the clipboard with TEXT.
copy() { printf '%s' "$1" | timeout 5 wl-copy; }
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
swaymsg '[title="^Plimo for Windows - glossary.dic$"] focus' >/dev/null
wait_for 5 focused_is "Plimo for Windows - glossary.dic"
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
swaymsg '[title="^Plimo for Windows - glossary.dic$"] kill' >/dev/null
wait_for 10 ended "$pid_a"
ini=$work/a/durevo/durevo.ini
check "closing writes the settings" logged a "settings written"
check "the options kept" same "$(ini_value "$ini" Option AutoActive)$(ini_value "$ini" Option ReplaceClip)$(ini_value "$ini" Option AutoReply)" 011
check "the dictionary kept" same "$(ini_value "$ini" Dictionary FileName)" "$glossary"
check "the size written" test -n "$(ini_value "$ini" Position Width)" -a -n "$(ini_value "$ini" Position Height)"
check "no position, which a Wayland window does not know" same "$(ini_value "$ini" Position Left)" ""

two_copies

echo "== where the clipboard cannot be watched the window says so"
mkdir -p "$work/bin" "$work/refusing"
ln -s "$(command -v sh)" "$work/bin/sh"
write_settings "$work/d/durevo/durevo.ini" "$glossary" 1 0 0
run_app d PATH="$work/bin"
wait_for 10 logged d "told:"
check "without wl-clipboard it watches only while it has the focus" logged d "watching the clipboard: focus only"
check "and says so in the window" logged d "told: このデスクトップではクリップボードの変化を背景で監視できません。"
check "the paste option is shown unavailable" logged d "paste: unavailable"
stop "$pid_d"
# A compositor without data-control: wl-paste refuses to watch, as it does there.
printf '#!/bin/sh\n[ "$1" = -n ] && [ "$4" = --watch ] && { echo "Watch mode requires a compositor that supports wlroots data-control protocol" >&2; exit 1; }\nexec /usr/bin/wl-paste "$@"\n' >"$work/refusing/wl-paste"
chmod +x "$work/refusing/wl-paste"
write_settings "$work/e/durevo/durevo.ini" "$glossary" 1 0 0
run_app e PATH="$work/refusing:$PATH"
wait_for 10 logged e "told:"
check "a refused watcher: the window says so" logged e "told: このデスクトップではクリップボードの変化を背景で監視できません。"
check "and watches while it has the focus" logged e "watching the clipboard: focus only"
stop "$pid_e"

finish
