#!/usr/bin/env bash
# End-to-end tests of durevo.exe under Wine: a fresh X server and prefix with a
# Japanese locale, the program started with a dictionary remembered, and the
# test helper acting as another application on the same desktop.
#
# Usage: tests/e2e/run.sh BUILD_DIR (the Windows build, with durevo.exe in
# BUILD_DIR/shell and durevo_e2e_helper.exe in BUILD_DIR/tests/e2e). Every wait is bounded;
# every process started here is stopped by its id when the script ends.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../scripts/wine-lib.sh"
source "$HERE/wine_env.sh"

BUILD=${1:?usage: run.sh BUILD_DIR}
wine_env_work_folder durevo-e2e

source "$HERE/../support/checks.sh"
hex() { printf '%s' "$1" | xxd -p | tr -d '\n'; }
# UTF-16LE hex of UTF-8 text, for text code page 932 cannot hold.
u16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | xxd -p | tr -d '\n'; }
# cp932 TEXT: the hex of UTF-8 TEXT in code page 932.
cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932 | xxd -p | tr -d '\n'; }

wine_env_start "$TMP" || { echo "FAIL the X server or the Wine prefix could not be made (see $TMP)"; exit 1; }
C=$WINEPREFIX/drive_c
cp "$BUILD/shell/durevo.exe" "$BUILD/tests/e2e/durevo_e2e_helper.exe" "$C/"

# Texts as code page 932 bytes, spelled in hex.
JISHO=8eab8f91        # the word for dictionary
HONYAKU=967c96f3      # the word for translation
WO=82f0               # the particle between them
DESU=82c582b7         # a polite ending the dictionary leaves as it is
NO_SEARCH=8c9f8df595b68e9a97f182aa91b68ddd82b582dc82b982f1   # "no search string" warning
CANNOT_OPEN=8eab8f91837483408343838b82f08349815b8376839382c582ab82dc82b982f1

# The test dictionary. "dic" turns any second translation of "dictionary"
# into "DICtionary", so a write-back translated again shows.
mkdir -p "$C/dic"
{
    printf '%b\t%s\r\n' "$(printf '%s' $JISHO | sed 's/../\\x&/g')" dictionary
    printf '%b\t%s\r\n' "$(printf '%s' $HONYAKU | sed 's/../\\x&/g')" translation
    printf '/%b/ /\r\n' "$(printf '%s' $WO | sed 's/../\\x&/g')"
    printf 'dic\tDIC\r\n'
    printf '\x93\xfa\x96\x7b\x8c\xea\tJapanese\r\n'   # the word for Japanese
} >"$C/dic/e2e.dic"
# A dictionary whose second line has no search string: a warning, then the
# load goes on.
printf 'one\tONE\r\n//\r\ntwo\tTWO\r\n' >"$C/dic/bad.dic"

# The settings file the program saves: a bare name lives in the user's own
# folder on Windows, since the Windows directory is not the user's to write.
USER_INI=$(find "$C/users" -maxdepth 3 -type d -name Roaming -not -path '*/Public/*' | head -n 1)/Durevo/DUREVO.INI

# write_ini DICT AUTOACTIVE REPLACECLIP AUTOREPLY: a settings file in the
# Windows directory, where the profile functions look for a bare name, and
# none in the user's folder: the program reads this one, and its first save
# starts the user's file from a copy of it. DICT is a file in C:\dic, or a
# whole path when it holds a colon or is a device name.
write_ini() {
    local path=$1
    case $path in *:* | NUL) ;; *) path='C:\dic\'$1 ;; esac
    rm -f "$USER_INI"
    printf '[Position]\r\nLeft=40\r\nTop=30\r\nWidth=520\r\nHeight=360\r\n' >"$WINDOWS_DIR/DUREVO.INI"
    printf '[Option]\r\nAutoActive=%s\r\nReplaceClip=%s\r\nAutoReply=%s\r\n' "$2" "$3" "$4" >>"$WINDOWS_DIR/DUREVO.INI"
    printf '[Dictionary]\r\nFileName=%s\r\nTitle=%s\r\n' "$path" "${path##*\\}" >>"$WINDOWS_DIR/DUREVO.INI"
    printf '[Kept]\r\nNote=written by hand\r\n' >>"$WINDOWS_DIR/DUREVO.INI"
}
ini_value() { tr -d '\r' <"$USER_INI" | sed -n "s/^$1=//p"; }

