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
count_lines() { grep -cF -- "$2" "$1" 2>/dev/null || true; }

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

finish() {
    stop_all
    echo "$checks checks, $failures failed"
    [ "$failures" -eq 0 ]
}
