// Colour family: tape, saturation, voice, amplifier, cabinet and pitch (ids 21 to 30, 49 to 54).
// Generated from the product tables once; edit the rows by hand from now on.

#include "catalog/catalog_fill.h"

namespace tev
{
// Each case hands one literal table to fillModel and returns. A row follows the field order of
// ParameterSpec: id, label, minimum, maximum, default, unit. Two swapped numbers still compile, so
// check the order by eye after an edit. The record should arrive cleared, as describeModel passes
// it.
void describeColourModel (int productId, ModelDescriptor& d)
{
    // describeModel comes here with ids 21 to 30 and 49 to 54, and each of those has a case. The
    // fallback therefore serves direct calls with some other id.
    switch (productId)
    {
        // The default speed of 15 is one doubling away from either limit. The trim reaches further
        // down than up, -12 to 6 dB, and starts at -1, so the default is not flat.
        case 21:
            fillModel (d, "Umber Spool", "MULTITRACK TAPE COLOUR", 0xFF626C51U,
                       {
                           { "drive", "Drive", 0.0f, 24.0f, 6.0f, "dB" },
                           { "speed", "Speed", 7.5f, 30.0f, 15.0f, "ips" },
                           { "bias", "Bias", -1.0f, 1.0f, 0.0f, "" },
                           { "wow", "Wow", 0.0f, 1.0f, 0.1f, "" },
                           { "tone", "HF trim", -12.0f, 6.0f, -1.0f, "dB" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            // Without this return, control would run on into the next case and fill the same
            // record again as id 22.
            return;
        // Softness is centred by ratio, not by difference: its limits are half and double the
        // default of 1.0.
        case 22:
            fillModel (d, "Sable Spindle", "MASTER TAPE PROCESSOR", 0xFFADB2AEU,
                       {
                           { "drive", "Drive", 0.0f, 18.0f, 3.0f, "dB" },
                           { "bump", "Head bump", 0.0f, 8.0f, 2.0f, "dB" },
                           { "air", "High trim", -9.0f, 6.0f, 0.0f, "dB" },
                           { "softness", "Softness", 0.5f, 2.0f, 1.0f, "" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Age, noise and flutter start above zero, so code that wants them off has to set them to
        // 0 itself; defaultsOf will not do it.
        case 23:
            fillModel (d, "Pocket Dusk", "CASSETTE / WOW / FLUTTER", 0xFF383D42U,
                       {
                           { "drive", "Drive", 0.0f, 24.0f, 4.0f, "dB" },
                           { "age", "Age", 0.0f, 1.0f, 0.3f, "" },
                           { "noise", "Noise", 0.0f, 1.0f, 0.05f, "" },
                           { "flutter", "Flutter", 0.0f, 1.0f, 0.2f, "" },
                           { "bandwidth", "Bandwidth", 2000.0f, 16000.0f, 9000.0f, "Hz" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // The id is "bias" although the label reads Asymmetry. Its limits of -0.6 and 0.6 are
        // narrower than those of the same id in model 21: 0.8 is in range there and out of range
        // here.
        case 24:
            fillModel (d, "Glow Thistle", "ASYMMETRIC TUBE-STYLE COLOUR", 0xFFBB9862U,
                       {
                           { "drive", "Drive", 0.0f, 30.0f, 6.0f, "dB" },
                           { "bias", "Asymmetry", -0.6f, 0.6f, 0.12f, "" },
                           { "tone", "Tone", -1.0f, 1.0f, 0.0f, "" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Under ParameterRamps the damping row, index 2, moves by (18000 - 1000) / (20011 + 2 *
        // 997), about 0.77 Hz a frame. The step scales with the range, so a wide Hz range takes
        // about as long to cross as a narrow dB range.
        case 25:
            fillModel (d, "Anvil Hum", "FREQUENCY-DEPENDENT SATURATION", 0xFF647889U,
                       {
                           { "drive", "Drive", 0.0f, 30.0f, 6.0f, "dB" },
                           { "low", "Low emphasis", 0.0f, 12.0f, 3.0f, "dB" },
                           { "damp", "Damping", 1000.0f, 18000.0f, 12000.0f, "Hz" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Tone is a gain in dB here, but models 27 and 28 use the same id for a frequency in Hz
        // and model 24 for a plain -1 to 1. Read the unit along with the value.
        case 26:
            fillModel (d, "Desk Saffron", "PRE-EMPHASIS CONSOLE COLOUR", 0xFF8B8F8BU,
                       {
                           { "input", "Input", -18.0f, 18.0f, 0.0f, "dB" },
                           { "tone", "Tone", -6.0f, 6.0f, 0.0f, "dB" },
                           { "drive", "Drive", 0.0f, 24.0f, 3.0f, "dB" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Symmetry stops at 0.1, so a stored 0 is out of range and must not be taken for "off".
        case 27:
            fillModel (d, "Flint Spark", "DIODE-STYLE CLIPPER", 0xFFA79752U,
                       {
                           { "drive", "Drive", 0.0f, 36.0f, 9.0f, "dB" },
                           { "symmetry", "Symmetry", 0.1f, 1.0f, 0.6f, "" },
                           { "tone", "Tone", 1000.0f, 18000.0f, 10000.0f, "Hz" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // The gain control has the id "fuzz", so a lookup of "drive" finds nothing in this model.
        // Its top of 36 dB is an amplitude factor of about 63.
        case 28:
            fillModel (d, "Bramble Wire", "CASCADED BRAMBLE WIRE", 0xFF3C4140U,
                       {
                           { "fuzz", "Fuzz", 0.0f, 36.0f, 12.0f, "dB" },
                           { "bias", "Bias", -0.5f, 0.5f, 0.0f, "" },
                           { "tone", "Tone", 500.0f, 10000.0f, 4000.0f, "Hz" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Fold starts at 1, not 0, and has no unit. Symmetry already sits at its maximum by
        // default, so ParameterRamps steps just past 1.0 on the first frame, flips the sign of the
        // step and comes back on the next.
        case 29:
            fillModel (d, "Myrtle Core", "SYMMETRIC WAVEFOLD ENGINE", 0xFFA66B43U,
                       {
                           { "fold", "Fold", 1.0f, 12.0f, 2.0f, "" },
                           { "symmetry", "Symmetry", 0.2f, 1.0f, 1.0f, "" },
                           { "offset", "Offset", -0.5f, 0.5f, 0.0f, "" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Bits is a float like the other parameters and ParameterSpec has no field for a step
        // size, so 12.5 is a value within range. The rate row is a setting of the model, separate
        // from the rate given to prepare.
        case 30:
            fillModel (d, "Grit Atelier", "DIGITAL DEGRADATION", 0xFFC0B7A1U,
                       {
                           { "bits", "Bits", 3.0f, 16.0f, 12.0f, "" },
                           { "rate", "Sample rate", 1000.0f, 48000.0f, 18000.0f, "Hz" },
                           { "jitter", "Clock jitter", 0.0f, 0.8f, 0.1f, "" },
                           { "filter", "Filter", 500.0f, 18000.0f, 10000.0f, "Hz" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Ids jump from 30 to 49 because 31 to 48 belong to the Time family. familyOf has to keep
        // naming 49 to 54 as Colour, or describeModel would send them to the instrument function.
        case 49:
            fillModel (d, "Lark Porch", "PRESENCE / CLARITY / WEIGHT", 0xFFBBA579U,
                       {
                           { "front", "Front", 0.0f, 1.0f, 0.3f, "" },
                           { "clarity", "Clarity", 0.0f, 12.0f, 3.0f, "dB" },
                           { "weight", "Weight", 0.0f, 9.0f, 2.0f, "dB" },
                           { "body", "Body frequency", 100.0f, 400.0f, 180.0f, "Hz" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Key and scale are choices held as floats. Key 0 is C and 11 is B; scale follows the
        // order in its label, so the default of 1 is Major.
        case 50:
            fillModel (d, "Sorrel Warden", "MONOPHONIC PITCH CORRECTION", 0xFF6B7885U,
                       {
                           { "key", "Key C=0", 0.0f, 11.0f, 0.0f, "" },
                           { "scale", "Chromatic/Major/Minor", 0.0f, 2.0f, 1.0f, "" },
                           { "retune", "Retune", 1.0f, 400.0f, 40.0f, "ms" },
                           { "amount", "Amount", 0.0f, 1.0f, 1.0f, "" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Taken as plain semitones, 4 and 7 are a major third and a fifth. Mix starts at 0.5,
        // whereas the other tables in this function start it at 1.0.
        case 51:
            fillModel (d, "Chord Spire", "KEY-AWARE DUAL HARMONY", 0xFFC8BEA5U,
                       {
                           { "key", "Key C=0", 0.0f, 11.0f, 0.0f, "" },
                           { "scale", "Chromatic/Major/Minor", 0.0f, 2.0f, 1.0f, "" },
                           { "interval1", "Voice 1", -12.0f, 12.0f, 4.0f, "st" },
                           { "interval2", "Voice 2", -12.0f, 12.0f, 7.0f, "st" },
                           { "spread", "Spread", 0.0f, 1.0f, 0.7f, "" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 0.5f, "" },
                       });
            return;
        // The gain limit of 42 dB is an amplitude factor of about 126. The three tone rows share
        // limits of 12 dB either way with 0 in the middle.
        case 52:
            fillModel (d, "Kiln Roar", "THREE-STAGE GUITAR PREAMP", 0xFF685241U,
                       {
                           { "gain", "Gain", 0.0f, 42.0f, 16.0f, "dB" },
                           { "bass", "Bass", -12.0f, 12.0f, 0.0f, "dB" },
                           { "mid", "Mid", -12.0f, 12.0f, 0.0f, "dB" },
                           { "treble", "Treble", -12.0f, 12.0f, 0.0f, "dB" },
                           { "presence", "Presence", 0.0f, 1.0f, 0.3f, "" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // The two cuts cannot cross: the low cut ends at 500 Hz and the high cut begins at 1000
        // Hz, which leaves at least an octave between them. Keep that gap when changing either
        // limit.
        case 53:
            fillModel (d, "Lichen Alcove", "CABINET IR / EARLY REFLECTIONS", 0xFF7B603DU,
                       {
                           { "lowcut", "Low cut", 20.0f, 500.0f, 70.0f, "Hz" },
                           { "highcut", "High cut", 1000.0f, 18000.0f, 8000.0f, "Hz" },
                           { "room", "Room", 0.0f, 1.0f, 0.15f, "" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Low starts at 2 dB while Mid and High start at 0, so the default tone is not flat.
        case 54:
            fillModel (d, "Onyx Bellows", "BASS PREAMP AND DRIVE", 0xFF414748U,
                       {
                           { "drive", "Drive", 0.0f, 30.0f, 9.0f, "dB" },
                           { "low", "Low", -12.0f, 12.0f, 2.0f, "dB" },
                           { "mid", "Mid", -12.0f, 12.0f, 0.0f, "dB" },
                           { "high", "High", -12.0f, 12.0f, 0.0f, "dB" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" },
                       });
            return;
        // Output and mix are the two ids that every model above also has, so code that relies on
        // them still finds them after an unknown id.
        default:
            fillModel (d, "Unknown", "UNSUPPORTED", 0xFF414748U,
                      { { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" }, { "mix", "Mix", 0.0f, 1.0f, 1.0f, "" } });
            return;
    }
}
} // namespace tev
