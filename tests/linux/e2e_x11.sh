#!/usr/bin/env bash
# End-to-end tests of durevo-qt on a private X server (Xvfb with openbox):
# xclip and a paste target of our own (test_peer) play the other programs,
# xdotool the person at the keyboard. Usage: e2e_x11.sh BUILD_DIR (KEEP=1
# keeps the work folder for a look at the logs).
set -uo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/linux/e2e_lib.sh"
app=$build/linux/durevo-qt
peer=$build/tests/linux/test_peer
owner=$build/tests/linux/x11_owner
glossary=$root/samples/glossary.dic
grow=$root/tests/linux/fixtures/grow.dic
warning=$root/tests/linux/fixtures/warning_utf8.dic

source "$root/tests/linux/x11_desktop.sh"

echo "== one copy: written back and pasted once"
write_settings "$work/a/durevo/durevo.ini" "$glossary" 0 1 1
run_app a
wait_for 10 visible '^Durevo - glossary.dic$'
check "the caption names the dictionary" visible '^Durevo - glossary.dic$'
start "$work/peer.log" "$peer" paste "$work/pastes"
peer_pid=$last_pid
wait_for 10 active_is "durevo paste target"
check "the paste target has the focus" active_is "durevo paste target"

written_back_and_pasted

stop "$copier"
copier=
start "$work/secret.log" "$peer" secret "辞書"
wait_for 5 logged a "secret, left alone"
check "a text marked secret is left alone" logged a "secret, left alone"
check "and not written back" clipboard_is "辞書"
check "nor pasted" same "$(pastes "$work/pastes")" 2
stop "$last_pid"

echo "== the Copy command shows what it copied, untranslated"
copy "用語集"
wait_for 5 clipboard_is "glossary"
xdotool search --name '^Durevo - glossary.dic$' windowactivate --sync >/dev/null
xdotool key ctrl+a
xdotool key alt+e
wait_for 5 menu_shown
xdotool key c
wait_for 5 logged a "shown untranslated:"
check "the copy is shown untranslated" logged a 'shown untranslated: "glossary"'
check "the clipboard holds the pane's text" clipboard_is "glossary"
check "and it was not translated again" same "$(translations a)" 3
# A new text in the pane leaves nothing selected; Copy then copies nothing,
# and another program's next copy is translated as usual.
copy "翻訳"
wait_for 5 clipboard_is "translation"
xdotool key alt+e
wait_for 5 menu_shown
xdotool key c
wait_for 5 menu_closed
copy "辞書"
wait_for 5 clipboard_is "dictionary"
check "Copy with nothing selected: the next copy is translated" logged a 'translated: "dictionary"'
check "and written back" clipboard_is "dictionary"

echo "== raising, and the settings after closing"
xdotool key alt+o
wait_for 5 menu_shown
xdotool key f
xdotool search --name '^durevo paste target$' windowactivate --sync >/dev/null
sent=$(count_lines "$work/a.log" "paste key sent")
copy "翻訳"
wait_for 5 active_is "Durevo - glossary.dic"
check "AutoActive switched on raises the window" active_is "Durevo - glossary.dic"
wait_for 5 test "$(pastes "$work/pastes")" -ge 4
check "the paste went first, to the window the text was copied in" same "$(pasted "$work/pastes")" translation
check "with the editor's key" logged a "paste key sent: Ctrl+V to test_peer/test_peer"
check "and once" same "$(count_lines "$work/a.log" "paste key sent")" $((sent + 1))
xdotool key alt+F4
wait_for 10 ended "$pid_a"
ini=$work/a/durevo/durevo.ini
check "closing writes the settings" logged a "settings written"
check "the options as toggled" same "$(ini_value "$ini" Option AutoActive)$(ini_value "$ini" Option ReplaceClip)$(ini_value "$ini" Option AutoReply)" 111
check "the dictionary kept" same "$(ini_value "$ini" Dictionary FileName)" "$glossary"
check "the outer size kept exactly" same "$(ini_value "$ini" Position Width)x$(ini_value "$ini" Position Height)" 512x384
check "the position kept" same "$(ini_value "$ini" Position Left),$(ini_value "$ini" Position Top)" 0,0

