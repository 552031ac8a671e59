// Dynamics, EQ and filter family (ids 2 to 20).
// Generated from the product tables once; edit the rows by hand from now on.

#include "catalog/catalog_fill.h"

namespace tev
{
// The rows follow ParameterSpec's field order, as in the colour tables. Where a model has a mix
// row, it runs from 0 to 100 percent, while the colour family uses 0 to 1. A value cannot be
// carried across unscaled: 1.0 is the top of the range there and one percent here.
void describeDynamicsModel (int productId, ModelDescriptor& d)
{
    // familyOf sends every id up to 20 here, including 1, 0 and negative ones. Those have no case
    // and end in the default, so this fallback can be reached through describeModel.
    switch (productId)
    {
        // Input starts at 12 dB and output at -6 dB, so neither gain is neutral by default. The
        // shortest attack, 0.02 ms, is just under one frame at 48 kHz (0.96), so code that turns
        // it into a whole number of frames has to expect 0.
        case 2:
            fillModel (d, "Basalt Sprint", "Fast feedback compressor", 0xFF404650U,
                       {
                           { "input", "Input", -12.0f, 36.0f, 12.0f, "dB" },
                           { "attack", "Attack", 0.02f, 5.0f, 0.2f, "ms" },
                           { "release", "Release", 20.0f, 1200.0f, 100.0f, "ms" },
                           { "ratio", "Ratio", 2.0f, 20.0f, 4.0f, ":1" },
                           { "output", "Output", -30.0f, 18.0f, -6.0f, "dB" },
                           { "colour", "Iron", 0.0f, 1.0f, 0.25f, "" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // Ratio goes down to 1:1, which means no compression, while model 2 stops at 2:1. The
        // longest release, 1500 ms, is 72000 frames at 48 kHz, or fifteen of the benchmark's noise
        // blocks.
        case 3:
            fillModel (d, "Marble Bus", "Linked bus compressor", 0xFFB7BAC0U,
                       {
                           { "threshold", "Threshold", -48.0f, 0.0f, -18.0f, "dB" },
                           { "ratio", "Ratio", 1.0f, 10.0f, 4.0f, ":1" },
                           { "attack", "Attack", 0.1f, 100.0f, 10.0f, "ms" },
                           { "release", "Release", 30.0f, 1500.0f, 200.0f, "ms" },
                           { "sc_hpf", "SC HPF", 20.0f, 500.0f, 80.0f, "Hz" },
                           { "knee", "Knee", 0.0f, 18.0f, 6.0f, "dB" },
                           { "makeup", "Makeup", -12.0f, 24.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // The slow time constant has the id "recovery", so a lookup of "release" finds nothing
        // here. Output starts at -3 dB and drive at 6 dB, so a comparison with another model at
        // defaults is not level-matched.
        case 4:
            fillModel (d, "Cobalt Arch", "Program-dependent variable mu", 0xFFC4AA78U,
                       {
                           { "drive", "Drive", 0.0f, 24.0f, 6.0f, "dB" },
                           { "threshold", "Threshold", -36.0f, 0.0f, -12.0f, "dB" },
                           { "recovery", "Recovery", 60.0f, 2000.0f, 400.0f, "ms" },
                           { "balance", "Balance", -6.0f, 6.0f, 0.0f, "dB" },
                           { "attack", "Attack", 1.0f, 100.0f, 20.0f, "ms" },
                           { "warmth", "Warmth", 0.0f, 1.0f, 0.3f, "" },
                           { "output", "Output", -24.0f, 18.0f, -3.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // There is no mix row; blend is the percentage control and starts at 50. Sustain is a time
        // in ms here, whereas model 6 uses the same id for a gain in dB.
        case 5:
            fillModel (d, "Gravel Tandem", "Aligned parallel destruction", 0xFFA73732U,
                       {
                           { "crush", "Crush", 0.0f, 100.0f, 60.0f, "%" },
                           { "attack", "Attack", 0.1f, 50.0f, 3.0f, "ms" },
                           { "sustain", "Sustain", 30.0f, 1500.0f, 250.0f, "ms" },
                           { "blend", "Blend", 0.0f, 100.0f, 50.0f, "%" },
                           { "tone", "Tone", 500.0f, 18000.0f, 8000.0f, "Hz" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                       });
            return;
        // Attack and sustain are amounts from -18 to 18 dB, not times, so code that treats every
        // "attack" as milliseconds would misread them. Length is the one row given in ms.
        case 6:
            fillModel (d, "Kestrel Thump", "Dual-envelope transient shaping", 0xFFB7BAC0U,
                       {
                           { "attack", "Attack", -18.0f, 18.0f, 3.0f, "dB" },
                           { "sustain", "Sustain", -18.0f, 18.0f, 0.0f, "dB" },
                           { "sensitivity", "Sensitivity", 0.0f, 100.0f, 50.0f, "%" },
                           { "length", "Length", 20.0f, 500.0f, 100.0f, "ms" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // Range and hysteresis are positive spans in dB, while the threshold is a level at or
        // below 0: a range of 60 is valid, -60 is not. Hold may be 0, so code that divides by it
        // needs a case for that; attack and release stay above zero.
        case 7:
            fillModel (d, "Sluice Keeper", "Hysteretic gate and expander", 0xFF414E45U,
                       {
                           { "threshold", "Threshold", -80.0f, 0.0f, -40.0f, "dB" },
                           { "range", "Range", 0.0f, 90.0f, 60.0f, "dB" },
                           { "hold", "Hold", 0.0f, 500.0f, 50.0f, "ms" },
                           { "release", "Release", 5.0f, 1500.0f, 100.0f, "ms" },
                           { "attack", "Attack", 0.05f, 50.0f, 1.0f, "ms" },
                           { "hysteresis", "Hysteresis", 0.0f, 18.0f, 6.0f, "dB" },
                           { "expansion", "Expansion", 1.0f, 20.0f, 8.0f, ":1" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // Listen is held as a float from 0 to 1 and starts at 0. Nothing in ParameterSpec marks it
        // as a switch, and ParameterRamps takes it through the values in between. Width is given
        // as Q, where by the usual definition a larger number means a narrower band.
        case 8:
            fillModel (d, "Hush Orchid", "Split-band sibilance control", 0xFFE7DDC8U,
                       {
                           { "frequency", "Frequency", 2000.0f, 12000.0f, 6500.0f, "Hz" },
                           { "threshold", "Threshold", -60.0f, 0.0f, -24.0f, "dB" },
                           { "range", "Range", 0.0f, 24.0f, 9.0f, "dB" },
                           { "listen", "Listen", 0.0f, 1.0f, 0.0f, "" },
                           { "width", "Width", 0.4f, 4.0f, 1.0f, "Q" },
                           { "release", "Release", 10.0f, 300.0f, 70.0f, "ms" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // At 48 kHz the default lookahead of 5 ms is 240 frames and the limit of 10 ms is 480.
        // Raising the limit lengthens the delay that can be asked for, so check any buffer sized
        // for it as well.
        case 9:
            fillModel (d, "Rampart Cap", "Lookahead sample-peak limiter", 0xFF30333AU,
                       {
                           { "ceiling", "Ceiling", -18.0f, 0.0f, -1.0f, "dB" },
                           { "lookahead", "Lookahead", 0.1f, 10.0f, 5.0f, "ms" },
                           { "release", "Release", 5.0f, 1000.0f, 100.0f, "ms" },
                           { "input", "Input", -12.0f, 36.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // The limits keep the three bands in order: the low crossover ends at 1000 Hz and the high
        // one begins at 1200 Hz, so no pair of settings can swap them. Widening either range past
        // the other would lose that. Each band has its own threshold, but ratio and makeup are
        // shared.
        case 10:
            fillModel (d, "Prism Tiers", "Complementary three-band compression", 0xFFB7BAC0U,
                       {
                           { "low_x", "Low Crossover", 60.0f, 1000.0f, 180.0f, "Hz" },
                           { "high_x", "High Crossover", 1200.0f, 12000.0f, 3500.0f, "Hz" },
                           { "low_threshold", "Low Threshold", -48.0f, 0.0f, -18.0f, "dB" },
                           { "mid_threshold", "Mid Threshold", -48.0f, 0.0f, -18.0f, "dB" },
                           { "high_threshold", "High Threshold", -48.0f, 0.0f, -18.0f, "dB" },
                           { "ratio", "Ratio", 1.0f, 12.0f, 3.0f, ":1" },
                           { "makeup", "Makeup", -12.0f, 24.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // Boost and cut are separate rows and both count upwards from 0, so a 6 dB cut is stored
        // as 6, not -6, and both can be raised at once. All four gains start at 0. This model has
        // no mix row.
        case 11:
            fillModel (d, "Umbra Curve", "Interacting passive-style curves", 0xFFB8794BU,
                       {
                           { "low_boost", "Low Boost", 0.0f, 18.0f, 0.0f, "dB" },
                           { "low_cut", "Low Cut", 0.0f, 18.0f, 0.0f, "dB" },
                           { "low_freq", "Low Frequency", 30.0f, 300.0f, 80.0f, "Hz" },
                           { "high_boost", "High Boost", 0.0f, 18.0f, 0.0f, "dB" },
                           { "high_cut", "High Cut", 0.0f, 18.0f, 0.0f, "dB" },
                           { "high_freq", "High Frequency", 2000.0f, 16000.0f, 8000.0f, "Hz" },
                           { "bandwidth", "Bandwidth", 0.3f, 3.0f, 0.7f, "Q" },
                           { "output", "Output", -18.0f, 12.0f, 0.0f, "dB" },
                       });
            return;
        // The HPF starts at its lowest frequency, 20 Hz, and has no separate off value. The low,
        // mid and high gains start at 0 dB, so mid_freq and mid_q have a default even though the
        // band itself starts flat.
        case 12:
            fillModel (d, "Ivory Panel", "Console channel equalizer", 0xFFB7BAC0U,
                       {
                           { "hpf", "HPF", 20.0f, 400.0f, 20.0f, "Hz" },
                           { "low", "Low", -18.0f, 18.0f, 0.0f, "dB" },
                           { "mid_freq", "Mid Frequency", 150.0f, 8000.0f, 1000.0f, "Hz" },
                           { "mid_gain", "Mid Gain", -18.0f, 18.0f, 0.0f, "dB" },
                           { "mid_q", "Mid Q", 0.3f, 5.0f, 0.8f, "Q" },
                           { "high", "High", -18.0f, 18.0f, 0.0f, "dB" },
                           { "output", "Output", -18.0f, 18.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // The top frequency of 20000 Hz lies below half of a 48 kHz sample rate (24000) but above
        // half of a 32 kHz one (16000). The range alone therefore does not keep a filter below the
        // Nyquist limit at every rate.
        case 13:
            fillModel (d, "Zenith Ledge", "Variable-turnover high shelf", 0xFFDBCCA0U,
                       {
                           { "frequency", "Frequency", 2000.0f, 20000.0f, 10000.0f, "Hz" },
                           { "gain", "Gain", -18.0f, 18.0f, 0.0f, "dB" },
                           { "slope", "Slope", 0.25f, 1.0f, 0.7f, "" },
                           { "output", "Output", -18.0f, 18.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // The two frequency ranges overlap, so the low cut can be set above the fundamental: 150
        // Hz against 30 Hz is allowed. Only the defaults, 25 and 80 Hz, keep them apart. The
        // default resonance of 0.707 is about 1 / sqrt(2), the Q of a second-order Butterworth
        // filter.
        case 14:
            fillModel (d, "Bedrock Cellar", "Resonant bass foundation", 0xFF485C72U,
                       {
                           { "low_cut", "Low Cut", 15.0f, 150.0f, 25.0f, "Hz" },
                           { "fundamental", "Fundamental", 30.0f, 350.0f, 80.0f, "Hz" },
                           { "boost", "Boost", -18.0f, 18.0f, 3.0f, "dB" },
                           { "resonance", "Resonance", 0.5f, 3.0f, 0.707f, "Q" },
                           { "output", "Output", -18.0f, 18.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // The band frequencies appear here only as label text. The "frequency" row is a factor,
        // not a value in Hz as in models 8 and 13: scaled by 1.5, 12 kHz becomes 18 kHz. There is
        // neither an output nor a mix row.
        case 15:
            fillModel (d, "Needle Array", "Six independent gain bands", 0xFFB7BAC0U,
                       {
                           { "gain1", "60 Hz", -18.0f, 18.0f, 0.0f, "dB" },
                           { "gain2", "180 Hz", -18.0f, 18.0f, 0.0f, "dB" },
                           { "gain3", "540 Hz", -18.0f, 18.0f, 0.0f, "dB" },
                           { "gain4", "1.6 kHz", -18.0f, 18.0f, 0.0f, "dB" },
                           { "gain5", "4.8 kHz", -18.0f, 18.0f, 0.0f, "dB" },
                           { "gain6", "12 kHz", -18.0f, 18.0f, 0.0f, "dB" },
                           { "frequency", "Frequency Scale", 0.5f, 1.5f, 1.0f, "x" },
                           { "q", "Global Q", 0.25f, 10.0f, 1.0f, "Q" },
                       });
            return;
        // With thirteen rows this is the longest table in the function, still well within
        // kMaxParameters (32). Ids count from 1 but array positions from 0, so gain12 is at index
        // 11 and master at 12. Master stands where other models have "output".
        case 16:
            fillModel (d, "Mosaic Rows", "Twelve proportional-Q bands", 0xFF34373DU,
                       {
                           { "gain1", "31 Hz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain2", "63 Hz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain3", "125 Hz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain4", "250 Hz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain5", "500 Hz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain6", "1 kHz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain7", "2 kHz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain8", "3 kHz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain9", "4 kHz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain10", "6 kHz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain11", "8 kHz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "gain12", "16 kHz", -15.0f, 15.0f, 0.0f, "dB" },
                           { "master", "Master", -24.0f, 12.0f, 0.0f, "dB" },
                       });
            return;
        // These ranges are signed and start at -6 dB, unlike the positive-only range of models 7
        // and 8. The four bands share one threshold, one Q and one frequency factor, so a change
        // to any of those rows concerns all of them.
        case 17:
            fillModel (d, "Tidal Bells", "Four independently detected dynamic bells", 0xFFB7BAC0U,
                       {
                           { "range1", "Low Range", -18.0f, 18.0f, -6.0f, "dB" },
                           { "range2", "Low Mid Range", -18.0f, 18.0f, -6.0f, "dB" },
                           { "range3", "High Mid Range", -18.0f, 18.0f, -6.0f, "dB" },
                           { "range4", "High Range", -18.0f, 18.0f, -6.0f, "dB" },
                           { "frequency", "Frequency Scale", 0.5f, 2.0f, 1.0f, "x" },
                           { "q", "Q", 0.4f, 5.0f, 1.0f, "Q" },
                           { "threshold", "Threshold", -60.0f, 0.0f, -24.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // The shelf frequencies cannot meet, since the low one ends at 1000 Hz and the high one
        // begins at 1500 Hz. All four shelf gains start at 0 dB, and mid and side share the same
        // two frequencies.
        case 18:
            fillModel (d, "Axis Tint", "Normalized mid/side shelves", 0xFFB7BAC0U,
                       {
                           { "mid_low", "Mid Low", -18.0f, 18.0f, 0.0f, "dB" },
                           { "mid_high", "Mid High", -18.0f, 18.0f, 0.0f, "dB" },
                           { "side_low", "Side Low", -18.0f, 18.0f, 0.0f, "dB" },
                           { "side_high", "Side High", -18.0f, 18.0f, 0.0f, "dB" },
                           { "low_freq", "Low Frequency", 40.0f, 1000.0f, 180.0f, "Hz" },
                           { "high_freq", "High Frequency", 1500.0f, 16000.0f, 6000.0f, "Hz" },
                           { "output", "Output", -18.0f, 18.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // Resonance is a plain 0 to 1 here, whereas models 14 and 20 give the same id as a Q.
        // Tracking is in octaves: four octaves above the default cutoff of 3000 Hz is 48000 Hz and
        // four below is 187.5 Hz, so the cutoff limits alone do not bound the shifted frequency.
        case 19:
            fillModel (d, "Juniper Climb", "2x nonlinear four-pole ladder", 0xFF4B443CU,
                       {
                           { "cutoff", "Cutoff", 20.0f, 20000.0f, 3000.0f, "Hz" },
                           { "resonance", "Resonance", 0.0f, 1.0f, 0.2f, "" },
                           { "drive", "Drive", 0.0f, 30.0f, 6.0f, "dB" },
                           { "tracking", "Envelope Tracking", -4.0f, 4.0f, 0.0f, "oct" },
                           { "response", "Response", 1.0f, 500.0f, 50.0f, "ms" },
                           { "output", "Output", -24.0f, 12.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // Vowel has five whole positions, 0 to 4, but as a float it can also lie between two of
        // them. Rate may be 0, so a period computed as 1 / rate needs a guard. Twelve semitones of
        // shift either way is a frequency factor from 0.5 to 2.
        case 20:
            fillModel (d, "Yarrow Mouth", "Morphing parallel vowel resonators", 0xFFD9C99DU,
                       {
                           { "vowel", "Vowel", 0.0f, 4.0f, 0.0f, "" },
                           { "morph", "Morph", -1.0f, 1.0f, 0.0f, "" },
                           { "rate", "Rate", 0.0f, 8.0f, 0.4f, "Hz" },
                           { "depth", "Depth", 0.0f, 2.0f, 0.4f, "" },
                           { "resonance", "Resonance", 1.0f, 15.0f, 5.0f, "Q" },
                           { "shift", "Shift", -12.0f, 12.0f, 0.0f, "st" },
                           { "output", "Output", -18.0f, 18.0f, 0.0f, "dB" },
                           { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                       });
            return;
        // The row list is empty, unlike the colour fallback with its output and mix, so code must
        // not assume that a descriptor has a first parameter. Callers can use isCatalogModel to
        // tell these ids apart beforehand; it returns false for 1 and below.
        default:
            fillModel (d, "Dynamics / EQ", "Unsupported catalog ID: bypass", 0xFFB7BAC0U, {});
            return;
    }
}
} // namespace tev
