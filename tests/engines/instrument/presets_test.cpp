// The instrument family's factory presets sound as their names say, measured on the engine: the
// partials of a held note, drawbar levels, drum decay times and pitches.

#include "tests/engines/catalog_params.h"
#include "tests/engines/instrument/instrument_test_support.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using namespace insttest;

namespace
{
constexpr double kRate = 48000.0;

using catalogtest::presetOf;

// Mono sum of a note held for `seconds` at velocity 0.8 (drums: struck once).
std::vector<float> heldNote (int id, const Parameters& p, int note, double seconds)
{
    auto engine = makeEngine (id, kRate);
    engine->noteOn (note, 0.8f);
    const Stereo out = render (*engine, p, static_cast<int> (seconds * kRate));
    std::vector<float> mono (out.left.size());
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (out.left[i] + out.right[i]);
    return mono;
}

// Energy of the partials within +-10 % of the note's frequency around f, over [from, to) in
// seconds: DFT magnitudes summed over bins one window-length apart, so that two slightly
// detuned oscillators beating inside the window count fully.
struct Window
{
    const std::vector<float>& x;
    double from, to, note;

    double energyAt (double f) const
    {
        const auto begin = static_cast<std::size_t> (from * kRate), end = static_cast<std::size_t> (to * kRate);
        const double bin = kRate / static_cast<double> (end - begin), half = 0.1 * note;
        double sum = 0.0;
        for (double g = f - half; g <= f + half; g += bin)
        {
            const double m = dftMagnitude (x, begin, end, g, kRate);
            sum += m * m;
        }
        return sum;
    }

    // Level of the partial at `multiple` x note against the one at `reference` x note, dB.
    double levelOf (double multiple, double reference = 1.0) const
    {
        return 10.0 * std::log10 (energyAt (multiple * note) / energyAt (reference * note));
    }

    // Energy of harmonics from..to against that of harmonics 1..from-1, dB.
    double upperHarmonics (int from) const
    {
        double low = 0.0, high = 0.0;
        for (int k = 1; k < from; ++k)
            low += energyAt (k * note);
        for (int k = from; k * note < 0.45 * kRate && k < 3 * from; ++k)
            high += energyAt (k * note);
        return 10.0 * std::log10 (high / low);
    }
};

// Time from the loudest 5 ms block to the first block 40 dB below it.
double fortyDecibelTime (const std::vector<float>& x)
{
    const std::size_t block = 240;
    std::vector<double> energy;
    for (std::size_t i = 0; i + block <= x.size(); i += block)
    {
        double e = 0.0;
        for (std::size_t j = 0; j < block; ++j)
            e += static_cast<double> (x[i + j]) * x[i + j];
        energy.push_back (e);
    }
    const auto loudest = static_cast<std::size_t> (std::max_element (energy.begin(), energy.end()) - energy.begin());
    for (std::size_t j = loudest; j < energy.size(); ++j)
        if (energy[j] < energy[loudest] * 1e-4)
            return static_cast<double> ((j - loudest) * block) / kRate;
    return -1.0;
}
} // namespace

TEST (InstrumentPresets, BassPresetsPutTheirWeightInTheLowestPartial)
{
    // Lone Thread's sub oscillator sounds an octave below the key: at note 36 the partial at
    // half the key's frequency carries the sound.
    {
        const auto x = heldNote (56, presetOf (56, "Sub Bass"), 36, 1.5);
        const Window w { x, 0.4, 1.4, midiFrequency (36) };
        for (double m : { 1.0, 1.5, 2.0, 3.0, 4.0 })
            EXPECT_LT (w.levelOf (m, 0.5), -8.0) << m;
    }
    // Root Tremor's clean sub: the fundamental and a trace of odd partials from the clipper.
    {
        const auto x = heldNote (62, presetOf (62, "Clean Sub"), 36, 1.5);
        const Window w { x, 0.4, 1.4, midiFrequency (36) };
        EXPECT_LT (w.levelOf (2.0), -60.0);
        EXPECT_LT (w.levelOf (3.0), -20.0);
        EXPECT_LT (w.levelOf (5.0), -40.0);
        EXPECT_LT (w.levelOf (0.5), -60.0);
    }
    // Tuned an octave down, the boom's energy sits at half the key's frequency.
    {
        const auto x = heldNote (62, presetOf (62, "Octave Down Boom"), 48, 1.2);
        const Window w { x, 0.2, 1.0, midiFrequency (48) };
        EXPECT_LT (w.levelOf (1.0, 0.5), -40.0);
    }
}