stop "$copier"
copier=

echo "== the paste key follows the focused window's class; the raise comes after it"
stop "$peer_pid"
write_settings "$work/t/durevo/durevo.ini" "$glossary" 1 1 1
run_app t
wait_for 10 logged t "loaded:"
# paste_into TITLE TEXT: TITLE's window in front with the focus, then TEXT copied.
paste_into() {
    xdotool search --name "^$1\$" windowactivate --sync >/dev/null
    wait_for 5 active_is "$1"
    copy "$2"
}
# A window that pastes, as terminals do, on Ctrl+Shift+V only, named as
# GNOME's terminal names itself.
start "$work/terminal.log" "$peer" terminal "$work/terminal-keys"
terminal_pid=$last_pid
wait_for 10 visible '^durevo terminal$'
xdotool search --name '^durevo terminal$' set_window --classname gnome-terminal-server --class Gnome-terminal
paste_into "durevo terminal" "辞書"
wait_for 10 active_is "Durevo - glossary.dic"
check "a terminal's class: sent Ctrl+Shift+V" logged t "paste key sent: Ctrl+Shift+V to gnome-terminal-server/Gnome-terminal"
check "it got that key alone, and pasted the translation" \
    same "$(cat "$work/terminal-keys")" $'KEY ctrl+shift+v\nPASTE 10\ndictionary'
stop "$terminal_pid"
# Real terminals: st pastes the clipboard on Ctrl+Shift+V, and what it pastes
# reaches the program running in it; xterm has no key for it (Ctrl+V is the
# literal next character, Shift+Insert pastes the mouse's selection), so
# nothing is sent there.
for term in st xterm; do
    out=$work/$term-typed
    : >"$out"
    if [ $term = st ]; then
        start "$work/$term.log" stterm -t "durevo $term" -e sh -c "stty -icanon -echo; exec cat >'$out'"
    else
        start "$work/$term.log" xterm -T "durevo $term" -e sh -c "stty -icanon -echo; exec cat >'$out'"
    fi
    term_pid=$last_pid
    wait_for 10 visible "^durevo $term\$"
    sent=$(count_lines "$work/t.log" "paste key ")
    paste_into "durevo $term" "用語集"
    wait_for 10 logged t "paste key " $((sent + 1))
    wait_for 10 active_is "Durevo - glossary.dic"
    check "$term: raised after the key" active_is "Durevo - glossary.dic"
    if [ $term = st ]; then
        check "st: sent Ctrl+Shift+V" logged t "paste key sent: Ctrl+Shift+V to st-256color/st-256color"
        wait_for 5 test -s "$out"
        check "st: the program in the terminal got the translation" same "$(cat "$out")" glossary
    else
        check "xterm: no key sent, and the log says why" \
            logged t "paste key not sent: no key pastes the clipboard to xterm/XTerm"
        check "xterm: nothing typed into it" same "$(cat "$out")" ""
    fi
    stop "$term_pid"
done
xdotool search --name '^Durevo - glossary.dic$' windowactivate --sync >/dev/null
xdotool key alt+F4
wait_for 10 ended "$pid_t"
stop "$copier"
copier=
# PasteKey names the key: it is sent whatever the window's class.
write_settings "$work/k/durevo/durevo.ini" "$glossary" 0 1 1 "PasteKey=Shift+Insert"
run_app k
wait_for 10 logged k "loaded:"
start "$work/terminal2.log" "$peer" terminal "$work/terminal2-keys"
terminal_pid=$last_pid
wait_for 10 visible '^durevo terminal$'
xdotool search --name '^durevo terminal$' set_window --classname gnome-terminal-server --class Gnome-terminal
paste_into "durevo terminal" "辞書"
wait_for 10 test -s "$work/terminal2-keys"
check "PasteKey wins over the window's class" same "$(cat "$work/terminal2-keys")" "KEY shift+ins"
stop "$terminal_pid"
stop "$pid_k"
stop "$copier"
copier=

