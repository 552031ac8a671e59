// Instrument family: MIDI-driven synthesizers (ids 55 to 62).
// Generated from the product tables once; edit the rows by hand from now on.

#include "catalog/catalog_fill.h"

namespace tev
{
// Turns an instrument product id into its editable description: display name, subtitle, accent
// colour and ordered parameter table. The switch picks one case, whose literal rows go to
// fillModel, which copies them into d in written order and counts them. A row's position therefore
// becomes its index in d.parameters, so moving a row changes the slot a reader finds it in.
// Nothing is kept between calls. Slots past the count are not written, so d should arrive cleared.
// An id outside 55 to 62 still yields a named record, with no parameters.
void describeInstrumentModel (int productId, ModelDescriptor& d)
{
    switch (productId)
    {
        // Rows read key, label, minimum, maximum, default, unit, and the default has to lie inside
        // its range. Mind the units: detune is in cents and vibrato depth in semitones, so the
        // defaults of 8 cent and 0.02 st are 8 and 2 cents.
        case 55:
            fillModel (d, "Garnet Regent", "Polyphonic dual oscillator subtractive", 0xFFB48A51U,
                       {
                           { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
                           { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
                           { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
                           { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
                           { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
                           { "shape", "Saw / Pulse", 0.0f, 1.0f, 0.25f, "" },
                           { "detune", "Oscillator Detune", 0.0f, 35.0f, 8.0f, "cent" },
                           { "pulse", "Pulse Width", 0.1f, 0.9f, 0.5f, "" },
                           { "cutoff", "Cutoff", 30.0f, 18000.0f, 4500.0f, "Hz" },
                           { "resonance", "Resonance", 0.0f, 1.0f, 0.18f, "" },
                           { "filterenv", "Filter Envelope", 0.0f, 5.0f, 1.8f, "oct" },
                           { "tracking", "Key Tracking", 0.0f, 1.0f, 0.5f, "" },
                           { "lforate", "Vibrato Rate", 0.05f, 15.0f, 5.0f, "Hz" },
                           { "lfodepth", "Vibrato Depth", 0.0f, 1.0f, 0.02f, "st" },
                           { "spread", "Stereo Spread", 0.0f, 1.0f, 0.6f, "" },
                       });
            // The return keeps the cases apart. Without it id 55 would run on into the next
            // fillModel, which resets the count and writes 13 rows, leaving d described as id 56
            // with two stale rows of this case in slots 13 and 14.
            return;
        // Shares keys with id 55 but not every range or slot: the filter envelope reaches 6
        // octaves instead of 5, and pulse sits in slot 6 instead of 7. Cutoff, resonance and
        // filterenv do keep slots 8, 9 and 10 in both, which a row inserted above them would
        // break.
        case 56:
            fillModel (d, "Lone Thread", "Legato lead and bass circuit", 0xFFD9C99BU,
                       {
                           { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
                           { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
                           { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
                           { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
                           { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
                           { "shape", "Saw / Pulse", 0.0f, 1.0f, 0.7f, "" },
                           { "pulse", "Pulse Width", 0.1f, 0.9f, 0.45f, "" },
                           { "sub", "Sub Oscillator", 0.0f, 1.0f, 0.3f, "" },
                           { "cutoff", "Cutoff", 30.0f, 18000.0f, 1800.0f, "Hz" },
                           { "resonance", "Resonance", 0.0f, 1.0f, 0.3f, "" },
                           { "filterenv", "Filter Envelope", 0.0f, 6.0f, 2.5f, "oct" },
                           { "glide", "Glide", 0.0f, 2.0f, 0.08f, "s" },
                           { "drive", "Drive", 0.0f, 6.0f, 1.0f, "" },
                       });
            return;
        // The numbered rows follow a pattern: ratio N is in slot N + 4 and index N in slot N + 7,
        // so ratio4 is slot 8 and index4 is slot 11. Operator 1 has a ratio but no index row. With
        // the default ratios a 440 Hz note puts the operators at 440, 880, 1320 and 440 Hz.
        case 57:
            fillModel (d, "Pewter Weave", "Four operator, 2x sampled FM graph", 0xFF718E9DU,
                       {
                           { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
                           { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
                           { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
                           { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
                           { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
                           { "ratio1", "Operator 1 Ratio", 0.25f, 8.0f, 1.0f, "" },
                           { "ratio2", "Operator 2 Ratio", 0.25f, 12.0f, 2.0f, "" },
                           { "ratio3", "Operator 3 Ratio", 0.25f, 12.0f, 3.0f, "" },
                           { "ratio4", "Operator 4 Ratio", 0.25f, 16.0f, 1.0f, "" },
                           { "index2", "Operator 2 Index", 0.0f, 8.0f, 2.0f, "rad" },
                           { "index3", "Operator 3 Index", 0.0f, 8.0f, 1.0f, "rad" },
                           { "index4", "Operator 4 Index", 0.0f, 8.0f, 0.5f, "rad" },
                           { "feedback", "Operator 4 Feedback", 0.0f, 2.0f, 0.2f, "rad" },
                           { "algorithm", "Chain / Parallel Pairs", 0.0f, 1.0f, 0.0f, "" },
                           { "moddecay", "Modulator Decay", 0.02f, 8.0f, 1.2f, "s" },
                           { "modsustain", "Modulator Sustain", 0.0f, 1.0f, 0.25f, "" },
                       });
            return;
        // The table row spans the whole values 0, 1 and 2, but a row has no step field, so 1.5 is
        // also within its range. Position 0.3 with scan depth 0.15 covers 0.15 to 0.45 if the scan
        // swings both ways; at the 0.5 limit a centred position would cover the full 0 to 1.
        case 58:
            fillModel (d, "Skyline Atlas", "Original spectral tables with mip interpolation", 0xFF7DB7C7U,
                       {
                           { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
                           { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
                           { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
                           { "sustain", "Sustain", 0.0f, 1.0f, 0.7f, "" },
                           { "release", "Release", 0.005f, 8.0f, 0.3f, "s" },
                           { "table", "Table Family", 0.0f, 2.0f, 0.0f, "" },
                           { "position", "Spectral Position", 0.0f, 1.0f, 0.3f, "" },
                           { "warp", "Spectral Warp", 0.0f, 1.0f, 0.15f, "" },
                           { "cutoff", "Cutoff", 30.0f, 18000.0f, 9000.0f, "Hz" },
                           { "resonance", "Resonance", 0.0f, 1.0f, 0.1f, "" },
                           { "scanrate", "Scan Rate", 0.01f, 12.0f, 0.3f, "Hz" },
                           { "scandepth", "Scan Depth", 0.0f, 0.5f, 0.15f, "" },
                       });
            return;
        // Sustain defaults to 0 with a 2.5 s decay, so in an ordinary attack-decay-sustain-release
        // envelope a held note dies away like a struck one. The sustain row is still there and can
        // be raised to make notes hold.
        case 59:
            fillModel (d, "Glass Bloom", "Struck tine modes and velocity FM", 0xFFC9B98EU,
                       {
                           { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
                           { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
                           { "decay", "Decay", 0.01f, 12.0f, 2.5f, "s" },
                           { "sustain", "Sustain", 0.0f, 1.0f, 0.0f, "" },
                           { "release", "Release", 0.005f, 8.0f, 0.18f, "s" },
                           { "tone", "Tone", 0.0f, 1.0f, 0.6f, "" },
                           { "tine", "Tine", 0.0f, 1.0f, 0.45f, "" },
                           { "inharmonic", "Inharmonicity", 0.0f, 0.04f, 0.008f, "" },
                           { "tremrate", "Tremolo Rate", 0.1f, 12.0f, 4.0f, "Hz" },
                           { "tremdepth", "Tremolo Depth", 0.0f, 1.0f, 0.25f, "" },
                           { "drive", "Pickup Drive", 0.0f, 5.0f, 0.5f, "" },
                       });
            return;
        // The family's longest table, with 20 rows. fillModel silently drops rows beyond
        // kMaxParameters, so the last ones, rotary rate and depth, would be the first to vanish if
        // that limit fell below 20. Drawbar keys run the digits of the footage together: draw513
        // is 5 1/3 ft and draw223 is 2 2/3 ft. They fill slots 5 to 13 and default to the
        // registration 8 5 8 5 3 2 0 0 0.
        case 60:
            fillModel (d, "Gear Chapel", "Coherent tonewheels and nine drawbars", 0xFFA77C4DU,
                       {
                           { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
                           { "attack", "Attack", 0.001f, 5.0f, 0.003f, "s" },
                           { "decay", "Decay", 0.01f, 12.0f, 0.35f, "s" },
                           { "sustain", "Sustain", 0.0f, 1.0f, 1.0f, "" },
                           { "release", "Release", 0.005f, 8.0f, 0.025f, "s" },
                           { "draw16", "16 ft", 0.0f, 8.0f, 8.0f, "" },
                           { "draw513", "5 1/3 ft", 0.0f, 8.0f, 5.0f, "" },
                           { "draw8", "8 ft", 0.0f, 8.0f, 8.0f, "" },
                           { "draw4", "4 ft", 0.0f, 8.0f, 5.0f, "" },
                           { "draw223", "2 2/3 ft", 0.0f, 8.0f, 3.0f, "" },
                           { "draw2", "2 ft", 0.0f, 8.0f, 2.0f, "" },
                           { "draw135", "1 3/5 ft", 0.0f, 8.0f, 0.0f, "" },
                           { "draw113", "1 1/3 ft", 0.0f, 8.0f, 0.0f, "" },
                           { "draw1", "1 ft", 0.0f, 8.0f, 0.0f, "" },
                           { "percussion", "Percussion", 0.0f, 1.0f, 0.35f, "" },
                           { "percharm", "Percussion Harmonic", 2.0f, 3.0f, 3.0f, "" },
                           { "percdecay", "Percussion Decay", 0.03f, 2.0f, 0.3f, "s" },
                           { "leakage", "Leakage", 0.0f, 0.1f, 0.01f, "" },
                           { "rotary", "Rotary Rate", 0.0f, 8.0f, 0.8f, "Hz" },
                           { "depth", "Rotary Depth", 0.0f, 1.0f, 0.35f, "" },
                       });
            return;
        // The one instrument here without sustain and release rows: slots 3 and 4 hold body and
        // tail instead, so a reader that takes slot 4 as release for the whole family would be
        // wrong for this id. The level rows fill slots 7 to 12 with hat before clap, the reverse
        // of the subtitle's order.
        case 61:
            fillModel (d, "Beat Quarry", "GM kick, snare, clap, hats, toms and metal", 0xFFC87843U,
                       {
                           { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
                           { "attack", "Attack", 0.001f, 5.0f, 0.001f, "s" },
                           { "decay", "Decay", 0.01f, 12.0f, 0.6f, "s" },
                           { "body", "Body", 0.0f, 1.0f, 0.7f, "" },
                           { "tail", "Tail", 0.05f, 2.0f, 0.5f, "" },
                           { "pitch", "Kit Pitch", -12.0f, 12.0f, 0.0f, "st" },
                           { "tone", "Tone", 0.0f, 1.0f, 0.6f, "" },
                           { "kick", "Kick Level", 0.0f, 2.0f, 1.0f, "" },
                           { "snare", "Snare Level", 0.0f, 2.0f, 1.0f, "" },
                           { "hat", "Hat Level", 0.0f, 2.0f, 0.6f, "" },
                           { "clap", "Clap Level", 0.0f, 2.0f, 0.8f, "" },
                           { "tom", "Tom Level", 0.0f, 2.0f, 0.8f, "" },
                           { "metal", "Cymbal / Bell Level", 0.0f, 2.0f, 0.5f, "" },
                       });
            return;
        // A drop of 12 st is one octave, a frequency factor of 2, and the 36 st limit is a factor
        // of 8. The pitch decay of 0.045 s is far shorter than the 2 s level decay, so the pitch
        // settles while the note is still loud.
        case 62:
            fillModel (d, "Root Tremor", "Pitch-drop bass with legato glide", 0xFFDC884AU,
                       {
                           { "output", "Output", -48.0f, 6.0f, -9.0f, "dB" },
                           { "attack", "Attack", 0.001f, 5.0f, 0.008f, "s" },
                           { "decay", "Decay", 0.01f, 12.0f, 2.0f, "s" },
                           { "sustain", "Sustain", 0.0f, 1.0f, 0.0f, "" },
                           { "release", "Release", 0.005f, 8.0f, 0.2f, "s" },
                           { "pitch", "Tune", -24.0f, 24.0f, 0.0f, "st" },
                           { "drop", "Pitch Drop", 0.0f, 36.0f, 12.0f, "st" },
                           { "dropdecay", "Pitch Decay", 0.005f, 0.5f, 0.045f, "s" },
                           { "glide", "Glide", 0.0f, 2.0f, 0.1f, "s" },
                           { "drive", "Drive", 0.0f, 12.0f, 2.0f, "" },
                           { "click", "Click", 0.0f, 1.0f, 0.1f, "" },
                       });
            return;
        default:
            // The empty list means the copy loop never runs: the count ends at 0 and the parameter
            // slots are left as they were. Readers must go by the count and not expect an output
            // row in slot 0.
            fillModel (d, "Unknown Instrument", "Unsupported instrument", 0xFF777777U, {});
            return;
    }
}
} // namespace tev
