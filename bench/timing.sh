# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Timing shared by the comparison scripts, which source this file; `runs` is the number of runs.

# The median of the numbers on standard input, one a line.
median() { sort -n | sed -n "$(((runs + 1) / 2))p"; }

# Median wall time in milliseconds of `runs` runs of the command after OUT, its output to OUT.
median_ms_writing_to() {
    local out=$1
    shift
    local times=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$@" >"$out"
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | median
}

# The first figure over the second, to two places (0 when the second is 0).
ratio() { awk -v e="$1" -v g="$2" 'BEGIN { printf "%.2f", (g > 0 ? e / g : 0) }'; }
