# Shared by the end-to-end tests of durevo-qt: checks, bounded waits, and
# the processes a test started, stopped by their ids at the end. Source it.

failures=0
checks=0
started=()

check() {  # check NAME COMMAND...: passes when the command succeeds
    local name=$1
    shift
    checks=$((checks + 1))
    if "$@"; then
        echo "ok   $name"
    else
        echo "FAIL $name"
        failures=$((failures + 1))
    fi
}

same() {  # same GOT WANTED: with both shown when they differ
    [ "$1" = "$2" ] && return 0
    printf '     got:    %q\n     wanted: %q\n' "$1" "$2"
    return 1
}

# wait_for SECONDS COMMAND...: until the command succeeds; false at the end
# of the time.
wait_for() {
    local limit=$1
    shift
    local deadline=$((SECONDS + limit))
    while ! "$@" 2>/dev/null; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}

# start LOG COMMAND...: runs the command in the background with its output
# in LOG and remembers its id (in $last_pid).
start() {
    local log=$1
    shift
    "$@" >"$log" 2>&1 &
    last_pid=$!
    started+=("$last_pid")
}

# stop PID: asks it to end, then makes it, within a bound.
stop() {
    local pid=$1
    kill "$pid" 2>/dev/null || return 0
    local deadline=$((SECONDS + 5))
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

stop_all() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop "${started[$i]}"; done
    started=()
}

# count_lines FILE PATTERN: how many lines of FILE match (fixed string).
count_lines() {
    [ -e "$1" ] || { echo 0; return; }
    grep -cF -- "$2" "$1" || true
}