# start_durevo WANT_WINDOWS: starts a copy and waits for that many main windows.
start_durevo() {
    wine_start_bg 'C:\durevo.exe'
    wait_windows "$1"
}
# listen_start: a helper that counts the clipboard's changes, once it
# listens, until listen_stop; listen_count: that count, after listen_stop.
listen_start() {
    # Not through helper(), whose filter would hold "ready" back until the end.
    timeout 90 "$WINE" 'C:\durevo_e2e_helper.exe' listen 60 >"$TMP/listen" 2>>"$TMP/helper.log" &
    LISTENER=$!
    local i
    for i in $(seq 300); do grep -q ready "$TMP/listen" 2>/dev/null && return 0; sleep 0.1; done
    echo "the listener did not start" >&2
}
# (The wait must run in this shell, not in a command substitution.)
listen_stop() { helper listen-stop; wait "$LISTENER"; }
listen_count() { tr -d '\r' <"$TMP/listen" | sed -n 2p; }
# wait_for WANT COMMAND...: runs COMMAND until it prints WANT, at most
# WAIT_TRIES times (50 unless set), 0.2 s apart; prints what it printed last.
wait_for() {
    local want=$1 i got
    shift
    for i in $(seq "${WAIT_TRIES:-50}"); do
        got=$("$@")
        [ "$got" = "$want" ] && break
        sleep 0.2
    done
    echo "$got"
}
# wait_clip HEX: until the clipboard's text (CF_TEXT) is HEX, at most 10 s.
wait_clip() { wait_for "$1" helper clip; }
# wait_xclip HEX: until the X clipboard's text is HEX, at most about 10 s:
# Wine's bridge takes the X clipboard over from xclip in its own time.
xclip_text() { timeout 10 xclip -o -selection clipboard 2>/dev/null | xxd -p | tr -d '\n'; }
wait_xclip() { wait_for "$1" xclip_text; }
# wait_caption HEX: until the caption is HEX, at most about 10 s.
wait_caption() { wait_for "$1" helper caption; }
# window_state [FIELD]: whether the main window is iconic or normal (1, the
# default), and whether it is in front (2).
window_state() { helper state | cut -d' ' -f"${1:-1}"; }
# settle: until every copy of the program has handled every notice and menu
# choice sent to it so far; what must not happen has then had its chance.
settle() {
    helper settle 20 && return 0
    failed=$((failed + 1))
    echo "FAIL durevo.exe did not settle within 20 s"
}
# toggle ID: a menu choice, handled before the next step.
toggle() { helper command "$1"; settle; }
stop_durevo() { helper close 20 || echo "durevo.exe did not close" >&2; }

section "resources: windres read the code page 932 source"
res_menu=$(x86_64-w64-mingw32-windres -I"$HERE/../.." -I"$HERE/../../shell/resources" \
    -i "$HERE/../../shell/resources/durevo.rc" -O res -o "$TMP/durevo.res" && python3 - "$TMP/durevo.res" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# The copy item: its text, the byte 0x08, "Ctrl+C", stored as UTF-16.
item = bytes.fromhex("b330d430fc30280026004300290008004300740072006c002b004300")
print("found" if item in data else "missing")
PY
)
check "menu item text with its 0x08 as UTF-16 in durevo.res" "$res_menu" found

