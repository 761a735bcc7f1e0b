#!/usr/bin/env bash
# Times the sort command (bench/sort_file: bytes in, decode, build, sort, join, encode, bytes
# out) against GNU sort's byte-order sort of the same generated file, both pinned to the same
# cores, and prints the medians and the ratio engine / GNU for each key distribution.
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
