#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The filters on a large pipe: tavisk-lines extract and delete read from `cat FILE |` against
# grep -F and grep -v -F with the search text's code page 932 bytes on the same pipe and cores.
# Prints the medians of the wall time and of the peak resident memory (GNU time's %M of the
# filter alone), and the ratio of the times.
#
#   bench/stream_filters.sh [BUILD_DIR]   environment: COPIES (16 copies of a generated file
#                                          of LINES (1000000) lines, about 1 GB), RUNS (5),
#                                          CORES ("2,3"), SEARCH (あ), COLUMN (10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${LINES:-1000000}
copies=${COPIES:-16}
runs=${RUNS:-5}
cores=${CORES:-2,3}
search=${SEARCH:-あ}
column=${COLUMN:-10}
cli="$build/cli/tavisk-lines"
for tool in "$build/bench/make_document" "$cli" /usr/bin/time; do
    [ -x "$tool" ] || { echo "stream_filters.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_document" distinct "$lines" 1 "$work/one.txt" >/dev/null
for _ in $(seq "$copies"); do cat "$work/one.txt"; done >"$work/big.txt"
rm "$work/one.txt"
bytes=$(printf '%s' "$search" | iconv -f UTF-8 -t CP932)

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# "<ms> <peak KB>" of one run of the filter given, fed by cat, its output to a file.
timed_on_pipe() {
    local start end peak
    start=$(date +%s%N)
    peak=$(taskset -c "$cores" bash -c 'cat "$1" | /usr/bin/time -f %M -o "$2" "${@:4}" >"$3"' \
        _ "$work/big.txt" "$work/peak" "$work/out" "$@" && cat "$work/peak")
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) $peak"
}

# "<median ms> <median peak KB>" of RUNS runs.
medians_on_pipe() {
    local results=()
    for _ in $(seq "$runs"); do results+=("$(timed_on_pipe "$@")"); done
    printf '%s %s\n' "$(printf '%s\n' "${results[@]}" | cut -d' ' -f1 | median)" \
        "$(printf '%s\n' "${results[@]}" | cut -d' ' -f2 | median)"
}

echo "file: $(stat -c %s "$work/big.txt") bytes through a pipe, cores $cores, $runs runs"
printf '%-8s %-9s %10s %10s %10s %10s %7s\n' command mode "ms" "peak KB" "grep ms" "grep KB" ratio
for command in extract delete; do
    invert=()
    [ "$command" = delete ] && invert=(-v)
    for mode in contains prefix; do
        read -r ms peak < <(medians_on_pipe "$cli" "$command" -q -c "$column" -m "$mode" \
            "$search")
        read -r grep_ms grep_peak < <(medians_on_pipe env LC_ALL=C grep "${invert[@]}" -F "$bytes")
        printf '%-8s %-9s %10s %10s %10s %10s %7s\n' "$command" "$mode" "$ms" "$peak" \
            "$grep_ms" "$grep_peak" \
            "$(awk -v e="$ms" -v g="$grep_ms" 'BEGIN { printf "%.2f", (g > 0 ? e / g : 0) }')"
    done
done
