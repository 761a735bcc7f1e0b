#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the options of tavisk-lines beside their yardsticks on the same generated files and the
# same cores, and prints the medians and each ratio:
#   sort -n            against LC_ALL=C sort -s -n, keys that begin with numbers of 1-12 digits,
#                      in code page 932 and UTF-8
#   sort -s, sort -u   against the plain sort, in code page 932, UTF-8, EUC-JP and UTF-16LE
#   sort -c N-M, -f    against sort -c N, and on files where -f2 cuts the key that -c 10 does
#                      (code page 932 and UTF-8), with extract and delete there too
#   extract -m regex   against grep -E with the same pattern, on UTF-8 bytes with LF ends
#   extract -i         against the plain extract, in code page 932 and in UTF-8, in every mode,
#   delete -i          and delete; in EUC-JP and UTF-16LE too
# and, with BEFORE_CLI (the tavisk-lines of an earlier commit), the window's commands without
# any of the options against that build's, which they must not be slower than.
#
# ROWS=sort times the sort -n, -s and -u rows alone; ROWS=folded the -i rows of EUC-JP and
# UTF-16LE.
#
#   bench/compare_options.sh [BUILD_DIR]   environment: LINES (1000000), RUNS (5), CORES ("0,1"),
#                                          BEFORE_CLI, ROWS (all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${LINES:-1000000}
runs=${RUNS:-5}
cores=${CORES:-0,1}
cli="$build/cli/tavisk-lines"
for tool in "$build/bench/make_document" "$cli"; do
    [ -x "$tool" ] || { echo "compare_options.sh: $tool is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=bench/timing.sh
. "$root/bench/timing.sh"

ms_of() { median_ms_writing_to "$work/out" taskset -c "$cores" "$@"; }
# The medians of two commands, given as COMMAND ::: COMMAND, run by turns: a change of the
# machine's load while they run weighs on both alike.
ms_by_turns() {
    local first=() second=() into=first word
    for word in "$@"; do
        if [ "$word" = ::: ]; then into=second; elif [ $into = first ]; then first+=("$word")
        else second+=("$word"); fi
    done
    # A round before the timed ones, not counted, pays for what the commands before left
    # (the file out of memory, memory to be made free).
    taskset -c "$cores" "${first[@]}" >"$work/out"
    taskset -c "$cores" "${second[@]}" >"$work/out"
    local firstTimes=() secondTimes=() start end
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        taskset -c "$cores" "${first[@]}" >"$work/out"
        end=$(date +%s%N)
        firstTimes+=($(((end - start) / 1000000)))
        start=$(date +%s%N)
        taskset -c "$cores" "${second[@]}" >"$work/out"
        end=$(date +%s%N)
        secondTimes+=($(((end - start) / 1000000)))
    done
    echo "$(printf '%s\n' "${firstTimes[@]}" | median) $(printf '%s\n' "${secondTimes[@]}" | median)"
}
row() { printf '%-34s %9d %-30s %9d %7s\n' "$1" "$2" "$3" "$4" "$(ratio "$2" "$4")"; }
# -i beside the same command without it: extract and delete, contains and the other modes, in
# code page 932 and UTF-8, and in EUC-JP and UTF-16LE.
folded_row() {
    local name=$1 file=$2 command=$3 search=$4
    shift 4
    local options=${*:+$* }
    row "$name $command -i $options$search" \
        "$(ms_of "$cli" "$command" -q -i "$@" "$search" "$file")" \
        "$name $command $options$search" "$(ms_of "$cli" "$command" -q "$@" "$search" "$file")"
}
encoded_folded_rows() {
    for command in extract delete; do
        folded_row EUC-JP "$eucjp" "$command" あ
        folded_row UTF-16LE "$utf16" "$command" あ
    done
}

cp932="$work/cp932.txt"
column=$("$build/bench/make_document" distinct "$lines" 1 "$cp932")
utf8="$work/utf8.txt"
"$build/bench/make_document" distinct "$lines" 1 "$utf8" utf8-lf >/dev/null
eucjp="$work/euc-jp.txt"
iconv -f UTF-8 -t EUC-JP-MS "$utf8" >"$eucjp"
utf16="$work/utf-16le.txt"
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$utf8"; } >"$utf16"
# A number of 1 to 12 digits in front of every line.
numbered() {
    awk 'BEGIN { srand(25) } {
        n = 1 + int(rand() * 12); s = ""
        for (j = 0; j < n; j++) s = s int(rand() * 10)
        print s " " $0 }' "$1" >"$2"
}
numbers="$work/numbers.txt"
numbered "$cp932" "$numbers"
utf8Numbers="$work/utf8-numbers.txt"
numbered "$utf8" "$utf8Numbers"

