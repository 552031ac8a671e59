#!/usr/bin/env bash
# The whole suite's CPU per frame, every product at its defaults, beside the plate, in one run:
# tev-render on 20 s of stereo white noise (48 kHz, 32-bit float WAV in and out, --tail 0) for
# every effect, and a four-note chord held for the same 20 s for every instrument; CPU time (user
# + system), best of five, divided by the frames written, file reading and writing included. The last lines
# give one instance of every effect together (the sum of the effects' figures) and the models
# above 150 ns a frame.
# Usage: bench/suite_table.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
noise_seconds=20
source bench/sox_timing.sh

frames_of() {
    soxi -s "$1" 2> /dev/null
}

# Format 0, 480 ticks a quarter at the default 120 bpm: C, E, G and C on at 0, off at 19200 ticks.
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x26' > "$work/chord.mid"
printf '\x00\x90\x3c\x64\x00\x90\x40\x64\x00\x90\x43\x64\x00\x90\x48\x64' >> "$work/chord.mid"
printf '\x81\x96\x00\x80\x3c\x00\x00\x80\x40\x00\x00\x80\x43\x00\x00\x80\x48\x00\x00\xff\x2f\x00' >> "$work/chord.mid"

echo "$noise_seconds s of stereo white noise (instruments: a chord held as long), 48 kHz, 32-bit float WAV;"
echo "CPU per frame, best of five, file reading and writing included"
printf '%4s  %-22s %9s %9s\n' id product "ns/frame" "/ plate"
plate_ns=""
effects_total=0
over=()
rows=()
while read -r id name; do
    if (( id >= 55 )); then
        seconds=$(best_of_five "$render" --product "$id" --midi "$work/chord.mid" --tail 0 "$work/out.wav")
    else
        seconds=$(best_of_five "$render" --product "$id" --tail 0 "$work/noise.wav" "$work/out.wav")
    fi
    ns=$(awk -v s="$seconds" -v f="$(frames_of "$work/out.wav")" 'BEGIN { printf "%.0f", s * 1e9 / f }')
    (( id == 32 )) && plate_ns=$ns
    (( id < 55 )) && effects_total=$((effects_total + ns))
    (( ns > 150 )) && over+=("$id ($ns)")
    rows+=("$id|$name|$ns")
done < <("$render" --list | awk '{ print $1, $2, $3, $4 }')

for row in "${rows[@]}"; do
    IFS='|' read -r id name ns <<< "$row"
    printf '%4s  %-22s %9s %9s\n' "$id" "$name" "$ns" "$(awk -v a="$ns" -v b="$plate_ns" 'BEGIN { printf "%.2f", a / b }')"
done
echo "every effect together: $effects_total ns a frame (goal: 4000 or less)"
echo "above 150 ns a frame: ${over[*]:-none}"