TEST (InstrumentPresets, SquareWavePresetsHaveOnlyOddHarmonics)
{
    struct Case
    {
        int id;
        const char* name;
        int note;
    };
    for (const auto& c : { Case { 55, "Square Keys", 60 }, Case { 56, "Square Lead", 48 } })
    {
        const auto x = heldNote (c.id, presetOf (c.id, c.name), c.note, 1.0);
        const Window w { x, 0.2, 0.9, midiFrequency (c.note) };
        EXPECT_GT (w.levelOf (3.0), -20.0) << c.name;
        EXPECT_GT (w.levelOf (5.0), -25.0) << c.name;
        // Measured: -130 dB (Square Keys) and -60 dB (Square Lead, through its drive stage).
        EXPECT_LT (w.levelOf (2.0), -50.0) << c.name;
        EXPECT_LT (w.levelOf (4.0), -50.0) << c.name;
    }
    // The wavetable's odd family keeps its even harmonics well down (0.12 of their weight).
    const auto x = heldNote (58, presetOf (58, "Hollow Square Pad"), 60, 1.5);
    const Window w { x, 0.8, 1.4, midiFrequency (60) };
    EXPECT_GT (w.levelOf (3.0) - w.levelOf (2.0), 10.0);
    EXPECT_GT (w.levelOf (5.0) - w.levelOf (4.0), 10.0);
}

TEST (InstrumentPresets, DarkPresetsAreDarkerThanBrightOnes)
{
    // Harmonics 6 and up against 1 to 5 of a held C3.
    auto upper = [] (int id, const char* name) {
        const auto x = heldNote (id, presetOf (id, name), 48, 1.6);
        return Window { x, 1.0, 1.5, midiFrequency (48) }.upperHarmonics (6);
    };
    const double warm = upper (55, "Warm Pad"), bright = upper (55, "Bright Saw Lead"), drone = upper (55, "Dark Drone");
    // A plain saw has -10.5 dB up there; the bright lead keeps nearly all of it.
    EXPECT_LT (warm, -18.0);
    EXPECT_LT (drone, -25.0);
    EXPECT_GT (bright, -14.0);
    EXPECT_LT (upper (56, "Mellow Lead"), upper (56, "Thin Pulse Lead") - 10.0);
    EXPECT_LT (upper (58, "Dark Keys"), upper (58, "Bright Saw Sweep") - 6.0);
}

TEST (InstrumentPresets, FmPresetsShowTheirSpectra)
{
    const double c4 = midiFrequency (60);
    // Soft Flute: an almost pure tone.
    {
        const auto x = heldNote (57, presetOf (57, "Soft Flute"), 60, 1.0);
        const Window w { x, 0.3, 0.9, c4 };
        EXPECT_LT (w.levelOf (2.0), -12.0);
        EXPECT_LT (w.levelOf (3.0), -30.0);
    }
    // Electric Piano: bright at the strike, nearly a sine once the modulation has decayed.
    {
        const auto x = heldNote (57, presetOf (57, "Electric Piano"), 60, 1.2);
        const double early = Window { x, 0.0, 0.12, c4 }.upperHarmonics (2);
        const double late = Window { x, 0.9, 1.1, c4 }.upperHarmonics (2);
        EXPECT_GT (early, -12.0);
        EXPECT_LT (late, early - 10.0);
    }
    // Bell Keys: the 1:3.5 pair puts strong partials between the harmonics (2.5 and 4.5 x f).
    {
        const auto x = heldNote (57, presetOf (57, "Bell Keys"), 60, 1.0);
        const Window w { x, 0.05, 0.55, c4 };
        EXPECT_GT (w.levelOf (2.5), 0.0);
        EXPECT_GT (w.levelOf (4.5), -10.0);
    }
}

