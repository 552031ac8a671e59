#!/usr/bin/env bash
# Lichen Alcove (id 53) with a 2048-tap response of full-scale white noise beside sox's fir with
# the same 2048 coefficients: the same 60 s of stereo noise through each, in one run, and the CPU
# time (user + system) of each. The taps are written once as text; sox's fir reads that text and
# the cabinet a WAV made from it, so both convolve with the same floats. Both read and write
# 32-bit float WAV at 48 kHz and stop where the input stops (tev-render --tail 0). Each is run five
# times; the fastest run counts, which keeps a busy machine from deciding the result.
# Usage: bench/cabinet_vs_sox.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
source bench/sox_timing.sh

sox -V1 -n -r 48000 -c 1 -b 32 -e floating-point "$work/noise-taps.wav" synth 2048s whitenoise
sox -V1 "$work/noise-taps.wav" -t dat "$work/taps.dat"
awk '!/^;/ { print $2 }' "$work/taps.dat" > "$work/taps.txt"
sox -V1 -r 48000 "$work/taps.dat" -b 32 -e floating-point "$work/taps.wav"
[ "$(wc -l < "$work/taps.txt")" -eq 2048 ] || { echo "the response does not have 2048 taps" >&2; exit 1; }

cabinet=$(best_of_five "$render" --product 53 --ir "$work/taps.wav" --tail 0 "$work/noise.wav" "$work/cabinet.wav")
fir=$(best_of_five sox -V1 "$work/noise.wav" -b 32 -e floating-point "$work/sox.wav" fir "$work/taps.txt")
ratio=$(awk -v a="$cabinet" -v b="$fir" 'BEGIN { printf "%.2f", a / b }')

echo "60 s of stereo white noise, 48 kHz, 32-bit float WAV in and out; CPU time, best of five"
printf '  tev-render, Lichen Alcove, 2048 taps of noise: %6.2f s\n' "$cabinet"
printf '  sox fir, the same 2048 taps:                   %6.2f s\n' "$fir"
echo "  cabinet / sox: $ratio (goal: 1.00 or less)"
