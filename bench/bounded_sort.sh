#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sort in a bounded buffer against GNU sort on the same file and cores: COPIES copies of a
# generated code page 932 file of LINES lines (8 x 1,000,000: about 520 MB), sorted by
# `tavisk-lines sort -S SIZE -T DIR -c COLUMN` and by `LC_ALL=C sort -s -S SIZE -T DIR
# -t $'\x01' -k1.COLUMN`. Prints the medians of the wall time and of the peak resident memory
# (GNU time's %M), the ratio of the times, and whether the result has the bytes of
# `tavisk-lines sort -s`. Not run by ctest.
#
# CHECK=whole sorts the whole file in memory for that; CHECK=copies tells the same bytes from
# the one file that was copied, for a file larger than memory: the stable sort of the copies
# is each group of equal keys of the stable sort of one copy (its first lines are those of
# `sort -u`), COPIES times. COPIES=160 CHECK=copies RUNS=1 makes and sorts a file of about
# 10 GB: it needs about 3.5 times that free in $TMPDIR (the file, the runs, the result), and
# each result is checked and removed before the next command runs.
#
#   bench/bounded_sort.sh [BUILD_DIR]   environment: LINES (1000000), COPIES (8), RUNS (3),
#                                        CORES ("2,3"), SIZE (64M), COLUMN (10), DIR (a new
#                                        folder under $TMPDIR or /tmp), CHECK (whole)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${LINES:-1000000}
copies=${COPIES:-8}
runs=${RUNS:-3}
cores=${CORES:-2,3}
size=${SIZE:-64M}
column=${COLUMN:-10}
check=${CHECK:-whole}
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

# shellcheck source=bench/timing.sh
. "$root/bench/timing.sh"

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

# Whether the result has the bytes of `tavisk-lines sort -s` of the whole file.
same_as_stable() {
    local result=$1
    if [ "$check" = whole ]; then
        "$cli" sort -q -s -c "$column" "$work/big.txt" >"$work/stable.txt"
        cmp -s "$result" "$work/stable.txt" && echo yes || echo NO
        rm -f "$work/stable.txt"
        return
    fi
    "$cli" sort -q -s -c "$column" "$work/one.txt" >"$work/one.sorted"
    "$cli" sort -q -s -u -c "$column" "$work/one.txt" >"$work/one.firsts"
    # Each group of equal keys begins at the next first line of `sort -u`.
    LC_ALL=C awk -v copies="$copies" '
        function flush(   c, i) {
            for (c = 0; c < copies; c++) for (i = 0; i < held; i++) print group[i]
            held = 0
        }
        NR == FNR { first[NR] = $0; firsts = NR; next }
        {
            if (taken < firsts && $0 == first[taken + 1]) { flush(); taken++ }
            group[held++] = $0
        }
        END { flush() }' "$work/one.firsts" "$work/one.sorted" | cmp -s "$result" - &&
        echo yes || echo NO
    rm -f "$work/one.sorted" "$work/one.firsts"
}

echo "file: $(stat -c %s "$work/big.txt") bytes, cores $cores, -S $size, $runs runs, check $check"
read -r ms peak < <(medians "$work/bounded.txt" "$cli" sort -q -S "$size" -T "$dir" \
    -c "$column" "$work/big.txt")
same=$(same_as_stable "$work/bounded.txt")
rm "$work/bounded.txt"
read -r gnu_ms gnu_peak < <(medians "$work/gnu.txt" env LC_ALL=C sort -s -S "$size" -T "$dir" \
    -t $'\x01' -k1."$column" "$work/big.txt")
rm "$work/gnu.txt"
printf '%-12s %10s %10s\n' "" "ms" "peak KB"
printf '%-12s %10s %10s\n' tavisk-lines "$ms" "$peak" "GNU sort" "$gnu_ms" "$gnu_peak"
printf 'ratio %s; the bytes of sort -s: %s\n' \
    "$(ratio "$ms" "$gnu_ms")" "$same"
