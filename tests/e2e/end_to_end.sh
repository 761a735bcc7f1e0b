#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end: a copy of the real program, in a folder of its own (its settings file lives
# beside it), opens a Shift-JIS file through the open dialog, gets the marker dragged to byte
# column 3, sorts, saves under a new name through the save dialog and is ended with "終了"
# from the popup menu. Then the saved bytes and the settings file are checked.
#
# Usage: end_to_end.sh PROGRAM
set -euo pipefail

# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "$0")/x_session.sh"
[ -n "${TAVISK_E2E_FOLDER:-}" ] || rerun_under_x "$0" "${1:?usage: end_to_end.sh PROGRAM}"

# ---- From here on under the X server, in the program's folder.
enter_program_folder

# A left click at a point of the main window's client area, in pixels.
click_at() {
    xdotool mousemove --window "$main" "$1" "$2" sleep 0.2 click 1
    sleep 0.3
}

# Types a path into the file name field of a file dialog and accepts it. A completion list
# may take the first Enter, so Enter is pressed until the dialog has gone.
choose_file() {
    local title=$1 path=$2 dialog
    dialog=$(window_titled "$title") || fail "no dialog \"$title\""
    timeout 10 xdotool windowfocus --sync "$dialog" || fail "the dialog \"$title\" got no focus"
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 30 "$path"
    for _ in 1 2 3; do
        sleep 0.5
        xdotool key Return
        window_gone "$title" && return 0
    done
    fail "the dialog \"$title\" did not take $path"
}

# The document: three lines of Shift-JIS, the last without a line break. From byte column 3
# they sort as さくら < ばなな < りんご; "ソ" (83 5C) has a backslash byte as its second byte.
printf '3 \x82\xb3\x82\xad\x82\xe7 \x83\x5c\x81\x5b\x83\x58\r\n1 \x82\xe8\x82\xf1\x82\xb2\r\n2 \x82\xce\x82\xc8\x82\xc8 \xca\xde\xc5\xc5' >input.txt
printf '3 \x82\xb3\x82\xad\x82\xe7 \x83\x5c\x81\x5b\x83\x58\r\n2 \x82\xce\x82\xc8\x82\xc8 \xca\xde\xc5\xc5\r\n1 \x82\xe8\x82\xf1\x82\xb2' >expected.txt
cp input.txt original.txt
# A stored position (100, 80 pixels) and a section of someone else's that must be kept.
printf '[Other]\r\nkey=value\r\n[Data]\r\nXPOS1=1500\r\nYPOS1=1200\r\n' >tavisk.ini

./tavisk >program.log 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
main=$(window_titled '^Tavisk$') || fail "the main window did not appear"
sleep 0.5
position=$(xdotool getwindowgeometry "$main" | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$position" = "100,80" ] || fail "the window opened at $position, not at the stored 100,80"

# No window manager gives the window the keyboard: it takes it itself when it first shows and
# again when a dialog closes. Then the open key, with no click, brings the open dialog, and
# again after Esc has closed it.
for _ in 1 2; do
    for _ in $(seq 50); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] && break
        sleep 0.1
    done
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ] || fail "the window has not the keyboard"
    xdotool key ctrl+o
    window_titled 'ファイルを開く' >/dev/null || fail "the open key did not reach the window"
    xdotool key Escape
    window_gone 'ファイルを開く' || fail "Esc did not close the open dialog"
done

click_at 10 10  # "開く"
choose_file 'ファイルを開く' "$folder/input.txt"

# The marker (6 x 6 pixels at 0, 50) dragged 14 pixels to the right: byte column 3.
xdotool mousemove --window "$main" 3 53 sleep 0.2 mousedown 1
for x in 5 8 11 14 17; do xdotool mousemove --window "$main" "$x" 53 sleep 0.05; done
xdotool mouseup 1
sleep 0.3

click_at 150 10  # "昇順ソート"
click_at 30 10   # "保存"
choose_file 'ファイルを保存する' "$folder/sorted.txt"

# Moved by the user before closing: the position stored is where the window is then.
xdotool windowmove --sync "$main" 240 120
sleep 0.3

# "終了" from the popup menu of the free surface: the first item, the separator, the second.
open_popup_menu "$main" 300 10
xdotool key Down Down Return
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the program did not end after \"終了\""
wait $pid || fail "the program ended with status $?"
trap - EXIT

[ -f sorted.txt ] || fail "nothing was saved as sorted.txt"
cmp -s sorted.txt expected.txt || fail "sorted.txt holds $(od -An -tx1 sorted.txt)"
cmp -s input.txt original.txt || fail "the opened file was changed"
grep -q $'^XPOS1=3600\r$' tavisk.ini || fail "settings: $(cat -A tavisk.ini)"
grep -q $'^YPOS1=1800\r$' tavisk.ini || fail "settings: $(cat -A tavisk.ini)"
grep -q $'^key=value\r$' tavisk.ini || fail "settings lost a section: $(cat -A tavisk.ini)"
echo "PASSED: opened, sorted from column 3, saved and ended; position stored"
