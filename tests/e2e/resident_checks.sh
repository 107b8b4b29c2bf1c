# The end-to-end checks of what the Win32 program adds to stay out of the
# way: pause and resume, the tray icon and its menu, the shortcut, start at
# login, the live dictionary and Reload, and undo. Sourced by run.sh, with its
# helpers and the test dictionary in place.

PAUSED_CAPTION=$(cp932 ' [一時停止中 / Paused]')
# with_settings KEY=VALUE...: lines added to the [Option] section of the
# settings file write_ini made.
with_settings() {
    local line
    for line in "$@"; do
        sed -i "s/^\[Option\]\r$/[Option]\r\n$line\r/" "$WINDOWS_DIR/DUREVO.INI"
    done
}
# tray_pick KEY: the tray's menu opened with the right button and the item
# whose access key is KEY chosen, handled before the next step: Pause or
# Resume p, Show window w, ReplaceClip d, Undo u, Exit x. One key press
# chooses the item, whatever the menu has selected by then. A menu that does
# not open, or closes without the key, fails here (helper.log says which).
tray_pick() {
    helper tray 517 && helper popup-pick "$1" && return 0   # WM_RBUTTONUP
    failed=$((failed + 1))
    echo "FAIL the tray's menu: item $1 not chosen"
}

# The tray lives in the shell's process (explorer.exe under Wine), where the
# icon's tooltip and balloon cannot be read back; the program tells a debug
# viewer each change it asks for. Wine puts that line in wine.log on its
# warn+seh channel, converted to the ANSI code page (932 here), every byte
# outside printable ASCII escaped, and Wine's own traces name neither the
# tooltip's later texts nor a balloon until the shell draws it, seconds on.
# start_traced: start_durevo 1 with that channel on, its lines from here on.
start_traced() {
    TRAY_FROM=$(($(wc -l <"$TMP/wine.log") + 1))
    E2E_WINEDEBUG="${E2E_WINEDEBUG:--all},warn+seh" start_durevo 1
}
# tray_changes: those lines since start_traced, one a change: icon (added),
# tip or balloon, " refused" when the shell did not take it, then ": " and
# the text's bytes in hex.
tray_changes() {
    tail -n +"$TRAY_FROM" "$TMP/wine.log" | python3 -c '
import re, sys
escapes = {b"n": b"\n", b"r": b"\r", b"t": b"\t", b"\"": b"\"", b"\\": b"\\"}
def unescape(m):
    e = m.group(1)
    return bytes.fromhex(e[1:].decode()) if e[:1] == b"x" else escapes.get(e, b"\\" + e)
for line in sys.stdin.buffer:
    m = re.search(rb":OutputDebugStringA \"Durevo tray ([a-z]+(?: refused)?): (.*)\\n\"$", line.rstrip(b"\n"))
    if m:
        text = re.sub(rb"\\(x[0-9a-fA-F]{2}|.)", unescape, m.group(2))
        print(m.group(1).decode() + ": " + text.hex())
'
}
# wait_tray N: tray_changes once there are N of them, at most about 10 s.
wait_tray() {
    local i got
    for i in $(seq 50); do
        got=$(tray_changes)
        [ "$(grep -c . <<<"$got")" -ge "$1" ] && break
        sleep 0.2
    done
    echo "$got" | tr '\n' '|'
}
TIP_RUNNING=$(cp932 'Plimo for Windows - 翻訳中 / Translating - ')
TIP_PAUSED=$(cp932 'Plimo for Windows - 一時停止中 / Paused - ')
BALLOON_PAUSED=$(cp932 "$(printf '一時停止しました。コピーしたテキストは翻訳されません。\nPaused: nothing you copy is translated.')")
BALLOON_RESUMED=$(cp932 "$(printf '再開しました。コピーしたテキストを翻訳します。\nResumed: what you copy is translated again.')")
# The icon is added before the remembered dictionary is loaded; the load
# names it in the tooltip.
TRAY_STARTED="icon: $TIP_RUNNING$(cp932 '辞書なし / no dictionary')|tip: $TIP_RUNNING$(hex e2e.dic)|"

