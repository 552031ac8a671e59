// Time and space family: reverbs, echoes and modulation (ids 31 to 48).
// Generated from the product tables once; edit the rows by hand from now on.

#include "catalog/catalog_fill.h"

namespace tev
{
// Turns a time or space product id into its description by selecting one literal table and handing
// it to fillModel, which copies the rows into d in order and sets the count. Row order is slot
// order, and it differs between models even where keys match, so a slot number means something
// only together with its id. Mix closes every table, the fallback included, so it sits at the
// count minus one. No state survives a call, and slots past the count are not written, which is
// why d should arrive cleared.
void describeTimeModel (int productId, ModelDescriptor& d)
{
    switch (productId)
    {
        // The decay row, 0.15 to 12 s with a 2.5 s default, is repeated unchanged in ids 31 to 35
        // and 40. These are separate literals, so a new range has to be edited in each case. Size
        // has no unit and its default of 1.0 is not the middle of the 0.4 to 2.0 span.
        case 31:
            fillModel (d, "Vault Amber", "Diffused eight-line chamber", 0xFFBBA06AU,
                       {
                           { "size", "Size", 0.4f, 2.0f, 1.0f, "" },
                           { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
                           { "predelay", "Predelay", 0.0f, 200.0f, 15.0f, "ms" },
                           { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
                           { "diffusion", "Diffusion", 0.0f, 0.8f, 0.65f, "" },
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Holds the same decay, predelay, damping, width and mix values as id 31, but decay moves
        // to slot 0 and modulation takes the place of size. Diffusion keeps the 0.8 ceiling and
        // starts slightly higher, at 0.7 instead of 0.65.
        case 32:
            fillModel (d, "Quartz Veil", "Cross-coupled all-pass plate", 0xFFB6BBBEU,
                       {
                           { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
                           { "diffusion", "Diffusion", 0.0f, 0.8f, 0.7f, "" },
                           { "predelay", "Predelay", 0.0f, 200.0f, 15.0f, "ms" },
                           { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
                           { "modulation", "Modulation", 0.0f, 1.0f, 0.2f, "" },
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Has no size, predelay or damping row; the Hz control is called tone and stops at 12000.
        // Drive starts at 1.0, which is both minimum and default, unlike the instrument drives,
        // whose ranges begin at 0.
        case 33:
            fillModel (d, "Willow Lantern", "Three dispersive waveguides", 0xFFB8AB8AU,
                       {
                           { "tension", "Tension", 0.0f, 1.0f, 0.5f, "" },
                           { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
                           { "tone", "Tone", 500.0f, 12000.0f, 4500.0f, "Hz" },
                           { "dispersion", "Dispersion", 0.0f, 0.85f, 0.65f, "" },
                           { "drive", "Drive", 1.0f, 5.0f, 1.0f, "" },
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Size goes down to 0.3 here, against 0.4 for id 31 and 0.5 for ids 35 and 40, so a size
        // value carried over from another model may not mean the same or even be in range.
        case 34:
            fillModel (d, "Cedar Nook", "Image taps and short scattering tank", 0xFF727C7BU,
                       {
                           { "size", "Size", 0.3f, 2.0f, 1.0f, "" },
                           { "earlylate", "Early / Late", 0.0f, 1.0f, 0.5f, "" },
                           { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
                           { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
                           { "predelay", "Predelay", 0.0f, 200.0f, 15.0f, "ms" },
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Uses the modulation key of id 32 with twice its default, 0.4 instead of 0.2, and in slot
        // 2 instead of 4.
        case 35:
            fillModel (d, "Opal Canopy", "Modulated comb bank and diffusion", 0xFF4E695FU,
                       {
                           { "size", "Size", 0.5f, 2.0f, 1.0f, "" },
                           { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
                           { "modulation", "Modulation", 0.0f, 1.0f, 0.4f, "" },
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
                           { "predelay", "Predelay", 0.0f, 200.0f, 15.0f, "ms" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Feedback stops at 0.95, below 1, so that as a plain loop gain the repeats still shrink.
        // At the default 0.4 they run 0.4, 0.16, 0.064 and are 60 dB down after about 8 passes,
        // near 2.9 s at 360 ms. At 0.95 and 1800 ms the same fall takes about 135 passes, some
        // four minutes.
        case 36:
            fillModel (d, "Russet Wheel", "Saturating tape echo", 0xFF73734DU,
                       {
                           { "time", "Time", 10.0f, 1800.0f, 360.0f, "ms" },
                           { "feedback", "Feedback", 0.0f, 0.95f, 0.4f, "" },
                           { "age", "Age", 0.0f, 1.0f, 0.3f, "" },
                           { "tone", "Tone", 500.0f, 16000.0f, 6500.0f, "Hz" },
                           { "wow", "Wow", 0.0f, 1.0f, 0.3f, "" },
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Time, feedback, tone, width and mix occupy the same slots as in id 36, but time ends at
        // 1500 ms and tone at 12000 Hz. Noise defaults to its minimum of 0, so it stays off until
        // someone raises it.
        case 37:
            fillModel (d, "Pebble Relay", "Clocked bucket approximation", 0xFFC6BDA3U,
                       {
                           { "time", "Time", 10.0f, 1500.0f, 280.0f, "ms" },
                           { "feedback", "Feedback", 0.0f, 0.95f, 0.4f, "" },
                           { "colour", "Clock colour", 0.0f, 1.0f, 0.5f, "" },
                           { "tone", "Tone", 500.0f, 12000.0f, 4500.0f, "Hz" },
                           { "noise", "Clock noise", 0.0f, 0.01f, 0.0f, "" },
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Left and right default to 300 and 450 ms, a 2:3 ratio: taken separately, left repeats at
        // 300, 600 and 900 ms and right at 450 and 900, so they meet every 900 ms. The lower limit
        // is 1 ms, not 0.
        case 38:
            fillModel (d, "Cross Fjord", "Free-time crossed stereo echo", 0xFF445C77U,
                       {
                           { "timeL", "Time L", 1.0f, 2000.0f, 300.0f, "ms" },
                           { "timeR", "Time R", 1.0f, 2000.0f, 450.0f, "ms" },
                           { "feedback", "Feedback", 0.0f, 0.95f, 0.4f, "" },
                           { "crossfeed", "Crossfeed", 0.0f, 1.0f, 0.65f, "" },
                           { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Tap N starts at slot 3(N - 1) in the order time, gain, pan, so tap 3 has slots 6, 7 and
        // 8; feedback, damping and mix follow in 12 to 14. Keep the triples whole when editing.
        // Negative gain inverts a tap. The default gains add up to 1.8, so coinciding taps can
        // exceed the level of one input, while the default pans cancel out to 0.
        case 39:
            fillModel (d, "Jasper Lattice", "Four independently placed taps", 0xFF777D81U,
                       {
                           { "time1", "Tap 1 time", 1.0f, 2000.0f, 150.0f, "ms" },
                           { "gain1", "Tap 1 gain", -1.0f, 1.0f, 0.7f, "" },
                           { "pan1", "Tap 1 pan", -1.0f, 1.0f, -0.8f, "" },
                           { "time2", "Tap 2 time", 1.0f, 2000.0f, 300.0f, "ms" },
                           { "gain2", "Tap 2 gain", -1.0f, 1.0f, 0.5f, "" },
                           { "pan2", "Tap 2 pan", -1.0f, 1.0f, 0.8f, "" },
                           { "time3", "Tap 3 time", 1.0f, 2000.0f, 450.0f, "ms" },
                           { "gain3", "Tap 3 gain", -1.0f, 1.0f, 0.35f, "" },
                           { "pan3", "Tap 3 pan", -1.0f, 1.0f, -0.3f, "" },
                           { "time4", "Tap 4 time", 1.0f, 2000.0f, 600.0f, "ms" },
                           { "gain4", "Tap 4 gain", -1.0f, 1.0f, 0.25f, "" },
                           { "pan4", "Tap 4 pan", -1.0f, 1.0f, 0.3f, "" },
                           { "feedback", "Feedback", 0.0f, 0.95f, 0.4f, "" },
                           { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // The default shift of 12 st is the top of its range and doubles the frequency. Feedback
        // is capped at 0.8, lower than the 0.95 of the echo models, under the same key.
        case 40:
            fillModel (d, "Nimbus Choir", "Pitch-fed scattering reverb", 0xFF9EB8C9U,
                       {
                           { "shift", "Shift", -12.0f, 12.0f, 12.0f, "st" },
                           { "decay", "Decay", 0.15f, 12.0f, 2.5f, "s" },
                           { "feedback", "Shimmer feedback", 0.0f, 0.8f, 0.45f, "" },
                           { "damping", "Damping", 500.0f, 18000.0f, 6500.0f, "Hz" },
                           { "size", "Size", 0.5f, 2.0f, 1.0f, "" },
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // The 12 ms minimum delay is larger than the 10 ms maximum depth, so a sweep of delay
        // minus depth never goes below 2 ms. Lowering one limit or raising the other can push it
        // past zero. At the defaults a two-sided sweep runs from 17 to 23 ms.
        case 41:
            fillModel (d, "Hazel Throng", "Six fractional-delay voices", 0xFFB7A77FU,
                       {
                           { "rate", "Rate", 0.02f, 10.0f, 0.4f, "Hz" },
                           { "depth", "Depth", 0.0f, 10.0f, 3.0f, "ms" },
                           { "voices", "Voices", 1.0f, 6.0f, 6.0f, "" },
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "delay", "Delay", 12.0f, 40.0f, 20.0f, "ms" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // The delay key is labelled Offset and is signed. A negative offset can only be realised
        // by holding back the other path, hence the latency in the subtitle. With offset 0 and
        // depth 3 a two-sided sweep crosses zero; with offset 5 and depth 3 it stays between 2 and
        // 8 ms and does not.
        case 42:
            fillModel (d, "Comet Sweep", "Latency-compensated through-zero flange", 0xFF44494EU,
                       {
                           { "delay", "Offset", -5.0f, 5.0f, 0.0f, "ms" },
                           { "depth", "Depth", 0.0f, 5.0f, 3.0f, "ms" },
                           { "feedback", "Feedback", -0.9f, 0.9f, 0.3f, "" },
                           { "throughzero", "Through zero", 0.0f, 1.0f, 1.0f, "" },
                           { "rate", "Rate", 0.02f, 10.0f, 0.4f, "Hz" },
                           { "polarity", "Wet polarity", -1.0f, 1.0f, 1.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Stages defaults to its maximum of 12, and the row itself does not limit it to whole or
        // even numbers. The spread key holds an angle: 90 degrees is a quarter cycle, which at 0.4
        // Hz is 0.625 s between the channels.
        case 43:
            fillModel (d, "Indigo Spiral", "Variable two-to-twelve-stage phaser", 0xFF75637FU,
                       {
                           { "stages", "Stages", 2.0f, 12.0f, 12.0f, "" },
                           { "rate", "Rate", 0.02f, 10.0f, 0.4f, "Hz" },
                           { "depth", "Depth", 0.0f, 1.0f, 0.7f, "" },
                           { "feedback", "Feedback", -0.85f, 0.85f, 0.4f, "" },
                           { "centre", "Centre", 100.0f, 3000.0f, 700.0f, "Hz" },
                           { "spread", "Stereo phase", 0.0f, 180.0f, 90.0f, "deg" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Acceleration is given in seconds, so a larger value means a slower change of speed. Fast
        // is a 0 to 1 switch-like row that starts at 0.
        case 44:
            fillModel (d, "Whirl Chest", "Accelerating split-band rotor", 0xFFA78D61U,
                       {
                           { "fast", "Fast", 0.0f, 1.0f, 0.0f, "" },
                           { "acceleration", "Acceleration", 0.1f, 5.0f, 1.0f, "s" },
                           { "balance", "Horn balance", 0.0f, 1.0f, 0.6f, "" },
                           { "mic", "Mic distance", 0.0f, 1.0f, 0.6f, "" },
                           { "crossover", "Crossover", 300.0f, 1800.0f, 800.0f, "Hz" },
                           { "drive", "Drive", 1.0f, 4.0f, 1.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Stereo phase uses the key phase here but spread in id 43, so look rows up by key within
        // a model, not by label. Mix softens the tremolo: with a linear crossfade, depth 0.8 at
        // mix 0.35 lowers the gain to 0.65 + 0.35 x 0.2 = 0.72 at the deepest point, not 0.2.
        case 45:
            fillModel (d, "Shiver Lamp", "Harmonic-shaped tremolo and pan", 0xFFB8AA8AU,
                       {
                           { "rate", "Rate", 0.02f, 10.0f, 0.4f, "Hz" },
                           { "shape", "Shape", 0.0f, 1.0f, 0.0f, "" },
                           { "depth", "Depth", 0.0f, 1.0f, 0.8f, "" },
                           { "phase", "Stereo phase", 0.0f, 180.0f, 0.0f, "deg" },
                           { "pan", "Pan mode", 0.0f, 1.0f, 0.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // The one model in this family whose mix defaults to 1.0; a lower mix would let unfolded
        // bass from the dry signal back in. The defaults are not neutral: width, balance and
        // output leave the signal as it is, but bass mono at 1.0 still acts below 150 Hz. The key
        // rotation is shown as Balance.
        case 46:
            fillModel (d, "Broad Meadow", "Mid-side width and bass fold", 0xFFA5AFB4U,
                       {
                           { "width", "Width", 0.0f, 2.0f, 1.0f, "" },
                           { "bassmono", "Bass mono", 0.0f, 1.0f, 1.0f, "" },
                           { "frequency", "Bass cutoff", 40.0f, 500.0f, 150.0f, "Hz" },
                           { "rotation", "Balance", -1.0f, 1.0f, 0.0f, "" },
                           { "output", "Output", -18.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Detune counts per voice if the two move in opposite directions: 9 cent puts a 440 Hz
        // tone at about 442.3 and 437.7 Hz, 18 cent apart.
        case 47:
            fillModel (d, "Twin Whisper", "Opposed micro-pitch voices", 0xFF515B65U,
                       {
                           { "detune", "Detune", 0.0f, 30.0f, 9.0f, "cent" },
                           { "delay", "Delay", 1.0f, 80.0f, 18.0f, "ms" },
                           { "spread", "Spread", 0.0f, 1.0f, 1.0f, "" },
                           { "window", "Grain window", 10.0f, 80.0f, 35.0f, "ms" },
                           { "balance", "Voice balance", -1.0f, 1.0f, 0.0f, "" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Shift is in Hz here, whereas id 40 uses the same key for semitones. A fixed offset
        // breaks harmonic ratios: 100 Hz moves partials at 200 and 400 Hz to 300 and 500 Hz.
        case 48:
            fillModel (d, "Zephyr Drift", "Hilbert sideband and ring modulation", 0xFF6D7977U,
                       {
                           { "shift", "Shift", -2000.0f, 2000.0f, 100.0f, "Hz" },
                           { "fine", "Fine", -10.0f, 10.0f, 0.0f, "Hz" },
                           { "ring", "Ring blend", 0.0f, 1.0f, 0.0f, "" },
                           { "stereo", "Stereo offset", -100.0f, 100.0f, 0.0f, "Hz" },
                           { "output", "Output", -18.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // Reached for any id outside 31 to 48. Unlike the instrument fallback, which has no rows,
        // this one supplies a single mix row, so the count is 1 and mix is in slot 0.
        default:
            fillModel (d, "Time / Space", "Unsupported ID", 0xFF9BADAFU, { { "mix", "Mix", 0.0f, 1.0f, 0.35f, "" } });
            return;
    }
}
} // namespace tev