two_copies

# writes_resolved NAME: every write-back the program began has been made or
# refused.
writes_resolved() {
    [ "$(grep -cE ' write-back [0-9a-f-]+$' "$work/$1.log")" = "$(grep -cE ' write-back [0-9a-f-]+ (not )?made' "$work/$1.log")" ]
}

echo "== quick copies: a newer copy is never replaced by the older one's translation"
for gap in 1 8; do
    settle
    run_apps "0 1 0" "q$gap"
    start "$work/owner$gap.log" "$owner" twice "$gap" "xa$gap" "xb$gap"
    wait_for 10 logged "owner$gap" "owned 2"
    # Whichever order the two takings and the write-backs come in, once every
    # write-back is made or refused the newer text's translation is left.
    wait_for 10 clipboard_is "xyb$gap"
    wait_for 10 writes_resolved "q$gap"
    check "$gap ms apart: the newer copy ends translated, never written over" clipboard_is "xyb$gap"
    check "$gap ms apart: the program is still running" kill -0 "$(eval echo "\$pid_q$gap")"
    stop "$last_pid"
    eval "stop \"\$pid_q$gap\""
done

echo "== an owner that never answers holds nothing up"
settle
run_apps "0 1 0" s
xdotool search --name '^Durevo - grow.dic$' windowactivate --sync >/dev/null
dropped=0
for mode in silent types-only; do
    start "$work/$mode.log" "$owner" "$mode" "x$mode"
    wait_for 10 logged "$mode" "owned"
    xdotool key alt+o
    wait_for 5 menu_shown
    # Opened while the change is still being read: the read holds nothing up.
    check "$mode: the menu opens while the owner is waited for" \
        same "$(menu_shown && count_lines "$work/s.log" "did not answer")" "$dropped"
    xdotool key Escape
    wait_for 5 menu_closed
    dropped=$((dropped + 1))
    wait_for 10 logged s "did not answer in time" "$dropped"
    check "$mode: the change is dropped and the log says why" logged s "did not answer in time" "$dropped"
    stop "$last_pid"
done
check "the program is still running" kill -0 "$pid_s"

echo "== text that is not valid UTF-8, and text too large, are left alone"
start "$work/bytes.log" "$owner" bytes 78ff78
wait_for 10 logged s "not valid UTF-8, left alone"
check "text that is not valid UTF-8 is left alone" logged s "not valid UTF-8, left alone"
check "and not written back" same "$(clipboard | od -An -tx1 | tr -d ' \n')" 78ff78
stop "$last_pid"
head -c 3000000 /dev/zero | tr '\0' x >"$work/large.txt"
start "$work/large.log" xclip -quiet -selection clipboard -i "$work/large.txt"
wait_for 20 logged s "too large, left alone"
check "a text past 2 MiB is left alone" logged s "too large, left alone"
check "and the window says why" logged s "told: クリップボードのテキストが 2 MB を超えるため"
check "and it is not written back" same "$(clipboard | wc -c)" 3000000
stop "$last_pid"
stop "$pid_s"

