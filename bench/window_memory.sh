#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's peak memory with a large document: a generated file of a million lines (about
# 65 MB) is opened through the open command, sorted once, the lines with あ extracted, and 前
# brings the sorted text back (bench/window_memory, on the offscreen platform); the whole
# process's peak resident memory after each step is set against the file's size. Prints each
# run and the medians.
#
#   bench/window_memory.sh [BUILD_DIR]
#   environment: LINES (1000000), RUNS (5), CORE (12; empty for every core)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Absolute, since each run starts in the document's folder.
build=$(cd "${1:-$root/build}" && pwd)
lines=${LINES:-1000000}
runs=${RUNS:-5}
core=${CORE-12}

for tool in "$build/bench/window_memory" "$build/bench/make_document"; do
    [ -x "$tool" ] || { echo "window_memory.sh: $tool is not built" >&2; exit 1; }
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
column=$("$build/bench/make_document" distinct "$lines" 1 "$folder/document.txt")
pin=()
[ -n "$core" ] && pin=(taskset -c "$core")

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The ratio after the step named, from a line of window_memory.
ratio_after() { sed -n "s/.*$1 [0-9]* KB (\\([0-9.]*\\) x.*/\\1/p" <<<"$2"; }

opened=() sorted=() extracted=() previous=() peaks=()
for run in $(seq "$runs"); do
    line=$(cd "$folder" && "${pin[@]}" "$build/bench/window_memory" document.txt "$column" \
        2>/dev/null)
    echo "run $run: $line"
    opened+=("$(ratio_after opened "$line")")
    sorted+=("$(ratio_after sorted "$line")")
    extracted+=("$(ratio_after extracted "$line")")
    previous+=("$(ratio_after previous "$line")")
    peaks+=("$(sed -n 's/.*previous \([0-9]*\) KB.*/\1/p' <<<"$line")")
done
printf 'median: file %s bytes, peak %s KB; opened %s x, sorted %s x, extracted %s x, ' \
    "$(stat -c %s "$folder/document.txt")" "$(printf '%s\n' "${peaks[@]}" | median)" \
    "$(printf '%s\n' "${opened[@]}" | median)" "$(printf '%s\n' "${sorted[@]}" | median)" \
    "$(printf '%s\n' "${extracted[@]}" | median)"
printf 'previous %s x the file\n' "$(printf '%s\n' "${previous[@]}" | median)"
