#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's open of a generated file of a million lines (about 62 MB, code page 932 with
# CR LF) on the offscreen platform, from "開く" until the window has painted the text
# (BM_OpenMillionLineFile in window_command_bench), beside GNU sort's byte sort of the same
# file on the same cores, in turns. Each round prints the median of GNU's runs and of each
# build's open, and the open over GNU; several builds (say, before and after a change) are
# timed in the same rounds.
#
#   bench/open_offscreen.sh [BUILD_DIR...]
#   environment: ROUNDS (3), CORES (10,11)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=("$root/build")
rounds=${ROUNDS:-3}
cores=${CORES:-10,11}
export runs=5  # the runs of GNU sort a round, which timing.sh takes

for build in "${builds[@]}"; do
    for tool in "$build/bench/window_command_bench" "$build/bench/make_document"; do
        [ -x "$tool" ] || { echo "open_offscreen.sh: $tool is not built" >&2; exit 1; }
    done
done
# shellcheck source=bench/timing.sh
source "$root/bench/timing.sh"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
# The same document as the benchmark's own (a million distinct keys, seed 1).
column=$("${builds[0]}/bench/make_document" distinct 1000000 1 "$folder/document.txt")

# The median of the benchmark's repetitions of the open, in milliseconds.
open_ms() {
    QT_QPA_PLATFORM=offscreen taskset -c "$cores" "$1/bench/window_command_bench" \
        --benchmark_filter=BM_OpenMillionLineFile 2>/dev/null |
        awk '/_median/ { printf "%d", $2 + 0.5 }'
}

for round in $(seq "$rounds"); do
    gnu=$(LC_ALL=C median_ms_writing_to "$folder/sorted.txt" taskset -c "$cores" \
        sort -s -t $'\x01' -k1."$column" "$folder/document.txt")
    line="round $round: GNU sort ${gnu} ms"
    for build in "${builds[@]}"; do
        open=$(open_ms "$build")
        line+="; $build: open ${open} ms ($(ratio "$open" "$gnu") x GNU)"
    done
    echo "$line"
done