section "code page 932: the program's table is Windows' own conversion without best fit"
python3 "$HERE/../../unicode/gen_cp932_table.py" "$TMP/cp932_table.h"
sed -n 's/^ *{0x\([0-9A-F]*\), 0x\([0-9A-F]*\)}.*$/\1 \2/p' "$TMP/cp932_table.h" | grep -v '^0000 ' >"$TMP/ours.txt"
helper cp932-table >"$TMP/windows.txt"
check "characters with an exact form, and their bytes" "$(diff "$TMP/ours.txt" "$TMP/windows.txt" | grep -c '^[<>]')" 0
check "a table of its full size" "$(wc -l <"$TMP/windows.txt")" "$(wc -l <"$TMP/ours.txt")"

section "start with a remembered dictionary"
write_ini e2e.dic 0 0 0
start_durevo 1
check "caption names the dictionary" "$(helper caption)" "$(hex 'Plimo for Windows - e2e.dic')"
check "pane starts empty" "$(helper pane)" ""

section "another program copies Shift-JIS text"
helper put "$JISHO$WO$HONYAKU"
helper wait-pane "$(hex 'dictionary translation')" 10
check "pane shows the translation" "$(helper pane)" "$(hex 'dictionary translation')"
check "clipboard keeps the text with ReplaceClip off" "$(helper clip)" "$JISHO$WO$HONYAKU"

section "Copy from the pane: the copied text is shown as it is"
helper select-pane
helper command 105
check "the pane's text is on the clipboard" "$(wait_clip "$(hex 'dictionary translation')")" \
    "$(hex 'dictionary translation')"
settle
check "and the pane shows it untranslated" "$(helper pane)" "$(hex 'dictionary translation')"
# With nothing selected Copy copies nothing: the next copy is another
# program's, translated as usual.
helper deselect-pane
helper command 105
settle
helper put "$HONYAKU"
helper wait-pane "$(hex translation)" 10
check "Copy with nothing selected: the next copy is translated" "$(helper pane)" "$(hex translation)"

# What the pane draws for Japanese text here, where the stock font has it,
# to compare with a system whose stock font has no Japanese.
helper put "$JISHO$DESU"
helper wait-pane "$(hex dictionary)$DESU" 10
PANE_SHOT_932=$(helper pane-shot)

section "first run: no dictionary, and the pane says how to choose one"
stop_durevo
write_ini e2e.dic 0 1 0
sed -i '/^\[Dictionary\]/,/^Title=/d' "$WINDOWS_DIR/DUREVO.INI"
start_durevo 1
HINT=$(cp932 "$(printf '%s\r\n%s' '辞書ファイルが選ばれていません。' \
    'メニューの「ファイル(F)」から「辞書ファイルの選択(O)...」を選んで辞書ファイルを開くと、')")
check "the pane names the menu and its item" "$(helper pane | grep -c "^$HINT")" 1
helper put "$JISHO"
settle
check "a copy leaves it there" "$(helper pane | grep -c "^$HINT")" 1
check "and the clipboard as it was" "$(helper clip)" "$JISHO"
stop_durevo
write_ini e2e.dic 0 0 0
start_durevo 1

section "the About box, shown through the wide dialog call"
helper command 102
about=$(helper dialog 20)
check "About caption" "$(sed -n 1p <<<"$about")" 506c696d6f20666f722057696e646f777382c982c282a282c4
check "About names the utility" "$(grep -c '^8ac888d5967c96f38386815b83658342838a83658342$' <<<"$about")" 1

section "text copied on the X side"
printf '\xe7\xbf\xbb\xe8\xa8\xb3' | timeout 10 xclip -i -selection clipboard
helper wait-pane "$(hex translation)" 10
check "X text is translated" "$(helper pane)" "$(hex translation)"
check "X text reaches Windows programs as CF_TEXT in code page 932" "$(helper clip)" "$HONYAKU"