printf '%-34s %9s %-30s %9s %7s\n' command ms yardstick "ms" ratio
if [ "${ROWS:-all}" = folded ]; then
    encoded_folded_rows
    printf 'files: %d lines; runs: %d; cores: %s\n' "$lines" "$runs" "$cores"
    exit 0
fi
for file in "$numbers" "$utf8Numbers"; do
    name=$([ "$file" = "$numbers" ] && echo cp932 || echo UTF-8)
    plain=$(ms_of "$cli" sort -q "$file")
    yardstick=$(ms_of env LC_ALL=C sort -s -n "$file")
    row "$name sort -n" "$(ms_of "$cli" sort -q -n "$file")" "LC_ALL=C sort -s -n" "$yardstick"
    row "$name sort -n (plain sort beside it)" "$plain" "LC_ALL=C sort -s -n" "$yardstick"
done

# Each option by turns with the plain sort, which is timed beside every one of them.
for file in "$cp932" "$utf8" "$eucjp" "$utf16"; do
    case $file in
        "$cp932") name=cp932 ;;
        "$utf8") name=UTF-8 ;;
        "$eucjp") name=EUC-JP ;;
        *) name=UTF-16LE ;;
    esac
    for option in -s -u "-s --descending" "-u --descending"; do
        read -ra words <<<"$option"
        read -r ms plain <<<"$(ms_by_turns "$cli" sort -q "${words[@]}" -c "$column" "$file" ::: \
            "$cli" sort -q -c "$column" "$file")"
        row "$name sort $option -c $column" "$ms" "sort -c $column" "$plain"
    done
done
if [ "${ROWS:-all}" = sort ]; then
    printf 'files: %d lines; runs: %d; cores: %s\n' "$lines" "$runs" "$cores"
    exit 0
fi

plain=$(ms_of "$cli" sort -q -c "$column" "$cp932")
row "sort -c $column-$((column + 20))" \
    "$(ms_of "$cli" sort -q -c "$column-$((column + 20))" "$cp932")" "sort -c $column" "$plain"
# The same keys both ways: what cutting them by a range or by fields costs.
row "sort -c 1-1000" "$(ms_of "$cli" sort -q -c 1-1000 "$cp932")" "sort -c 1" \
    "$(ms_of "$cli" sort -q -c 1 "$cp932")"
row "sort -t' ' -f1" "$(ms_of "$cli" sort -q "-t " -f1 "$cp932")" "sort -c 1" \
    "$(ms_of "$cli" sort -q -c 1 "$cp932")"
row "sort -t' ' -f2" "$(ms_of "$cli" sort -q "-t " -f2 "$cp932")" "sort -c $column" "$plain"
row "sort -t' ' -f2-3" "$(ms_of "$cli" sort -q "-t " -f2-3 "$cp932")" "sort -c $column" "$plain"
# Like with like: the second of two tab-separated fields, whose first is eight digits, is the
# key that -c 10 cuts from the same line, so the rows show what cutting a field costs.
fields="$work/fields.txt"
LC_ALL=C awk '{ printf "%08d\t%s\n", NR, $0 }' "$cp932" >"$fields"
plain=$(ms_of "$cli" sort -q -c 10 "$fields")
row "sort -f2 (the -c 10 key)" "$(ms_of "$cli" sort -q -f2 "$fields")" "sort -c 10" "$plain"
row "sort -f2-3 (the -c 10 key)" "$(ms_of "$cli" sort -q -f2-3 "$fields")" "sort -c 10" "$plain"
row "sort -c 10-1000 (the -c 10 key)" "$(ms_of "$cli" sort -q -c 10-1000 "$fields")" \
    "sort -c 10" "$plain"
