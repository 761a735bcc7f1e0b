#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window driven from outside, as a user drives it: the program opens a generated file of a
# million lines (about 62 MB) through the open dialog, then sorts it once through the toolbar
# and is ended with "終了". Prints, for each run, the time from Return in the dialog until the
# window answers again, the same for the sort, and the program's peak memory against the
# file's size; then the medians.
#
#   bench/open_window_bench.sh [BUILD_DIR]
#   environment: LINES (1000000), RUNS (5), CORE (12), SORT (1; 0 ends the program after opening)
#
# The window answers again when it opens its popup menu for a right-click on its free
# surface: the click waits in the queue until every handler before it has run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${LINES:-1000000}
runs=${RUNS:-5}
core=${CORE:-12}
sorting=${SORT:-1}

# shellcheck source=tests/e2e/x_session.sh
source "$root/tests/e2e/x_session.sh"

if [ -z "${TAVISK_E2E_FOLDER:-}" ]; then
    for tool in "$build/app/tavisk" "$build/bench/make_document"; do
        [ -x "$tool" ] || fail "$tool is not built"
    done
    [ -x /usr/bin/time ] || fail "/usr/bin/time is missing (package time)"
    export TAVISK_BENCH_BUILD=$build
    rerun_under_x "$0" "$build/app/tavisk" taskset awk
fi

# ---- From here on under the X server, in the program's folder.
enter_program_folder
column=$("$TAVISK_BENCH_BUILD/bench/make_document" distinct "$lines" 1 document.txt)
size=$(stat -c %s document.txt)

now() { date +%s.%N; }

# Right-clicks the free surface and waits for the popup menu; closes it again.
wait_until_answering() {
    local before
    before=$(visible_windows)
    xdotool mousemove --window "$main" 300 10 click 3
    for _ in $(seq 2000); do
        [ "$(visible_windows)" -gt "$before" ] && break
        sleep 0.005
    done
    [ "$(visible_windows)" -gt "$before" ] || fail "the window did not answer"
    end=$(now)
    xdotool key Escape
    for _ in $(seq 1000); do
        [ "$(visible_windows)" -le "$before" ] && return 0
        sleep 0.01
    done
    fail "the popup menu did not close"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

opens=() sorts=() peaks=()
for run in $(seq "$runs"); do
    rm -f tavisk.ini
    /usr/bin/time -v -o time.log taskset -c "$core" ./tavisk >program.log 2>&1 &
    pid=$!
    main=$(window_titled '^Tavisk$') || fail "the main window did not appear"
    sleep 0.5
    # The column of the keys, dragged to with the marker: 6 pixels a column.
    target=$(( 3 + 6 * (column - 1) ))
    xdotool mousemove --window "$main" 3 53 sleep 0.2 mousedown 1
    for x in $(seq 3 3 "$target") "$target"; do xdotool mousemove --window "$main" "$x" 53; done
    xdotool mouseup 1
    sleep 0.3

    xdotool mousemove --window "$main" 10 10 sleep 0.2 click 1  # "開く"
    dialog=$(window_titled 'ファイルを開く') || fail "no open dialog"
    xdotool windowfocus --sync "$dialog"
    sleep 0.5
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$folder/document.txt"
    sleep 0.8  # the completion list settles
    # The pointer waits over the free surface: no tooltip of a button comes and goes meanwhile.
    xdotool mousemove --window "$main" 300 10
    sleep 0.2
    start=$(now)
    xdotool key Return
    window_gone 'ファイルを開く' || { xdotool key Return; window_gone 'ファイルを開く'; } ||
        fail "the dialog did not take the file"
    wait_until_answering
    opens+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")

    if [ "$sorting" = 1 ]; then
        xdotool mousemove --window "$main" 150 10 sleep 0.2
        start=$(now)
        xdotool click 1  # "昇順ソート"
        wait_until_answering
        sorts+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
    else
        sorts+=(0)
    fi

    xdotool mousemove --window "$main" 300 10 click 3
    sleep 0.5
    xdotool key Down Down Return  # "終了"
    wait $pid || fail "the program ended with status $?"
    peak_kb=$(sed -n 's/.*Maximum resident set size (kbytes): //p' time.log)
    peaks+=("$(awk -v k="$peak_kb" -v s="$size" 'BEGIN { printf "%.2f", k * 1024 / s }')")
    printf 'run %s: open %.3f s, sort %.3f s, peak memory %s x the file (%s MB file)\n' \
        "$run" "${opens[-1]}" "${sorts[-1]}" "${peaks[-1]}" "$(( size / 1000000 ))"
done
printf 'median: open %.3f s, sort %.3f s, peak memory %s x the file\n' \
    "$(printf '%s\n' "${opens[@]}" | median)" "$(printf '%s\n' "${sorts[@]}" | median)" \
    "$(printf '%s\n' "${peaks[@]}" | median)"
