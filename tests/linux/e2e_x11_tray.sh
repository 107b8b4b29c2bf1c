#!/usr/bin/env bash
# End-to-end tests on a private X server of what keeps durevo-qt out of the
# way: pause and resume, the pause key, dictionaries reloaded when saved,
# several dictionaries, undo of the last write-back, the tray icon (trayer
# is the tray host) and start at login. Usage: e2e_x11_tray.sh BUILD_DIR
# (KEEP=1 keeps the work folder).
set -uo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/linux/e2e_lib.sh"
app=$build/linux/durevo-qt
glossary=$root/samples/glossary.dic
source "$root/tests/linux/x11_desktop.sh"

# A dictionary of the test's own, in Shift-JIS: dict FILE LINE...
dict() {
    local file=$1
    shift
    printf '%s\n' "$@" | iconv -f utf-8 -t cp932 >"$file"
}
caption_is() { visible "^$(printf '%s' "$1" | sed 's/[][().+]/\\&/g')\$"; }
focus() { xdotool search --name "$1" windowactivate --sync >/dev/null; }
# The tray icon: the embedded window of durevo-qt's class that is not a
# top-level window with a caption.
tray_icon() { xdotool search --class durevo-qt 2>/dev/null | while read -r w; do [ "$(xdotool getwindowname "$w")" = durevo-qt ] && echo "$w"; done | head -1; }
icon_shown() { xdotool search --onlyvisible --class durevo-qt 2>/dev/null | grep -qx "$(tray_icon)"; }
# The visible windows of durevo-qt's class: its windows, its tray icon, and
# an open menu.
shown_windows() { xdotool search --onlyvisible --class durevo-qt 2>/dev/null | wc -l; }
# tray_menu: opens the icon's menu with the right button, and waits until the
# menu has the keyboard. The focus is not in durevo-qt (its window is hidden,
# or another program has it), so keys reach the menu only through its grab of
# the keyboard, which it takes a moment after it is shown: keys sent once it is
# visible can still go to the window that has the focus.
menus=0
tray_menu() {
    local log=$work/grab.$((++menus)).log watcher
    start "$log" "$build/tests/linux/x11_grab_watch" 10
    watcher=$last_pid
    wait_for 5 grep -q "^watching" "$log"
    # The icon is clicked where the tray has put it, once it is embedded.
    wait_for 10 icon_shown
    xdotool mousemove --window "$(tray_icon)" 8 8 click 3
    wait_for 10 ended "$watcher"
    grep -qx grabbed "$log" || { echo "     the tray's menu did not take the keyboard: $(cat "$log")"; return 1; }
}
# open_menu KEYS: opens a menu of the focused window from the keyboard.
open_menu() {
    local before
    before=$(shown_windows)
    xdotool key "$1"
    wait_for 5 test "$(shown_windows)" -gt "$before"
}
# choose_in_tray first|last: the first item of the tray's menu
# (Pause/Resume) or its last (Exit).
choose_in_tray() {
    tray_menu
    if [ "$1" = first ]; then xdotool key Down Return; else xdotool key Up Return; fi
}

start "$work/trayer.log" trayer --edge top --align right --widthtype pixel --width 120 --height 24 --transparent false
pid_trayer=$last_pid
wait_for 10 bash -c "xdotool search --class trayer >/dev/null"

echo "== the tray icon"
work_dict=$work/terms.dic
dict "$work_dict" "辞書 dictionary" "用語集 glossary"
write_settings "$work/a/durevo/durevo.ini" "$work_dict" 0 1 0
run_app a
wait_for 10 caption_is "Durevo - terms.dic"
wait_for 10 test -n "$(tray_icon)"
check "the icon is in the tray" test -n "$(tray_icon)"
check "its tooltip names the state and the dictionary" logged a 'tray: active icon, tooltip "Durevo: 翻訳中 - terms.dic"'

