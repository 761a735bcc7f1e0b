#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window program's command line, without any display: --help and --version answer, a bad
# option is refused with status 2 before a window system is looked for, and with nothing to
# refuse and no display the program ends with one line and status 1.
#
# Usage: command_line.sh PROGRAM
set -uo pipefail
program=${1:?usage: command_line.sh PROGRAM}
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0

# check NAME STATUS STREAM PATTERN [DISPLAY] -- ARGUMENTS...: the run gives STATUS and its
# STREAM (out or err) matches the extended PATTERN as a whole.
check() {
    local name=$1 status=$2 stream=$3 pattern=$4 display=$5
    shift 6
    local out err got
    out=$(mktemp) err=$(mktemp)
    if [ -n "$display" ]; then
        DISPLAY=$display "$program" "$@" >"$out" 2>"$err"
    else
        env -u DISPLAY "$program" "$@" >"$out" 2>"$err"
    fi
    got=$?
    local text
    text=$(cat "$([ "$stream" = out ] && echo "$out" || echo "$err")")
    if [ "$got" -ne "$status" ]; then
        echo "FAIL $name: status $got, not $status"; cat "$err"; failures=$((failures + 1))
    elif ! [[ $text =~ ^($pattern)$ ]]; then
        echo "FAIL $name: $stream was:"; echo "$text"; failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
    rm -f "$out" "$err"
}

usage='Usage: tavisk \[FILE\]
       tavisk --help \| --version'
check "--help" 0 out 'Usage: .*tavisk \[options\] \[FILE\].*' "" -- --help
check "-h" 0 out 'Usage: .*tavisk \[options\] \[FILE\].*' "" -- -h
check "--version" 0 out "tavisk [0-9.]+
Copyright .*" "" -- --version
check "--version among Qt's options and a file" 0 out "tavisk [0-9.]+
Copyright .*" "" -- \
    -platform xcb file.txt --version
check "an unknown option" 2 err "tavisk: unknown option '--frobnicate'
$usage" "" -- --frobnicate file.txt
check "-v is no spelling of --version, as for tavisk-lines" 2 err "tavisk: unknown option '-v'
$usage" "" -- -v
check "one dash is no spelling of --help" 2 err "tavisk: unknown option '-help'
$usage" "" -- -help
check "two dashes are no spelling of Qt's -platform" 2 err "tavisk: unknown option '--platform'
$usage" "" -- --platform xcb
check "a Qt option without its value" 2 err "tavisk: missing value after '-style'
$usage" "" -- -style
check "two files" 2 err "tavisk: give one FILE at most
$usage" "" -- one.txt two.txt
check "a bad option goes before a missing display" 2 err "tavisk: unknown option '-x'
$usage" "" -- -x
check "no display" 1 err "tavisk: no display to open the window on \(DISPLAY is not set\)" "" -- \
    file.txt
check "a display that is not there" 1 err 'tavisk: cannot connect to the display ":1977"' \
    ":1977" -- file.txt

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
