#!/usr/bin/env bash
# Times the sort command (bench/sort_file: bytes in, decode, build, sort, join, encode, bytes
# out) against GNU sort's byte-order sort of the same generated file, both pinned to the same
# cores, and prints the medians and the ratio engine / GNU for each key distribution; then
# the same for tavisk-lines sort, with its peak memory against the file's size.
#
#   bench/compare.sh [BUILD_DIR]     environment: LINES (1000000), RUNS (5), CORES ("0 0,1")
#
# The separator \x01 never occurs in the files, so GNU's field 1 is the whole line and
# -k1.COLUMN its text from byte COLUMN on, as the engine's key is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${LINES:-1000000}
runs=${RUNS:-5}
cores_list=${CORES:-"0 0,1"}
for tool in make_document sort_file; do
    if [ ! -x "$build/bench/$tool" ]; then
        echo "compare.sh: $build/bench/$tool is not built (cmake --build $build)" >&2
        exit 1
    fi
done
command -v taskset >/dev/null || { echo "compare.sh: taskset is missing (util-linux)" >&2; exit 1; }
cli="$build/cli/tavisk-lines"
[ -x "$cli" ] || { echo "compare.sh: $cli is not built (cmake --build $build)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "compare.sh: /usr/bin/time is missing (package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Median wall time in milliseconds of RUNS runs of the command given.
median_ms() {
    local times=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

printf '%-9s %-10s %-5s %10s %10s %7s\n' distribution direction cores "engine ms" "GNU ms" ratio
for distribution in distinct sixteen equal sorted reversed halves; do
    file="$work/$distribution.txt"
    column=$("$build/bench/make_document" "$distribution" "$lines" 1 "$file")
    for direction in ascending descending; do
        reverse=()
        [ "$direction" = descending ] && reverse=(-r)
        for cores in $cores_list; do
            engine=$(median_ms taskset -c "$cores" "$build/bench/sort_file" "$file" \
                "$work/engine.out" "$column" "$direction")
            gnu=$(median_ms taskset -c "$cores" env LC_ALL=C sort -s "${reverse[@]}" \
                -t $'\x01' -k1."$column" -o "$work/gnu.out" "$file")
            ratio=$(awk -v e="$engine" -v g="$gnu" 'BEGIN { printf "%.2f", (g > 0 ? e / g : 0) }')
            printf '%-9s %-10s %-5s %10d %10d %7s\n' "$distribution" "$direction" "$cores" \
                "$engine" "$gnu" "$ratio"
        done
    done
    rm -f "$file"
done

# tavisk-lines, the command-line tool over the same engine, on one more file of this kind:
# its sort against GNU sort (both writing to standard output), and its peak memory (GNU
# time's maximum resident set size) against the file's size.
file="$work/distinct.txt"
column=$("$build/bench/make_document" distinct "$lines" 1 "$file")
size=$(stat -c %s "$file")
echo
printf '%-28s %-5s %10s %10s %7s %9s %8s\n' command cores "ms" "GNU ms" ratio "peak MB" "x size"
for cores in $cores_list; do
    ms=$(median_ms taskset -c "$cores" "$cli" sort -c "$column" "$file")
    gnu=$(median_ms taskset -c "$cores" env LC_ALL=C sort -s -t $'\x01' -k1."$column" "$file")
    /usr/bin/time -v -o "$work/time.txt" taskset -c "$cores" "$cli" sort -c "$column" "$file" \
        >/dev/null
    peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    awk -v c="tavisk-lines sort -c $column" -v k="$cores" -v e="$ms" -v g="$gnu" \
        -v p="$peak_kb" -v s="$size" 'BEGIN {
            printf "%-28s %-5s %10d %10d %7.2f %9.1f %8.2f\n", c, k, e, g, (g > 0 ? e / g : 0),
                p / 1024, p * 1024 / s }'
done
printf 'file: %d lines, %.1f MB; peak memory should stay at most 6x the size\n' "$lines" \
    "$(awk -v s="$size" 'BEGIN { print s / 1048576 }')"

# The filters against grep, on a file of their own.
echo
"$root/bench/compare_filters.sh" "$build"
