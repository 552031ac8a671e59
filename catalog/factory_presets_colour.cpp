// Factory presets of the colour family: tape, saturation, clipping, folding, degradation, the
// vocal enhancer, the preamps, the cabinet and the pitch models (ids 21 to 30, 49 to 54).

#include "catalog/factory_presets.h"

namespace tev
{
namespace
{
// Multitrack tape: saturation, a speed-dependent top end, wow and flutter.
const FactoryPreset umberSpool[] = {
    { "Tape Warmth", "Gentle 15 ips saturation with the top end kept",
      { { "drive", 8.0f }, { "wow", 0.05f }, { "tone", 0.0f }, { "output", -1.5f } } },
    { "Hot 15 ips", "Tape driven hard for thick, compressed drums and bass",
      { { "drive", 16.0f }, { "wow", 0.05f }, { "tone", 1.0f }, { "output", -3.0f } } },
    { "30 ips Hi-Fi", "The fast machine: clean, open top, barely any wow",
      { { "drive", 3.0f }, { "speed", 30.0f }, { "wow", 0.02f }, { "tone", 2.0f }, { "output", 0.5f } } },
    { "7.5 ips Lo-Fi", "Slow tape: dark, warbly and saturated",
      { { "drive", 12.0f }, { "speed", 7.5f }, { "bias", 0.3f }, { "wow", 0.6f }, { "tone", -6.0f }, { "output", -2.0f } } },
    { "Warbly Dub", "Deep wow and flutter for a worn, seasick echo source",
      { { "wow", 1.0f }, { "tone", -3.0f }, { "output", -0.5f } } },
    { "Drum Tape Slam", "Very hot tape for crushed, rounded transients",
      { { "drive", 22.0f }, { "bias", -0.2f }, { "wow", 0.0f }, { "tone", 0.0f }, { "output", -2.5f } } },
    { "Parallel Tape Glue", "Saturated tape blended half and half with the dry signal",
      { { "drive", 14.0f }, { "wow", 0.0f }, { "tone", 0.0f }, { "output", -2.0f }, { "mix", 0.5f } } },
    { "Bias Grit", "Off-bias recording: asymmetric, even-harmonic grit",
      { { "drive", 10.0f }, { "bias", 0.8f }, { "tone", -2.0f }, { "output", -1.5f } } },
};

// Master tape: soft saturation, head bump and high trim.
const FactoryPreset sableSpindle[] = {
    { "Master Glow", "A light, even glow for a finished mix",
      { { "drive", 4.0f }, { "bump", 1.5f }, { "air", 1.0f }, { "softness", 0.8f }, { "output", -1.0f } } },
    { "Low End Bloom", "A strong head bump that fills out the bottom octave",
      { { "bump", 7.5f }, { "output", -5.5f } } },
    { "Silky Top", "Tape softness with the highs lifted",
      { { "drive", 2.0f }, { "bump", 1.0f }, { "air", 3.0f }, { "softness", 0.7f } } },
    { "Hot Master Tape", "Pushed into saturation for density",
      { { "drive", 10.0f }, { "bump", 3.0f }, { "air", -1.0f }, { "softness", 1.5f }, { "output", -3.0f } } },
    { "Vintage Dark Reel", "An old, dull reel: big lows and rolled-off highs",
      { { "drive", 6.0f }, { "bump", 4.0f }, { "air", -6.0f }, { "softness", 1.2f }, { "output", -3.0f } } },
    { "Gentle Glue", "Barely-there tape for the whole mix",
      { { "drive", 1.5f }, { "bump", 0.5f }, { "air", 0.5f }, { "softness", 0.6f }, { "output", 0.5f } } },
    { "Saturated Bus", "The hardest setting: dense, compressed and warm",
      { { "drive", 16.0f }, { "air", -2.0f }, { "softness", 2.0f }, { "output", -1.0f } } },
};

// Cassette: saturation, ageing, hiss, flutter and bandwidth.
const FactoryPreset pocketDusk[] = {
    { "Fresh Chrome", "A new chrome tape: wide, clean and steady",
      { { "drive", 3.0f }, { "age", 0.05f }, { "noise", 0.02f }, { "flutter", 0.05f }, { "bandwidth", 15000.0f } } },
    { "Worn Walkman", "A chewed tape in a cheap player",
      { { "drive", 6.0f }, { "age", 0.7f }, { "noise", 0.4f }, { "flutter", 0.7f }, { "bandwidth", 7000.0f }, { "output", -4.5f } } },
    { "Dictaphone", "Narrow, noisy and wobbly speech tape",
      { { "drive", 10.0f }, { "age", 0.8f }, { "noise", 0.6f }, { "flutter", 0.5f }, { "bandwidth", 3500.0f }, { "output", -5.0f } } },
    { "Lo-Fi Beat Tape", "Warm, dusty tape for beats and loops",
      { { "drive", 8.0f }, { "age", 0.5f }, { "noise", 0.25f }, { "flutter", 0.35f }, { "bandwidth", 8000.0f }, { "output", -4.0f } } },
    { "Warped Memory", "Maximum flutter and age: a melted memory",
      { { "drive", 5.0f }, { "age", 1.0f }, { "noise", 0.3f }, { "flutter", 1.0f }, { "bandwidth", 6000.0f }, { "output", -5.0f } } },
    { "Saturated Cassette", "Recorded too hot: thick and compressed",
      { { "drive", 16.0f }, { "noise", 0.1f }, { "flutter", 0.15f }, { "bandwidth", 10000.0f }, { "output", -4.0f } } },
    { "Hiss Bed", "Full tape hiss under a clean signal for atmosphere",
      { { "drive", 2.0f }, { "age", 0.2f }, { "noise", 1.0f }, { "flutter", 0.1f }, { "bandwidth", 12000.0f }, { "output", -0.5f } } },
};

// Asymmetric tube-style colour.
const FactoryPreset glowThistle[] = {
    { "Warm Triode", "A warm, even-harmonic tube colour",
      { { "drive", 8.0f }, { "bias", 0.25f }, { "tone", -0.2f }, { "output", -1.0f } } },
    { "Even Harmonic Glow", "Strong asymmetry for a rich second harmonic",
      { { "drive", 10.0f }, { "bias", 0.5f }, { "output", -0.5f } } },
    { "Bright Tube Edge", "Tube drive with a lifted top for presence",
      { { "drive", 12.0f }, { "bias", 0.15f }, { "tone", 0.8f }, { "output", -2.5f } } },
    { "Dark Valve", "Thick and dark, with the highs smoothed",
      { { "drive", 14.0f }, { "bias", 0.3f }, { "tone", -0.8f }, { "output", -2.0f } } },
    { "Clean Sweetener", "A light touch of tube, blended",
      { { "drive", 3.0f }, { "bias", 0.3f }, { "tone", 0.1f }, { "output", 1.5f }, { "mix", 0.7f } } },
    { "Overdriven Preamp", "A tube preamp pushed into clear distortion",
      { { "drive", 24.0f }, { "bias", 0.4f }, { "tone", 0.2f }, { "output", -2.0f } } },
    { "Push-Pull", "Symmetric drive: odd harmonics only",
      { { "drive", 12.0f }, { "bias", 0.0f }, { "output", -2.5f } } },
    { "Parallel Heat", "Heavy tube drive tucked under the dry signal",
      { { "drive", 20.0f }, { "bias", 0.2f }, { "output", -1.0f }, { "mix", 0.35f } } },
};

// Frequency-dependent saturation: lows saturate first.
const FactoryPreset anvilHum[] = {
    { "Bass Iron", "Transformer weight and grip for bass",
      { { "drive", 10.0f }, { "low", 8.0f }, { "damp", 8000.0f }, { "output", -6.5f } } },
    { "Transformer Warmth", "A gentle iron colour for any track",
      { { "low", 5.0f }, { "damp", 14000.0f }, { "output", -4.0f } } },
    { "Kick Weight", "Saturated lows that make a kick feel bigger",
      { { "drive", 14.0f }, { "low", 10.0f }, { "damp", 6000.0f }, { "output", -7.0f } } },
    { "Gentle Iron", "Barely saturated, a little fuller",
      { { "drive", 3.0f }, { "low", 2.0f }, { "damp", 16000.0f }, { "output", -1.0f } } },
    { "Dark Saturation", "Saturation with a low damping point for a dark grind",
      { { "drive", 12.0f }, { "damp", 3000.0f }, { "output", -4.0f } } },
    { "Heavy Iron", "Overloaded iron: thick, dark and compressed",
      { { "drive", 22.0f }, { "low", 12.0f }, { "damp", 5000.0f }, { "output", -4.5f } } },
    { "Flat Drive", "Saturation without low emphasis or damping",
      { { "drive", 12.0f }, { "low", 0.0f }, { "damp", 18000.0f }, { "output", -2.5f } } },
};

// Pre-emphasis console colour.
const FactoryPreset deskSaffron[] = {
    { "Console Channel", "The sound of a channel strip run a little hot",
      { { "input", 3.0f }, { "tone", 1.0f }, { "drive", 6.0f }, { "output", -3.5f } } },
    { "Hot Desk", "Driven console channels for a dense, forward mix",
      { { "input", 6.0f }, { "tone", 2.0f }, { "drive", 12.0f }, { "output", -6.5f } } },
    { "Bright Console", "Pre-emphasis that makes the highs saturate first",
      { { "tone", 4.0f }, { "drive", 6.0f }, { "output", -1.0f } } },
    { "Dark Console", "De-emphasised highs for a smooth, dark desk",
      { { "tone", -4.0f }, { "drive", 8.0f }, { "output", -1.5f } } },
    { "Summing Bus", "A light console touch for the mix bus",
      { { "input", -2.0f }, { "tone", 0.5f }, { "drive", 4.0f }, { "output", 2.0f } } },
    { "Driven Drum Channel", "A drum channel slammed into the desk",
      { { "input", 9.0f }, { "tone", 3.0f }, { "drive", 18.0f }, { "output", -7.5f } } },
    { "Clean Console", "Just a trace of console colour",
      { { "tone", 0.5f }, { "drive", 1.5f }, { "output", 1.0f } } },
};

// Diode-style clipper.
const FactoryPreset flintSpark[] = {
    { "Soft Diode Edge", "A gentle, symmetric diode rounding of the peaks",
      { { "drive", 6.0f }, { "symmetry", 1.0f }, { "tone", 14000.0f }, { "output", 0.5f } } },
    { "Crunch Drive", "A classic diode overdrive crunch",
      { { "drive", 18.0f }, { "tone", 6000.0f }, { "output", -0.5f } } },
    { "Asymmetric Fuzz", "One diode, driven hard: a buzzy, uneven fuzz",
      { { "drive", 30.0f }, { "symmetry", 0.15f }, { "tone", 4000.0f }, { "output", 5.0f } } },
    { "Drum Clipper", "Shaves drum peaks with little colour",
      { { "drive", 12.0f }, { "symmetry", 0.9f }, { "tone", 18000.0f }, { "output", -1.0f } } },
    { "Warm Bass Clip", "Asymmetric clipping under a dark tone for bass",
      { { "drive", 15.0f }, { "symmetry", 0.4f }, { "tone", 2500.0f }, { "output", 0.5f } } },
    { "Parallel Grit", "Hard clipping blended under the dry signal",
      { { "drive", 24.0f }, { "symmetry", 0.5f }, { "tone", 8000.0f }, { "output", 1.5f }, { "mix", 0.3f } } },
    { "Rectified Buzz", "Maximum drive and asymmetry: half-wave buzz",
      { { "drive", 36.0f }, { "symmetry", 0.1f }, { "tone", 3000.0f }, { "output", 7.5f } } },
};

// Cascaded fuzz.
const FactoryPreset brambleWire[] = {
    { "Vintage Fuzz", "A round, woolly sixties fuzz",
      { { "fuzz", 24.0f }, { "bias", 0.2f }, { "tone", 3000.0f }, { "output", -10.0f } } },
    { "Gated Velcro", "A starved, sputtering fuzz",
      { { "fuzz", 36.0f }, { "bias", 0.5f }, { "tone", 2500.0f }, { "output", -10.5f } } },
    { "Smooth Sustain", "Endless, smooth sustain for leads",
      { { "fuzz", 30.0f }, { "tone", 2000.0f }, { "output", -10.5f } } },
    { "Bright Buzz Saw", "An aggressive, bright, cutting fuzz",
      { { "fuzz", 28.0f }, { "bias", 0.1f }, { "tone", 9000.0f }, { "output", -10.5f } } },
    { "Mild Hair", "Just a little hair on the signal",
      { { "fuzz", 4.0f }, { "bias", 0.05f }, { "tone", 6000.0f }, { "output", -4.0f } } },
    { "Nasal Rasp", "Negative bias for a thin, rasping fuzz",
      { { "fuzz", 20.0f }, { "bias", -0.4f }, { "tone", 5000.0f }, { "output", -9.5f } } },
    { "Bass Fuzz Blend", "Dark fuzz blended with the clean bass",
      { { "fuzz", 26.0f }, { "tone", 1200.0f }, { "output", -8.0f }, { "mix", 0.5f } } },
};

// Symmetric wavefolder.
const FactoryPreset myrtleCore[] = {
    { "Gentle Fold", "Only the loudest peaks fold back",
      { { "fold", 1.5f }, { "output", -2.0f } } },
    { "West Coast Fold", "Classic folding: bright, vocal overtones",
      { { "fold", 4.0f }, { "output", -8.5f } } },
    { "Deep Fold", "Many folds for a metallic, ringing spectrum",
      { { "fold", 9.0f }, { "output", -12.5f } } },
    { "Asymmetric Fold", "The negative half shrunk and offset: even harmonics join in",
      { { "fold", 3.0f }, { "symmetry", 0.5f }, { "offset", 0.1f }, { "output", -6.0f } } },
    { "Offset Buzz", "A strong offset turns the folds into a buzz",
      { { "fold", 5.0f }, { "symmetry", 0.8f }, { "offset", 0.35f }, { "output", -9.5f } } },
    { "Maximum Fold", "Everything at once: chaotic, harsh folding",
      { { "fold", 12.0f }, { "symmetry", 0.3f }, { "offset", -0.2f }, { "output", -6.0f } } },
    { "Parallel Shimmer", "Folded overtones blended under the dry sound",
      { { "fold", 6.0f }, { "output", -6.5f }, { "mix", 0.3f } } },
};

// Digital degradation: bits, sample rate, clock jitter, filter.
const FactoryPreset gritAtelier[] = {
    { "8-Bit Console", "Eight bits at 22 kHz: an old games machine",
      { { "bits", 8.0f }, { "rate", 22000.0f }, { "jitter", 0.0f }, { "filter", 11000.0f } } },
    { "Vintage 12-Bit Sampler", "The grainy punch of an early sampler",
      { { "rate", 26000.0f }, { "jitter", 0.02f }, { "filter", 9000.0f } } },
    { "Telephone Line", "Narrow and coarse, like a phone call",
      { { "bits", 8.0f }, { "rate", 8000.0f }, { "filter", 3400.0f } } },
    { "Bitcrush Heavy", "Four bits and a low rate: destroyed",
      { { "bits", 4.0f }, { "rate", 11025.0f }, { "jitter", 0.2f }, { "filter", 6000.0f }, { "output", -0.5f } } },
    { "Aliased Shimmer", "Fine bits, low rate and an open filter: bright aliasing",
      { { "bits", 14.0f }, { "rate", 6000.0f }, { "jitter", 0.0f }, { "filter", 18000.0f } } },
    { "Unstable Clock", "A wandering clock smears the sampling",
      { { "bits", 10.0f }, { "rate", 16000.0f }, { "jitter", 0.8f }, { "filter", 8000.0f } } },
    { "Subtle Dust", "A little digital grain, blended",
      { { "bits", 10.0f }, { "rate", 40000.0f }, { "jitter", 0.05f }, { "filter", 16000.0f }, { "mix", 0.5f } } },
    { "Lo-Fi Drums", "Crunchy, band-limited drums blended with the original",
      { { "bits", 6.0f }, { "rate", 12000.0f }, { "filter", 7000.0f }, { "mix", 0.6f } } },
};

// Vocal enhancer: level-dependent front, clarity above 3.5 kHz, weight below the body frequency.
const FactoryPreset larkPorch[] = {
    { "Pop Vocal Front", "A forward, bright and even pop vocal",
      { { "front", 0.6f }, { "clarity", 5.0f }, { "body", 200.0f }, { "output", -2.5f } } },
    { "Podcast Voice", "Full, close and steady speech",
      { { "front", 0.8f }, { "weight", 4.0f }, { "body", 150.0f }, { "output", -2.5f } } },
    { "Airy Female", "Lots of clarity, a light body",
      { { "front", 0.4f }, { "clarity", 7.0f }, { "weight", 1.0f }, { "body", 250.0f }, { "output", -2.5f } } },
    { "Warm Male", "A deep, warm chest with gentle clarity",
      { { "front", 0.5f }, { "clarity", 2.0f }, { "weight", 5.0f }, { "body", 130.0f }, { "output", -5.0f } } },
    { "Backing Vocal Blend", "Thin, bright and even: sits behind a lead",
      { { "front", 0.2f }, { "clarity", 4.0f }, { "weight", 0.0f }, { "output", -1.0f } } },
    { "Spoken Word Clarity", "Intelligible narration with a solid low end",
      { { "front", 0.7f }, { "clarity", 6.0f }, { "weight", 3.0f }, { "body", 120.0f }, { "output", -2.5f } } },
    { "Natural Touch", "Only a little help",
      { { "front", 0.1f }, { "clarity", 1.5f }, { "weight", 1.0f }, { "output", -1.0f } } },
    { "Rap Upfront", "Maximum front: loud, dense and in your face",
      { { "front", 1.0f }, { "clarity", 4.0f }, { "weight", 3.0f }, { "body", 160.0f }, { "output", 1.0f } } },
};

// Monophonic pitch correction: key (C = 0), scale (0 chromatic, 1 major, 2 minor), retune speed.
const FactoryPreset sorrelWarden[] = {
    { "Robot Snap", "Instant, hard chromatic correction: the robotic effect",
      { { "scale", 0.0f }, { "retune", 1.0f } } },
    { "Natural C Major", "Slow, partial correction to C major that keeps the performance",
      { { "retune", 120.0f }, { "amount", 0.7f } } },
    { "Gentle Chromatic", "Light chromatic pull for any key",
      { { "scale", 0.0f }, { "retune", 150.0f }, { "amount", 0.6f } } },
    { "A Minor Tight", "Fast, full correction to A minor",
      { { "key", 9.0f }, { "scale", 2.0f }, { "retune", 15.0f } } },
    { "E Minor Hard", "Hard, quick snap to E minor",
      { { "key", 4.0f }, { "scale", 2.0f }, { "retune", 4.0f } } },
    { "G Major Natural", "Natural-speed correction to G major",
      { { "key", 7.0f }, { "retune", 60.0f }, { "amount", 0.85f } } },
    { "Subtle Drift Fix", "The slowest, lightest chromatic correction for long notes",
      { { "scale", 0.0f }, { "retune", 400.0f }, { "amount", 0.4f } } },
    { "Doubled Tune", "Hard-tuned voice blended with the natural one",
      { { "scale", 0.0f }, { "retune", 5.0f }, { "mix", 0.5f } } },
};

// Key-aware dual harmony: voice 1 left, voice 2 right, spread between.
const FactoryPreset chordSpire[] = {
    { "Octave Doubler", "An octave above and below, chromatic, centred",
      { { "scale", 0.0f }, { "interval1", 12.0f }, { "interval2", -12.0f }, { "spread", 0.5f }, { "mix", 0.4f } } },
    { "Power Fifths", "A fifth above and a fourth below: a power chord",
      { { "scale", 0.0f }, { "interval1", 7.0f }, { "interval2", -5.0f }, { "spread", 0.8f } } },
    { "Thirds and Sixths Below", "Diatonic thirds and sixths under the melody in C major",
      { { "interval1", -3.0f }, { "interval2", -8.0f }, { "spread", 0.6f } } },
    { "A Minor Triad", "A diatonic third and fifth above in A minor",
      { { "key", 9.0f }, { "scale", 2.0f }, { "interval1", 3.0f } } },
    { "Wide Choir", "A third above and a sixth below, hard left and right",
      { { "interval2", -8.0f }, { "spread", 1.0f }, { "mix", 0.6f } } },
    { "Octave Up Shimmer", "Both voices an octave up, quietly blended",
      { { "scale", 0.0f }, { "interval1", 12.0f }, { "interval2", 12.0f }, { "spread", 0.0f }, { "mix", 0.3f } } },
    { "Sub Octave", "Both voices an octave down for weight",
      { { "scale", 0.0f }, { "interval1", -12.0f }, { "interval2", -12.0f }, { "spread", 0.0f } } },
    { "G Major Harmony", "A third above and a fourth below in G major",
      { { "key", 7.0f }, { "interval2", -5.0f } } },
};

// Three-stage guitar preamp.
const FactoryPreset kilnRoar[] = {
    { "Clean Sparkle", "A clean, bright amp with glassy highs",
      { { "gain", 2.0f }, { "bass", 1.0f }, { "mid", -1.0f }, { "treble", 3.0f }, { "presence", 0.6f }, { "output", 3.5f } } },
    { "Edge of Breakup", "Clean when played soft, breaking up when dug in",
      { { "gain", 12.0f }, { "mid", 2.0f }, { "treble", 1.0f }, { "presence", 0.4f }, { "output", -3.5f } } },
    { "Crunch Amp", "A classic rock crunch",
      { { "gain", 22.0f }, { "bass", 2.0f }, { "mid", 3.0f }, { "treble", 2.0f }, { "presence", 0.5f }, { "output", -8.5f } } },
    { "Lead Scream", "High gain with pushed mids for solos",
      { { "gain", 36.0f }, { "mid", 6.0f }, { "treble", 1.0f }, { "presence", 0.7f }, { "output", -9.5f } } },
    { "Scooped Metal", "Maximum gain, big lows and highs, mids scooped",
      { { "gain", 40.0f }, { "bass", 6.0f }, { "mid", -9.0f }, { "treble", 5.0f }, { "presence", 0.8f }, { "output", -9.5f } } },
    { "Blues Warm", "A warm, mid-forward blues drive",
      { { "gain", 18.0f }, { "bass", 3.0f }, { "mid", 4.0f }, { "treble", -3.0f }, { "presence", 0.2f }, { "output", -7.5f } } },
    { "Fat Rhythm", "A thick, full rhythm tone",
      { { "gain", 28.0f }, { "bass", 4.0f }, { "presence", 0.4f }, { "output", -9.5f } } },
    { "Dark Jazz", "Clean, round and dark",
      { { "gain", 6.0f }, { "bass", 4.0f }, { "treble", -6.0f }, { "presence", 0.0f }, { "output", -2.0f } } },
};

// Cabinet convolution with filters and early reflections.
const FactoryPreset lichenAlcove[] = {
    { "Closed Back 4x12", "Tight lows, smooth top, almost no room",
      { { "lowcut", 80.0f }, { "highcut", 6000.0f }, { "room", 0.05f }, { "output", 4.5f } } },
    { "Open Back Combo", "An airier cabinet with some room",
      { { "lowcut", 100.0f }, { "highcut", 9000.0f }, { "room", 0.3f }, { "output", 5.5f } } },
    { "Tight Metal Cab", "High low cut and no room for fast riffs",
      { { "lowcut", 120.0f }, { "highcut", 7000.0f }, { "room", 0.0f }, { "output", 6.5f } } },
    { "Vintage Dark", "A dark, old speaker",
      { { "lowcut", 90.0f }, { "highcut", 4000.0f }, { "output", 5.0f } } },
    { "Room Mic", "The cabinet heard from across the room",
      { { "lowcut", 60.0f }, { "room", 0.8f }, { "output", 3.5f } } },
    { "Bass Cab", "Full lows and a low high cut for bass",
      { { "lowcut", 35.0f }, { "highcut", 3500.0f }, { "room", 0.1f }, { "output", 2.0f } } },
    { "Radio Speaker", "A tiny, band-limited speaker",
      { { "lowcut", 400.0f }, { "highcut", 2500.0f }, { "room", 0.2f }, { "output", 12.0f } } },
    { "Full Range Bright", "The widest band: bright and open",
      { { "lowcut", 40.0f }, { "highcut", 16000.0f }, { "room", 0.1f }, { "output", 2.0f } } },
};

// Bass preamp and drive.
const FactoryPreset onyxBellows[] = {
    { "Clean DI Warmth", "A clean bass with a warm low end",
      { { "drive", 3.0f }, { "low", 3.0f }, { "high", 1.0f }, { "output", -1.5f } } },
    { "Growl", "Mid-forward drive that cuts through a mix",
      { { "drive", 18.0f }, { "mid", 4.0f }, { "high", 2.0f }, { "output", -4.0f } } },
    { "Fuzz Bass", "Heavy, buzzing bass drive",
      { { "drive", 28.0f }, { "mid", 3.0f }, { "high", 4.0f }, { "output", -1.0f } } },
    { "Motown Thump", "Round and deep, with the highs rolled off",
      { { "drive", 6.0f }, { "low", 5.0f }, { "mid", 1.0f }, { "high", -8.0f }, { "output", -4.0f } } },
    { "Slap Bright", "Scooped mids and bright highs for slap",
      { { "drive", 4.0f }, { "low", 3.0f }, { "mid", -5.0f }, { "high", 6.0f }, { "output", -1.5f } } },
    { "Parallel Grind", "Hard drive blended with the clean bass",
      { { "drive", 24.0f }, { "mid", 5.0f }, { "high", 3.0f }, { "output", -1.0f }, { "mix", 0.5f } } },
    { "Mid Punch", "Driven mids for a punchy pick bass",
      { { "drive", 10.0f }, { "low", 1.0f }, { "mid", 6.0f }, { "high", -2.0f }, { "output", -3.5f } } },
    { "Sub Heavy", "Big lows, mids and highs down",
      { { "drive", 8.0f }, { "low", 8.0f }, { "mid", -3.0f }, { "high", -4.0f }, { "output", -6.0f } } },
};
} // namespace

// Hands out a pointer into the constant arrays above together with a length that listOf deduces
// from the array type. The arrays have static storage, so the pointer stays valid after the call
// and the caller must not free it. Adding a preset to an array updates its count by itself; a new
// model needs both an array and a case here, or it gets an empty list.
FactoryPresetList colourPresets (int productId)
{
    // The cases cover the two id ranges that familyOf calls Colour, 21 to 30 and 49 to 54, and
    // must be kept in step with it. A preset's place in its array is the index findFactoryPreset
    // returns, so inserting one in the middle shifts the index of those after it, while appending
    // leaves the earlier ones alone.
    switch (productId)
    {
        // Speed is named by just two of these eight presets, the 30 and the 7.5 ips ones. The
        // rest, "Hot 15 ips" among them, take the catalog's default speed, so a change of that
        // default would change their sound and could make that name untrue. In the same way,
        // "Parallel Tape Glue" is the one preset here that sets mix; the others rely on its
        // default.
        case 21: return listOf (umberSpool);
        // "Low End Bloom" names bump and output alone, so its drive, air and softness come from
        // the catalog, and its trim of -5.5 goes with a bump of 7.5. "Silky Top" leaves output out
        // and "Saturated Bus" leaves bump out. A new default for any of these slots therefore
        // changes some presets and not others; check which ones omit it before moving it.
        case 22: return listOf (sableSpindle);
        // "Warped Memory" puts age and flutter at 1.0 and calls that the maximum. The range check
        // includes the limits, so a value at the very edge passes, but lowering a catalog limit
        // below 1.0 would make presetSlotValues refuse the whole preset and return plain defaults,
        // not a clamped version. Raising the limit would keep the sound and leave the text out of
        // date.
        case 23: return listOf (pocketDusk);
        // All eight presets name bias, and "Push-Pull" spells it out as 0.0. That zero is needed:
        // leaving an entry out gives the slot its catalog default, which need not be zero, and the
        // preset's symmetric, odd-harmonic character depends on having no bias. Do not drop zero
        // entries from these tables as if they were redundant.
        case 24: return listOf (glowThistle);
        // The output trims are set preset by preset and follow no single rule. From "Gentle Iron"
        // to "Kick Weight", low goes from 2 to 10 and output from -1 to -7, yet "Heavy Iron", with
        // low at 12 and the most drive, is trimmed by just -4.5. After changing drive, low or damp
        // in one preset, set its output again by measuring or listening, not by scaling from a
        // neighbour.
        case 25: return listOf (anvilHum);
        // Where a preset names input, output moves the other way: 3 goes with -3.5, 6 with -6.5, 9
        // with -7.5 and -2 with +2. Changing one without the other shifts the preset's overall
        // level. Three presets leave input at its default and lean on tone and drive instead.
        case 26: return listOf (deskSaffron);
        // The id tone is shared with other colour tables but not its scale: here it runs from 2500
        // to 18000, while umberSpool uses -6 to 2 and glowThistle -0.8 to 0.8. An entry is checked
        // against the range of its own model, so values cannot be carried between tables by id.
        // Low symmetry comes with a raised output, 0.15 with +5 and 0.1 with +7.5.
        case 27: return listOf (flintSpark);
        // The main control is called fuzz here, where many of the other tables say drive. Ids are
        // compared with strcmp, so spelling and case must match the catalog exactly, and one wrong
        // id makes presetSlotValues reject the whole preset. The trims flatten out as fuzz rises:
        // -4 at 4, -10 at 24 and -10.5 at 36.
        case 28: return listOf (brambleWire);
        // Symmetry and offset appear together in three presets, "Asymmetric Fold", "Offset Buzz"
        // and "Maximum Fold"; the other four count on the catalog defaults for both. With those
        // defaults the trim deepens with the fold, from -2 at 1.5 through -8.5 at 4 to -12.5 at 9.
        // "Maximum Fold" breaks the pattern with -6 at 12, since its symmetry and offset differ as
        // well.
        case 29: return listOf (myrtleCore);
        // Read filter against half of rate, the highest frequency that sampling at that rate can
        // hold. "8-Bit Console" puts it exactly there, 22000 / 2 = 11000, and "Telephone Line"
        // sits below it, 3400 against 4000. "Aliased Shimmer" goes far above, 18000 against 3000,
        // which lets the aliasing through on purpose. Moving rate alone changes this relation.
        // "Vintage 12-Bit Sampler" names no bits, so its depth is the catalog default.
        case 30: return listOf (gritAtelier);
        // The ids jump from 30 to 49 because familyOf gives 31 to 48 to the Time family. In this
        // table each preset names front, but "Podcast Voice" leaves clarity at its default, and
        // "Backing Vocal Blend" and "Natural Touch" leave body there. "Rap Upfront", with front at
        // 1.0, is the one preset with a positive trim, +1; the other seven are turned down.
        case 49: return listOf (larkPorch);
        // Key counts semitones up from C, so 9 is A, 4 is E and 7 is G. "Natural C Major" names
        // neither key nor scale, and "G Major Natural" names the key but no scale: both need the
        // catalog defaults to stay at C and major, or their names become wrong. A smaller retune
        // is quicker, from 1 for the robotic snap to 400 for the slowest drift.
        case 50: return listOf (sorrelWarden);
        // Intervals are written in semitones, below the melody when negative: 12 is an octave, 7 a
        // fifth and -5 a fourth down. Some voices named in the purpose texts come from the
        // defaults: the third above in "Wide Choir" and "G Major Harmony" is the default of
        // interval1, and the fifth in "A Minor Triad" that of interval2. Changing either default
        // would make those texts wrong.
        case 51: return listOf (chordSpire);
        // The trim falls quickly at first and then levels off as gain rises: +3.5 at 2, -3.5 at
        // 12, -8.5 at 22, and -9.5 at both 36 and 40. A preset with low gain is therefore the most
        // sensitive to a change of gain without a new trim. "Dark Jazz" writes presence as 0.0
        // because leaving it out would bring in the default.
        case 52: return listOf (kilnRoar);
        // Each preset keeps lowcut below highcut, and this is a rule of the data alone:
        // presetSlotValues tests one entry at a time and would accept a crossed pair as long as
        // both lie in range. "Room Mic" names no highcut, so its upper edge follows the default.
        // The narrower the band, the more level is made up, as with +12 for 400 to 2500 against +2
        // for 40 to 16000.
        case 53: return listOf (lichenAlcove);
        // Drive and high are named by all eight presets, but "Growl", "Fuzz Bass" and "Parallel
        // Grind" leave low at its default. Each trim is negative and answers to the tone controls
        // as much as to drive: "Sub Heavy" has drive at 8 and low at 8 and is cut by 6, while
        // "Fuzz Bass" with drive at 28 is cut by 1.
        case 54: return listOf (onyxBellows);
        // Reached when this function is called directly with an id of another family, such as 31;
        // factoryPresets picks the family first and does not come here. The empty list has a null
        // pointer and a count of 0, so a loop bounded by count never touches the pointer. Callers
        // must test count before reading the first preset.
        default: return {};
    }
}
} // namespace tev