# About a program's log $work/NAME.log: whether it holds PATTERN (at least
# COUNT times), and how many translations it tells of.
logged() { [ "$(count_lines "$work/$1.log" "$2")" -ge "${3:-1}" ]; }
translations() { count_lines "$work/$1.log" "durevo-qt: translated:"; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# pastes RECORD: how many pastes the paste target recorded.
pastes() { count_lines "$1" "PASTE "; }

# pasted RECORD: the text of the last paste.
pasted() {
    python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read() if __import__("os").path.exists(sys.argv[1]) else b""
last = b""
while data.startswith(b"PASTE "):
    head, _, rest = data.partition(b"\n")
    n = int(head[6:])
    last, data = rest[:n], rest[n + 1:]
sys.stdout.write(last.decode("utf-8"))
PY
}

# write_settings FILE DICT AUTOACTIVE REPLACECLIP AUTOREPLY [EXTRA-LINE]
write_settings() {
    mkdir -p "$(dirname "$1")"
    printf '[Option]\nAutoActive=%s\nReplaceClip=%s\nAutoReply=%s\n%s\n[Dictionary]\nFileName=%s\nTitle=%s\n' \
        "$3" "$4" "$5" "${6:-}" "$2" "$(basename "$2")" >"$1"
}

# ini_value FILE SECTION KEY: the value as the file holds it.
ini_value() {
    awk -v section="[$2]" -v key="$3" '
        /^\[/ { in_section = ($0 == section) }
        in_section && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$1"
}

# The checks of one copy with ReplaceClip and AutoReply on and a focused paste
# target recording in $work/pastes, the same on every desktop. The caller
# defines copy and clipboard_is.
written_back_and_pasted() {
    copy "辞書は用語集です。"
    wait_for 15 test "$(pastes "$work/pastes")" -ge 1
    check "another program reads back the translation" clipboard_is $'dictionary glossary.\n'
    check "the paste target pasted the translation" same "$(pasted "$work/pastes"; printf .)" $'dictionary glossary.\n.'
    sleep 1
    check "it pasted once" same "$(pastes "$work/pastes")" 1
    check "translated once" same "$(translations a)" 1
    check "its own write-back came back once and was left alone" \
        same "$(count_lines "$work/a.log" "a write-back, left alone")" 1

    copy "辞書 😀 é 用語集"
    wait_for 15 test "$(pastes "$work/pastes")" -ge 2
    check "characters without Shift-JIS come through whole" clipboard_is "dictionary 😀 é glossary"
    check "and are pasted whole" same "$(pasted "$work/pastes")" "dictionary 😀 é glossary"
}

# settle NAME...: puts a text of its own on the clipboard that no dictionary
# here changes, and waits until each program has translated it. A program
# handles the clipboard's changes one after another, so every earlier change
# is then done with. Its ReplaceClip must be off or the text unchanged.
settled=0
settle() {
    local name
    settled=$((settled + 1))
    copy "settled $settled"
    for name in "$@"; do wait_for 15 logged "$name" "translated: \"settled $settled\"" || return 1; done
}

# run_apps SETTINGS NAME...: starts the programs with the dictionary $grow and
# the options SETTINGS ("AUTOACTIVE REPLACECLIP AUTOREPLY"), and waits until
# each has loaded it and read what the clipboard held (settle's last text).
run_apps() {
    local options=$1 name
    shift
    for name in "$@"; do
        # shellcheck disable=SC2086
        write_settings "$work/$name/durevo/durevo.ini" "$grow" $options
        run_app "$name"
    done
    for name in "$@"; do
        wait_for 15 logged "$name" "loaded:" || return 1
        [ "${options#* }" = "0 0" ] && { wait_for 15 logged "$name" "translated: \"settled $settled\"" || return 1; }
    done
    return 0
}

# copies_translated_once COUNT NAME...: the programs NAME run with
# ReplaceClip on and the dictionary $grow, whose every translation adds a y
# after each x; another program copies COUNT distinct texts, one after the
# other. Each must end in the clipboard translated exactly once: no program
# translates another's write-back, and none replaces a newer text.
copies_translated_once() {
    local count=$1 i name wrong=0 missing=0 logs=()
    shift
    echo "== $# copies writing back, $count copies in a row: each translated exactly once"
    settle
    run_apps "0 1 0" "$@"
    for ((i = 1; i <= count; i++)); do
        copy "x$i"
        if ! wait_for 10 clipboard_is "xy$i"; then
            wrong=$((wrong + 1))
            printf '     copy %s ended as %q\n' "$i" "$(clipboard)"
        fi
    done
    # A text without x is translated by each program and written back by none:
    # once each has translated it, each is done with every copy before.
    for name in "$@"; do logs+=("$work/$name.log"); done
    copy "z"
    for name in "$@"; do wait_for 15 logged "$name" 'translated: "z"'; done
    for ((i = 1; i <= count; i++)); do
        grep -qF "translated: \"xy$i\"" "${logs[@]}" || missing=$((missing + 1))
    done
    check "every copy ended translated once in the clipboard" same "$wrong" 0
    check "every copy was translated" same "$missing" 0
    check "no program translated a translation" same "$(cat "${logs[@]}" | grep -cF 'translated: "xyy' || true)" 0
    check "the last change reached every program" same "$(cat "${logs[@]}" | grep -cF 'translated: "z"')" $#
    for name in "$@"; do eval "stop \"\$pid_$name\""; done
}

# The two-copies checks, the same on every desktop. The caller defines copy,
# clipboard, clipboard_is, run_app (setting $pid_NAME), logged and
# translations, and the dictionary $grow.
two_copies() {
    copies_translated_once 30 b1 b2
    copies_translated_once 10 t1 t2 t3

    echo "== two copies showing: each translates once"
    settle
    run_apps "0 0 0" c1 c2
    copy "xx"
    wait_for 5 logged c1 'translated: "xyxy"' && wait_for 5 logged c2 'translated: "xyxy"'
    check "the clipboard is left as it was" clipboard_is "xx"
    settle c1 c2
    check "the first copy translated it once" same "$(count_lines "$work/c1.log" 'translated: "xyxy"')" 1
    check "the second copy translated it once" same "$(count_lines "$work/c2.log" 'translated: "xyxy"')" 1
    stop "$pid_c1"
    stop "$pid_c2"
}

finish() {
    stop_all
    echo "$checks checks, $failures failed"
    [ "$failures" -eq 0 ]
}

# start_bus DIR: a session bus of the test's own, listening in DIR, so that
# runs side by side never meet and the user's desktop is never told anything;
# its address in $bus. It starts no service on a call: a server is there only
# while a test runs one.
start_bus() {
    cat >"$1/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$1/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    start "$1/dbus.log" dbus-daemon --nofork --config-file="$1/bus.conf"
    bus=unix:path=$1/bus
    wait_for 10 test -S "$1/bus" || { echo "dbus-daemon did not start"; cat "$1/dbus.log"; exit 1; }
}

# private_bus: the whole script's session bus (start_bus in $work).
private_bus() {
    start_bus "$work"
    export DBUS_SESSION_BUS_ADDRESS=$bus
}

# watch_notifications: records every Notify call on the bus and its answer,
# in $work/notify.log; notifications tells them, one line each.
watch_notifications() {
    start "$work/notify.log" dbus-monitor "type='method_call',interface='org.freedesktop.Notifications'" \
        "type='method_return'" "type='error'"
    wait_for 10 test -s "$work/notify.log"
}
# on_bus ADDRESS NAME: the bus has a program that owns NAME.
on_bus() {
    dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner "string:$2" |
        grep -q "boolean true"
}
notification_server() { on_bus "$DBUS_SESSION_BUS_ADDRESS" org.freedesktop.Notifications 2>/dev/null; }
no_notification_server() { ! notification_server; }

# notifications: each Notify call as "APP|REPLACES|ICON|SUMMARY|BODY|TIMEOUT|ID",
# ID the server's answer (empty until it answers).
notifications() {
    python3 - "$work/notify.log" <<'PY'
import re, sys
calls, answers, current = [], {}, None
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    line = line.rstrip("\n")
    if not line.startswith(" "):
        fields = dict(re.findall(r"(\w+)=([^\s;]+)", line))
        current = None
        if line.startswith("method call") and fields.get("member") == "Notify":
            current = {"args": []}
            calls.append(((fields.get("sender"), fields.get("serial")), current))
        elif line.startswith("method return"):
            current = {"args": []}
            answers[(fields.get("destination"), fields.get("reply_serial"))] = current
        continue
    # The call's own arguments, not what its arrays hold.
    value = re.match(r"   (string|uint32|int32) (.*)$", line)
    if current is not None and value:
        text = value.group(2)
        current["args"].append(text[1:-1] if value.group(1) == "string" else text)
for key, call in calls:
    app, replaces, icon, summary, body, timeout = (call["args"] + [""] * 6)[:6]
    answer = answers.get(key, {"args": []})["args"]
    print("|".join([app, replaces, icon, summary, body, timeout, answer[0] if answer else ""]))
PY
}