echo "== pause and resume"
copy "辞書"
wait_for 5 clipboard_is "dictionary"
check "running, a copy is translated and written back" clipboard_is "dictionary"
choose_in_tray first
wait_for 5 logged a "durevo-qt: paused"
check "Pause in the tray's menu pauses" caption_is "Durevo - terms.dic [一時停止中]"
check "the icon dims, and the tooltip says so" logged a 'tray: dimmed icon, tooltip "Durevo: 一時停止中 - terms.dic"'
before=$(translations a)
copy "用語集"
wait_for 5 logged a "change: paused, passed on"
check "paused: a copy is passed on" logged a "change: paused, passed on"
check "paused: not written back" clipboard_is "用語集"
check "paused: not translated" same "$(translations a)" "$before"
focus "^Durevo - terms.dic"
open_menu alt+o
xdotool key p
wait_for 5 logged a "durevo-qt: resumed"
check "Resume in the Options menu resumes" caption_is "Durevo - terms.dic"
check "and what was copied while paused stays untranslated" clipboard_is "用語集"
copy "辞書です"
wait_for 5 clipboard_is "dictionaryです"
check "resumed: the next copy is translated" clipboard_is "dictionaryです"
check "only that one" same "$(translations a)" $((before + 1))

echo "== a second copy leaves the pause key to the first"
# Another copy, showing only: the undo below checks that it would translate
# the text put back if it were not marked.
write_settings "$work/b/durevo/durevo.ini" "$work_dict" 0 0 0
run_app b
wait_for 10 logged b "loaded:"
wait_for 10 logged b "shortcut not taken: "
check "its log says the first copy holds the key" logged b "shortcut not taken: Ctrl+Alt+P: held by another copy"
check "its window says nothing of it" same "$(count_lines "$work/b.log" "told: 一時停止のキー")" 0

echo "== undo the last write-back"
copy "用語集と辞書"
wait_for 5 clipboard_is "glossaryとdictionary"
focus "^Durevo - terms.dic$"
undone_b=$(translations b)
xdotool key ctrl+z
wait_for 5 clipboard_is "用語集と辞書"
check "Ctrl+Z puts back the text copied before the write-back" clipboard_is "用語集と辞書"
check "the log names it" logged a 'undo: put back "用語集と辞書"'
sleep 0.5
check "the program that put it back does not translate it" clipboard_is "用語集と辞書"
check "nor does another copy running" same "$(translations b)" "$undone_b"
stop "$pid_b"
open_menu alt+e
xdotool key u
check "undo is offered once" same "$(count_lines "$work/a.log" "undo: put back")" 1

echo "== the pause key"
start "$work/peer.log" "$build/tests/linux/test_peer" paste "$work/pastes"
wait_for 10 active_is "durevo paste target"
check "the key is taken" logged a "shortcut taken: Ctrl+Alt+P"
xdotool key ctrl+alt+p
wait_for 5 logged a "durevo-qt: paused" 2
check "Ctrl+Alt+P pauses while another program has the focus" caption_is "Durevo - terms.dic [一時停止中]"
check "the tray's notification says so" logged a "notified: 一時停止しました。コピーしたテキストは翻訳しません。 (tray)"
xdotool key ctrl+alt+p
wait_for 5 logged a "durevo-qt: resumed" 2
check "and again resumes" caption_is "Durevo - terms.dic"
stop "$last_pid"

