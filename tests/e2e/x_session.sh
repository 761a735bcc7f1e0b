# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the end-to-end scripts, which source it: running a script again under a virtual X
# server, with a copy of the program in a folder of its own (its settings file lives beside
# it), and waiting for the program's windows there.

fail() {
    echo "FAILED: $*"
    exit 1
}

# Runs SCRIPT again under Xvfb (1024 x 768) in a fresh folder that holds a copy of PROGRAM as
# ./tavisk, and exits with its status. Exits with 77 where no X server can be started; fails
# where one of the further TOOLS is missing.
rerun_under_x() {
    local script=$1 program=$2 tool
    shift 2
    if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
        echo "SKIPPED: no X server can be started here (xvfb-run and Xvfb are missing)"
        exit 77
    fi
    for tool in xdotool xauth "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/deps"
    done
    local screen=(-s "-screen 0 1024x768x24 -nolisten tcp")
    if ! xvfb-run -a "${screen[@]}" true >/dev/null 2>&1; then
        echo "SKIPPED: no X server can be started here (Xvfb does not start)"
        exit 77
    fi
    folder=$(mktemp -d)
    trap 'rm -rf "$folder"' EXIT
    cp "$program" "$folder/tavisk"
    TAVISK_E2E_FOLDER=$folder xvfb-run -a "${screen[@]}" "$script"
    exit
}

# Under the X server: into the program's folder (kept in $folder), with Qt on X.
enter_program_folder() {
    folder=$TAVISK_E2E_FOLDER
    cd "$folder" || fail "no folder $folder"
    export QT_QPA_PLATFORM=xcb
    unset WAYLAND_DISPLAY
}

# Waits up to 10 s for a visible window whose title matches; prints its id.
window_titled() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits up to 10 s until no visible window has that title.
window_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# How many windows of the program are on the screen.
visible_windows() {
    xdotool search --onlyvisible --class '^tavisk$' 2>/dev/null | wc -l
}

# Opens the popup menu with a right press at a point (x, y) of a window's client area.
open_popup_menu() {
    local window=$1 x=$2 y=$3 before
    before=$(visible_windows)
    xdotool mousemove --window "$window" "$x" "$y" sleep 0.2 click 3
    for _ in $(seq 100); do [ "$(visible_windows)" -gt "$before" ] && break; sleep 0.1; done
    [ "$(visible_windows)" -gt "$before" ] || fail "no popup menu on a right-click"
    sleep 0.3
}