section "pause and resume from the Options menu"
write_ini e2e.dic 0 1 0
start_durevo 1
# Options: AutoActive, ReplaceClip, AutoReply, then Pause, Keep in tray and
# Start at login; the item's effect shows it is there.
helper menu-pick o 4
check "the Options menu's fourth item pauses" "$(helper caption)" "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION"
helper menu-pick o 4
check "and, paused, resumes" "$(helper caption)" "$(hex 'Plimo for Windows - e2e.dic')"
toggle 120
check "paused: the caption says so" "$(helper caption)" "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION"
before=$(helper pane)
listen_start
helper put "$JISHO"
settle
check "paused: the clipboard keeps the copy" "$(helper clip)" "$JISHO"
check "paused: the pane is not touched" "$(helper pane)" "$before"
listen_stop
check "paused: no write-back" "$(listen_count)" 1
toggle 120
check "resumed: the caption as before" "$(helper caption)" "$(hex 'Plimo for Windows - e2e.dic')"
check "resumed: what was copied while paused stays as it is" "$(helper clip)" "$JISHO"
check "resumed: and the pane" "$(helper pane)" "$before"
helper put "$HONYAKU"
check "resumed: the next copy is translated" "$(wait_clip "$(hex translation)")" "$(hex translation)"

section "the pause is kept in the settings"
toggle 120
stop_durevo
check "settings: Paused" "$(ini_value Paused)" 1
start_durevo 1
check "started paused: the caption" "$(helper caption)" "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION"
helper put "$JISHO"
settle
check "started paused: nothing translated" "$(helper clip)" "$JISHO"
toggle 120
stop_durevo
check "settings: resumed" "$(ini_value Paused)" 0
write_ini e2e.dic 0 1 0
sed -i '/^\[Dictionary\]/,/^Title=/d' "$WINDOWS_DIR/DUREVO.INI"
with_settings Paused=1
start_durevo 1
check "paused with no dictionary: the start caption says so" "$(helper caption)" "$(hex 'Plimo for Window')$PAUSED_CAPTION"
stop_durevo

section "the tray icon"
write_ini e2e.dic 0 1 0
start_traced
check "added running, then its tooltip names the dictionary" "$(wait_tray 2)" "$TRAY_STARTED"
helper minimize
check "minimized" "$(wait_for iconic window_state)" iconic
helper tray 514   # WM_LBUTTONUP
check "a click shows the window" "$(wait_for normal window_state)" normal
tray_pick p
check "Pause from the tray" "$(helper caption)" "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION"
check "and the tooltip says paused" "$(wait_tray 3)" "${TRAY_STARTED}tip: $TIP_PAUSED$(hex e2e.dic)|"
tray_pick p
check "Resume from the tray" "$(helper caption)" "$(hex 'Plimo for Windows - e2e.dic')"
# A balloon would come between: the menu's own text said what was chosen.
check "running again, and no balloon either way" "$(wait_tray 4)" \
    "${TRAY_STARTED}tip: $TIP_PAUSED$(hex e2e.dic)|tip: $TIP_RUNNING$(hex e2e.dic)|"
tray_pick d
helper put "$JISHO"
settle
check "ReplaceClip from the tray: off, the clipboard keeps the copy" "$(helper clip)" "$JISHO"
check "and the pane has the translation" "$(helper pane)" "$(hex dictionary)"
helper minimize
check "minimized again" "$(wait_for iconic window_state)" iconic
tray_pick w
check "Show window from the tray" "$(wait_for normal window_state)" normal
tray_pick x
check "Exit from the tray" "$(wait_for none helper visible)" none

section "the dictionary is reloaded when its file is saved"
cp "$C/dic/e2e.dic" "$C/dic/live.dic"
write_ini live.dic 0 1 0
start_durevo 1
helper put "$JISHO"
check "before: the first pairs" "$(wait_clip "$(hex dictionary)")" "$(hex dictionary)"
# An editor's save: a new file written beside it, then renamed over it.
printf '%b\tglossary\r\n' "$(printf '%s' $JISHO | sed 's/../\\x&/g')" >"$C/dic/live.dic.tmp"
mv "$C/dic/live.dic.tmp" "$C/dic/live.dic"
# wait_translates TEXT_HEX WANT_HEX: until a copy of TEXT is translated to
# WANT, at most about 10 s: the reload comes once the folder is quiet.
wait_translates() {
    local i got
    for i in $(seq 25); do
        helper put "$1"
        got=$(wait_clip_changed "$1")
        [ "$got" = "$2" ] && break
        sleep 0.2
    done
    echo "$got"
}
# wait_clip_changed HEX: the clipboard's text once the program has handled the copy of HEX.
wait_clip_changed() { settle; helper clip; }
check "saved by rename: the new pairs" "$(wait_translates "$JISHO" "$(hex glossary)")" "$(hex glossary)"
# Deleted, then written again a moment later.
# (The pause between lets the folder settle while the file is gone.)
rm "$C/dic/live.dic"
sleep 1
printf '%b\tlexicon\r\n' "$(printf '%s' $JISHO | sed 's/../\\x&/g')" >"$C/dic/live.dic"
check "deleted and written again: the new pairs" "$(wait_translates "$JISHO" "$(hex lexicon)")" "$(hex lexicon)"
check "no box on the way" "$(helper box 1 2>/dev/null | head -c 1 | wc -c)" 0

