#!/usr/bin/env bash
# Mosaic Rows (id 16) with all twelve bands at +3 dB beside sox with twelve equalizer biquads at
# the same centres and Q (1.37, the model's proportional Q at 3 dB): the same 60 s of stereo noise
# through each, in one run, and the CPU time (user + system) of each. Both read and write 32-bit
# float WAV at 48 kHz and stop where the input stops (tev-render --tail 0). Each is run five
# times; the fastest run counts, which keeps a busy machine from deciding the result.
# Usage: bench/dynamics/render_vs_sox.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${1:-build}
source bench/sox_timing.sh

centres=(31 63 125 250 500 1000 2000 3000 4000 6000 8000 16000)
tev_args=(--product 16 --tail 0)
sox_effects=()
for k in "${!centres[@]}"; do
    tev_args+=(--set "gain$((k + 1))=3")
    sox_effects+=(equalizer "${centres[$k]}" 1.37q 3)
done

mosaic=$(best_of_five "$render" "${tev_args[@]}" "$work/noise.wav" "$work/mosaic.wav")
equalizer=$(best_of_five sox -V1 "$work/noise.wav" -b 32 -e floating-point "$work/sox.wav" "${sox_effects[@]}")
ratio=$(awk -v a="$mosaic" -v b="$equalizer" 'BEGIN { printf "%.2f", a / b }')

echo "60 s of stereo white noise, 48 kHz, 32-bit float WAV in and out; CPU time, best of five"
printf '  tev-render, Mosaic Rows, twelve bands at +3 dB: %6.2f s\n' "$mosaic"
printf '  sox, twelve equalizer biquads at +3 dB:         %6.2f s\n' "$equalizer"
echo "  Mosaic Rows / sox: $ratio (goal: 1.00 or less)"