section "ReplaceClip on: the clipboard gets the translation"
toggle 110
helper put "$JISHO"
check "CF_TEXT read by another process" "$(wait_clip "$(hex dictionary)")" "$(hex dictionary)"
check "CF_UNICODETEXT read by another process" "$(helper clip-unicode)" "$(hex dictionary)"
check "X clipboard" "$(wait_xclip "$(hex dictionary)")" "$(hex dictionary)"
settle
check "pane: translated once, not again" "$(helper pane)" "$(hex dictionary)"
check "clipboard: translated once, not again" "$(helper clip)" "$(hex dictionary)"

section "Unicode text: characters with no Shift-JIS form are kept (ReplaceClip on)"
ROW1='日本語 café naïve — “quotes” 😀 한국어 ½'
ROW1_DONE='Japanese café naïve — “quotes” 😀 한국어 ½'
printf '%s' "$ROW1" | timeout 10 xclip -i -selection clipboard
helper wait-pane-utf16 "$(u16 "$ROW1_DONE")" 10
check "copied on the X side: the pane keeps every character" "$(helper pane-utf16)" "$(u16 "$ROW1_DONE")"
check "copied on the X side: so does the write-back" "$(helper clip-utf16)" "$(u16 "$ROW1_DONE")"
check "copied on the X side: and the X clipboard" "$(wait_xclip "$(hex "$ROW1_DONE")")" "$(hex "$ROW1_DONE")"
helper put-utf16 "$(u16 "$ROW1 2")"
helper wait-pane-utf16 "$(u16 "$ROW1_DONE 2")" 10
check "copied as Unicode only by a Win32 program: the pane" "$(helper pane-utf16)" "$(u16 "$ROW1_DONE 2")"
check "copied as Unicode only by a Win32 program: the clipboard" "$(helper clip-utf16)" "$(u16 "$ROW1_DONE 2")"
# An unpaired surrogate (0xD800) after the word, and one before it.
helper put-utf16 "00d8$(u16 '日本語')00d8"
helper wait-pane-utf16 "00d8$(u16 Japanese)00d8" 10
check "unpaired surrogates are kept" "$(helper clip-utf16)" "00d8$(u16 Japanese)00d8"

section "one line of 63,999 characters: the pane holds all of it"
# Past the edit control's own limit of 30,000 characters, which the pane's
# filling must lift. The helper copies "dic" repeated on one line.
LONG_DONE=$(python3 -c 'print("DIC" * 21333, end="")')
helper measure-hold "$(u16 dic)" >>"$TMP/helper.log"
check "the pane" "$(helper pane-utf16)" "$(u16 "$LONG_DONE")"
check "the write-back" "$(helper clip-utf16)" "$(u16 "$LONG_DONE")"
check "the caret at the start, the first line at the top" "$(helper pane-view)" "sel 0 0 top 0"
# The pane fills a piece at a time: whoever reads it meanwhile reads it whole.
helper put-long "$(u16 dic)"
check "read at once after the copy: the whole text" "$(helper pane-utf16)" "$(u16 "$LONG_DONE")"
# A new copy while it fills: the new text only, and nothing of the old after it.
helper put-long "$(u16 dic)"
helper put "$JISHO"
helper wait-pane "$(hex dictionary)" 10
sleep 1
check "a copy while the pane fills: the new text only" "$(helper pane)" "$(hex dictionary)"

section "a translation cut at 64,000 bytes says so, and the clipboard keeps the original"
# 32,000 times the word for dictionary: its translation is five times as long.
helper put-long "$(u16 '辞書')"
settle
cut_end=$(helper pane-utf16 | xxd -r -p | iconv -f UTF-16LE -t UTF-8 | tr -d '\r' | tail -c 300)
check "the pane ends with the notice" \
    "$(grep -Ec '^\[The translation was cut at 64,000 bytes: only the first [0-9]+ of 64000 characters are translated and shown here. The clipboard keeps the whole original text.\]$' <<<"$cut_end")" 1