section "a reload that fails keeps the old pairs and says why, once"
printf '%s\n\xFF\n' 'x y' >"$C/dic/live.dic"
box=$(helper box 20)
check "one box: the path, that the old pairs stay, and why" \
    "$(sed -n 2p <<<"$box" | xxd -r -p | iconv -f CP932 -t UTF-8 | tr -d '\r' | tr '\n' '|')" \
    'C:\dic\live.dic を読み込み直せませんでした。前の辞書がそのまま使われています。|The dictionary could not be reloaded; the pairs loaded before stay in use.||C:\dic\live.dic: 2 行目: Shift-JIS でも UTF-8 でもありません: 4 バイト目が Shift-JIS として正しくありません'
check "no second box" "$(helper box 2 2>/dev/null | head -c 1 | wc -c)" 0
helper put "$JISHO"
check "the old pairs still translate" "$(wait_clip "$(hex lexicon)")" "$(hex lexicon)"

section "a reload with warnings: one box listing them"
printf 'a\tA\r\n//\r\n//\r\n%b\tthesaurus\r\n' "$(printf '%s' $JISHO | sed 's/../\\x&/g')" >"$C/dic/live.dic"
box=$(helper box 20)
check "one box with both lines" "$(sed -n 2p <<<"$box" | grep -o "$(hex 'C:\dic\live.dic ')[23]" | wc -l)" 2
check "no second box" "$(helper box 2 2>/dev/null | head -c 1 | wc -c)" 0
helper put "$JISHO"
check "and the new pairs are in use" "$(wait_clip "$(hex thesaurus)")" "$(hex thesaurus)"

section "Reload from the File menu"
# File: Choose a dictionary, Reload, Exit. Reload reads the file again even
# when nothing changed: its warnings again, in one box.
helper menu-pick f 2 &
picking=$!
box=$(helper box 20)
wait "$picking"
check "Reload: the file read again, its warnings in one box" \
    "$(sed -n 2p <<<"$box" | grep -o "$(hex 'C:\dic\live.dic ')[23]" | wc -l)" 2
mv "$C/dic/live.dic" "$C/dic/live.moved"
helper menu-pick f 2 &
picking=$!
box=$(helper box 20)
wait "$picking"
check "Reload of a file that has gone: says so" "$(sed -n 2p <<<"$box" | grep -c "$(cp932 'ファイルが見つかりません。')")" 1
helper put "$JISHO"
check "and the pairs stay" "$(wait_clip "$(hex thesaurus)")" "$(hex thesaurus)"
stop_durevo

section "the pause shortcut, Ctrl+Alt+P unless the settings name another"
write_ini e2e.dic 0 1 0
start_traced
wait_tray 2 >/dev/null
helper keys ctrl+alt+P
check "Ctrl+Alt+P pauses" "$(wait_caption "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION")" \
    "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION"
check "the tooltip says paused, then a balloon says so" "$(wait_tray 4)" \
    "${TRAY_STARTED}tip: $TIP_PAUSED$(hex e2e.dic)|balloon: $BALLOON_PAUSED|"
helper put "$JISHO"
settle
check "and nothing is translated" "$(helper clip)" "$JISHO"
helper keys ctrl+alt+P
check "and resumes" "$(wait_caption "$(hex 'Plimo for Windows - e2e.dic')")" "$(hex 'Plimo for Windows - e2e.dic')"
check "running again in the tooltip, and the balloon says resumed" "$(wait_tray 6 | cut -d'|' -f5-)" \
    "tip: $TIP_RUNNING$(hex e2e.dic)|balloon: $BALLOON_RESUMED|"
