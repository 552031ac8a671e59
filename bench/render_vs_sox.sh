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
source bench/sox_timing.sh

plate=$(best_of_five "$render" --product 32 --tail 0 "$work/noise.wav" "$work/plate.wav")
reverb=$(best_of_five sox -V1 "$work/noise.wav" -b 32 -e floating-point "$work/sox.wav" reverb)
ratio=$(awk -v a="$plate" -v b="$reverb" 'BEGIN { printf "%.2f", a / b }')

echo "60 s of stereo white noise, 48 kHz, 32-bit float WAV in and out; CPU time, best of five"
printf '  tev-render, Tev Quartz Veil at its defaults: %6.2f s\n' "$plate"
printf '  sox reverb at its defaults:                  %6.2f s\n' "$reverb"
echo "  plate / sox: $ratio (goal: 1.00 or less)"