echo "== the loader's warning, and a UTF-8 dictionary"
write_settings "$work/d/durevo/durevo.ini" "$warning" 1 0 0
run_app d
wait_for 10 visible '^Durevo$'
check "the warning box comes before the window" visible '^Durevo$'
# The box and the window without a dictionary are both "Durevo": one shows.
check "the main window is not shown yet" same "$(xdotool search --onlyvisible --name '^Durevo$' | wc -l)" 1
check "the box has the loader's text" logged d "message warning: $warning 4: 検索文字列が存在しません"
check "and the reader's" logged d "message warning: $warning: 6 行目: 検索文字列の U+00E9 は Shift-JIS にない文字で"
xdotool search --onlyvisible --name '^Durevo$' windowactivate --sync >/dev/null
xdotool key Return
wait_for 10 visible '^Durevo - warning_utf8.dic \(UTF-8\)$'
check "the caption names the UTF-8 dictionary" visible '^Durevo - warning_utf8.dic \(UTF-8\)$'
# Both messages were in that one box: one Return, and no box is left.
check "one box for both messages" bash -c "! xdotool search --onlyvisible --name '^Durevo\$' >/dev/null"
copy "辞書と用語集"
wait_for 5 logged d 'translated: "dictionaryとglossary"'
check "a UTF-8 dictionary translates" logged d 'translated: "dictionaryとglossary"'
copy "カフェ"
wait_for 5 logged d 'translated: "café€"'
check "a replacement with characters Shift-JIS lacks" logged d 'translated: "café€"'
xdotool search --name '^Durevo - warning_utf8.dic' windowactivate --sync >/dev/null
xdotool key alt+h
wait_for 5 menu_shown
xdotool key a
wait_for 5 visible '^Durevo について$'
check "the About box names Durevo" visible '^Durevo について$'
xdotool key Escape
wait_for 5 bash -c "! xdotool search --onlyvisible --name '^Durevo について\$' >/dev/null"
xdotool key alt+f
wait_for 5 menu_shown
xdotool key o
wait_for 5 logged d "chooser opens in: "
check "the open dialog starts in the dictionary's folder" logged d "chooser opens in: $(dirname "$warning")"
stop "$pid_d"


echo "== settings that cannot be read or written are said, never reported written"
# close_window CAPTION: the person closes the window, as with its close box.
close_window() {
    xdotool search --name "$1" windowactivate --sync >/dev/null
    xdotool key alt+F4
}
# Before a dictionary is loaded the main window and the program's boxes are
# all captioned "Durevo": box_shown COUNT waits for that many such windows
# (2 with the main window up without a dictionary, 1 otherwise), and the box
# is the newest of them.
durevo_windows() { xdotool search --onlyvisible --name '^Durevo$' 2>/dev/null | sort -n; }
box_shown() { [ "$(durevo_windows | wc -l)" -ge "$1" ]; }
# reason ERRNO: the system's reason in the desktop's language, as the program gives it.
reason() { python3 -c "import locale, os, sys; locale.setlocale(locale.LC_ALL, ''); print(os.strerror(int(sys.argv[1])))" "$1"; }
eisdir=$(reason 21) eacces=$(reason 13) enospc=$(reason 28)
# answer_box KEY: Return tries again, Escape closes without saving.
answer_box() {
    xdotool windowactivate --sync "$(durevo_windows | tail -1)" >/dev/null
    xdotool key "$1"
}

# The settings path is a folder.
mkdir -p "$work/sdir/durevo/durevo.ini"
run_app sdir
wait_for 10 visible '^Durevo$'
check "a folder as settings file: said in the window, with the path and the reason" \
    logged sdir "told: The settings could not be read from $work/sdir/durevo/durevo.ini: $eisdir. The defaults are in use."
check "and on standard error" logged sdir "settings not read: $work/sdir/durevo/durevo.ini: $eisdir"
close_window '^Durevo$'
wait_for 10 box_shown 2
check "at close, a box" box_shown 2
check "the log says why" logged sdir "settings not written: $work/sdir/durevo/durevo.ini: $eisdir"
answer_box Escape
wait_for 10 ended "$pid_sdir"
check "closed without saving" logged sdir "closed without saving the settings"
check "never written" same "$(count_lines "$work/sdir.log" "settings written")" 0

