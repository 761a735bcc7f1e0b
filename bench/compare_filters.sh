#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times tavisk-lines extract and delete, every match mode, with the column at 1 and at 10,
# against grep -F and grep -v -F with the code page 932 bytes of the search text, on the
# same generated file and the same cores, and prints the medians and the ratio tool / grep.
# grep knows no columns: it does less work than a filter, and meeting it means the filter
# costs what reading the file costs. Both write to a file: grep stops at the first match
# when its output is /dev/null.
#
#   bench/compare_filters.sh [BUILD_DIR]   environment: LINES (1000000), RUNS (5),
#                                          CORES ("0 0,1"), SEARCH (あ), BEFORE_CLI
#
# BEFORE_CLI names the tavisk-lines of another build (an earlier commit), timed in the same
# run: its medians and ratios stand beside this build's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${LINES:-1000000}
runs=${RUNS:-5}
cores_list=${CORES:-"0 0,1"}
search=${SEARCH:-あ}
cli="$build/cli/tavisk-lines"
for tool in "$build/bench/make_document" "$cli"; do
    [ -x "$tool" ] || { echo "compare_filters.sh: $tool is not built" >&2; exit 1; }
done
command -v iconv >/dev/null || { echo "compare_filters.sh: iconv is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/timing.sh
. "$root/bench/timing.sh"

# Median wall time in milliseconds of RUNS runs of the command given, its output to a file.
filter_median_ms() { median_ms_writing_to "$work/out" "$@"; }

file="$work/filter.txt"
"$build/bench/make_document" distinct "$lines" 1 "$file" >/dev/null
bytes=$(printf '%s' "$search" | iconv -f UTF-8 -t CP932)
before=${BEFORE_CLI:-}
header=(command mode column cores "ms" "grep ms" ratio "" "")
[ -n "$before" ] && header[7]="before ms" && header[8]="before ratio"
printf '%-8s %-9s %-6s %-5s %10s %10s %7s %10s %13s\n' "${header[@]}"
for command in extract delete; do
    invert=()
    [ "$command" = delete ] && invert=(-v)
    for column in 1 10; do
        for mode in contains prefix suffix exact; do
            for cores in $cores_list; do
                ms=$(filter_median_ms taskset -c "$cores" "$cli" "$command" -c "$column" \
                    -m "$mode" "$search" "$file")
                grep_ms=$(filter_median_ms taskset -c "$cores" env LC_ALL=C grep "${invert[@]}" \
                    -F "$bytes" "$file")
                ratio=$(awk -v e="$ms" -v g="$grep_ms" 'BEGIN { printf "%.2f", (g > 0 ? e / g : 0) }')
                earlier=("" "")
                if [ -n "$before" ]; then
                    earlier[0]=$(filter_median_ms taskset -c "$cores" "$before" "$command" \
                        -c "$column" -m "$mode" "$search" "$file")
                    earlier[1]=$(awk -v e="${earlier[0]}" -v g="$grep_ms" \
                        'BEGIN { printf "%.2f", (g > 0 ? e / g : 0) }')
                fi
                printf '%-8s %-9s %-6s %-5s %10d %10d %7s %10s %13s\n' "$command" "$mode" \
                    "$column" "$cores" "$ms" "$grep_ms" "$ratio" "${earlier[@]}"
            done
        done
    done
done
printf 'file: %d lines; search text %s (bytes %s)\n' "$lines" "$search" \
    "$(printf '%s' "$bytes" | od -An -tx1 | tr -s ' ')"
