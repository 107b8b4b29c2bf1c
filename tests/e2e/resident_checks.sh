# The end-to-end checks of what the Win32 program adds to stay out of the
# way: pause and resume, the tray icon and its menu, the shortcut, start at
# login, the live dictionary and Reload, and undo. Sourced by run.sh, with its
# helpers and the test dictionary in place.

# cp932 TEXT: the hex of UTF-8 TEXT in code page 932.
cp932() { printf '%s' "$1" | iconv -f UTF-8 -t CP932 | xxd -p | tr -d '\n'; }
PAUSE_ITEM=$(cp932 '一時停止(&P)')
RESUME_ITEM=$(cp932 '再開(&P)')
PAUSED_CAPTION=$(cp932 ' [一時停止中 / Paused]')
# wait_caption HEX: until the caption is HEX, at most about 10 s.
wait_caption() {
    local i got
    for i in $(seq 50); do
        got=$(helper caption)
        [ "$got" = "$1" ] && break
        sleep 0.2
    done
    echo "$got"
}
# with_settings KEY=VALUE...: lines added to the [Option] section of the
# settings file write_ini made.
with_settings() {
    local line
    for line in "$@"; do
        sed -i "s/^\[Option\]\r$/[Option]\r\n$line\r/" "$WINDOWS_DIR/DUREVO.INI"
    done
}

section "pause and resume from the Options menu"
write_ini e2e.dic 0 1 0
start_durevo 1
check "the Options menu has the item" "$(helper menu-item 120)" "- - $PAUSE_ITEM"
check "the File menu has Reload" "$(helper menu-item 121 | cut -d' ' -f3)" "$(cp932 '辞書ファイルの再読み込み(&R)')"
check "the Edit menu has Undo, dimmed until a write-back" "$(helper menu-item 122)" \
    "- grayed $(cp932 '最後の書き戻しを元に戻す(&U)')"
toggle 120
check "paused: the caption says so" "$(helper caption)" "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION"
check "paused: the item reads Resume, checked" "$(helper menu-item 120)" "checked - $RESUME_ITEM"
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

section "the tray icon"
write_ini e2e.dic 0 1 0
start_durevo 1
helper minimize
for i in $(seq 50); do [ "$(helper state | cut -d' ' -f1)" = iconic ] && break; sleep 0.2; done
helper tray 514   # WM_LBUTTONUP
for i in $(seq 50); do [ "$(helper state | cut -d' ' -f1)" = normal ] && break; sleep 0.2; done
check "a click shows the window" "$(helper state | cut -d' ' -f1)" normal
helper tray 517   # WM_RBUTTONUP
menu=$(helper popup-pick "$PAUSE_ITEM" 10)
check "the menu: Pause, Show window, the options, Open, Reload, Undo, Exit" "$(tr '\n' ' ' <<<"$menu")" \
    "$PAUSE_ITEM $(cp932 'ウィンドウを表示(&W)') - $(cp932 '翻訳発生時に前面に移動(&F)') $(cp932 'クリップボードを直接翻訳(&D)') checked $(cp932 '翻訳後に結果を自動返送(&R)') - $(cp932 '辞書ファイルの選択(&O)...') $(cp932 '辞書ファイルの再読み込み(&R)') $(cp932 '最後の書き戻しを元に戻す(&U)') grayed - $(cp932 '終了(&X)') "
check "Pause from the tray" "$(wait_caption "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION")" \
    "$(hex 'Plimo for Windows - e2e.dic')$PAUSED_CAPTION"
helper tray 517
helper popup-pick "$RESUME_ITEM" 10 >/dev/null
check "Resume from the tray" "$(wait_caption "$(hex 'Plimo for Windows - e2e.dic')")" "$(hex 'Plimo for Windows - e2e.dic')"
helper tray 517
helper popup-pick "$(cp932 'クリップボードを直接翻訳(&D)')" 10 >/dev/null
settle
check "an option from the tray: its menu bar check follows" "$(helper menu-item 110 | cut -d' ' -f1)" -
stop_durevo
