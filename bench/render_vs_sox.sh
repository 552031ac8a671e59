#!/usr/bin/env bash
# The plate beside sox's reverb: the same 60 s of stereo noise through each, in one run, and
# the CPU time (user + system) of each. Both read and write 32-bit float WAV at 48 kHz and both
# stop where the input stops (tev-render --tail 0; sox's reverb adds no tail of its own), so the
# two do the same amount of work around the reverb itself. Each is run five times; the
# fastest run counts, which keeps a busy machine from deciding the result.
# Usage: bench/render_vs_sox.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
render="$build_dir/tev-render"
[ -x "$render" ] || { echo "no $render: build first (bash tools/bootstrap.sh)" >&2; exit 1; }
command -v sox > /dev/null || { echo "sox is not installed (bash tools/deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -V1 -n -r 48000 -c 2 -b 32 -e floating-point "$work/noise.wav" synth 60 whitenoise vol 0.5

# CPU seconds of one command, user plus system, from bash's own accounting of the child.
cpu_seconds() {
    local TIMEFORMAT='%3U %3S' report
    report=$( { time "$@" > /dev/null 2>&1; } 2>&1 )
    awk '{ printf "%.3f", $1 + $2 }' <<< "$report"
}

best_of_five() {
    local best="" t
    for _ in 1 2 3 4 5; do
        t=$(cpu_seconds "$@")
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}

plate=$(best_of_five "$render" --product 32 --tail 0 "$work/noise.wav" "$work/plate.wav")
reverb=$(best_of_five sox -V1 "$work/noise.wav" -b 32 -e floating-point "$work/sox.wav" reverb)
ratio=$(awk -v a="$plate" -v b="$reverb" 'BEGIN { printf "%.2f", a / b }')

echo "60 s of stereo white noise, 48 kHz, 32-bit float WAV in and out; CPU time, best of five"
printf '  tev-render, Tev Quartz Veil at its defaults: %6.2f s\n' "$plate"
printf '  sox reverb at its defaults:                  %6.2f s\n' "$reverb"
echo "  plate / sox: $ratio (goal: 1.00 or less)"
