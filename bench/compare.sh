#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the sort command (bench/sort_file: bytes in, decode, build, sort, join, encode, bytes
# out) against GNU sort's byte-order sort of the same generated file, both pinned to the same
# cores, and prints the medians and the ratio engine / GNU for each key distribution, both
# directions, at the generator's column and at a column beyond every line; then the peak
# memory of tavisk-lines sort against GNU sort's on the same files, with the file's size; then
# tavisk-lines sort on the same text in UTF-8 with LF line ends, against GNU sort and against
# its own sort of the code page 932 text, with both peaks of memory; then sorts whose keys are
# all empty, which write the input's lines in the order of equal keys, against `cat FILE > OUT`.
#
#   bench/compare.sh [BUILD_DIR]
#   environment: LINES (1000000), RUNS (5), CORES ("0 0,1"), SHORT_LINES (20000000; 0 skips
#   the file of short lines), LARGE_LINES (16000000), SECTIONS ("sort memory growth utf8 empty
#   filters";
#   filters: bench/compare_filters.sh, the filters against grep on a file of their own),
#   DISTRIBUTIONS (every one make_document knows) for the sort section, GROWTH ("distinct") the
#   distributions of the growth section
#
# The separator \x01 never occurs in the files, so GNU's field 1 is the whole line and
# -k1.COLUMN its text from byte COLUMN on, as the engine's key is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${LINES:-1000000}
runs=${RUNS:-5}
cores_list=${CORES:-"0 0,1"}
short_lines=${SHORT_LINES:-20000000}
large_lines=${LARGE_LINES:-16000000}
sections=${SECTIONS:-"sort memory growth utf8 empty filters"}
distributions=${DISTRIBUTIONS:-"distinct sixteen ten ten-heads one-head equal sorted reversed halves"}
growth_distributions=${GROWTH:-distinct}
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

# shellcheck source=bench/timing.sh
. "$root/bench/timing.sh"

# Median wall time in milliseconds of RUNS runs of the command given.
median_ms() { median_ms_writing_to /dev/null "$@"; }

# Median peak resident memory in kB (GNU time's maximum resident set size) of RUNS runs.
median_peak_kb() {
    local peaks=()
    for _ in $(seq "$runs"); do
        /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null
        peaks+=($(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt"))
    done
    printf '%s\n' "${peaks[@]}" | median
}

# --- sort: the engine against GNU sort, every distribution, direction, column and core set ---
sort_ratios() {
    printf '%-9s %-10s %6s %-5s %10s %10s %7s\n' distribution direction column cores \
        "engine ms" "GNU ms" ratio
    local distribution
    for distribution in $distributions; do
        local file="$work/$distribution.txt"
        local generated
        generated=$("$build/bench/make_document" "$distribution" "$lines" 1 "$file")
        local column direction cores
        for column in "$generated" 200; do
            for direction in ascending descending; do
                local reverse=()
                [ "$direction" = descending ] && reverse=(-r)
                for cores in $cores_list; do
                    local engine gnu
                    engine=$(median_ms taskset -c "$cores" "$build/bench/sort_file" "$file" \
                        "$work/engine.out" "$column" "$direction")
                    gnu=$(median_ms taskset -c "$cores" env LC_ALL=C sort -s "${reverse[@]}" \
                        -t $'\x01' -k1."$column" -o "$work/gnu.out" "$file")
                    printf '%-9s %-10s %6s %-5s %10d %10d %7s\n' "$distribution" "$direction" \
                        "$column" "$cores" "$engine" "$gnu" "$(ratio "$engine" "$gnu")"
                done
            done
        done
        rm -f "$file"
    done
}

# --- memory: tavisk-lines sort against GNU sort on the same file, time and peak ---
# One row per core set: both commands write to standard output.
memory_rows() {
    local label=$1 file=$2 column=$3
    local size cores
    size=$(stat -c %s "$file")
    for cores in $cores_list; do
        local ms gnu peak gnu_peak
        ms=$(median_ms taskset -c "$cores" "$cli" sort -c "$column" "$file")
        gnu=$(median_ms taskset -c "$cores" env LC_ALL=C sort -s -t $'\x01' -k1."$column" "$file")
        peak=$(median_peak_kb taskset -c "$cores" "$cli" sort -c "$column" "$file")
        gnu_peak=$(median_peak_kb taskset -c "$cores" env LC_ALL=C sort -s -t $'\x01' \
            -k1."$column" "$file")
        awk -v l="$label" -v k="$cores" -v e="$ms" -v g="$gnu" -v p="$peak" -v q="$gnu_peak" \
            -v s="$size" 'BEGIN {
                printf "%-24s %-5s %8d %8d %6.2f %9.1f %9.1f %6.2f %6.2f %6.2f\n", l, k, e, g,
                    (g > 0 ? e / g : 0), p / 1024, q / 1024, (q > 0 ? p / q : 0),
                    p * 1024 / s, q * 1024 / s }'
    done
}

memory_comparison() {
    printf '%-24s %-5s %8s %8s %6s %9s %9s %6s %6s %6s\n' file cores ms "GNU ms" ratio \
        "peak MB" "GNU MB" "peak/" "x size" "GNU x"
    local file="$work/distinct.txt" column
    column=$("$build/bench/make_document" distinct "$lines" 1 "$file")
    memory_rows "$lines lines, column $column" "$file" "$column"
    rm -f "$file"
    if [ "$short_lines" -gt 0 ]; then
        # Short lines of eight hexadecimal digits, sorted from column 1.
        file="$work/short.txt"
        awk -v n="$short_lines" 'BEGIN { srand(1)
            for (i = 0; i < n; i++) printf "%08x\r\n", int(rand() * 4294967296) }' >"$file"
        memory_rows "$short_lines short lines" "$file" 1
        rm -f "$file"
    fi
    echo "peak/: tavisk-lines' peak over GNU sort's; x size: peak over the file's size"
}

