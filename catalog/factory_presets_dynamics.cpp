// Factory presets of the dynamics family: compressors, transient shaper, gate, de-esser,
// limiter, the three-band compressor, the eight equalisers and the two filters (ids 2 to 20).

#include "catalog/factory_presets.h"

namespace tev
{
namespace
{
// Fast feedback compressor: a fixed -18 dBFS threshold, driven by its input gain.
const FactoryPreset basaltSprint[] = {
    { "Vocal Leveler", "Evens out a lead vocal with a medium attack and a relaxed release",
      { { "input", 10.0f }, { "attack", 1.5f }, { "release", 250.0f }, { "output", 1.0f }, { "colour", 0.15f } } },
    { "Drum Smash", "All-in crush for room and drum buses: fastest attack, highest ratio",
      { { "input", 26.0f }, { "attack", 0.02f }, { "release", 60.0f }, { "ratio", 20.0f }, { "output", 2.0f }, { "colour", 0.6f } } },
    { "Parallel Smash", "The smash blended under the dry drums for weight without losing the hits",
      { { "input", 24.0f }, { "attack", 0.02f }, { "release", 80.0f }, { "ratio", 20.0f }, { "output", -5.0f }, { "colour", 0.5f }, { "mix", 40.0f } } },
    { "Snare Snap", "Slow attack lets the stick through, then clamps the ring",
      { { "input", 18.0f }, { "attack", 5.0f }, { "release", 90.0f }, { "ratio", 8.0f }, { "output", 0.0f }, { "colour", 0.3f } } },
    { "Bass Grip", "Holds a bass guitar steady with a touch of iron",
      { { "input", 16.0f }, { "attack", 2.0f }, { "release", 180.0f }, { "ratio", 6.0f }, { "output", 1.0f }, { "colour", 0.45f } } },
    { "Peak Catcher", "Clean, fast control of stray peaks with little colour",
      { { "input", -4.0f }, { "attack", 0.05f }, { "release", 60.0f }, { "ratio", 10.0f }, { "output", 6.0f }, { "colour", 0.0f } } },
    { "Room Mic Crush", "Long release pulls up the room between the hits",
      { { "input", 30.0f }, { "attack", 0.02f }, { "release", 600.0f }, { "ratio", 12.0f }, { "output", 6.0f }, { "colour", 0.7f } } },
};

// Linked bus compressor with a high-passed side chain.
const FactoryPreset marbleBus[] = {
    { "Glue Bus", "Two to four dB of slow-attack glue for a mix or drum bus",
      { { "threshold", -24.0f }, { "ratio", 2.0f }, { "attack", 30.0f }, { "release", 300.0f }, { "sc_hpf", 100.0f }, { "makeup", 2.0f } } },
    { "Master Touch", "About a decibel of gentle, wide-knee control on the stereo bus",
      { { "threshold", -20.0f }, { "ratio", 1.5f }, { "attack", 30.0f }, { "release", 600.0f }, { "sc_hpf", 150.0f }, { "knee", 12.0f }, { "makeup", 1.0f } } },
    { "Drum Bus Punch", "Lets the transients through, then tightens the tail of the kit",
      { { "threshold", -26.0f }, { "release", 120.0f }, { "sc_hpf", 60.0f }, { "knee", 3.0f }, { "makeup", 6.0f } } },
    { "Parallel Drums", "Heavy, fast compression blended under the dry kit",
      { { "threshold", -36.0f }, { "ratio", 10.0f }, { "attack", 0.1f }, { "release", 80.0f }, { "sc_hpf", 40.0f }, { "knee", 0.0f }, { "makeup", 14.0f }, { "mix", 35.0f } } },
    { "Kick Pump", "A full-range side chain so every kick ducks the bus audibly",
      { { "threshold", -24.0f }, { "ratio", 6.0f }, { "attack", 0.5f }, { "release", 250.0f }, { "sc_hpf", 20.0f }, { "knee", 0.0f }, { "makeup", 12.0f } } },
    { "Vocal Bus", "Smooth, medium control for stacked vocals",
      { { "threshold", -22.0f }, { "ratio", 3.0f }, { "attack", 5.0f }, { "release", 150.0f }, { "sc_hpf", 150.0f }, { "knee", 9.0f }, { "makeup", 2.0f } } },
    { "Bass-Safe Glue", "A high side-chain filter so the low end does not drive the bus",
      { { "threshold", -28.0f }, { "ratio", 2.0f }, { "attack", 20.0f }, { "sc_hpf", 300.0f }, { "makeup", 2.0f } } },
};

// Program-dependent variable-mu compressor with a soft saturator.
const FactoryPreset cobaltArch[] = {
    { "Mastering Mu", "A decibel or two of slow, warm leveling for a finished mix",
      { { "drive", 2.0f }, { "recovery", 800.0f }, { "attack", 40.0f }, { "warmth", 0.15f }, { "output", 0.0f } } },
    { "Vocal Velvet", "Smooth leveling and a little tube thickness on a vocal",
      { { "threshold", -16.0f }, { "recovery", 300.0f }, { "attack", 10.0f }, { "warmth", 0.4f }, { "output", 3.0f } } },
    { "Warm Bus", "Gentle mu glue with more warmth for a group of instruments",
      { { "drive", 4.0f }, { "threshold", -14.0f }, { "recovery", 600.0f }, { "attack", 30.0f }, { "warmth", 0.6f }, { "output", 2.0f } } },
    { "Bass Thickener", "Fast mu compression and heavy warmth that fattens a bass",
      { { "drive", 10.0f }, { "threshold", -20.0f }, { "recovery", 200.0f }, { "attack", 5.0f }, { "warmth", 0.85f }, { "output", 6.0f } } },
    { "Slow Ride", "Very slow attack and recovery that rides the level of pads and strings",
      { { "drive", 4.0f }, { "threshold", -22.0f }, { "recovery", 2000.0f }, { "attack", 100.0f }, { "warmth", 0.2f }, { "output", 6.0f } } },
    { "Tube Crush", "The tubes pushed hard: fast, dense and saturated",
      { { "drive", 16.0f }, { "threshold", -26.0f }, { "recovery", 150.0f }, { "attack", 1.0f }, { "warmth", 1.0f }, { "output", 11.0f } } },
    { "Parallel Mu", "Deep mu compression blended half and half with the dry signal",
      { { "drive", 14.0f }, { "threshold", -28.0f }, { "attack", 5.0f }, { "warmth", 0.5f }, { "output", 2.0f }, { "mix", 50.0f } } },
};

// Heavy compression, saturation and tone, blended with the dry signal.
const FactoryPreset gravelTandem[] = {
    { "Drum Destroy", "The whole kit crushed and saturated, fully wet",
      { { "crush", 100.0f }, { "attack", 0.5f }, { "sustain", 150.0f }, { "blend", 100.0f }, { "tone", 12000.0f }, { "output", 11.0f } } },
    { "Parallel Crush", "Crushed drums tucked under the dry kit for density",
      { { "crush", 80.0f }, { "attack", 1.0f }, { "sustain", 200.0f }, { "blend", 30.0f }, { "tone", 9000.0f }, { "output", 2.0f } } },
    { "Room Explode", "Long sustain that blows up the room sound between the hits",
      { { "crush", 90.0f }, { "attack", 0.1f }, { "sustain", 1000.0f }, { "tone", 5000.0f }, { "output", 6.0f } } },
    { "Dark Grit", "A dark, crushed layer for a gritty bottom end",
      { { "blend", 40.0f }, { "tone", 1500.0f }, { "output", 3.0f } } },
    { "Snare Fattener", "Slow attack keeps the crack while the body gets thick",
      { { "crush", 50.0f }, { "attack", 12.0f }, { "sustain", 100.0f }, { "blend", 40.0f }, { "tone", 10000.0f } } },
    { "Subtle Weight", "A light crushed layer that adds weight without obvious squash",
      { { "crush", 25.0f }, { "attack", 20.0f }, { "sustain", 300.0f }, { "blend", 25.0f }, { "tone", 14000.0f } } },
    { "Lo-Fi Squash", "Fully crushed and band-limited, like a cheap drum machine",
      { { "crush", 100.0f }, { "attack", 0.3f }, { "sustain", 60.0f }, { "blend", 70.0f }, { "tone", 800.0f }, { "output", 8.0f } } },
};

// Dual-envelope transient shaper.
const FactoryPreset kestrelThump[] = {
    { "Kick Punch", "More click and punch on the kick, a shorter tail",
      { { "attack", 9.0f }, { "sustain", -3.0f }, { "sensitivity", 60.0f }, { "length", 60.0f }, { "output", -5.0f } } },
    { "Snare Crack", "A sharper, louder stick hit on the snare",
      { { "attack", 12.0f }, { "length", 40.0f }, { "output", -8.0f } } },
    { "Tighten Room", "Pulls down ambience and ring after each hit",
      { { "attack", 0.0f }, { "sustain", -12.0f }, { "sensitivity", 60.0f }, { "length", 150.0f } } },
    { "Soften Attack", "Rounds off spiky picking and plucks",
      { { "attack", -9.0f }, { "sustain", 3.0f }, { "output", 2.0f } } },
    { "Long Sustain", "Brings up the tail of guitars and toms",
      { { "attack", 0.0f }, { "sustain", 9.0f }, { "sensitivity", 70.0f }, { "length", 300.0f }, { "output", -1.0f } } },
    { "Drum Bus Snap", "A moderate transient lift for a whole kit, blended",
      { { "attack", 6.0f }, { "sustain", -2.0f }, { "length", 80.0f }, { "output", -2.0f }, { "mix", 70.0f } } },
    { "Room Bloom", "Lifts the room and reverb between the hits",
      { { "attack", -3.0f }, { "sustain", 12.0f }, { "sensitivity", 80.0f }, { "length", 500.0f }, { "output", -2.0f } } },
};

// Hysteretic gate and downward expander.
const FactoryPreset sluiceKeeper[] = {
    { "Tom Gate", "Opens on tom hits, holds for the body, cuts the spill between",
      { { "threshold", -26.0f }, { "range", 40.0f }, { "attack", 0.5f }, { "expansion", 10.0f } } },
    { "Snare Tight Gate", "A short, hard gate for a dry, tight snare",
      { { "threshold", -24.0f }, { "hold", 30.0f }, { "release", 60.0f }, { "attack", 0.1f }, { "hysteresis", 4.0f }, { "expansion", 20.0f } } },
    { "Kick Hard Gate", "Fast and deep: only the kick's hit gets through",
      { { "threshold", -18.0f }, { "range", 80.0f }, { "hold", 20.0f }, { "release", 40.0f }, { "attack", 0.05f }, { "hysteresis", 3.0f }, { "expansion", 20.0f } } },
    { "Noise Floor Expander", "Gently lowers hiss and hum in the pauses",
      { { "threshold", -55.0f }, { "range", 15.0f }, { "release", 250.0f }, { "attack", 2.0f }, { "hysteresis", 3.0f }, { "expansion", 2.0f } } },
    { "Vocal Breath Tamer", "Turns breaths and room noise down between phrases",
      { { "threshold", -42.0f }, { "range", 10.0f }, { "hold", 100.0f }, { "release", 300.0f }, { "attack", 5.0f }, { "expansion", 2.5f } } },
    { "Guitar Hiss Gate", "A slow gate with wide hysteresis for a noisy amp",
      { { "threshold", -50.0f }, { "range", 40.0f }, { "hold", 150.0f }, { "release", 400.0f }, { "hysteresis", 10.0f } } },
    { "Gated Chop", "A hard, instant gate for rhythmic chopping effects",
      { { "threshold", -12.0f }, { "range", 90.0f }, { "hold", 0.0f }, { "release", 5.0f }, { "attack", 0.05f }, { "hysteresis", 0.0f }, { "expansion", 20.0f } } },
};

// Split-band de-esser.
const FactoryPreset hushOrchid[] = {
    { "Female Vocal S", "Tames esses around 7.5 kHz on a higher voice",
      { { "frequency", 7500.0f }, { "threshold", -32.0f }, { "range", 8.0f }, { "width", 1.2f }, { "release", 60.0f } } },
    { "Male Vocal S", "Tames esses around 5.5 kHz on a lower voice",
      { { "frequency", 5500.0f }, { "threshold", -32.0f }, { "range", 8.0f } } },
    { "Gentle Sheen Control", "A few dB off a wide top band, for bright mixes",
      { { "frequency", 9000.0f }, { "threshold", -28.0f }, { "range", 4.0f }, { "width", 0.6f }, { "release", 120.0f } } },
    { "Hard Sibilance Kill", "Deep, fast reduction for very sharp esses",
      { { "threshold", -42.0f }, { "range", 18.0f }, { "width", 1.5f }, { "release", 40.0f } } },
    { "Cymbal Tamer", "Holds back splashy cymbals in overheads or a mix",
      { { "frequency", 10000.0f }, { "threshold", -34.0f }, { "range", 6.0f }, { "width", 0.5f }, { "release", 150.0f } } },
    { "Guitar Fizz", "Smooths harsh upper mids of distorted guitars",
      { { "frequency", 3500.0f }, { "threshold", -34.0f }, { "range", 6.0f }, { "width", 1.5f }, { "release", 80.0f } } },
    { "Sibilance Finder", "Listens to the detection band alone to find the ess frequency",
      { { "threshold", -32.0f }, { "range", 8.0f }, { "listen", 1.0f }, { "width", 2.0f } } },
};

// Lookahead sample-peak limiter.
const FactoryPreset rampartCap[] = {
    { "Brickwall -1 dB", "A safe master ceiling at -1 dBFS with 3 dB of push",
      { { "release", 80.0f }, { "input", 3.0f } } },
    { "Ceiling -0.3 dB", "The loudest safe master: 3 dB of push into -0.3 dBFS, smooth release",
      { { "ceiling", -0.3f }, { "lookahead", 8.0f }, { "release", 200.0f }, { "input", 3.0f } } },
    { "Broadcast -2 dB", "Dense, slow-release limiting to -2 dBFS for broadcast",
      { { "ceiling", -2.0f }, { "lookahead", 10.0f }, { "release", 300.0f }, { "input", 6.0f } } },
    { "Loud Master", "Pushes the mix 8 dB into a -0.5 dBFS ceiling",
      { { "ceiling", -0.5f }, { "lookahead", 3.0f }, { "release", 60.0f }, { "input", 8.0f } } },
    { "Drum Peak Shave", "Fast release shaves only the tips of drum hits",
      { { "ceiling", -4.0f }, { "lookahead", 1.0f }, { "release", 20.0f }, { "input", 3.0f } } },
    { "Podcast -3 dB", "Speech limited hard to -3 dBFS with a slow recovery",
      { { "ceiling", -3.0f }, { "lookahead", 10.0f }, { "release", 400.0f }, { "input", 9.0f } } },
    { "Fast Clip Edge", "Shortest lookahead and release: a gritty, clipped limiter",
      { { "ceiling", -6.0f }, { "lookahead", 0.1f }, { "release", 5.0f }, { "input", 6.0f } } },
};

// Three complementary bands, each compressed on its own.
const FactoryPreset prismTiers[] = {
    { "Master Polish", "Light, even control of all three bands on a mix",
      { { "low_x", 120.0f }, { "high_x", 5000.0f }, { "low_threshold", -22.0f }, { "mid_threshold", -24.0f }, { "high_threshold", -30.0f }, { "ratio", 2.0f }, { "makeup", 2.0f } } },
    { "Low End Control", "Holds the lows steady, leaves mids and highs alone",
      { { "low_x", 150.0f }, { "low_threshold", -30.0f }, { "mid_threshold", -6.0f }, { "high_threshold", -6.0f }, { "ratio", 4.0f }, { "makeup", 5.0f } } },
    { "Vocal Smooth", "Controls chest and harshness of a vocal in separate bands",
      { { "low_x", 250.0f }, { "high_x", 4000.0f }, { "low_threshold", -26.0f }, { "mid_threshold", -24.0f }, { "high_threshold", -34.0f }, { "makeup", 6.0f } } },
    { "Drum Bus Density", "Brings up the body of each band for a thicker kit",
      { { "low_x", 100.0f }, { "high_x", 6000.0f }, { "low_threshold", -30.0f }, { "mid_threshold", -30.0f }, { "high_threshold", -36.0f }, { "ratio", 4.0f }, { "makeup", 9.0f } } },
    { "Heavy Squeeze", "Every band pressed hard for a dense, even sustain; the low band's slower attack keeps the kick's hit",
      { { "low_x", 200.0f }, { "high_x", 3000.0f }, { "low_threshold", -36.0f }, { "mid_threshold", -36.0f }, { "high_threshold", -40.0f }, { "ratio", 8.0f }, { "makeup", 10.0f } } },
    { "Cymbal Control", "Only the top band works: splashy cymbals and hats held back",
      { { "high_x", 6000.0f }, { "low_threshold", 0.0f }, { "mid_threshold", 0.0f }, { "high_threshold", -40.0f }, { "ratio", 4.0f } } },
    { "Parallel Multiband", "Three heavily squeezed bands under the dry signal",
      { { "low_threshold", -40.0f }, { "mid_threshold", -40.0f }, { "high_threshold", -44.0f }, { "ratio", 10.0f }, { "makeup", 14.0f }, { "mix", 35.0f } } },
};

// Passive-style interacting curves.
const FactoryPreset umbraCurve[] = {
    { "Kick Low Trick", "Boost and cut at 60 Hz together: deep weight with a tighter low mid",
      { { "low_boost", 9.0f }, { "low_cut", 6.0f }, { "low_freq", 60.0f } } },
    { "Bass Weight", "A broad lift below 100 Hz",
      { { "low_boost", 5.0f }, { "low_freq", 100.0f } } },
    { "Air Lift", "A wide lift at 12 kHz for air and sheen",
      { { "high_boost", 5.0f }, { "high_freq", 12000.0f }, { "bandwidth", 0.5f } } },
    { "Vocal Presence", "Brings a vocal forward at 5 kHz and trims the hiss above",
      { { "high_boost", 4.0f }, { "high_freq", 5000.0f }, { "bandwidth", 1.0f }, { "high_cut", 2.0f } } },
    { "Dark Vintage", "Rolls off the top above 8 kHz, adds a little warmth",
      { { "low_boost", 2.0f }, { "low_freq", 100.0f }, { "high_cut", 7.0f }, { "high_freq", 6000.0f } } },
    { "Master Sheen", "A gentle smile on a mix: low weight and top air",
      { { "low_boost", 2.0f }, { "low_freq", 50.0f }, { "high_boost", 2.5f }, { "high_freq", 12000.0f }, { "bandwidth", 0.4f }, { "output", -0.5f } } },
    { "Thin Out", "Clears the low end of a busy track under 300 Hz",
      { { "low_cut", 8.0f }, { "low_freq", 150.0f } } },
    { "Snare Crack", "A peaky lift at 4 kHz and less low mid on a snare",
      { { "high_boost", 6.0f }, { "high_freq", 4000.0f }, { "bandwidth", 1.5f }, { "low_cut", 4.0f }, { "low_freq", 100.0f } } },
    { "Tape Smile", "Big lows and big highs for a loud, hi-fi curve",
      { { "low_boost", 5.0f }, { "low_freq", 50.0f }, { "high_boost", 5.0f }, { "high_freq", 10000.0f }, { "bandwidth", 0.5f }, { "output", -1.5f } } },
};

// Console channel equaliser.
const FactoryPreset ivoryPanel[] = {
    { "Vocal Channel", "Low rumble off, presence at 3 kHz, a little air",
      { { "hpf", 90.0f }, { "low", -2.0f }, { "mid_freq", 3000.0f }, { "mid_gain", 3.0f }, { "mid_q", 1.0f }, { "high", 3.0f } } },
    { "Kick Channel", "More weight, less box at 350 Hz, beater click on top",
      { { "hpf", 30.0f }, { "low", 5.0f }, { "mid_freq", 350.0f }, { "mid_gain", -6.0f }, { "mid_q", 1.5f }, { "high", 3.0f } } },
    { "Snare Channel", "Crack at 5 kHz, a little body and air",
      { { "hpf", 80.0f }, { "low", 2.0f }, { "mid_freq", 5000.0f }, { "mid_gain", 4.0f }, { "mid_q", 1.0f }, { "high", 2.0f } } },
    { "Acoustic Guitar", "Less boom, more shimmer and pick detail",
      { { "hpf", 100.0f }, { "low", -3.0f }, { "mid_freq", 2500.0f }, { "mid_gain", 2.0f }, { "high", 3.0f } } },
    { "Bass DI", "Warm lows, growl at 800 Hz, string noise down",
      { { "hpf", 35.0f }, { "low", 4.0f }, { "mid_freq", 800.0f }, { "mid_gain", 3.0f }, { "mid_q", 1.2f }, { "high", -4.0f } } },
    { "Telephone", "A narrow, honky midrange band: the lo-fi phone voice",
      { { "hpf", 400.0f }, { "low", -18.0f }, { "mid_freq", 1500.0f }, { "mid_gain", 8.0f }, { "mid_q", 1.0f }, { "high", -18.0f } } },
    { "Mud Cut", "A broad dip at 300 Hz and a gentle high-pass to clear a track",
      { { "hpf", 60.0f }, { "mid_freq", 300.0f }, { "mid_gain", -5.0f }, { "mid_q", 1.2f } } },
    { "Overhead Air", "Cymbals in, kick and low toms out of the overheads",
      { { "hpf", 200.0f }, { "low", -4.0f }, { "mid_freq", 4000.0f }, { "mid_gain", -2.0f }, { "mid_q", 2.0f }, { "high", 5.0f } } },
    { "Honk Notch", "A deep, narrow cut at 1 kHz for a nasal resonance",
      { { "mid_gain", -12.0f }, { "mid_q", 5.0f } } },
};

// Variable-turnover high shelf.
const FactoryPreset zenithLedge[] = {
    { "Air Lift", "A soft shelf of air from 12 kHz up",
      { { "frequency", 12000.0f }, { "gain", 4.0f }, { "slope", 0.6f } } },
    { "Silk Top", "A very gentle lift at 16 kHz for the top octave only",
      { { "frequency", 16000.0f }, { "gain", 3.0f }, { "slope", 0.4f } } },
    { "Presence Shelf", "Lifts everything above 4 kHz for more presence",
      { { "frequency", 4000.0f }, { "gain", 3.0f }, { "slope", 0.8f } } },
    { "De-Harsh", "Takes the edge off above 6 kHz",
      { { "frequency", 6000.0f }, { "gain", -4.0f }, { "slope", 0.5f } } },
    { "Dark Tape", "A steep cut above 3 kHz for a dull, vintage top",
      { { "frequency", 3000.0f }, { "gain", -6.0f } } },
    { "Sparkle", "A strong, steep shelf at 10 kHz for bright, glassy highs",
      { { "gain", 6.0f }, { "slope", 1.0f }, { "output", -1.0f } } },
    { "Vintage Roll-Off", "A deep, shallow-sloped cut from 8 kHz like an old transformer",
      { { "frequency", 8000.0f }, { "gain", -9.0f }, { "slope", 0.3f } } },
    { "Ultra Air", "Lifts only the very top of the spectrum above 18 kHz",
      { { "frequency", 18000.0f }, { "gain", 6.0f }, { "slope", 0.5f } } },
};

// Resonant bass foundation: a resonant high-pass and a low shelf.
const FactoryPreset bedrockCellar[] = {
    { "Kick 50 Hz Thump", "A tuned lift at 50 Hz with a resonant cut below",
      { { "low_cut", 30.0f }, { "fundamental", 50.0f }, { "boost", 6.0f }, { "resonance", 1.2f } } },
    { "808 Foundation", "A deep, resonant sub for long 808 kicks",
      { { "low_cut", 22.0f }, { "fundamental", 45.0f }, { "boost", 8.0f }, { "resonance", 1.5f }, { "output", -3.0f } } },
    { "Bass Guitar Weight", "Fuller lows on a bass guitar at 100 Hz",
      { { "low_cut", 35.0f }, { "fundamental", 100.0f }, { "boost", 4.0f }, { "resonance", 0.9f } } },
    { "Rumble Cleanup", "A clean 80 Hz high-pass and no shelf",
      { { "low_cut", 80.0f }, { "fundamental", 150.0f }, { "boost", 0.0f } } },
    { "Tight Low End", "Trims boom at 120 Hz and cuts sub rumble",
      { { "low_cut", 45.0f }, { "fundamental", 120.0f }, { "boost", -3.0f }, { "resonance", 1.0f } } },
    { "Vocal Low Trim", "High-pass at 100 Hz and less chest below 250 Hz",
      { { "low_cut", 100.0f }, { "fundamental", 250.0f }, { "boost", -3.0f } } },
    { "Sub Resonator", "A sharp resonant peak at 35 Hz for synthetic sub weight",
      { { "low_cut", 35.0f }, { "fundamental", 60.0f }, { "boost", 2.0f }, { "resonance", 3.0f } } },
    { "Piano Warmth", "A broad, warm shelf below 200 Hz",
      { { "low_cut", 30.0f }, { "fundamental", 200.0f }, { "resonance", 0.6f } } },
};

// Six independent peaking bands.
const FactoryPreset needleArray[] = {
    { "Smile Curve", "Lows and highs up, mids slightly down",
      { { "gain1", 4.0f }, { "gain2", 1.0f }, { "gain3", -2.0f }, { "gain5", 2.0f }, { "gain6", 4.0f }, { "q", 0.7f } } },
    { "Vocal Clarity", "Less mud at 180 and 540 Hz, more presence and air",
      { { "gain2", -2.0f }, { "gain3", -2.0f }, { "gain4", 2.0f }, { "gain5", 3.0f }, { "gain6", 2.0f } } },
    { "Kick Tune", "Sub up, box down, beater up",
      { { "gain1", 6.0f }, { "gain2", -3.0f }, { "gain3", -4.0f }, { "gain5", 3.0f }, { "q", 1.4f } } },
    { "Bass Definition", "Weight at 180 Hz and string definition at 1.6 kHz",
      { { "gain1", 2.0f }, { "gain2", 3.0f }, { "gain3", -2.0f }, { "gain4", 4.0f }, { "gain6", -3.0f } } },
    { "Mid Scoop", "A wide dip through the mids",
      { { "gain3", -6.0f }, { "gain4", -4.0f }, { "q", 0.8f } } },
    { "Telephone Band", "Everything but the midrange band removed",
      { { "gain1", -18.0f }, { "gain2", -12.0f }, { "gain3", 3.0f }, { "gain4", 6.0f }, { "gain5", -8.0f }, { "gain6", -18.0f }, { "q", 0.7f } } },
    { "Warm Master", "Broad, subtle warmth and air for a mix",
      { { "gain1", 1.5f }, { "gain2", 1.0f }, { "gain4", -1.0f }, { "gain6", 1.5f }, { "q", 0.5f } } },
    { "Snare Body and Crack", "Body at 180 Hz, less ring at 540 Hz, crack at 4.8 kHz",
      { { "gain2", 4.0f }, { "gain3", -3.0f }, { "gain5", 5.0f }, { "q", 1.2f } } },
    { "Hum Notch 60 Hz", "Narrow cuts at 60, 180 and 540 Hz against mains hum",
      { { "gain1", -18.0f }, { "gain2", -12.0f }, { "gain3", -8.0f }, { "q", 10.0f } } },
    { "Hum Notch 50 Hz", "The hum notches moved to 50, 150 and 450 Hz",
      { { "gain1", -18.0f }, { "gain2", -12.0f }, { "gain3", -8.0f }, { "frequency", 0.833f }, { "q", 10.0f } } },
};

// Twelve proportional-Q graphic bands: 31, 63, 125, 250, 500, 1k, 2k, 3k, 4k, 6k, 8k, 16k.
const FactoryPreset mosaicRows[] = {
    { "Smile", "The classic graphic smile: lows and highs up, mids down",
      { { "gain1", 5.0f }, { "gain2", 4.0f }, { "gain3", 2.0f }, { "gain5", -1.0f }, { "gain6", -2.0f }, { "gain7", -1.0f },
        { "gain9", 1.0f }, { "gain10", 2.0f }, { "gain11", 4.0f }, { "gain12", 5.0f }, { "master", -3.0f } } },
    { "Loudness Contour", "Bass and treble lifted for listening at low level",
      { { "gain1", 6.0f }, { "gain2", 4.0f }, { "gain3", 2.0f }, { "gain9", 1.0f }, { "gain10", 2.0f }, { "gain11", 3.0f }, { "gain12", 4.0f }, { "master", -3.0f } } },
    { "Vocal Forward", "Upper mids up, low mids down to bring a voice out",
      { { "gain2", -2.0f }, { "gain3", -2.0f }, { "gain4", -1.0f }, { "gain6", 1.0f }, { "gain7", 2.0f }, { "gain8", 3.0f },
        { "gain9", 3.0f }, { "gain10", 2.0f }, { "gain11", 1.0f }, { "gain12", 1.0f } } },
    { "AM Radio", "Lows and highs cut away, a nasal midrange peak",
      { { "gain1", -15.0f }, { "gain2", -15.0f }, { "gain3", -10.0f }, { "gain4", -4.0f }, { "gain5", 2.0f }, { "gain6", 4.0f },
        { "gain7", 4.0f }, { "gain8", 3.0f }, { "gain9", 1.0f }, { "gain10", -4.0f }, { "gain11", -10.0f }, { "gain12", -15.0f }, { "master", 2.0f } } },
    { "Kick Sub", "Sub and beater up, box down, for electronic kicks",
      { { "gain1", 6.0f }, { "gain2", 5.0f }, { "gain3", 1.0f }, { "gain4", -3.0f }, { "gain5", -4.0f }, { "gain6", -2.0f },
        { "gain8", 2.0f }, { "gain9", 3.0f }, { "master", -3.0f } } },
    { "Midrange Scoop", "A deep, smooth dip through the midrange",
      { { "gain4", -2.0f }, { "gain5", -5.0f }, { "gain6", -6.0f }, { "gain7", -5.0f }, { "gain8", -3.0f } } },
    { "Dark Room", "A steadily falling top end, like a heavy curtain",
      { { "gain3", 1.0f }, { "gain4", 1.0f }, { "gain7", -1.0f }, { "gain8", -2.0f }, { "gain9", -3.0f }, { "gain10", -4.0f },
        { "gain11", -6.0f }, { "gain12", -9.0f } } },
    { "Bright Acoustic", "Less boom, more sparkle on acoustic instruments",
      { { "gain1", -4.0f }, { "gain2", -3.0f }, { "gain3", -2.0f }, { "gain4", -2.0f }, { "gain7", 1.0f }, { "gain8", 2.0f },
        { "gain9", 3.0f }, { "gain10", 3.0f }, { "gain11", 3.0f }, { "gain12", 4.0f } } },
    { "Bass Tight", "Sub rumble down, punch at 63 and 125 Hz, mud at 250 Hz out",
      { { "gain1", -6.0f }, { "gain2", 3.0f }, { "gain3", 2.0f }, { "gain4", -3.0f }, { "gain5", -1.0f } } },
};

// Four dynamic bells at 120, 600, 2800 and 9000 Hz (times the scale).
const FactoryPreset tidalBells[] = {
    { "Harsh Vocal Tamer", "Cuts 2.8 and 9 kHz only while the voice gets harsh",
      { { "range1", 0.0f }, { "range2", 0.0f }, { "range4", -4.0f }, { "q", 1.5f }, { "threshold", -36.0f } } },
    { "Boomy Bass Control", "Cuts 120 Hz only when the low end blooms",
      { { "range1", -8.0f }, { "range2", 0.0f }, { "range3", 0.0f }, { "range4", 0.0f }, { "threshold", -30.0f } } },
    { "Dynamic Sibilance", "A narrow dynamic cut at 7.2 kHz that acts on esses",
      { { "range1", 0.0f }, { "range2", 0.0f }, { "range3", 0.0f }, { "range4", -9.0f }, { "frequency", 0.8f }, { "q", 2.0f }, { "threshold", -40.0f } } },
    { "Mix Bus Balance", "A few dB off whichever band gets loud",
      { { "range1", -3.0f }, { "range2", -3.0f }, { "range3", -3.0f }, { "range4", -3.0f }, { "q", 0.7f }, { "threshold", -30.0f } } },
    { "Kick Bloom", "Lifts the lows on every hit: a dynamic boost",
      { { "range1", 6.0f }, { "range2", 0.0f }, { "range3", 0.0f }, { "range4", 0.0f }, { "threshold", -36.0f } } },
    { "Boxiness Control", "Bands moved down an octave: a dynamic cut at 300 Hz",
      { { "range1", 0.0f }, { "range3", 0.0f }, { "range4", 0.0f }, { "frequency", 0.5f }, { "q", 1.2f }, { "threshold", -32.0f } } },
    { "Cymbal Wash Control", "Holds back the top when cymbals crash",
      { { "range1", 0.0f }, { "range2", 0.0f }, { "range3", -3.0f }, { "q", 0.8f }, { "threshold", -40.0f } } },
    { "Parallel Smooth", "Every band dips a little when loud, half blended",
      { { "threshold", -40.0f }, { "mix", 50.0f } } },
};

// Mid/side shelves.
const FactoryPreset axisTint[] = {
    { "Mono Bass", "Removes the side signal below 150 Hz: a centred, tight low end",
      { { "side_low", -18.0f }, { "low_freq", 150.0f } } },
    { "Wide Air", "Lifts the highs of the sides for a wider top",
      { { "side_high", 4.0f }, { "high_freq", 8000.0f } } },
    { "Master Width", "Less side in the lows, more in the highs",
      { { "side_low", -4.0f }, { "side_high", 3.0f }, { "low_freq", 200.0f } } },
    { "Centre Focus", "The centre brighter, the sides' highs a little down",
      { { "mid_low", 1.0f }, { "mid_high", 2.0f }, { "side_high", -2.0f }, { "high_freq", 4000.0f } } },
    { "Vocal Presence Centre", "Presence for the centred lead, the sides untouched",
      { { "mid_high", 3.0f }, { "high_freq", 3000.0f } } },
    { "Narrow Top", "Cuts the highs of the sides for a more focused image",
      { { "side_high", -6.0f }, { "high_freq", 5000.0f } } },
    { "Warm Centre", "Adds warmth to the centre below 250 Hz",
      { { "mid_low", 3.0f }, { "low_freq", 250.0f }, { "mid_high", -1.0f } } },
    { "Stereo Spread", "The sides lifted across the range for a wide mix",
      { { "side_low", 2.0f }, { "side_high", 5.0f }, { "low_freq", 300.0f }, { "high_freq", 3000.0f }, { "output", -1.0f } } },
    { "Side Mud Cleanup", "Removes low-mid build-up of reverbs and pads at the sides",
      { { "side_low", -8.0f }, { "low_freq", 400.0f } } },
};

// Nonlinear four-pole ladder with envelope tracking.
const FactoryPreset juniperClimb[] = {
    { "Warm Low-Pass", "A gentle, slightly driven low-pass at 5 kHz",
      { { "cutoff", 5000.0f }, { "resonance", 0.1f }, { "drive", 3.0f } } },
    { "Acid Squelch", "Resonant, driven and opened by the envelope",
      { { "cutoff", 400.0f }, { "resonance", 0.85f }, { "drive", 12.0f }, { "tracking", 3.0f }, { "response", 10.0f }, { "output", -2.0f } } },
    { "Auto-Wah Funk", "The envelope sweeps a resonant cut-off on every note",
      { { "cutoff", 500.0f }, { "resonance", 0.6f }, { "tracking", 4.0f }, { "response", 20.0f }, { "output", 2.0f } } },
    { "Dark Drive", "Heavy ladder saturation under a low cut-off",
      { { "cutoff", 900.0f }, { "drive", 24.0f }, { "output", -14.0f } } },
    { "Next Room", "Muffled, as if heard through a wall",
      { { "cutoff", 350.0f }, { "resonance", 0.1f }, { "drive", 0.0f }, { "output", 3.0f } } },
    { "Resonant Peak", "A strong, singing resonance at 1 kHz",
      { { "cutoff", 1000.0f }, { "resonance", 0.9f }, { "output", 4.0f } } },
    { "Inverse Sweep", "Loud passages close the filter, quiet ones open it",
      { { "cutoff", 8000.0f }, { "resonance", 0.3f }, { "tracking", -3.0f }, { "response", 100.0f } } },
    { "Bass Synth Thicken", "Drive and a little resonance for a fat synth bass",
      { { "cutoff", 1500.0f }, { "resonance", 0.35f }, { "drive", 14.0f }, { "output", -7.0f } } },
};

// Morphing formant resonators: vowels 0 A, 1 E, 2 I, 3 O, 4 U.
const FactoryPreset yarrowMouth[] = {
    { "Talking Wah", "Sweeps from 'ah' to 'oh' at a speaking pace",
      { { "vowel", 1.5f }, { "rate", 1.5f }, { "depth", 1.5f }, { "resonance", 7.0f }, { "output", 12.0f } } },
    { "Slow Vowel Drift", "A slow drift through the vowels for pads",
      { { "vowel", 2.0f }, { "rate", 0.15f }, { "depth", 1.8f }, { "resonance", 6.0f }, { "output", 11.0f } } },
    { "Static Ooh", "A fixed, unmoving 'oo' formant",
      { { "vowel", 4.0f }, { "depth", 0.0f }, { "resonance", 8.0f }, { "output", 10.0f } } },
    { "Wobble Mouth", "Fast, deep vowel wobble for bass and leads",
      { { "vowel", 3.0f }, { "rate", 5.0f }, { "depth", 1.0f }, { "resonance", 10.0f }, { "output", 12.5f } } },
    { "Robot Choir", "Very narrow, still formants, shifted down",
      { { "vowel", 2.5f }, { "rate", 0.0f }, { "depth", 0.0f }, { "resonance", 15.0f }, { "shift", -5.0f }, { "output", 16.0f } } },
    { "Small Mouth", "Formants shifted up a fifth for a small, bright voice",
      { { "vowel", 1.0f }, { "rate", 0.3f }, { "depth", 0.3f }, { "shift", 7.0f }, { "output", 11.5f } } },
    { "Deep Throat", "Formants far down for a large, dark voice",
      { { "vowel", 4.0f }, { "rate", 0.2f }, { "depth", 0.5f }, { "resonance", 6.0f }, { "shift", -10.0f }, { "output", 9.0f } } },
    { "Vocal Texture", "A light, moving formant colour blended with the dry sound",
      { { "vowel", 0.5f }, { "rate", 0.8f }, { "depth", 0.6f }, { "resonance", 4.0f }, { "output", 5.0f }, { "mix", 35.0f } } },
};
} // namespace

// Maps a product id to its preset table and is the one way out of the anonymous namespace, whose
// arrays have internal linkage and can't be named from another source file. The result depends on
// the id alone: there is no state, so calls may come in any order and repeat freely. The arrays
// have static storage duration and hold constants, so they outlive every list made from them. A
// new table needs both its array above and a case here, or callers can't reach it.
FactoryPresetList dynamicsPresets (int productId)
{
    // These labels are the sole tie between an id and its table. The arrays carry no id and share
    // one element type, so two swapped cases would still compile and hand a product another
    // product's presets. Parameter keys are plain strings that the compiler can't check either.
    // Some recur with different meanings: "attack" is a time in the compressors but a signed
    // amount in the transient shaper. When changing an id, compare the table's keys with that
    // product's parameters.
    switch (productId)
    {
        // The threshold is fixed at -18 dBFS and has no key, so "input" decides how deep a preset
        // compresses. Before any gain reduction, "Drum Smash" lifts a -30 dBFS signal by 26 dB to
        // -4 dBFS, 14 dB over the threshold. "Peak Catcher" uses -4 dB instead, so only material
        // above -14 dBFS gets there, and its output of 6 dB leaves quieter passages 2 dB up.
        // Change "input" and "output" together, or both depth and loudness move.
        case 2: return listOf (basaltSprint);
        // Depth comes from "threshold" and "ratio" here, with "makeup" restoring level. In "Glue
        // Bus" a steady -18 dBFS detector level is 6 dB over -24, and a ratio of 2 leaves 3 dB of
        // that, so 3 dB of reduction, within the two to four its text promises. "Parallel Drums"
        // has a zero knee: a -16 dBFS level is 20 dB over, 2 dB remains at 10 to 1, and 14 dB of
        // makeup brings the wet path to -20 dBFS.
        case 3: return listOf (marbleBus);
        // The release-like time has the key "recovery" in this table, not "release", so entries
        // can't be copied over from the other compressors unchanged. There is no "ratio" key
        // either: depth is set by "drive" against "threshold". The harder presets raise the first
        // and lower the second, from 2 dB of drive in "Mastering Mu" to 16 dB and a -26 threshold
        // in "Tube Crush", which then needs the table's largest output gain, 11.
        case 4: return listOf (cobaltArch);
        // The dry and wet balance is called "blend" here, where several other tables use "mix". At
        // 100, as in "Drum Destroy", only the crushed path is heard; at 30, as in "Parallel
        // Crush", the dry kit dominates. That balance also decides how much "tone" matters: the
        // 1500 setting of "Dark Grit" darkens just the layer that is blended in at 40, so the dry
        // signal keeps its top end.
        case 5: return listOf (gravelTandem);
        // "attack" and "sustain" are signed amounts around a neutral zero, not times: "Snare
        // Crack" raises the hit with 12, and "Soften Attack" lowers it with -9. Presets that shape
        // the tail alone, "Tighten Room" and "Long Sustain", write an attack of 0 explicitly,
        // because leaving the key out would not state that the hit stays untouched. Strong attack
        // boosts come with a lower output, such as 9 against -5 in "Kick Punch", to make room for
        // the raised peaks.
        case 6: return listOf (kestrelThump);
        // "range" limits how far the closed gate turns down, which separates gates from gentle
        // expanders. With the usual reading of an expansion ratio, "Noise Floor Expander" at 2
        // takes 10 dB off a signal 10 dB under its -55 threshold, and from -70 downwards stays at
        // its 15 dB limit. "hysteresis" keeps the opening and closing levels apart so a signal
        // near the threshold doesn't chatter; "Gated Chop" sets it and "hold" to 0 on purpose, for
        // instant switching.
        case 7: return listOf (sluiceKeeper);
        // "range" caps the reduction, so a low threshold makes the de-esser act more often but not
        // without limit: "Cymbal Tamer" has a threshold of -34 yet stops at 6 dB. "Sibilance
        // Finder" is a tool rather than a finished sound. It sets "listen" to 1, so the detection
        // band is heard alone, and the user has to switch that off again after finding the
        // frequency. No other entry here touches "listen".
        case 8: return listOf (hushOrchid);
        // The table has no threshold key; limiting starts where "input" pushes a peak past
        // "ceiling". "Loud Master" adds 8 dB under a -0.5 dBFS ceiling, so peaks above -8.5 dBFS
        // are held back, while "Podcast -3 dB" with 9 dB starts at -12 dBFS. "Brickwall -1 dB"
        // sets no "ceiling", so its name and text hold only while the limiter's own ceiling is -1
        // dBFS. Lowering a ceiling without lowering "input" also deepens the limiting.
        case 9: return listOf (rampartCap);
        // One "ratio" and one "makeup" serve all three bands, so a band is left alone through its
        // threshold. "Cymbal Control" puts low and mid at 0 dBFS and high at -40: cymbals at -20
        // are 20 dB over, and at 4 to 1 lose 15 dB. In "Low End Control" the 5 dB of makeup also
        // lifts the idle mids and highs. Where an entry sets both crossovers, "low_x" stays below
        // "high_x", as the split into three bands requires.
        case 10: return listOf (prismTiers);
        // Cuts are positive amounts with keys of their own: a "low_cut" of 8 in "Thin Out" removes
        // lows, while the console equaliser next to it writes cuts as negative gains. Boost and
        // cut share "low_freq" but don't simply cancel. In "Kick Low Trick" 9 and 6 at 60 Hz don't
        // amount to a plain 3 dB lift, since the two curves differ in shape and leave a dip above
        // the boost. Don't merge such a pair into one value.
        case 11: return listOf (umbraCurve);
        // Gains are signed here, so a negative "low", "mid_gain" or "high" cuts. There is a single
        // mid band, and a preset has to spend it on its most important move: "Kick Channel" uses
        // it to take 6 dB out at 350 Hz and leaves the beater click to the "high" shelf. "Honk
        // Notch" sets only gain and Q, so the 1 kHz in its text comes from the panel's own mid
        // frequency; changing that would move the notch.
        case 12: return listOf (ivoryPanel);
        // With one shelf, each preset is a frequency, a signed gain and a slope, where lower
        // slopes spread the change over more of the spectrum: 0.3 in "Vintage Roll-Off" against
        // 1.0 in "Sparkle". Two texts lean on values their entries don't set: the 10 kHz of
        // "Sparkle" and the steep slope of "Dark Tape". Write those keys into the entries before
        // changing the shelf's own settings, or the descriptions stop matching the sound.
        case 13: return listOf (zenithLedge);
        // Every entry keeps "low_cut" below "fundamental", such as 30 under 50 Hz in the kick
        // preset, so the high-pass clears what lies beneath the shelf instead of removing the
        // lift. "resonance" belongs to the high-pass: the 35 Hz peak of "Sub Resonator" sits at
        // its "low_cut", not at its 60 Hz fundamental. "Rumble Cleanup" writes a boost of 0 to
        // switch the shelf off, which leaves its fundamental of 150 without effect.
        case 14: return listOf (bedrockCellar);
        // "frequency" is a multiplier for all the bands at once, not a value in hertz. In "Hum
        // Notch 50 Hz" 0.833 turns 60, 180 and 540 Hz into about 50, 150 and 450 Hz. The bands sit
        // at ratios of three, so the notches meet the first, third and ninth harmonic of the
        // mains. "q" is shared as well: the 10 that makes these cuts narrow would make any other
        // band in the preset just as narrow.
        case 15: return listOf (needleArray);
        // The number in a key is the band's position from 1, not its frequency: "gain4" is 250 Hz
        // and "gain8" is 3 kHz. So "Bass Tight" cuts 31 Hz, lifts 63 and 125 Hz and cuts 250 and
        // 500 Hz. The bands are not all an octave apart, since 3k and 6k are extra, so counting
        // octaves gives the wrong key in the upper half. Overall level is "master" here, not
        // "output"; "Smile" lowers it by 3 to offset its boosts.
        case 16: return listOf (mosaicRows);
        // An unnamed range is not off, so presets that isolate a band write 0 for the others:
        // "Boxiness Control" zeroes 1, 3 and 4 and lets band 2 work with its own range. The
        // "frequency" scale of 0.5 moves that band from 600 to 300 Hz, and 0.8 moves 9000 to 7200
        // Hz in "Dynamic Sibilance". The sign gives the direction above the threshold: negative
        // ranges cut loud bands, while the 6 in "Kick Bloom" boosts them.
        case 17: return listOf (tidalBells);
        // "Mono Bass" takes the side lows down by 18 dB, to about an eighth of their amplitude,
        // since 10 to the power of -18/20 is 0.126. Side gains act on the difference between left
        // and right, so a mono input, which has none, passes through "Wide Air" or "Narrow Top"
        // without any tonal change. The mid and side shelves share "low_freq" and "high_freq":
        // moving a corner for the sides also moves it for the centre, as soon as a mid gain is in
        // use.
        case 18: return listOf (axisTint);
        // The sign of "tracking" sets which way loudness moves the filter, and the cut-off is
        // chosen to leave it room. "Auto-Wah Funk" starts low at 500 Hz and opens with 4, while
        // "Inverse Sweep" starts high at 8000 Hz and closes with -3. Heavy drive is paid back at
        // the output: 24 against -14 in "Dark Drive", 14 against -7 in "Bass Synth Thicken". Raise
        // one without lowering the other and the preset jumps in level.
        case 19: return listOf (juniperClimb);
        // "vowel" is a position on the 0 to 4 scale and may fall between two vowels; "depth" is
        // the swing to either side. "Talking Wah" sits at 1.5 with a depth of 1.5, so it travels
        // from 0 to 3, which is A to O as its text says. A depth of 0 stops the movement, so
        // "Static Ooh" needs no "rate". "shift" counts semitones: 7 is a fifth and multiplies the
        // formant frequencies by about 1.5.
        case 20: return listOf (yarrowMouth);
        // Ids outside 2 to 20 end up here, among them 0, 1, 21 and negative numbers. They get a
        // value-initialised list rather than an assertion or exception, so a caller has to be
        // ready for a result that comes from no table. A product added to this family without its
        // own case also lands here, with no compile error to point it out.
        default: return {};
    }
}
} // namespace tev