echo "== dictionaries reloaded when saved"
reloads() { count_lines "$work/a.log" "reloaded: "; }
n=$(reloads)
dict "$work_dict" "辞書 DICT" "用語集 glossary"
wait_for 5 test "$(reloads)" -gt "$n"
copy "辞書"
wait_for 5 clipboard_is "DICT"
check "a save in place reloads it" clipboard_is "DICT"
n=$(reloads)
dict "$work/terms.new" "辞書 RENAMED" "用語集 glossary"
mv "$work/terms.new" "$work_dict"
wait_for 5 test "$(reloads)" -gt "$n"
copy "辞書は"
wait_for 5 clipboard_is "RENAMEDは"
check "a save by rename reloads it" clipboard_is "RENAMEDは"
n=$(reloads)
rm "$work_dict"
sleep 0.3
dict "$work_dict" "辞書 REWRITTEN" "用語集 glossary"
wait_for 8 test "$(reloads)" -gt "$n"
check "a file deleted and written again is reloaded once" same "$(reloads)" $((n + 1))
copy "辞書が"
wait_for 5 clipboard_is "REWRITTENが"
check "with its new pairs" clipboard_is "REWRITTENが"
check "and no failure in between" same "$(count_lines "$work/a.log" "reload failed")" 0
# Bytes that are no UTF-8 nor Shift-JIS refuse the file; the old pairs stay.
printf '\xef\xbb\xbf\xe8\xbe\x9e\xff x\n' >"$work_dict"
wait_for 5 logged a "reload failed"
check "a reload that fails says so" logged a "reload told: 辞書を読み込み直せませんでした"
check "and says why" logged a "reload told: 辞書を読み込み直せませんでした。前の辞書をそのまま使います。 | $work_dict"
copy "辞書を"
wait_for 5 clipboard_is "REWRITTENを"
check "the old pairs stay, and the box does not hold the program up" clipboard_is "REWRITTENを"
dict "$work_dict" "辞書 ONDEMAND"
n=$(reloads)
wait_for 5 test "$(reloads)" -gt "$n"
focus "^Durevo - terms.dic$"
open_menu alt+f
xdotool key r
wait_for 5 test "$(reloads)" -gt $((n + 1))
check "File, Reload reloads on demand" test "$(reloads)" -gt $((n + 1))
# A cancelled chooser leaves no dictionary remembered until the next choice;
# the one in use is still watched.
open_menu alt+f
xdotool key o
wait_for 10 visible "^辞書ファイルの選択$"
xdotool key Escape
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^辞書ファイルの選択\$' >/dev/null"
n=$(reloads)
dict "$work_dict" "辞書 dictionary" "用語集 glossary"
wait_for 5 test "$(reloads)" -gt "$n"
check "after a cancelled chooser a save still reloads" test "$(reloads)" -gt "$n"

echo "== keep running in the tray, and the settings"
focus "^Durevo - terms.dic$"
open_menu alt+o
xdotool key t
xdotool key alt+F4
wait_for 5 logged a "running on in the tray"
check "closed with KeepInTray, it runs on in the tray" kill -0 "$pid_a"
check "its window is hidden" bash -c "! xdotool search --onlyvisible --name '^Durevo - terms.dic\$' >/dev/null"
xdotool mousemove --window "$(tray_icon)" 8 8 click 1
wait_for 5 caption_is "Durevo - terms.dic"
check "a click on the icon shows the window" caption_is "Durevo - terms.dic"
choose_in_tray last
wait_for 10 ended "$pid_a"
check "Exit in the tray's menu ends it" ended "$pid_a"
ini=$work/a/durevo/durevo.ini
check "the settings keep KeepInTray" same "$(ini_value "$ini" Option KeepInTray)" 1

echo "== a lone copy whose pause key another program holds"
start "$work/holder.log" "$build/tests/linux/x11_key_holder" p
holder=$last_pid
wait_for 5 grep -qx held "$work/holder.log"
write_settings "$work/k/durevo/durevo.ini" "$work_dict" 0 0 0
run_app k
wait_for 10 logged k "shortcut not taken: "
check "its log says another program has the key" logged k "shortcut not taken: Ctrl+Alt+P: another program has this key"
check "and so does its window" logged k "told: 一時停止のキー Ctrl+Alt+P を使えません: another program has this key"
stop "$pid_k"
stop "$holder"

