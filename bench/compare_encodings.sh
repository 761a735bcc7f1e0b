#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times tavisk-lines sort and extract on the same generated text in EUC-JP and in UTF-16LE (with
# its byte-order mark), against GNU sort's byte-order sort and grep -F of the search text's
# bytes on the same file, pinned to the same cores in the same run, and prints the medians and
# the ratios tool / GNU. GNU's -k1.COLUMN counts bytes where the tool counts cells, and GNU's
# lines are split at LF bytes: the yardsticks do the same amount of reading and moving, not the
# same ordering (the tool's Japanese order is the window's).
#
#   bench/compare_encodings.sh [BUILD_DIR]   environment: LINES (1000000), RUNS (5),
#                                            CORES ("0,1"), SEARCH (あ)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${LINES:-1000000}
runs=${RUNS:-5}
cores_list=${CORES:-"0,1"}
search=${SEARCH:-あ}
cli="$build/cli/tavisk-lines"
for tool in "$build/bench/make_document" "$cli"; do
    [ -x "$tool" ] || { echo "compare_encodings.sh: $tool is not built" >&2; exit 1; }
done
command -v iconv >/dev/null || { echo "compare_encodings.sh: iconv is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/timing.sh
. "$root/bench/timing.sh"

# The generator's code page 932 text with LF, read into each encoding by iconv (CP932 maps the
# wave dash and its kin to the code page's characters; EUC-JP-MS holds them as euc-jp-2007 does).
column=$("$build/bench/make_document" distinct "$lines" 1 "$work/utf8.txt" utf8-lf)
iconv -f UTF-8 -t EUC-JP-MS "$work/utf8.txt" >"$work/euc-jp.txt"
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$work/utf8.txt"; } >"$work/utf-16le.txt"
rm -f "$work/utf8.txt"

printf '%-9s %-8s %-5s %9s %9s %7s %10s\n' encoding command cores "ms" "GNU ms" ratio "file MB"
for encoding in euc-jp utf-16le; do
    file="$work/$encoding.txt"
    size=$(awk -v s="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", s / 1048576 }')
    bytes=$(printf '%s' "$search" | iconv -f UTF-8 -t "$(echo "$encoding" | tr a-z A-Z)")
    for cores in $cores_list; do
        ms=$(median_ms_writing_to "$work/out" taskset -c "$cores" "$cli" sort -q -c "$column" "$file")
        gnu=$(median_ms_writing_to "$work/out" taskset -c "$cores" env LC_ALL=C sort -s \
            -t $'\x01' -k1."$column" "$file")
        printf '%-9s %-8s %-5s %9d %9d %7s %10s\n' "$encoding" sort "$cores" "$ms" "$gnu" \
            "$(ratio "$ms" "$gnu")" "$size"
        ms=$(median_ms_writing_to "$work/out" taskset -c "$cores" "$cli" extract -q "$search" "$file")
        gnu=$(median_ms_writing_to "$work/out" taskset -c "$cores" env LC_ALL=C grep -a -F \
            "$bytes" "$file")
        printf '%-9s %-8s %-5s %9d %9d %7s %10s\n' "$encoding" extract "$cores" "$ms" "$gnu" \
            "$(ratio "$ms" "$gnu")" "$size"
    done
done