TEST (InstrumentPresets, TinePianoPresetsBalanceTheirModes)
{
    const double c4 = midiFrequency (60);
    auto secondMode = [&] (const char* name) {
        const auto x = heldNote (59, presetOf (59, name), 60, 0.6);
        return Window { x, 0.05, 0.55, c4 }.levelOf (2.0);
    };
    EXPECT_GT (secondMode ("Bell Keys"), secondMode ("Electric Piano") + 6.0);
    EXPECT_LT (secondMode ("Mellow Ballad"), secondMode ("Electric Piano") - 6.0);
    // No tine: the fundamental mode alone, with only the pickup's odd partials beside it.
    const auto x = heldNote (59, presetOf (59, "Sine Keys"), 60, 0.6);
    const Window w { x, 0.05, 0.55, c4 };
    EXPECT_LT (w.levelOf (2.0), -60.0);
    EXPECT_LT (w.levelOf (3.0), -20.0);
}

TEST (InstrumentPresets, DrawbarRegistrationsSoundTheirFootages)
{
    // Footage to partial of the key: 16' 0.5, 5 1/3' 1.5, 8' 1, 4' 2, 2 2/3' 3, 2' 4,
    // 1 3/5' 5, 1 1/3' 6, 1' 8; each drawbar step below 8 is 3 dB.
    const double c4 = midiFrequency (60);
    auto windowOf = [&] (const char* name, std::vector<float>& keep) {
        keep = heldNote (60, presetOf (60, name), 60, 1.5);
        return Window { keep, 0.5, 1.5, c4 };
    };
    std::vector<float> a, b, c, d;
    const Window flute = windowOf ("Soft Flute", a);
    EXPECT_NEAR (flute.levelOf (2.0), -12.0, 0.2); // 4' at 4
    EXPECT_LT (flute.levelOf (0.5), -60.0);
    EXPECT_LT (flute.levelOf (3.0), -60.0);

    const Window jazz = windowOf ("Jazz Organ", b);
    EXPECT_NEAR (jazz.levelOf (0.5), 0.0, 0.3);
    EXPECT_NEAR (jazz.levelOf (1.5), 0.0, 0.3);
    EXPECT_LT (jazz.levelOf (2.0), -60.0);
    EXPECT_LT (jazz.levelOf (4.0), -60.0);

    const Window full = windowOf ("Full Organ", c);
    for (double m : { 0.5, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0 })
        EXPECT_NEAR (full.levelOf (m), 0.0, 0.3) << m;

    const Window reed = windowOf ("Reed Stop", d);
    EXPECT_NEAR (reed.levelOf (1.0, 2.0), -6.0, 0.3); // 8' at 6 against 4' at 8
    EXPECT_NEAR (reed.levelOf (3.0, 2.0), -3.0, 0.3); // 2 2/3' at 7
    EXPECT_NEAR (reed.levelOf (6.0, 2.0), -12.0, 0.3); // 1 1/3' at 4
    EXPECT_LT (reed.levelOf (0.5, 2.0), -60.0);
}

