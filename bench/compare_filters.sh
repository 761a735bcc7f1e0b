#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times tavisk-lines extract and delete, every match mode, with the column at 1, 10 and 200,
# on the same generated text in code page 932, UTF-8, EUC-JP and UTF-16LE (with its byte-order
# mark; every file with CR LF), against grep -F and grep -v -F with the bytes of the search
# text in the file's encoding (for UTF-16LE its two-byte units: grep finds them at any byte,
# and splits its lines at LF bytes), on the same file and the same cores, and prints the
# medians of the wall time and of the peak resident memory (GNU time's %M) and the ratio
# tool / grep. grep knows no columns: it does less work than a filter, and meeting it means the
# filter costs what reading the file costs. Both write to a file: grep stops at the first match
# when its output is /dev/null.
#
#   bench/compare_filters.sh [BUILD_DIR]   environment: LINES (1000000), RUNS (5),
#                                          CORES ("0 0,1"), SEARCH (あ), BEFORE_CLI,
#                                          ENCODINGS ("cp932 utf-8 euc-jp utf-16le"),
#                                          COLUMNS ("1 10 200"),
#                                          MODES ("contains prefix suffix exact")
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
encodings=${ENCODINGS:-"cp932 utf-8 euc-jp utf-16le"}
columns=${COLUMNS:-"1 10 200"}
modes=${MODES:-"contains prefix suffix exact"}
cli="$build/cli/tavisk-lines"
for tool in "$build/bench/make_document" "$cli" /usr/bin/time; do
    [ -x "$tool" ] || { echo "compare_filters.sh: $tool is missing" >&2; exit 1; }
done
command -v iconv >/dev/null || { echo "compare_filters.sh: iconv is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/timing.sh
. "$root/bench/timing.sh"

# "<median ms> <median peak KB>" of RUNS runs of the command given on CORES, its output to a
# file.
filter_medians() {
    local cores=$1
    shift
    local times=() peaks=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        taskset -c "$cores" /usr/bin/time -f %M -o "$work/peak" "$@" >"$work/out"
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
        peaks+=("$(cat "$work/peak")")
    done
    printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | median)" \
        "$(printf '%s\n' "${peaks[@]}" | median)"
}

# iconv's name of each encoding.
iconv_name() {
    case $1 in
        cp932) echo CP932 ;;
        utf-8) echo UTF-8 ;;
        euc-jp) echo EUC-JP-MS ;;
        utf-16le) echo UTF-16LE ;;
        *) echo "compare_filters.sh: unknown encoding $1" >&2; exit 1 ;;
    esac
}

# The generator's code page 932 text, read into each encoding by iconv (CP932 maps the wave
# dash and its kin to the code page's characters; EUC-JP-MS holds them as euc-jp-2007 does).
"$build/bench/make_document" distinct "$lines" 1 "$work/cp932.txt" >/dev/null
iconv -f CP932 -t UTF-8 "$work/cp932.txt" >"$work/utf-8.txt"
for encoding in $encodings; do
    case $encoding in
        cp932 | utf-8) ;;
        utf-16le) { printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$work/utf-8.txt"; } \
            >"$work/$encoding.txt" ;;
        *) iconv -f UTF-8 -t "$(iconv_name "$encoding")" "$work/utf-8.txt" >"$work/$encoding.txt" ;;
    esac
done

before=${BEFORE_CLI:-}
header=(encoding command mode column cores "ms" "peak KB" "grep ms" "grep KB" ratio "" "")
[ -n "$before" ] && header[10]="before ms" && header[11]="before ratio"
format='%-9s %-8s %-9s %-6s %-5s %8s %8s %8s %8s %6s %10s %13s\n'
# shellcheck disable=SC2059
printf "$format" "${header[@]}"
for encoding in $encodings; do
    file="$work/$encoding.txt"
    bytes=$(printf '%s' "$search" | iconv -f UTF-8 -t "$(iconv_name "$encoding")")
    for command in extract delete; do
        invert=()
        [ "$command" = delete ] && invert=(-v)
        for column in $columns; do
            for mode in $modes; do
                for cores in $cores_list; do
                    read -r ms peak < <(filter_medians "$cores" "$cli" "$command" -q \
                        -c "$column" -m "$mode" "$search" "$file")
                    read -r grep_ms grep_peak < <(filter_medians "$cores" env LC_ALL=C grep -a \
                        "${invert[@]}" -F "$bytes" "$file")
                    earlier=("" "")
                    if [ -n "$before" ]; then
                        read -r earlier[0] _ < <(filter_medians "$cores" "$before" "$command" -q \
                            -c "$column" -m "$mode" "$search" "$file")
                        earlier[1]=$(ratio "${earlier[0]}" "$grep_ms")
                    fi
                    # shellcheck disable=SC2059
                    printf "$format" "$encoding" "$command" "$mode" "$column" "$cores" "$ms" \
                        "$peak" "$grep_ms" "$grep_peak" "$(ratio "$ms" "$grep_ms")" \
                        "${earlier[@]}"
                done
            done
        done
    done
done
printf 'file: %d lines of %s bytes in code page 932; search text %s\n' "$lines" \
    "$(stat -c %s "$work/cp932.txt")" "$search"