check "the clipboard keeps the whole original" "$(helper clip-utf16 | tr -d '\r\n' | md5sum)" \
    "$(python3 -c 'print("辞書" * 32000, end="")' | iconv -f UTF-8 -t UTF-16LE | xxd -p | tr -d '\n' | md5sum)"

section "a text that nothing changes: no write-back at all"
ROW2='no Japanese here: café 😀'
listen_start
helper put-utf16 "$(u16 "$ROW2")" "HTML Format"
helper wait-pane-utf16 "$(u16 "$ROW2")" 10
check "the pane shows the text as it is" "$(helper pane-utf16)" "$(u16 "$ROW2")"
check "the clipboard keeps the text" "$(helper clip-utf16)" "$(u16 "$ROW2")"
check "and its HTML Format" "$(helper has-format 'HTML Format')" 1
settle
check "no write-back mark on it" "$(helper has-format 'Durevo write-back')" 0
listen_stop
check "no change but the copy itself" "$(listen_count)" 1

section "a copy marked as not for clipboard tools is left alone"
for mark in ExcludeClipboardContentFromMonitorProcessing 'Clipboard Viewer Ignore'; do
    before=$(helper pane-utf16)
    listen_start
    helper put-utf16 "$(u16 '日本語 s3cret')" "$mark"
    settle
    check "$mark: the pane is not touched" "$(helper pane-utf16)" "$before"
    check "$mark: the clipboard keeps the secret untranslated" "$(helper clip-utf16)" "$(u16 '日本語 s3cret')"
    listen_stop
    check "$mark: no write-back" "$(listen_count)" 1
done
# The next ordinary copy is translated again.
helper put "$JISHO"
helper wait-pane "$(hex dictionary)" 10
check "the next copy is translated" "$(helper pane)" "$(hex dictionary)"

section "AutoReply on: the translation is pasted into the focused editor"
toggle 111
check "pasted once, into the other program's edit control" "$(helper editor "$JISHO" 15)" "$(hex dictionary)"

section "interlock: ReplaceClip off takes AutoReply with it, AutoReply on brings ReplaceClip"
toggle 110    # both off
toggle 111    # both on again

section "AutoActive on: a translation brings the minimized window back to the front"
toggle 109
helper minimize
# (Wine keeps a minimized window as the foreground window.)
check "minimized first" "$(wait_for iconic window_state)" iconic
helper put "$HONYAKU"
helper wait-pane "$(hex translation)" 10
check "restored and in front" "$(wait_for "normal front" helper state)" "normal front"

section "AutoActive and AutoReply on: the paste reaches Notepad, where the text was copied"
wine_start_bg notepad
notepad=$WINE_LAST_PID
check "Notepad in front, with the focus" "$(helper notepad-front 20 && echo yes)" yes
helper put "$JISHO"
wait_for "$(hex dictionary)" helper notepad-text >/dev/null
settle
check "Notepad got the translation, once" "$(helper notepad-text)" "$(hex dictionary)"
check "and the program's window came to the front" "$(helper state)" "normal front"
kill "$notepad" 2>/dev/null
wait "$notepad" 2>/dev/null
toggle 109    # off again
stop_durevo
check "settings: AutoActive" "$(ini_value AutoActive)" 0
check "settings: ReplaceClip" "$(ini_value ReplaceClip)" 1
check "settings: AutoReply" "$(ini_value AutoReply)" 1
check "settings: dictionary path" "$(ini_value FileName)" 'C:\dic\e2e.dic'
check "settings: dictionary title" "$(ini_value Title)" e2e.dic
check "settings: placement" "$(ini_value Left),$(ini_value Top),$(ini_value Width),$(ini_value Height)" 40,30,520,360
check "settings: a key the program does not write is kept" "$(ini_value Note)" "written by hand"
check "settings: the Windows directory's file is left as it was" \
    "$(tr -d '\r' <"$WINDOWS_DIR/DUREVO.INI" | sed -n 's/^ReplaceClip=//p')" 0