# --- growth: the engine on LARGE_LINES lines against GNU sort and against its own time on
# LINES lines, with what n log n would give ---
growth_rows() {
    local distribution=$1 small="$work/small.txt" large="$work/large.txt" column cores
    column=$("$build/bench/make_document" "$distribution" "$lines" 1 "$small")
    "$build/bench/make_document" "$distribution" "$large_lines" 1 "$large" >/dev/null
    for cores in $cores_list; do
        local base engine gnu
        base=$(median_ms taskset -c "$cores" "$build/bench/sort_file" "$small" "$work/engine.out" \
            "$column")
        engine=$(median_ms taskset -c "$cores" "$build/bench/sort_file" "$large" \
            "$work/engine.out" "$column")
        gnu=$(median_ms taskset -c "$cores" env LC_ALL=C sort -s -t $'\x01' -k1."$column" \
            -o "$work/gnu.out" "$large")
        awk -v d="$distribution" -v l="$large_lines" -v s="$lines" -v k="$cores" -v e="$engine" \
            -v g="$gnu" -v b="$base" 'BEGIN {
                printf "%-9s %10d %-5s %10d %10d %7.2f %8.1f %8.1f\n", d, l, k, e, g,
                    (g > 0 ? e / g : 0), (b > 0 ? e / b : 0), l * log(l) / (s * log(s)) }'
    done
    rm -f "$small" "$large" "$work/engine.out" "$work/gnu.out"
}

growth() {
    printf '%-9s %10s %-5s %10s %10s %7s %8s %8s\n' distribution lines cores "engine ms" \
        "GNU ms" ratio growth "n log n"
    local distribution
    for distribution in $growth_distributions; do growth_rows "$distribution"; done
}

# The same text in UTF-8 with LF line ends, where the tool's columns are cells and GNU's
# -k1.COLUMN counts bytes: the yardstick is GNU's byte sort of the same file, and beside it the
# tool's sort of the text in code page 932 with CR LF, run in turn with it on the same cores.
utf8_lf() {
    local file="$work/distinct-utf8-lf.txt" ansi="$work/distinct-cp932.txt" column cores ms gnu cp932
    column=$("$build/bench/make_document" distinct "$lines" 1 "$file" utf8-lf)
    "$build/bench/make_document" distinct "$lines" 1 "$ansi" >/dev/null
    printf '%-28s %-5s %10s %10s %7s %10s %9s\n' "command (UTF-8, LF)" cores "ms" "GNU ms" ratio \
        "932 ms" "÷ 932"
    for cores in $cores_list; do
        ms=$(median_ms taskset -c "$cores" "$cli" sort -c "$column" "$file")
        gnu=$(median_ms taskset -c "$cores" env LC_ALL=C sort -s -t $'\x01' -k1."$column" "$file")
        cp932=$(median_ms taskset -c "$cores" "$cli" sort -c "$column" "$ansi")
        printf '%-28s %-5s %10d %10d %7s %10d %9s\n' "tavisk-lines sort -c $column" "$cores" "$ms" \
            "$gnu" "$(ratio "$ms" "$gnu")" "$cp932" "$(ratio "$ms" "$cp932")"
    done
    printf '%-28s %10s %12s %12s %7s\n' "peak memory (UTF-8, LF)" "file kB" "UTF-8 kB" "932 kB" \
        "÷ file"
    local peak peak932
    peak=$(median_peak_kb "$cli" sort -c "$column" "$file")
    peak932=$(median_peak_kb "$cli" sort -c "$column" "$ansi")
    printf '%-28s %10d %12d %12d %7s\n' "tavisk-lines sort -c $column" \
        "$(($(stat -c %s "$file") / 1024))" "$peak" "$peak932" \
        "$(ratio "$peak" "$(($(stat -c %s "$file") / 1024))")"
    rm -f "$file" "$ansi"
}

# --- empty keys: a sort at a column beyond every line against cat, which writes the same bytes
# in the file's own order; both write a file, on LINES and LARGE_LINES lines ---
empty_keys() {
    printf '%-9s %10s %6s %-5s %10s %10s %7s\n' distribution lines column cores "engine ms" \
        "cat ms" ratio
    local distribution count
    for count in "$lines" "$large_lines"; do
        for distribution in distinct equal; do
            local file="$work/$distribution.txt" column cores
            # The equal distribution's column lies beyond every line; distinct keys start at
            # theirs, and column 200 lies beyond them.
            column=$("$build/bench/make_document" "$distribution" "$count" 1 "$file")
            [ "$distribution" = distinct ] && column=200
            for cores in $cores_list; do
                local engine copy
                engine=$(median_ms taskset -c "$cores" "$build/bench/sort_file" "$file" \
                    "$work/engine.out" "$column")
                copy=$(median_ms taskset -c "$cores" sh -c 'cat "$1" >"$2"' _ "$file" \
                    "$work/cat.out")
                printf '%-9s %10d %6s %-5s %10d %10d %7s\n' "$distribution" "$count" "$column" \
                    "$cores" "$engine" "$copy" "$(ratio "$engine" "$copy")"
            done
            rm -f "$file" "$work/engine.out" "$work/cat.out"
        done
    done
}

for section in $sections; do
    case $section in
        sort) sort_ratios ;;
        memory) echo; memory_comparison ;;
        growth) echo; growth ;;
        utf8) echo; utf8_lf ;;
        empty) echo; empty_keys ;;
        filters) echo; "$root/bench/compare_filters.sh" "$build" ;;
        *) echo "compare.sh: unknown section $section" >&2; exit 1 ;;
    esac
done
