#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window under a window manager (openbox), which draws a frame of its own around it: the
# first start centres the client area; the text box reaches the client area's right edge at
# the first layout and after a resize; the version dialog, minimised by the window manager,
# takes the main window with it instead of leaving it blocked.
#
# Usage: window_manager.sh PROGRAM
set -euo pipefail

# shellcheck source=tests/e2e/x_session.sh
source "$(dirname "$0")/x_session.sh"
[ -n "${TAVISK_E2E_FOLDER:-}" ] ||
    rerun_under_x "$0" "${1:?usage: window_manager.sh PROGRAM}" openbox xprop xwininfo import

# ---- From here on under the X server, in the program's folder.
enter_program_folder

openbox >openbox.log 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q '#' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q '#' || fail "openbox did not start"

./tavisk >program.log 2>&1 &
pid=$!
trap 'kill $pid $wm 2>/dev/null || true' EXIT
main=$(window_titled '^Tavisk$') || fail "the main window did not appear"
for _ in $(seq 100); do xprop -id "$main" _NET_FRAME_EXTENTS | grep -q = && break; sleep 0.1; done
sleep 0.5

# The client area's place and size on the screen, as "x y width height".
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# The colour of one pixel of a window's client area, as ImageMagick names it.
pixel() {
    import -window "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*#\([0-9A-F]\{6\}\).*/#\1/p'
}

# The text box's sunken border ends in a white edge; grey there is the window's face showing
# between the text box and the client area's right edge.
text_box_reaches_the_right_edge() {
    local w h colour
    read -r _ _ w h < <(client_geometry "$main")
    colour=$(pixel "$main" $((w - 1)) $((h / 2)))
    [ "$colour" = "#FFFFFF" ] || fail "$1: the right edge of the ${w}-pixel client area is $colour, not the text box's border"
}

# No settings file: the client area stands in the middle of the 1024 x 768 screen.
read -r x y w h < <(client_geometry "$main")
if [ "$w" != 428 ] || [ "$h" != 211 ]; then fail "the client area is $w x $h, not 428 x 211"; fi
dx=$((2 * x + w - 1024)) dy=$((2 * y + h - 768))
if [ "${dx#-}" -gt 1 ] || [ "${dy#-}" -gt 1 ]; then
    fail "the client area opened at $x,$y, not centred"
fi

text_box_reaches_the_right_edge "the first layout"
xdotool windowsize --sync "$main" 500 260
sleep 0.5
text_box_reaches_the_right_edge "after a resize"

# The version dialog, from the popup menu; openbox offers to minimise it.
open_popup_menu "$main" 300 10
xdotool key Down Return
dialog=$(window_titled '^バージョン情報$') || fail "the version dialog did not open"
sleep 0.5
xdotool windowminimize "$dialog"
sleep 1
state() { xprop -id "$1" WM_STATE | sed -n 's/.*window state: //p'; }
[ "$(state "$dialog")" = Normal ] || [ "$(state "$main")" = Iconic ] ||
    fail "the version dialog was minimised alone and left the main window blocked"
xdotool windowactivate "$main"
sleep 1
if [ "$(state "$main")" != Normal ] || [ "$(state "$dialog")" != Normal ]; then
    fail "restoring the main window left it $(state "$main") and the dialog $(state "$dialog")"
fi
xdotool windowfocus --sync "$dialog" key Return
window_gone '^バージョン情報$' || fail "Enter did not close the version dialog"
echo "PASSED: centred, laid out to the client area's edge, the dialog minimised with the window"