# The same like with like in UTF-8, and the filters on both files: a field or a range against
# the column it equals, contains and prefix, extract and delete.
utf8Fields="$work/utf8-fields.txt"
LC_ALL=C awk '{ printf "%08d\t%s\n", NR, $0 }' "$utf8" >"$utf8Fields"
plain=$(ms_of "$cli" sort -q -c 10 "$utf8Fields")
row "UTF-8 sort -f2 (the -c 10 key)" "$(ms_of "$cli" sort -q -f2 "$utf8Fields")" \
    "UTF-8 sort -c 10" "$plain"
row "UTF-8 sort -c 10-1000 (the -c 10 key)" "$(ms_of "$cli" sort -q -c 10-1000 "$utf8Fields")" \
    "UTF-8 sort -c 10" "$plain"
for file in "$fields" "$utf8Fields"; do
    name=$([ "$file" = "$fields" ] && echo cp932 || echo UTF-8)
    for args in "extract あ" "delete -m prefix ア"; do
        read -ra words <<<"$args"
        plain=$(ms_of "$cli" "${words[0]}" -q -c 10 "${words[@]:1}" "$file")
        for key in -f2 "-c 10-1000"; do
            read -ra cut <<<"$key"
            row "$name ${words[0]} $key ${words[*]:1}" \
                "$(ms_of "$cli" "${words[0]}" -q "${cut[@]}" "${words[@]:1}" "$file")" \
                "${words[0]} -c 10" "$plain"
        done
    done
done
plain=$(ms_of "$cli" sort -q -c "$column" "$utf8")
row "UTF-8 sort -c $column-$((column + 20))" \
    "$(ms_of "$cli" sort -q -c "$column-$((column + 20))" "$utf8")" "UTF-8 sort -c $column" "$plain"
row "UTF-8 sort -t' ' -f2" "$(ms_of "$cli" sort -q "-t " -f2 "$utf8")" "UTF-8 sort -c $column" \
    "$plain"

for pattern in '^東京' '[0-9]{3}$' '^あ'; do
    row "UTF-8 extract -m regex '$pattern'" "$(ms_of "$cli" extract -q -m regex "$pattern" "$utf8")" \
        "LC_ALL=C grep -E '$pattern'" "$(ms_of env LC_ALL=C grep -E "$pattern" "$utf8")"
done

for search in あ ア a; do
    folded_row cp932 "$cp932" extract "$search"
    folded_row UTF-8 "$utf8" extract "$search"
done
for name in cp932 UTF-8; do
    file=$([ "$name" = cp932 ] && echo "$cp932" || echo "$utf8")
    folded_row "$name" "$file" delete あ
    folded_row "$name" "$file" delete a
    folded_row "$name" "$file" extract あ -m prefix
    folded_row "$name" "$file" extract あ -m exact
    folded_row "$name" "$file" extract a -m suffix
done
encoded_folded_rows
before=${BEFORE_CLI:-}
if [ -n "$before" ]; then
    for file in "$cp932" "$utf8"; do
        name=$([ "$file" = "$cp932" ] && echo cp932 || echo UTF-8)
        for args in "sort -c $column" "sort --descending -c 1" "extract あ" "delete -m prefix a" \
            "extract -c 5 -m suffix ア"; do
            read -ra words <<<"$args"
            row "$name $args" "$(ms_of "$cli" "${words[0]}" -q "${words[@]:1}" "$file")" \
                "before: $args" "$(ms_of "$before" "${words[0]}" -q "${words[@]:1}" "$file")"
        done
    done
fi
printf 'files: %d lines; runs: %d; cores: %s\n' "$lines" "$runs" "$cores"
