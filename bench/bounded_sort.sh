#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sort in a bounded buffer against GNU sort on the same file and cores: COPIES copies of a
# generated code page 932 file of LINES lines (8 x 1,000,000: about 520 MB), sorted by
# `tavisk-lines sort -S SIZE -T DIR -c COLUMN` and by `LC_ALL=C sort -s -S SIZE -T DIR
# -t $'\x01' -k1.COLUMN`. Prints the medians of the wall time and of the peak resident memory
# (GNU time's %M), the ratio of the times, and whether the result has the bytes of
# `tavisk-lines sort -s`. Not run by ctest; COPIES=160 makes the file of about 10 GB (once:
# RUNS=1), which needs that much free space in DIR and beside it twice.
#
#   bench/bounded_sort.sh [BUILD_DIR]   environment: LINES (1000000), COPIES (8), RUNS (3),
#                                        CORES ("2,3"), SIZE (64M), COLUMN (10), DIR (a new
#                                        folder under $TMPDIR or /tmp)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${LINES:-1000000}
copies=${COPIES:-8}
runs=${RUNS:-3}
cores=${CORES:-2,3}
size=${SIZE:-64M}
column=${COLUMN:-10}
cli="$build/cli/tavisk-lines"
for tool in "$build/bench/make_document" "$cli" /usr/bin/time; do
    [ -x "$tool" ] || { echo "bounded_sort.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir=${DIR:-$work/tmp}
mkdir -p "$dir"
"$build/bench/make_document" distinct "$lines" 1 "$work/one.txt" >/dev/null
for _ in $(seq "$copies"); do cat "$work/one.txt"; done >"$work/big.txt"
rm "$work/one.txt"

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# "<ms> <peak KB>" of one run of the command given, its output to OUT.
timed() {
    local out=$1 start end
    shift
    start=$(date +%s%N)
    taskset -c "$cores" /usr/bin/time -f %M -o "$work/peak" "$@" >"$out"
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) $(cat "$work/peak")"
}

medians() {
    local results=()
    for _ in $(seq "$runs"); do results+=("$(timed "$@")"); done
    printf '%s %s\n' "$(printf '%s\n' "${results[@]}" | cut -d' ' -f1 | median)" \
        "$(printf '%s\n' "${results[@]}" | cut -d' ' -f2 | median)"
}

echo "file: $(stat -c %s "$work/big.txt") bytes, cores $cores, -S $size, $runs runs"
read -r ms peak < <(medians "$work/bounded.txt" "$cli" sort -q -S "$size" -T "$dir" \
    -c "$column" "$work/big.txt")
read -r gnu_ms gnu_peak < <(medians "$work/gnu.txt" env LC_ALL=C sort -s -S "$size" -T "$dir" \
    -t $'\x01' -k1."$column" "$work/big.txt")
rm "$work/gnu.txt"
"$cli" sort -q -s -c "$column" "$work/big.txt" >"$work/stable.txt"
same=$(cmp -s "$work/bounded.txt" "$work/stable.txt" && echo yes || echo NO)
printf '%-12s %10s %10s\n' "" "ms" "peak KB"
printf '%-12s %10s %10s\n' tavisk-lines "$ms" "$peak" "GNU sort" "$gnu_ms" "$gnu_peak"
printf 'ratio %s; the bytes of sort -s: %s\n' \
    "$(awk -v e="$ms" -v g="$gnu_ms" 'BEGIN { printf "%.2f", (g > 0 ? e / g : 0) }')" "$same"