stop_durevo
write_ini e2e.dic 0 1 0
with_settings 'PauseKey=shift + ctrl + F9'
start_durevo 1
helper keys ctrl+alt+P
settle
check "another shortcut set: Ctrl+Alt+P does nothing" "$(helper caption)" "$(hex 'Plimo for Windows - e2e.dic')"
helper keys ctrl+shift+F9
check "and the one set pauses" "$(wait_caption "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION")" \
    "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION"
stop_durevo
write_ini e2e.dic 0 1 0
with_settings 'PauseKey=Ctrl+Alt'
wine_start_bg 'C:\durevo.exe'
check "a shortcut that is none: said at the start" "$(helper box 20 | sed -n 2p | grep -c "$(hex '"Ctrl+Alt" is not a shortcut; none is registered.')")" 1
wait_windows 1
stop_durevo

section "undo the last write-back"
write_ini e2e.dic 0 1 0
start_durevo 1
helper put-utf16 "$(u16 '日本語 😀')" "HTML Format"
check "the write-back" "$(wait_clip "$(hex 'Japanese ??')")" "$(hex 'Japanese ??')"
settle
listen_start
# Edit: Copy, then Undo.
helper menu-pick e 2
check "Undo from the Edit menu: the text copied before" "$(helper clip-utf16)" "$(u16 '日本語 😀')"
check "with the other format it came with" "$(helper has-format 'HTML Format')" 1
check "marked as a write-back" "$(helper has-format 'Durevo write-back')" 1
settle
check "and not translated again" "$(helper clip-utf16)" "$(u16 '日本語 😀')"
listen_stop
check "one change: the undo's own" "$(listen_count)" 1
# Its menu items are dimmed now; the command itself says why.
helper command 122
check "a second Undo: nothing to put back, said" "$(helper box 20 | sed -n 2p | grep -c "$(hex 'There is no write-back to undo')")" 1
# A copy after the write-back withdraws the undo: it would lose that copy.
helper put "$JISHO"
wait_clip "$(hex dictionary)" >/dev/null
helper put 41
settle
helper command 122
check "Undo after another copy: nothing to put back" "$(helper box 20 | sed -n 2p | grep -c "$(hex 'There is no write-back to undo')")" 1
check "and the clipboard keeps that copy" "$(helper clip)" 41
# The shortcut, Ctrl+Z in the window, and the tray's Undo.
helper put "$HONYAKU"
wait_clip "$(hex translation)" >/dev/null
helper tray 514
wait_for front window_state 2 >/dev/null
helper keys ctrl+Z
check "Ctrl+Z in the window undoes" "$(wait_clip "$HONYAKU")" "$HONYAKU"
helper put "$JISHO"
wait_clip "$(hex dictionary)" >/dev/null
tray_pick u
check "and so does the tray's Undo" "$(wait_clip "$JISHO")" "$JISHO"
stop_durevo

section "start at login: the Run value, and a start in the tray"
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_value() { timeout 60 "$WINE" reg query "$RUN_KEY" /v Durevo 2>/dev/null | tr -d '\r' | sed -n 's/^ *Durevo *REG_SZ *//p'; }
write_ini e2e.dic 0 1 0
start_durevo 1
check "no Run value at first" "$(run_value)" ""
# Options: ..., Pause, Keep in tray, Start at login.
helper menu-pick o 6
check "Start at login writes the Run value" "$(run_value)" '"C:\durevo.exe" /tray'
stop_durevo
check "settings: StartAtLogin" "$(ini_value StartAtLogin)" 1
wine_start_bg 'C:\durevo.exe' /tray
check "started from it: in the tray, the window not shown" "$(WAIT_TRIES=100 wait_for hidden helper visible)" hidden
helper put "$JISHO"
check "and translating" "$(wait_clip "$(hex dictionary)")" "$(hex dictionary)"
helper tray 514
check "a click on the icon shows the window" "$(wait_for shown helper visible)" shown
helper menu-pick o 6
check "Start at login again removes it" "$(run_value)" ""
stop_durevo
check "settings: StartAtLogin off" "$(ini_value StartAtLogin)" 0