echo "== start at login"
autostart=$work/l/autostart/durevo-qt.desktop
write_settings "$work/l/durevo/durevo.ini" "$work_dict" 0 1 0 "Paused=1"
run_app l
wait_for 10 caption_is "Durevo - terms.dic [一時停止中]"
check "Paused kept in the settings: it starts paused" caption_is "Durevo - terms.dic [一時停止中]"
focus "^Durevo - terms.dic"
open_menu alt+o
xdotool key l
wait_for 5 test -e "$autostart"
check "Start at login writes the autostart entry" grep -qxF "Exec=\"$app\" --minimized" "$autostart"
check "a desktop entry of its own" grep -qxF "Type=Application" "$autostart"
open_menu alt+o
xdotool key l
wait_for 5 test ! -e "$autostart"
check "and switched off removes it" test ! -e "$autostart"
stop "$pid_l"
start "$work/m.log" env XDG_CONFIG_HOME="$work/l" "$app" --verbose --minimized
pid_m=$last_pid
wait_for 10 logged m "started in the tray"
check "--minimized starts in the tray, the window hidden" \
    bash -c "! xdotool search --onlyvisible --name '^Durevo' >/dev/null"
stop "$pid_m"
# Hidden in the tray, a failed reload is told beside the icon too.
dict "$work/hidden.dic" "辞書 hidden"
write_settings "$work/h/durevo/durevo.ini" "$work/hidden.dic" 0 0 0
start "$work/h.log" env XDG_CONFIG_HOME="$work/h" "$app" --verbose --minimized
pid_h=$last_pid
wait_for 10 logged h "started in the tray"
printf '\xef\xbb\xbf\xe8\xbe\x9e\xff x\n' >"$work/hidden.dic"
wait_for 10 logged h "notified: "
check "hidden in the tray, a failed reload's first line is the tray's notification" \
    logged h "notified: 辞書を読み込み直せませんでした。前の辞書をそのまま使います。 (tray)"
stop "$pid_h"
# Hidden in the tray, a dictionary opened from the tray's menu whose box is
# then the only window shown: closing it does not end the program.
write_settings "$work/w/durevo/durevo.ini" "$work_dict" 0 0 0 "KeepInTray=1"
run_app w
wait_for 10 caption_is "Durevo - terms.dic"
focus "^Durevo - terms.dic$"
xdotool key alt+F4
wait_for 5 logged w "running on in the tray"
# From the end of the menu: Exit, Reload (Undo is greyed), Open dictionary.
tray_menu
xdotool key Up Up Up Return
wait_for 10 visible "^辞書ファイルの選択$"
focus "^辞書ファイルの選択$"
xdotool type --delay 5 "$root/tests/linux/fixtures/warning_utf8.dic"
xdotool key Return
wait_for 10 visible '^Durevo$'
focus '^Durevo$'
xdotool key Return
wait_for 10 logged w "loaded: Durevo - warning_utf8.dic"
copy "カフェ"
wait_for 5 logged w 'translated: "café€"'
check "in the tray, closing the loader's box leaves the program translating" logged w 'translated: "café€"'
stop "$pid_w"