# The file cannot be read by the user the program runs as; trying again gives the box again.
locked=$(mktemp -d)
chmod 0755 "$locked"
mkdir -m 0777 "$locked/cfg" "$locked/cfg/durevo" "$locked/run"
chown nobody "$locked/run"
chmod 0700 "$locked/run"
write_settings "$locked/cfg/durevo/durevo.ini" "$glossary" 1 1 0
chmod 000 "$locked/cfg/durevo/durevo.ini"
before=$(md5sum <"$locked/cfg/durevo/durevo.ini")
start "$work/locked.log" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env XDG_CONFIG_HOME="$locked/cfg" HOME="$locked" XDG_RUNTIME_DIR="$locked/run" "$app" --verbose
pid_locked=$last_pid
wait_for 10 visible '^Durevo$'
check "an unreadable file: said, with the reason" \
    logged locked "settings not read: $locked/cfg/durevo/durevo.ini: $eacces"
close_window '^Durevo$'
wait_for 10 box_shown 2
answer_box Return
wait_for 10 logged locked "settings not written: $locked/cfg/durevo/durevo.ini: $eacces" 2
check "trying again tries again, and says so again" \
    logged locked "settings not written: $locked/cfg/durevo/durevo.ini: $eacces" 2
wait_for 10 box_shown 2
answer_box Escape
wait_for 10 ended "$pid_locked"
check "then closed without saving" logged locked "closed without saving the settings"
check "the file kept byte for byte" same "$(md5sum <"$locked/cfg/durevo/durevo.ini")" "$before"
rm -rf "$locked"

# A full disk: the option toggled in the session is kept once there is room and the write is tried again.
mkdir -p "$work/full"
if mount -t tmpfs -o size=64k tmpfs "$work/full" 2>/dev/null; then
    write_settings "$work/full/durevo/durevo.ini" "$glossary" 0 0 0
    run_app full
    wait_for 10 visible '^Durevo - glossary.dic$'
    check "a full disk reads as usual" same "$(count_lines "$work/full.log" "settings not read")" 0
    dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null
    xdotool search --name '^Durevo - glossary.dic$' windowactivate --sync >/dev/null
    xdotool key alt+o
    wait_for 5 menu_shown
    xdotool key f
    wait_for 5 menu_closed
    close_window '^Durevo - glossary.dic$'
    wait_for 10 box_shown 1
    check "at close, the full disk is said" logged full "settings not written: $work/full/durevo/durevo.ini: $enospc"
    rm -f "$work/full/filler"
    answer_box Return
    wait_for 10 ended "$pid_full"
    check "tried again with room, written" logged full "settings written"
    check "the toggled option kept" same "$(ini_value "$work/full/durevo/durevo.ini" Option AutoActive)" 1
    umount "$work/full"
else
    check "a small tmpfs can be mounted (needs root)" false
fi


echo "== a FIFO as the remembered dictionary never holds the window up"
mkfifo "$work/dict.fifo"
write_settings "$work/fifo/durevo/durevo.ini" "$work/dict.fifo" 0 0 0
run_app fifo
wait_for 10 box_shown 1
check "the box says it is no dictionary file" logged fifo "message error: $work/dict.fifo: FIFO で、辞書ファイルではありません: 読み込みません"
answer_box Return
wait_for 10 visible '^Durevo$'
check "and the window comes up without a dictionary" visible '^Durevo$'
stop "$pid_fifo"

echo "== first run: no dictionary, and the pane says how to choose one"
write_settings "$work/n/durevo/durevo.ini" "" 0 1 0
run_app n
wait_for 10 visible '^Durevo$'
check "the pane names the menu and its item" logged n \
    "pane hint: 辞書ファイルが選ばれていません。メニューの「ファイル(F)」から「辞書ファイルの選択(O)...」を選んで"
copy "辞書"
wait_for 5 logged n "change: not handled"
check "a copy is left as it is" clipboard_is "辞書"
stop "$pid_n"

finish