section "two copies with ReplaceClip on: each translates once"
write_ini e2e.dic 0 1 0
start_durevo 1
start_durevo 2
# The clipboard still holds the first run's write-back. The notice each copy
# gets on joining the chain must not take it for a fresh write-back: that notice
# ends the start's pass-through, so this first change is translated.
helper put "$JISHO"
# The later copy passes the notice to the earlier one first: "dictionary",
# then translated by the later copy once more.
check "clipboard after both copies" "$(wait_clip "$(hex DICtionary)")" "$(hex DICtionary)"
settle
check "no ping-pong: the clipboard stays" "$(helper clip)" "$(hex DICtionary)"
check "panes of the two copies" "$(helper panes | sort | tr '\n' ' ')" "$(hex DICtionary) $(hex dictionary) "
stop_durevo

section "a dictionary with a bad line: the warning box"
write_ini bad.dic 0 0 0
wine_start_bg 'C:\durevo.exe'
box=$(helper box 20)
check "warning caption" "$(sed -n 1p <<<"$box")" "$(hex 'Plimo for Windows')"
check "warning text" "$(sed -n 2p <<<"$box")" "$(hex 'C:\dic\bad.dic 2: ')$NO_SEARCH"
wait_windows 1
check "the load went on after the box" "$(helper caption)" "$(hex 'Plimo for Windows - bad.dic')"
stop_durevo

# start_with_box NAME TEXT: starts a copy, checks the text of the box it
# shows before its window (TEXT in UTF-8, the box's in code page 932), and
# closes the box.
start_with_box() {
    wine_start_bg 'C:\durevo.exe'
    check "$1" "$(helper box 20 | sed -n 2p)" "$(cp932 "$2")"
    wait_windows 1
}

section "a dictionary saved as Notepad saves it: UTF-8 with a mark, CRLF"
# Replacements may hold characters Shift-JIS lacks; a search string with one
# can never match, a warning naming its line, and the rest loads.
{ printf '\xEF\xBB\xBF'; printf '%s\r\n' '辞書	dictionary' 'カフェ	café' 'ユーロ	€😀' 'café	coffee'; } >"$C/dic/notepad.dic"
write_ini notepad.dic 0 1 0
start_with_box "UTF-8: the warning box" \
    'C:\dic\notepad.dic: 4 行目: 検索文字列の U+00E9 は Shift-JIS にない文字で、一致することはありません'
check "UTF-8: the caption names the encoding" "$(helper caption)" "$(hex 'Plimo for Windows - notepad.dic (UTF-8)')"
helper put "$JISHO"
check "UTF-8: it translates" "$(wait_clip "$(hex dictionary)")" "$(hex dictionary)"
helper put-utf16 "$(u16 'カフェ ユーロ')"
helper wait-pane-utf16 "$(u16 'café €😀')" 10 >/dev/null
check "UTF-8: replacements Shift-JIS lacks, in the pane" "$(helper pane-utf16)" "$(u16 'café €😀')"
check "UTF-8: and written back exactly" "$(helper clip-utf16)" "$(u16 'café €😀')"
stop_durevo
# Notepad's "Unicode": UTF-16LE with its mark.
printf '%s\r\n' '辞書	dictionary' | iconv -f UTF-8 -t UTF-16LE | { printf '\xFF\xFE'; cat; } >"$C/dic/unicode.dic"
write_ini unicode.dic 0 0 0
start_durevo 1
check "UTF-16: the caption names the encoding" "$(helper caption)" "$(hex 'Plimo for Windows - unicode.dic (UTF-16)')"
helper put "$JISHO"
helper wait-pane "$(hex dictionary)" 10 >/dev/null
check "UTF-16: it translates" "$(helper pane)" "$(hex dictionary)"
stop_durevo
# Neither Shift-JIS nor UTF-8: refused, the line and what is wrong named.
printf '%s\n\xFF\n' '辞書 dictionary' >"$C/dic/neither.dic"
write_ini neither.dic 0 0 0
start_with_box "neither: the error box" \
    'C:\dic\neither.dic: 2 行目: Shift-JIS でも UTF-8 でもありません: 18 バイト目が UTF-8 として正しくありません'