section "kept in the tray when the window is closed"
write_ini e2e.dic 0 1 0
start_durevo 1
helper menu-pick o 5
helper close 2 >/dev/null
check "closed: the window hides" "$(helper visible)" hidden
helper put "$HONYAKU"
check "and the program goes on translating" "$(wait_clip "$(hex translation)")" "$(hex translation)"
helper tray 514
check "the icon brings it back" "$(wait_for shown helper visible)" shown
tray_pick x
check "and Exit ends it" "$(wait_for none helper visible)" none
check "settings: KeepInTray" "$(ini_value KeepInTray)" 1

section "two dictionaries in order: the earlier file wins"
{
    printf '%b\tshadowed\r\n' "$(printf '%s' $JISHO | sed 's/../\\x&/g')"
    printf 'cat\tneko\r\n'
} >"$C/dic/second.dic"
write_ini e2e.dic 0 1 0
sed -i 's/^\(Title=.*\)\r$/\1\r\nFileName2=C:\\dic\\second.dic\r/' "$WINDOWS_DIR/DUREVO.INI"
start_durevo 1
check "the caption names the first and how many more" "$(wait_caption "$(hex 'Plimo for Windows - e2e.dic (+1)')")" \
    "$(hex 'Plimo for Windows - e2e.dic (+1)')"
helper put "$JISHO"
check "a search string in both: the first file's pair" "$(wait_clip "$(hex dictionary)")" "$(hex dictionary)"
helper put "$(hex cat)"
check "a pair of the second file only" "$(wait_clip "$(hex neko)")" "$(hex neko)"
printf 'cat\tgato\r\n' >"$C/dic/second.new"
mv "$C/dic/second.new" "$C/dic/second.dic"
check "the second file saved: reloaded too" "$(wait_translates "$(hex cat)" "$(hex gato)")" "$(hex gato)"
helper put "$JISHO"
check "with the first file's pairs" "$(wait_clip "$(hex dictionary)")" "$(hex dictionary)"
printf '\xFF\xFE\x00' >"$C/dic/second.dic"
check "the second file broken: one box" "$(helper box 20 | sed -n 2p | grep -c "$(hex 'C:\dic\second.dic')")" 1
helper put "$(hex cat)"
check "and both files' pairs stay" "$(wait_clip "$(hex gato)")" "$(hex gato)"
stop_durevo

section "the window that orders the dictionaries"
printf 'cat\tneko\r\n' >"$C/dic/second.dic"
write_ini e2e.dic 0 1 0
start_durevo 1
# File: Choose a dictionary, Reload, the dictionaries' window.
helper menu-pick f 3 >/dev/null &
picking=$!
check "it lists the dictionary in use" "$(helper dict-list)" "$(hex 'C:\dic\e2e.dic')"
helper dict-list post 1002 >/dev/null
helper choose "$(hex 'C:\dic\second.dic')" 20 >/dev/null
check "Add: a file after it" "$(helper dict-list | tr '\n' ' ')" "$(hex 'C:\dic\e2e.dic') $(hex 'C:\dic\second.dic') "
check "Up: the second first" "$(helper dict-list sel 1 click 1004 | tr '\n' ' ')" \
    "$(hex 'C:\dic\second.dic') $(hex 'C:\dic\e2e.dic') "
helper dict-list click 1 >/dev/null   # OK
wait "$picking"
check "the caption names the new first, and one more" "$(wait_caption "$(hex 'Plimo for Windows - second.dic (+1)')")" \
    "$(hex 'Plimo for Windows - second.dic (+1)')"
helper put "$(hex cat)"
check "the second file's pairs in use" "$(wait_clip "$(hex neko)")" "$(hex neko)"
helper put "$JISHO"
check "and the first's" "$(wait_clip "$(hex dictionary)")" "$(hex dictionary)"
helper menu-pick f 3 >/dev/null &
picking=$!
check "Remove" "$(helper dict-list sel 0 click 1003)" "$(hex 'C:\dic\e2e.dic')"
helper dict-list click 2 >/dev/null   # Cancel
wait "$picking"
check "Cancel leaves the list as it was" "$(helper caption)" "$(hex 'Plimo for Windows - second.dic (+1)')"
stop_durevo
check "settings: the first file" "$(ini_value FileName)" 'C:\dic\second.dic'
check "settings: the title" "$(ini_value Title)" second.dic
check "settings: the one after it" "$(ini_value FileName2)" 'C:\dic\e2e.dic'
