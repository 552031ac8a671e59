// Factory presets of the instrument family (55 to 62).
//
// Levels: "output" trims each preset so that the loudest 100 ms of one note (velocity 0.8) land
// within about 3 dB of the model's defaults; a drum kit that pushes one drum (the 808 kick, the
// cymbals) is matched on the others.
//
// In the subtractive models the filter envelope follows the amplitude envelope, so the corner at
// sustain is cutoff x 2^(sustain x filterenv) and a "pluck" is a fast decay to a low sustain
// with a large filterenv.

#include "catalog/factory_presets.h"

namespace tev
{
namespace
{
// The envelope sweeps the corner, so cutoff alone doesn't show how bright a preset is. Brass Stab
// starts from 280 Hz, reaches 280 x 2^3.8, about 3900 Hz, at full envelope, and settles near 280 x
// 2^(0.45 x 3.8), about 915 Hz. Poly Pluck has sustain 0, so its corner falls from about 7900 Hz
// right back to 350 Hz, and the same envelope that silences the note also darkens it. Changing
// sustain, cutoff, filterenv or shape also changes loudness, so output has to be matched again
// afterwards: the open Nasal Pulse needs -22.5 where the dark Poly Bass needs only -6.
const FactoryPreset garnetRegent[] = {
    { "Warm Pad", "Slow, detuned saws under a low, gently opening filter",
      { { "output", -16.0f }, { "attack", 0.8f }, { "decay", 1.5f }, { "sustain", 0.85f }, { "release", 2.0f },
        { "shape", 0.0f }, { "detune", 14.0f }, { "cutoff", 380.0f }, { "resonance", 0.1f }, { "filterenv", 1.0f },
        { "tracking", 0.4f }, { "lforate", 4.5f }, { "lfodepth", 0.04f }, { "spread", 0.9f } } },
    { "Brass Stab", "A fast filter swell and fall on bright saws: short horn-section hits",
      { { "output", -15.5f }, { "attack", 0.015f }, { "decay", 0.25f }, { "sustain", 0.45f }, { "release", 0.15f },
        { "shape", 0.0f }, { "detune", 6.0f }, { "cutoff", 280.0f }, { "resonance", 0.15f }, { "filterenv", 3.8f },
        { "tracking", 0.6f }, { "spread", 0.3f } } },
    { "String Machine", "Wide, strongly detuned saws with a quick vibrato: the ensemble string pad",
      { { "output", -18.0f }, { "attack", 0.35f }, { "decay", 1.0f }, { "sustain", 1.0f }, { "release", 1.2f },
        { "shape", 0.0f }, { "detune", 22.0f }, { "cutoff", 3500.0f }, { "resonance", 0.05f }, { "filterenv", 0.3f },
        { "lforate", 5.5f }, { "lfodepth", 0.08f }, { "spread", 1.0f } } },
    { "Poly Pluck", "A short, resonant pluck whose filter snaps shut: arpeggios and chords",
      { { "attack", 0.001f }, { "sustain", 0.0f }, { "shape", 0.2f }, { "detune", 5.0f }, { "cutoff", 350.0f },
        { "resonance", 0.35f }, { "filterenv", 4.5f }, { "tracking", 0.7f }, { "spread", 0.7f } } },
    { "Poly Bass", "A punchy, dark, centred bass that can also play chords",
      { { "output", -6.0f }, { "attack", 0.002f }, { "decay", 0.4f }, { "sustain", 0.5f }, { "release", 0.1f },
        { "shape", 0.3f }, { "detune", 3.0f }, { "cutoff", 220.0f }, { "resonance", 0.35f }, { "filterenv", 3.0f },
        { "tracking", 0.2f }, { "lfodepth", 0.0f }, { "spread", 0.0f } } },
    { "Nasal Pulse", "Narrow pulses through an open filter: a reedy, hollow keyboard voice",
      { { "output", -22.5f }, { "shape", 1.0f }, { "pulse", 0.15f }, { "detune", 4.0f }, { "cutoff", 5000.0f },
        { "filterenv", 0.5f }, { "sustain", 0.8f }, { "spread", 0.5f } } },
    { "Square Keys", "Wide pulses with a soft decay: a mellow, woody electronic piano",
      { { "output", -22.0f }, { "attack", 0.003f }, { "decay", 0.9f }, { "sustain", 0.3f }, { "release", 0.4f },
        { "shape", 1.0f }, { "detune", 3.0f }, { "cutoff", 1800.0f }, { "filterenv", 1.5f }, { "tracking", 0.8f } } },
    { "Dark Drone", "Very slow, heavily detuned, resonant and dark: a sustained bed",
      { { "attack", 2.5f }, { "decay", 3.0f }, { "sustain", 1.0f }, { "release", 5.0f }, { "shape", 0.1f }, { "detune", 30.0f },
        { "cutoff", 250.0f }, { "resonance", 0.5f }, { "filterenv", 0.8f }, { "tracking", 0.0f }, { "lfodepth", 0.0f },
        { "spread", 1.0f } } },
    { "Bright Saw Lead", "Open, detuned saws with a singing vibrato for chords and leads",
      { { "output", -17.5f }, { "attack", 0.005f }, { "sustain", 0.9f }, { "release", 0.25f }, { "shape", 0.0f },
        { "detune", 12.0f }, { "cutoff", 8000.0f }, { "filterenv", 0.5f }, { "lforate", 5.5f }, { "lfodepth", 0.15f } } },
};

const FactoryPreset loneThread[] = {
    { "Sub Bass", "The sub oscillator under a closed filter: the weight is in the lowest octave",
      { { "attack", 0.003f }, { "decay", 0.5f }, { "sustain", 1.0f }, { "release", 0.12f }, { "shape", 0.0f }, { "sub", 1.0f },
        { "cutoff", 120.0f }, { "resonance", 0.0f }, { "filterenv", 0.3f }, { "glide", 0.0f }, { "drive", 0.3f } } },
    { "Acid Line", "A squelching, resonant saw with a fast filter decay and slides",
      { { "decay", 0.18f }, { "sustain", 0.1f }, { "release", 0.08f }, { "shape", 0.0f }, { "sub", 0.0f }, { "cutoff", 300.0f },
        { "resonance", 0.88f }, { "filterenv", 4.5f }, { "glide", 0.06f }, { "drive", 2.0f } } },
    { "Fat Lead", "A driven saw-pulse blend with the sub: a thick, singing mono lead",
      { { "attack", 0.005f }, { "sustain", 0.8f }, { "shape", 0.3f }, { "sub", 0.4f }, { "cutoff", 3000.0f },
        { "resonance", 0.2f }, { "filterenv", 1.5f }, { "glide", 0.12f }, { "drive", 2.5f } } },
    { "Square Lead", "A clean, hollow square with a light glide",
      { { "output", -12.0f }, { "shape", 1.0f }, { "pulse", 0.5f }, { "sub", 0.0f }, { "cutoff", 4500.0f },
        { "resonance", 0.1f }, { "filterenv", 1.0f }, { "sustain", 0.85f }, { "glide", 0.05f }, { "drive", 0.5f } } },
    { "Portamento Lead", "A smooth saw that slides slowly between legato notes",
      { { "attack", 0.02f }, { "sustain", 0.9f }, { "release", 0.4f }, { "shape", 0.0f }, { "sub", 0.1f },
        { "cutoff", 2400.0f }, { "filterenv", 1.5f }, { "glide", 0.35f }, { "drive", 1.5f } } },
    { "Reso Pluck Bass", "A short, round, resonant pluck for busy bass lines",
      { { "output", -5.0f }, { "decay", 0.3f }, { "sustain", 0.0f }, { "release", 0.1f }, { "shape", 0.4f }, { "sub", 0.5f },
        { "cutoff", 200.0f }, { "resonance", 0.6f }, { "filterenv", 4.0f }, { "glide", 0.0f } } },
    { "Driven Bass", "A hard-clipped, growling bass with the sub pushing the drive",
      { { "output", -11.0f }, { "sustain", 0.8f }, { "shape", 0.5f }, { "sub", 0.6f }, { "cutoff", 700.0f },
        { "resonance", 0.25f }, { "filterenv", 1.5f }, { "glide", 0.03f }, { "drive", 5.0f } } },
    { "Mellow Lead", "A soft, undriven, slow-opening saw for gentle melodies",
      { { "attack", 0.08f }, { "decay", 0.8f }, { "sustain", 0.8f }, { "release", 0.5f }, { "shape", 0.0f }, { "sub", 0.0f },
        { "cutoff", 500.0f }, { "resonance", 0.1f }, { "filterenv", 0.6f }, { "glide", 0.15f }, { "drive", 0.0f } } },
    { "Thin Pulse Lead", "A narrow, bright pulse that cuts through a dense mix",
      { { "output", -13.0f }, { "shape", 1.0f }, { "pulse", 0.12f }, { "sub", 0.0f }, { "cutoff", 7000.0f },
        { "resonance", 0.15f }, { "filterenv", 0.6f }, { "sustain", 0.9f }, { "drive", 0.8f } } },
};

const FactoryPreset pewterWeave[] = {
    { "Electric Piano", "Two pairs: a 1:1 body and a 14:1 tine whose brightness fades quickly",
      { { "decay", 2.5f }, { "sustain", 0.0f }, { "release", 0.5f }, { "ratio2", 1.0f }, { "ratio3", 1.0f },
        { "ratio4", 14.0f }, { "index2", 1.4f }, { "index3", 0.0f }, { "index4", 1.2f }, { "feedback", 0.0f },
        { "algorithm", 1.0f }, { "moddecay", 0.5f }, { "modsustain", 0.08f } } },
    { "Bell Keys", "Inharmonic 3.5:1 and 5.19:1 pairs that ring on in a long, clangy decay",
      { { "decay", 4.5f }, { "sustain", 0.0f }, { "release", 2.5f }, { "ratio2", 3.5f }, { "ratio3", 2.0f },
        { "ratio4", 5.19f }, { "index2", 2.5f }, { "index4", 2.0f }, { "feedback", 0.0f }, { "algorithm", 1.0f },
        { "moddecay", 2.5f }, { "modsustain", 0.1f } } },
    { "FM Bass", "A 1:1 chain with a quickly closing index: a plucked, rubbery bass",
      { { "output", -6.0f }, { "attack", 0.001f }, { "decay", 0.5f }, { "sustain", 0.6f }, { "release", 0.08f },
        { "ratio2", 1.0f }, { "index2", 2.5f }, { "index3", 0.0f }, { "index4", 0.0f }, { "feedback", 0.0f },
        { "moddecay", 0.15f }, { "modsustain", 0.3f } } },
    { "Glass Pad", "A slow, airy pad of octave and double-octave modulation",
      { { "output", -12.0f }, { "attack", 1.2f }, { "decay", 2.0f }, { "sustain", 0.9f }, { "release", 2.5f },
        { "ratio3", 4.0f }, { "index2", 1.0f }, { "index3", 0.5f }, { "index4", 0.0f }, { "feedback", 0.0f },
        { "moddecay", 3.0f }, { "modsustain", 0.6f } } },
    { "Metallic Clang", "Inharmonic ratios and strong feedback: struck metal for effects",
      { { "decay", 2.5f }, { "sustain", 0.0f }, { "release", 1.5f }, { "ratio2", 1.41f }, { "ratio3", 2.73f },
        { "ratio4", 3.3f }, { "index2", 4.0f }, { "index3", 3.0f }, { "index4", 2.0f }, { "feedback", 0.8f },
        { "moddecay", 0.8f }, { "modsustain", 0.2f } } },
    { "Marimba", "A 4:1 modulator that dies in 50 ms: a wooden, mallet-struck bar",
      { { "attack", 0.001f }, { "decay", 0.6f }, { "sustain", 0.0f }, { "ratio2", 4.0f }, { "index2", 2.5f },
        { "index3", 0.0f }, { "index4", 0.0f }, { "feedback", 0.0f }, { "moddecay", 0.05f }, { "modsustain", 0.0f } } },
    { "Harsh Lead", "A full chain with operator feedback held open: a buzzing, edgy lead",
      { { "output", -12.0f }, { "sustain", 0.9f }, { "ratio2", 1.0f }, { "ratio3", 1.0f }, { "index2", 2.5f },
        { "index3", 2.0f }, { "index4", 3.0f }, { "feedback", 1.6f }, { "moddecay", 1.0f }, { "modsustain", 0.8f } } },
    { "Soft Flute", "A nearly pure tone with a breath of 1:1 modulation and a slow attack",
      { { "attack", 0.08f }, { "sustain", 0.9f }, { "release", 0.2f }, { "ratio2", 1.0f }, { "index2", 0.4f },
        { "index3", 0.0f }, { "index4", 0.0f }, { "feedback", 0.0f }, { "moddecay", 0.3f }, { "modsustain", 0.6f } } },
    { "Brass Swell", "A 1:1 chain with a strong index that settles after the attack: bright brass",
      { { "attack", 0.06f }, { "decay", 0.6f }, { "sustain", 0.8f }, { "release", 0.2f }, { "ratio2", 1.0f },
        { "index2", 3.2f }, { "index3", 0.0f }, { "index4", 0.0f }, { "feedback", 0.0f }, { "moddecay", 0.4f },
        { "modsustain", 0.55f } } },
};

// The table value picks a family: 0 saw-like, 1 odd-harmonic, 2 formant, with fractions blending
// neighbours, so Evolving Pad's 1.5 lies halfway between the last two. Position moves inside the
// family, and its direction depends on which one: 1.0 is the darkest saw table in Dark Keys but
// the highest formant in Glassy Bell. No preset here sets filterenv, so cutoff reads as the corner
// itself and movement comes from the scan. A scanrate of 0.08 takes 12.5 s per cycle and 4 takes a
// quarter of a second; scandepth 0 holds the table still.
const FactoryPreset skylineAtlas[] = {
    { "Bright Saw Sweep", "The brightest saw-like table with a slow sweep into its duller one",
      { { "position", 0.0f }, { "warp", 0.5f }, { "cutoff", 14000.0f }, { "scanrate", 0.2f }, { "scandepth", 0.3f } } },
    { "Hollow Square Pad", "Odd-harmonic tables under a soft envelope: a hollow, woody pad",
      { { "output", -4.0f }, { "attack", 0.6f }, { "decay", 1.5f }, { "sustain", 0.9f }, { "release", 1.5f }, { "table", 1.0f },
        { "position", 0.4f }, { "cutoff", 6000.0f }, { "scandepth", 0.1f } } },
    { "Vocal Formant", "The formant tables swept back and forth: a talking, vowel-like voice",
      { { "output", -6.0f }, { "table", 2.0f }, { "position", 0.5f }, { "warp", 0.5f }, { "scanrate", 0.5f },
        { "scandepth", 0.4f }, { "sustain", 0.85f } } },
    { "Evolving Pad", "Halfway between the odd and formant families, scanned very slowly",
      { { "output", -2.0f }, { "attack", 1.5f }, { "decay", 2.0f }, { "sustain", 0.9f }, { "release", 3.0f }, { "table", 1.5f },
        { "position", 0.5f }, { "cutoff", 6000.0f }, { "scanrate", 0.08f }, { "scandepth", 0.5f } } },
    { "Dark Keys", "The darkest saw table through a low filter: a soft, decaying key sound",
      { { "decay", 0.8f }, { "sustain", 0.3f }, { "release", 0.4f }, { "position", 1.0f }, { "cutoff", 2000.0f },
        { "scandepth", 0.0f } } },
    { "Glassy Bell", "The highest formant table: a bright, ringing bell with no sustain",
      { { "output", -2.0f }, { "decay", 2.5f }, { "sustain", 0.0f }, { "release", 1.5f }, { "table", 2.0f },
        { "position", 1.0f }, { "warp", 0.8f }, { "cutoff", 16000.0f }, { "scandepth", 0.0f } } },
    { "Wobble Bass", "Odd tables scanned at 4 Hz through a resonant filter: a pulsing bass",
      { { "output", -10.0f }, { "table", 1.0f }, { "position", 0.2f }, { "cutoff", 1500.0f }, { "resonance", 0.5f },
        { "scanrate", 4.0f }, { "scandepth", 0.5f }, { "sustain", 0.9f } } },
    { "Resonant Sweep Lead", "A scanning saw-and-square blend through a sharp, fixed resonance for leads",
      { { "table", 0.5f }, { "cutoff", 1200.0f }, { "resonance", 0.8f }, { "scanrate", 1.5f }, { "scandepth", 0.35f },
        { "sustain", 0.85f } } },
};

// Each preset here states tremdepth, zero included, so a change to the model's own tremolo setting
// can't leak into a piano meant to be steady; tremrate appears just where the depth is above zero.
// Pad Keys is the one preset that names sustain: with 0.5 a held key keeps sounding after the 6 s
// decay, where the others rely on decay for the length of the note. Sine Keys sets tine, tremdepth
// and drive to 0 together, since any of them would add something to the bare fundamental. Barking
// Drive's -6 output offsets the level gained from drive 4.
const FactoryPreset glassBloom[] = {
    { "Electric Piano", "The classic tine piano: a clear bell, some bark when played hard",
      { { "decay", 3.5f }, { "release", 0.25f }, { "tone", 0.55f }, { "tine", 0.55f }, { "tremdepth", 0.0f },
        { "drive", 0.8f } } },
    { "Suitcase Tremolo", "The tine piano through its amplifier's tremolo, pulsing at 5 Hz",
      { { "decay", 3.5f }, { "tone", 0.5f }, { "tine", 0.5f }, { "tremrate", 5.0f }, { "tremdepth", 0.6f },
        { "drive", 1.0f } } },
    { "Bell Keys", "Strong, stretched upper modes: a glassy, bell-like keyboard",
      { { "decay", 4.5f }, { "release", 0.4f }, { "tone", 1.0f }, { "tine", 0.9f }, { "inharmonic", 0.02f },
        { "tremdepth", 0.0f }, { "drive", 0.2f } } },
    { "Mellow Ballad", "A soft, round tone with a gentle tremolo for slow songs",
      { { "decay", 4.0f }, { "release", 0.3f }, { "tone", 0.25f }, { "tine", 0.2f }, { "tremrate", 3.0f },
        { "tremdepth", 0.15f }, { "drive", 0.1f } } },
    { "Barking Drive", "Full tine and a hot pickup: the growling, distorted stage piano",
      { { "output", -6.0f }, { "decay", 3.0f }, { "tone", 0.8f }, { "tine", 1.0f }, { "tremdepth", 0.0f },
        { "drive", 4.0f } } },
    { "Damped Keys", "Short, muted notes: a dry, percussive comping sound",
      { { "decay", 0.6f }, { "release", 0.08f }, { "tone", 0.4f }, { "tine", 0.4f }, { "tremdepth", 0.0f } } },
    { "Pad Keys", "A slow attack and a held sustain turn the tines into a soft pad",
      { { "attack", 0.3f }, { "decay", 6.0f }, { "sustain", 0.5f }, { "release", 1.5f }, { "tone", 0.5f }, { "tine", 0.3f },
        { "tremrate", 2.0f }, { "tremdepth", 0.3f } } },
    { "Sine Keys", "No tine: only the fundamental mode, a pure and quiet sine piano",
      { { "output", -11.0f }, { "decay", 3.0f }, { "tine", 0.0f }, { "tremdepth", 0.0f }, { "drive", 0.0f } } },
};

// Drawbars are written in the usual order 16', 5 1/3', 8', 4', 2 2/3', 2', 1 3/5', 1 1/3', 1'.
const FactoryPreset gearChapel[] = {
    { "Jazz Organ", "888000000 with third-harmonic percussion and the slow rotor",
      { { "draw513", 8.0f }, { "draw4", 0.0f }, { "draw223", 0.0f }, { "draw2", 0.0f }, { "percussion", 0.6f },
        { "percdecay", 0.25f }, { "leakage", 0.02f }, { "depth", 0.3f } } },
    { "Full Organ", "Every drawbar out, no percussion and the fast rotor: the gospel climax",
      { { "output", -15.0f }, { "draw513", 8.0f }, { "draw4", 8.0f }, { "draw223", 8.0f }, { "draw2", 8.0f },
        { "draw135", 8.0f }, { "draw113", 8.0f }, { "draw1", 8.0f }, { "percussion", 0.0f }, { "rotary", 6.5f },
        { "depth", 0.6f } } },
    { "Soft Flute", "008400000: a quiet, pure flute stop for ballads",
      { { "output", -5.5f }, { "draw16", 0.0f }, { "draw513", 0.0f }, { "draw4", 4.0f }, { "draw223", 0.0f }, { "draw2", 0.0f },
        { "percussion", 0.0f }, { "leakage", 0.005f }, { "depth", 0.2f } } },
    { "Rock Organ", "888800000 with more leakage and the fast rotor for driving parts",
      { { "output", -11.0f }, { "draw513", 8.0f }, { "draw4", 8.0f }, { "draw223", 0.0f }, { "draw2", 0.0f },
        { "percussion", 0.0f }, { "leakage", 0.04f }, { "rotary", 6.5f }, { "depth", 0.5f } } },
    { "Ballad Organ", "838000000 on the slow rotor: a warm, soft backing",
      { { "draw513", 3.0f }, { "draw4", 0.0f }, { "draw223", 0.0f }, { "draw2", 0.0f }, { "percussion", 0.0f },
        { "depth", 0.4f } } },
    { "Second Percussion", "888000000 with a long, strong second-harmonic percussion",
      { { "draw513", 8.0f }, { "draw4", 0.0f }, { "draw223", 0.0f }, { "draw2", 0.0f }, { "percussion", 0.8f },
        { "percharm", 2.0f }, { "percdecay", 0.5f }, { "rotary", 0.0f }, { "depth", 0.0f } } },
    { "Reed Stop", "006876540: a bright, buzzy reed registration",
      { { "draw16", 0.0f }, { "draw513", 0.0f }, { "draw8", 6.0f }, { "draw4", 8.0f }, { "draw223", 7.0f }, { "draw2", 6.0f },
        { "draw135", 5.0f }, { "draw113", 4.0f }, { "percussion", 0.0f }, { "rotary", 0.0f }, { "depth", 0.0f } } },
    { "Bass Pedal", "860000000, no rotor: a round, deep bass registration",
      { { "output", -6.0f }, { "draw513", 6.0f }, { "draw8", 0.0f }, { "draw4", 0.0f }, { "draw223", 0.0f }, { "draw2", 0.0f },
        { "percussion", 0.0f }, { "leakage", 0.0f }, { "rotary", 0.0f }, { "depth", 0.0f } } },
    { "Whistle Top", "800000008: the lowest and highest drawbars for a hollow, whistling sound",
      { { "draw513", 0.0f }, { "draw8", 0.0f }, { "draw4", 0.0f }, { "draw223", 0.0f }, { "draw2", 0.0f }, { "draw1", 8.0f },
        { "percussion", 0.0f } } },
};

// Each drum's decay scales with (tail + 0.5) x decay: the default 0.6 s; the kick's level falls
// with a time constant of 0.65 of it.
const FactoryPreset beatQuarry[] = {
    { "808 Kit", "A long, booming, low kick, soft snare and dark hats: the classic drum machine",
      { { "decay", 0.5f }, { "tail", 0.45f }, { "body", 1.0f }, { "pitch", -2.0f }, { "tone", 0.3f }, { "kick", 1.4f },
        { "snare", 0.8f }, { "hat", 0.5f }, { "clap", 1.0f } } },
    { "Tight Dry Kit", "Every drum short and dry for dense, programmed grooves",
      { { "output", -5.5f }, { "decay", 0.25f }, { "tail", 0.15f }, { "body", 0.6f }, { "tone", 0.65f }, { "snare", 1.1f } } },
    { "Rock Kit", "Brighter snare, louder toms and cymbals, with natural decays",
      { { "decay", 0.45f }, { "tail", 0.7f }, { "body", 0.6f }, { "tone", 0.75f }, { "snare", 1.3f }, { "tom", 1.1f },
        { "metal", 0.8f } } },
    { "Lo-Fi Dusty", "Dark, low-pitched and softened: a sampled-from-vinyl feel",
      { { "output", -7.0f }, { "attack", 0.004f }, { "decay", 0.35f }, { "pitch", -4.0f }, { "tone", 0.15f }, { "hat", 0.4f },
        { "metal", 0.3f } } },
    { "Punchy House Kit", "A tight, punchy kick with bright hats and a big clap",
      { { "decay", 0.4f }, { "tail", 0.3f }, { "body", 0.8f }, { "pitch", 1.0f }, { "tone", 0.7f }, { "kick", 1.3f },
        { "hat", 0.9f }, { "clap", 1.2f } } },
    { "Deep Boom Kit", "A very low, very long kick and toms for sub-heavy music",
      { { "output", -12.0f }, { "decay", 0.9f }, { "tail", 0.9f }, { "body", 1.0f }, { "pitch", -7.0f }, { "tone", 0.4f },
        { "kick", 1.6f }, { "tom", 1.0f } } },
    { "Toy Kit", "High-pitched, tiny and short: a small electronic toy",
      { { "output", -4.5f }, { "decay", 0.2f }, { "tail", 0.2f }, { "body", 0.5f }, { "pitch", 9.0f }, { "tone", 0.9f } } },
    { "Trap Kit", "A long, low kick under bright, forward hats and snare",
      { { "output", -13.5f }, { "decay", 0.7f }, { "tail", 0.6f }, { "body", 0.9f }, { "pitch", -1.0f }, { "tone", 0.85f },
        { "kick", 1.5f }, { "hat", 1.2f }, { "snare", 1.2f } } },
    { "Metal Percussion", "Cymbals, bells and toms forward, kick and snare pulled back",
      { { "decay", 0.8f }, { "tail", 0.8f }, { "tone", 0.8f }, { "kick", 0.3f }, { "snare", 0.4f }, { "hat", 1.2f },
        { "tom", 1.2f }, { "metal", 1.6f } } },
};

const FactoryPreset rootTremor[] = {
    { "808 Boom", "A long, gently driven sine boom with a short pitch drop",
      { { "decay", 3.0f }, { "drop", 14.0f }, { "dropdecay", 0.06f }, { "glide", 0.08f }, { "drive", 1.0f },
        { "click", 0.05f } } },
    { "Clean Sub", "A pure, held sine: the note's fundamental and nothing else",
      { { "decay", 4.0f }, { "sustain", 0.9f }, { "release", 0.15f }, { "drop", 0.0f }, { "drive", 0.0f },
        { "click", 0.0f } } },
    { "Distorted 808", "The boom driven hard into its clipper: a buzzing, aggressive bass",
      { { "output", -12.0f }, { "decay", 2.5f }, { "drive", 9.0f }, { "click", 0.2f } } },
    { "Kick Bass", "A deep, fast drop and a click: a kick drum that carries a pitch",
      { { "decay", 0.5f }, { "drop", 30.0f }, { "dropdecay", 0.02f }, { "drive", 3.0f }, { "click", 0.5f } } },
    { "Glide Bass", "A held, slightly driven tone that slides between legato notes",
      { { "decay", 1.0f }, { "sustain", 0.7f }, { "release", 0.3f }, { "drop", 5.0f }, { "glide", 0.4f }, { "drive", 1.5f } } },
    { "Zap", "A three-octave drop over 150 ms: a laser-like effect",
      { { "decay", 0.7f }, { "drop", 36.0f }, { "dropdecay", 0.15f }, { "drive", 2.5f }, { "click", 0.0f } } },
    { "Short Thump", "A very short, clicky thump for tight bass hits",
      { { "output", -5.0f }, { "decay", 0.25f }, { "release", 0.05f }, { "drop", 8.0f }, { "dropdecay", 0.01f },
        { "click", 0.3f } } },
    { "Octave Down Boom", "Tuned an octave below the keys: a sub boom played in the middle range",
      { { "decay", 2.5f }, { "pitch", -12.0f }, { "dropdecay", 0.05f }, { "drive", 1.5f }, { "click", 0.15f } } },
};
} // namespace

// Maps a product number to its preset table. The tables sit in an unnamed namespace, so code in
// other source files can reach them only through this function. They have static storage duration,
// so a list that refers to their elements stays valid after the return. To add an instrument,
// define its array above and give it a case here; without the case the lookup falls through to the
// default and the presets are never offered.
FactoryPresetList instrumentPresets (int productId)
{
    // The pairing of number and table exists only here, and the compiler can't check it: the
    // arrays share one element type, so two swapped cases would still build. Product 60 would then
    // be handed, say, drum parameters such as "snare" in place of its drawbars. Keep the numbers
    // in step with the family's range and don't reuse one.
    switch (productId)
    {
        case 55: return listOf (garnetRegent);
        case 56: return listOf (loneThread);
        case 57: return listOf (pewterWeave);
        case 58: return listOf (skylineAtlas);
        case 59: return listOf (glassBloom);
        // The digits in the descriptions are the drawbars in the order given above the table, and
        // they show what an omitted parameter means. Jazz Organ is 888000000 yet lists neither
        // draw16 nor draw8, so those rest at 8 in the model, and the unlisted draw135, draw113 and
        // draw1 rest at 0. That is why Bass Pedal, 860000000, must set draw8 to 0 itself. Changing
        // those model defaults would alter these registrations without touching the table. Rotary
        // works alike: 6.5 is the fast rotor, leaving it out gives the slow one, and rotor-free
        // presets set both rotary and depth to 0.
        case 60: return listOf (gearChapel);
        // Decay and tail have to be read together in this table. 808 Kit gives (0.45 + 0.5) x 0.5,
        // or 0.475 s, and a kick time constant of 0.65 x 0.475, about 0.31 s. Deep Boom Kit gives
        // 1.4 x 0.9, or 1.26 s, and a kick of about 0.82 s; Toy Kit gives 0.7 x 0.2, or 0.14 s,
        // and about 0.09 s. Because of the added 0.5, a tail of 0 would still leave half of decay,
        // so tail alone can't cut the drums to nothing. Lo-Fi Dusty names no tail, so its length
        // also depends on the model's own value.
        case 61: return listOf (beatQuarry);
        case 62: return listOf (rootTremor);
        // A number outside 55 to 62 is not treated as an error: the caller receives a
        // value-initialised list, with no exception or message. A mistyped or newly added product
        // number therefore shows up only as a result without any of these presets.
        default: return {};
    }
}
} // namespace tev