check "neither: no dictionary" "$(helper caption)" "$(hex 'Plimo for Window')"
stop_durevo

section "a dictionary that cannot be opened: the error box"
# A missing file, a folder and a device are all refused the same way.
for path in 'C:\dic\missing.dic' 'C:\dic' NUL; do
    write_ini "$path" 0 0 0
    wine_start_bg 'C:\durevo.exe'
    box=$(helper box 20)
    check "error text for $path" "$(sed -n 2p <<<"$box")" "$(hex "$path: ")$CANNOT_OPEN"
    wait_windows 1
    check "caption without a dictionary ($path)" "$(helper caption)" "$(hex 'Plimo for Window')"
    stop_durevo
done

section "a system whose ANSI code page is not 932: texts converted at the edge"
check "the C locale gives code page 1252" "$(LC_ALL=C.UTF-8 helper acp)" 1252
write_ini missing.dic 0 0 0
LC_ALL=C.UTF-8 LANG=C.UTF-8 wine_start_bg 'C:\durevo.exe'
box=$(helper box 20)
check "Japanese message box text on 1252" "$(sed -n 2p <<<"$box")" "$(hex 'C:\dic\missing.dic: ')$CANNOT_OPEN"
wait_windows 1
stop_durevo
write_ini e2e.dic 0 1 0
LC_ALL=C.UTF-8 LANG=C.UTF-8 start_durevo 1
helper put 41
helper wait-pane 41 10
helper put "$JISHO$DESU"
helper wait-pane "$(hex dictionary)$DESU" 10
check "Japanese in the pane on 1252" "$(helper pane)" "$(hex dictionary)$DESU"
check "and drawn as on code page 932, not as boxes" "$(helper pane-shot "$PANE_SHOT_932" 10)" "$PANE_SHOT_932"
check "Unicode write-back on 1252" "$(helper clip-unicode)" "$(hex dictionary)$DESU"
check "X clipboard on 1252" "$(wait_xclip "$(hex dictionary)e381a7e38199")" "$(hex dictionary)e381a7e38199"
helper put-utf16 "$(u16 '日本語 café 😀')"
helper wait-pane-utf16 "$(u16 'Japanese café 😀')" 10
check "Unicode text kept on 1252" "$(helper clip-utf16)" "$(u16 'Japanese café 😀')"
# A dictionary whose name is Japanese, chosen in the file dialog.
cp "$C/dic/e2e.dic" "$C/dic/$(printf '\xe8\xbe\x9e\xe6\x9b\xb8').dic"
helper command 104
check "file dialog title on 1252" "$(helper choose "$(hex 'C:\dic\')${JISHO}2e646963" 20)" \
    8eab8f91837483408343838b82cc914991f0
check "caption with the Japanese file title on 1252" "$(wait_caption "$(hex 'Plimo for Windows - ')${JISHO}2e646963")" \
    "$(hex 'Plimo for Windows - ')${JISHO}2e646963"
check "the main window is a Unicode window: its caption asked by WM_GETTEXT on 1252" "$(helper caption-asked)" \
    "$(u16 'Plimo for Windows - 辞書.dic')"
# The About box's first line, 簡易翻訳ユーティリティ, drawn in a font without
# Japanese would be one box eleven times.
helper command 102
check "the About box draws Japanese on 1252, not boxes" "$(( $(helper dialog-glyphs 20 | sed -n 2p) >= 6 ))" 1
helper put "$JISHO"
helper wait-pane "$(hex dictionary)" 10
check "the chosen dictionary translates" "$(helper pane)" "$(hex dictionary)"
stop_durevo
check "settings keep the code page 932 path on 1252" "$(ini_value FileName | xxd -p)" \
    "$(hex 'C:\dic\')${JISHO}2e6469630a"

section "a dictionary in a folder whose name has no Shift-JIS form"
mkdir -p "$C/dic/Zoë"
cp "$C/dic/e2e.dic" "$C/dic/Zoë/zoe.dic"
short=$(helper short-path "$(u16 'C:\dic\Zoë\zoe.dic')")
write_ini e2e.dic 0 0 0
start_durevo 1
helper command 104
helper choose-utf16 "$(u16 'C:\dic\Zoë\zoe.dic')" 20 >/dev/null
check "opened and named in the caption" "$(wait_caption "$(hex 'Plimo for Windows - zoe.dic')")" \
    "$(hex 'Plimo for Windows - zoe.dic')"
helper put "$JISHO"
helper wait-pane "$(hex dictionary)" 10
check "and it translates" "$(helper pane)" "$(hex dictionary)"
stop_durevo
check "remembered by its short form" "$(u16 "$(ini_value FileName)")" "$short"
start_durevo 1
check "and opened from it at the next start" "$(helper caption)" "$(hex 'Plimo for Windows - zoe.dic')"
stop_durevo


source "$HERE/resident_checks.sh"

section "Help where no program is set to open .html files"
cp "$HERE/../../packaging/windows/durevo-help.html" "$C/"
"$WINE" reg delete 'HKEY_CLASSES_ROOT\.html' /f >/dev/null 2>&1
"$WINE" reg delete 'HKEY_CURRENT_USER\Software\Classes\.html' /f >/dev/null 2>&1
write_ini e2e.dic 0 0 0
start_durevo 1
helper command 108
box=$(helper box 20)
check "the help box says why" "$(grep -c "$(hex 'no program is set to open .html files')" <<<"$box")" 1
check "and shows no insert" "$(grep -c '^\(..\)*2531' <<<"$box")" 0
stop_durevo

section "settings that cannot be read or written are said"
# shape HEX: a box's text with the system's reason after the settings path as REASON.
shape() {
    python3 - "$1" "$win_ini" <<'PY'
import sys
text = bytes.fromhex(sys.argv[1]).decode("cp932")
path = sys.argv[2] + ": "
at = text.find(path)
if at >= 0:
    at += len(path)
    end = text.find(".", at)
    text = text[:at] + "REASON" + text[end:]
print(text.replace("\r", "").replace("\n", " / "))
PY
}
# The user's settings file is a folder: said once at the start, and at the
# close a box offers to try again or to close without saving.
rm -f "$C/windows/DUREVO.INI"
rm -rf "$USER_INI"
mkdir -p "$USER_INI"
win_ini=$(printf '%s' "$USER_INI" | sed "s|^$C|C:|; s|/|\\\\|g")
unwritten="The settings could not be saved to $win_ini: REASON. / Retry tries again; Cancel closes without saving, and the options chosen in this session are lost."
wine_start_bg 'C:\durevo.exe'
box=$(helper box 20)
check "unreadable: the box's caption" "$(sed -n 1p <<<"$box")" "$(hex 'Plimo for Windows')"
check "unreadable: the path and the reason" "$(shape "$(sed -n 2p <<<"$box")")" \
    "The settings could not be read from $win_ini: REASON. The defaults are in use."
wait_windows 1
helper close 30 >/dev/null &
closing=$!
box=$(helper box 20 4)  # IDRETRY: try again
check "unwritable: a box at the close" "$(shape "$(sed -n 2p <<<"$box")")" "$unwritten"
box=$(helper box 20 2)  # IDCANCEL: close without saving
check "trying again gives the box again" "$(shape "$(sed -n 2p <<<"$box")")" "$unwritten"
wait "$closing"
check "then the program closes, with no more boxes" "$(helper panes 2>/dev/null | wc -l)" 0
check "and the folder is left as it was" "$(ls -A "$USER_INI" | wc -l)" 0
rmdir "$USER_INI"

[ "$failed" -eq 0 ] || helper_log_end
checks_done