TEST (InstrumentPresets, DrumKitDecaysAndPitchesMatchTheirNames)
{
    auto decayOf = [] (const char* name, int note) {
        return fortyDecibelTime (heldNote (61, presetOf (61, name), note, 8.0));
    };
    // The kick (note 36) and the closed hat (note 42).
    const double tightKick = decayOf ("Tight Dry Kit", 36), boomKick = decayOf ("808 Kit", 36), deepKick = decayOf ("Deep Boom Kit", 36);
    EXPECT_GT (tightKick, 0.3);
    EXPECT_LT (tightKick, 0.6);
    EXPECT_GT (boomKick, 1.0);
    EXPECT_LT (boomKick, 1.6);
    EXPECT_GT (deepKick, 2.0);
    EXPECT_LT (decayOf ("Tight Dry Kit", 42), 0.1);
    EXPECT_LT (decayOf ("Toy Kit", 38), decayOf ("Rock Kit", 38) / 2.0);

    // The kick settles towards 48 Hz x the kit pitch: 808 Kit two semitones down, Toy Kit
    // nine up. At 0.3 s the sweep (25 ms time constant) has long settled.
    auto kickPitch = [] (const char* name, double expected) {
        const auto x = heldNote (61, presetOf (61, name), 36, 0.7);
        return peakFrequency (x, static_cast<std::size_t> (0.3 * kRate), static_cast<std::size_t> (0.7 * kRate), expected, kRate, 0.1);
    };
    EXPECT_NEAR (kickPitch ("808 Kit", 48.0 * std::pow (2.0, -2.0 / 12.0)), 42.76, 0.3);
    EXPECT_NEAR (kickPitch ("Toy Kit", 48.0 * std::pow (2.0, 9.0 / 12.0)), 80.72, 0.5);
}

TEST (InstrumentPresets, PitchDropPresetsFallAsNamed)
{
    // Frequency from zero crossings: Zap starts three octaves up and falls with a 150 ms time
    // constant; Kick Bass drops 30 semitones in 20 ms and is at the key by 0.2 s.
    auto crossingFrequency = [] (const std::vector<float>& x, double from, double to) {
        int crossings = 0;
        for (auto i = static_cast<std::size_t> (from * kRate) + 1; i < static_cast<std::size_t> (to * kRate); ++i)
            crossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f) ? 1 : 0;
        return crossings / (2.0 * (to - from));
    };
    const double key = midiFrequency (48);
    const auto zap = heldNote (62, presetOf (62, "Zap"), 48, 0.8);
    // Around 40 ms the drop is still 36 x exp(-0.04 / 0.15) = 27.6 semitones.
    EXPECT_NEAR (crossingFrequency (zap, 0.03, 0.05) / key, std::pow (2.0, 27.6 / 12.0), 0.5);
    EXPECT_NEAR (crossingFrequency (zap, 0.6, 0.8) / key, 1.0, 0.05);
    const auto kick = heldNote (62, presetOf (62, "Kick Bass"), 48, 0.5);
    EXPECT_NEAR (peakFrequency (kick, 9600, 19200, key, kRate, 0.05), key, 1.0);
}

TEST (InstrumentPresets, LeadGlidesAndBrassSwellAsNamed)
{
    // A legato step from C3 to C4: 0.1 s later the portamento lead (0.35 s glide) is still
    // half an octave below the new key, the square lead (0.05 s) within a semitone of it.
    auto distanceAfterLegato = [] (const char* name) {
        const Parameters p = presetOf (56, name);
        auto engine = makeEngine (56, kRate);
        engine->noteOn (48, 0.8f);
        render (*engine, p, static_cast<int> (0.3 * kRate));
        engine->noteOn (60, 0.8f);
        render (*engine, p, static_cast<int> (0.1 * kRate));
        return 60.0 - engine->voice (0).pitch;
    };
    EXPECT_GT (distanceAfterLegato ("Portamento Lead"), 6.0);
    EXPECT_LT (distanceAfterLegato ("Square Lead"), 2.0);

    // Brass Stab: the filter envelope opens the stab at its peak (corner near 2.6 kHz at C3)
    // and closes it at the sustain (near 600 Hz): the 8th harmonic against the fundamental.
    // Detune is set aside so that the two oscillators' slow beat does not move the fundamental.
    auto p = presetOf (55, "Brass Stab");
    set (p, 55, "detune", 0.0f);
    const auto x = heldNote (55, p, 48, 1.0);
    const double peak = Window { x, 0.01, 0.04, midiFrequency (48) }.levelOf (8.0);
    const double held = Window { x, 0.5, 0.9, midiFrequency (48) }.levelOf (8.0);
    EXPECT_GT (peak, held + 6.0);
}