echo "== several dictionaries"
dict "$work/first.dic" "辞書 first"
dict "$work/second.dic" "辞書 second" "用語集 glossary"
write_settings "$work/s/durevo/durevo.ini" "$work/first.dic" 0 1 0 "" 
printf 'FileName2=%s\n' "$work/second.dic" >>"$work/s/durevo/durevo.ini"
run_app s
wait_for 10 caption_is "Durevo - first.dic (+1)"
check "the caption names the first file and how many more" caption_is "Durevo - first.dic (+1)"
copy "辞書と用語集"
wait_for 5 clipboard_is "firstとglossary"
check "both are read; the earlier file wins a search string" clipboard_is "firstとglossary"
focus "^Durevo - first.dic"
open_menu alt+f
xdotool key d
wait_for 5 visible "^辞書ファイルの一覧$"
check "File, Dictionaries opens the dialog" visible "^辞書ファイルの一覧$"
# The first file is selected: down moves it after the second.
focus "^辞書ファイルの一覧$"
wait_for 5 active_is "辞書ファイルの一覧"
xdotool key alt+d
wait_for 5 logged s "dictionaries dialog: $work/first.dic moved to 2"
xdotool key Return
wait_for 5 caption_is "Durevo - second.dic (+1)"
check "moved down in the dialog, the order changes" caption_is "Durevo - second.dic (+1)"
copy "辞書"
wait_for 5 clipboard_is "second"
check "and the other file wins" clipboard_is "second"
dict "$work/first.dic" "辞書 first" "用語集 FIRST"
wait_for 5 logged s "reloaded: "
copy "用語集"
wait_for 5 clipboard_is "glossary"
check "a save of the second file reloads; the first still wins" clipboard_is "glossary"
stop "$pid_s"

echo "== without a tray"
stop "$pid_trayer"
wait_for 5 bash -c "! xdotool search --class trayer >/dev/null"
write_settings "$work/n/durevo/durevo.ini" "$work_dict" 0 1 0 "KeepInTray=1"
run_app n
wait_for 10 logged n "loaded:"
check "no tray: no icon" logged n "tray: none on this desktop"
focus "^Durevo - terms.dic$"
xdotool key alt+F4
wait_for 10 ended "$pid_n"
check "closing ends the program, KeepInTray or not" ended "$pid_n"

echo "== without a tray, the desktop's notifications (dunst)"
watch_notifications
start "$work/dunst.log" dunst
pid_dunst=$last_pid
wait_for 10 notification_server
write_settings "$work/d/durevo/durevo.ini" "$work_dict" 0 0 0
run_app d
wait_for 10 logged d "shortcut taken: Ctrl+Alt+P"
paused_note="一時停止しました。コピーしたテキストは翻訳しません。"
resumed_note="再開しました。次のコピーから翻訳します。"
xdotool key ctrl+alt+p
wait_for 5 logged d "notified: $paused_note ("
check "the pause key's note goes to the desktop's notifications" logged d "notified: $paused_note (desktop notification "
first=$(notifications | tail -1)
id=${first##*|}
check "from durevo-qt, with its icon, title and note, for 3 s" \
    same "${first%|*}" "durevo-qt|0|durevo-qt|Durevo|$paused_note|3000"
xdotool key ctrl+alt+p
wait_for 5 logged d "notified: $resumed_note ("
check "resuming replaces that notification" \
    same "$(notifications | tail -1)" "durevo-qt|$id|durevo-qt|Durevo|$resumed_note|3000|$id"
check "the notice bar does not repeat the notes" same "$(count_lines "$work/d.log" "told: ")" 0
# Minimized, the reload's box may go unseen: its first line is a notification too.
xdotool search --name "^Durevo - terms.dic$" windowminimize --sync
printf '\xef\xbb\xbf\xe8\xbe\x9e\xff x\n' >"$work_dict"
wait_for 10 logged d "reload failed"
wait_for 5 logged d "notified: 辞書を読み込み直せませんでした"
check "a failed reload of a minimized window is told in the notification" \
    same "$(notifications | tail -1 | cut -d'|' -f2,5,7)" "$id|辞書を読み込み直せませんでした。前の辞書をそのまま使います。|$id"
check "and in its box" logged d "reload told: 辞書を読み込み直せませんでした"

echo "== without a tray or a notification server"
stop "$pid_dunst"
wait_for 5 no_notification_server
xdotool key ctrl+alt+p
wait_for 5 logged d "notified: $paused_note (" 2
check "the pause key's note goes to the notice bar" \
    logged d "notified: $paused_note (notice bar; no notification server: "
check "which shows it" logged d "told: $paused_note"
stop "$pid_d"

finish
