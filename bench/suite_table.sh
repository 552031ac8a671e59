#!/usr/bin/env bash
# The whole suite's CPU per frame, every product at its defaults, beside the plate, in one run:
# tev-render on 20 s of stereo white noise (48 kHz, 32-bit float WAV in and out, --tail 0) for
# every effect, and a four-note chord held for the same 20 s for every instrument (then, below
# the table, the chord struck ten times over the 20 s); CPU time (user + system), best of five,
# divided by the frames written, file reading and writing included. The last lines give one
# instance of every effect together (the sum of the effects' figures) and the models above 150 ns
# a frame. With a second build folder (an earlier version, say), each product runs through both
# renderers in turn and the table shows both, so that the two columns come from one run on the
# same machine.
# Usage: bench/suite_table.sh [build-dir [other-build-dir]]   (default: build)
# PRODUCTS="17 19 55" limits the table to those ids (the plate always runs, for the ratio).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
other_dir=${2:-}
noise_seconds=20
source bench/sox_timing.sh
other_render=""
if [ -n "$other_dir" ]; then
    other_render="$other_dir/tev-render"
    [ -x "$other_render" ] || { echo "no $other_render" >&2; exit 1; }
fi

frames_of() {
    soxi -s "$1" 2> /dev/null
}

# Format 0, 480 ticks a quarter at the default 120 bpm: C, E, G and C on at 0, off at 19200 ticks.
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x00\x26' > "$work/chord.mid"
printf '\x00\x90\x3c\x64\x00\x90\x40\x64\x00\x90\x43\x64\x00\x90\x48\x64' >> "$work/chord.mid"
printf '\x81\x96\x00\x80\x3c\x00\x00\x80\x40\x00\x00\x80\x43\x00\x00\x80\x48\x00\x00\xff\x2f\x00' >> "$work/chord.mid"

# The same chord struck ten times over the 20 s: held 1.875 s, then 0.125 s to the next strike
# (with the sustain pedal's release), so that the releases overlap the next notes.
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0MTrk\x00\x00\x01\x76' > "$work/struck.mid"
for strike in 1 2 3 4 5 6 7 8 9 10; do
    printf '\x00\x90\x3c\x64\x00\x90\x40\x64\x00\x90\x43\x64\x00\x90\x48\x64' >> "$work/struck.mid"
    printf '\x8e\x08\x80\x3c\x00\x00\x80\x40\x00\x00\x80\x43\x00\x00\x80\x48\x00\x78\xb0\x40\x00' >> "$work/struck.mid"
done
printf '\x00\xff\x2f\x00' >> "$work/struck.mid"

# ns a frame of one product through one renderer (an instrument: on the MIDI file given third,
# by default the held chord).
ns_of() {
    local renderer=$1 id=$2 midi=${3:-$work/chord.mid} seconds
    if (( id >= 55 )); then
        seconds=$(best_of_five "$renderer" --product "$id" --midi "$midi" --tail 0 "$work/out.wav")
    else
        seconds=$(best_of_five "$renderer" --product "$id" --tail 0 "$work/noise.wav" "$work/out.wav")
    fi
    awk -v s="$seconds" -v f="$(frames_of "$work/out.wav")" 'BEGIN { printf "%.0f", s * 1e9 / f }'
}

echo "$noise_seconds s of stereo white noise (instruments: a chord held as long), 48 kHz, 32-bit float WAV;"
echo "CPU per frame, best of five, file reading and writing included"
if [ -n "$other_dir" ]; then
    printf '%4s  %-22s %9s %9s %9s %9s\n' id product "ns/frame" "/ plate" "other" "/ plate"
else
    printf '%4s  %-22s %9s %9s\n' id product "ns/frame" "/ plate"
fi
plate_ns="" other_plate_ns=""
effects_total=0 other_effects_total=0
over=() other_over=()
rows=()
while read -r id name; do
    if [ -n "${PRODUCTS:-}" ] && (( id != 32 )) && ! [[ " $PRODUCTS " == *" $id "* ]]; then continue; fi
    ns=$(ns_of "$render" "$id")
    other_ns=0
    [ -n "$other_dir" ] && other_ns=$(ns_of "$other_render" "$id")
    if (( id == 32 )); then plate_ns=$ns; other_plate_ns=$other_ns; fi
    if (( id < 55 )); then
        effects_total=$((effects_total + ns))
        other_effects_total=$((other_effects_total + other_ns))
    fi
    (( ns > 150 )) && over+=("$id ($ns)")
    (( other_ns > 150 )) && other_over+=("$id ($other_ns)")
    rows+=("$id|$name|$ns|$other_ns")
done < <("$render" --list | awk '{ print $1, $2, $3, $4 }')

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
for row in "${rows[@]}"; do
    IFS='|' read -r id name ns other_ns <<< "$row"
    if [ -n "$other_dir" ]; then
        printf '%4s  %-22s %9s %9s %9s %9s\n' "$id" "$name" "$ns" "$(ratio "$ns" "$plate_ns")" "$other_ns" "$(ratio "$other_ns" "$other_plate_ns")"
    else
        printf '%4s  %-22s %9s %9s\n' "$id" "$name" "$ns" "$(ratio "$ns" "$plate_ns")"
    fi
done
echo "instruments, the chord struck ten times:"
while read -r id name; do
    (( id >= 55 )) || continue
    if [ -n "${PRODUCTS:-}" ] && ! [[ " $PRODUCTS " == *" $id "* ]]; then continue; fi
    ns=$(ns_of "$render" "$id" "$work/struck.mid")
    (( ns > 150 )) && over+=("$id struck ($ns)")
    if [ -n "$other_dir" ]; then
        other_ns=$(ns_of "$other_render" "$id" "$work/struck.mid")
        (( other_ns > 150 )) && other_over+=("$id struck ($other_ns)")
        printf '%4s  %-22s %9s %9s %9s %9s\n' "$id" "$name" "$ns" "$(ratio "$ns" "$plate_ns")" "$other_ns" "$(ratio "$other_ns" "$other_plate_ns")"
    else
        printf '%4s  %-22s %9s %9s\n' "$id" "$name" "$ns" "$(ratio "$ns" "$plate_ns")"
    fi
done < <("$render" --list | awk '{ print $1, $2, $3, $4 }')
echo "every effect together: $effects_total ns a frame (goal: 4000 or less)"
echo "above 150 ns a frame: ${over[*]:-none}"
if [ -n "$other_dir" ]; then
    echo "other build, every effect together: $other_effects_total ns a frame"
    echo "other build, above 150 ns a frame: ${other_over[*]:-none}"
fi
