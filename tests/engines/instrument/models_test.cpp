// The voice renderers: figures each model's description gives, checked on the engine.

#include "tests/engines/instrument/instrument_test_support.h"

#include <algorithm>
#include <numeric>

using namespace insttest;
using tevsuite::InstrumentEngine;

namespace
{
double peakOf (const std::vector<float>& x, size_t from = 0)
{
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max (peak, std::fabs (x[i]));
    return peak;
}

// Output gain at the default -9 dB with the polyphonic scale.
const double kPolyGain = std::pow (10.0f, 0.05f * -9.0f) * 0.35f;
} // namespace

TEST (SubtractiveModel, DetuneZeroKeepsBothOscillatorsInPhaseAndSpreadPansBySevenPositions)
{
    auto p = defaultsOf (55);
    set (p, 55, "detune", 0.0f);
    set (p, 55, "lfodepth", 0.0f);
    set (p, 55, "spread", 0.0f);
    auto engine = makeEngine (55);
    engine->noteOn (60, 1.0f);
    const auto centred = render (*engine, p, 2000);
    EXPECT_EQ (centred.left, centred.right);
    EXPECT_EQ (engine->voice (0).phase[0], engine->voice (0).phase[1]);
    EXPECT_NEAR (engine->voice (0).phase[0], std::fmod (2000 * midiFrequency (60) / 48000.0, 1.0), 1e-9);

    // Note 60: 60 mod 7 = 4, pan (4/3 - 1) x spread x 0.7.
    set (p, 55, "spread", 1.0f);
    engine = makeEngine (55);
    engine->noteOn (60, 1.0f);
    const auto panned = render (*engine, p, 2000);
    const float pan = (4.0f / 3.0f - 1.0f) * 1.0f * 0.7f;
    const float ratio = std::sqrt ((1.0f + pan) * 0.5f) / std::sqrt ((1.0f - pan) * 0.5f);
    for (size_t i = 0; i < 2000; ++i)
    {
        ASSERT_NEAR (panned.right[i], panned.left[i] * ratio, 1e-6f);
        ASSERT_NEAR (panned.left[i] + panned.right[i], centred.left[i] * (std::sqrt ((1.0f - pan) * 0.5f) + std::sqrt ((1.0f + pan) * 0.5f)) / 0.70710677f, 1e-5f);
    }
}

TEST (SubtractiveModel, CornerAboveItsLimitIsClamped)
{
    // Above 0.42 fs the corner stays there: cutoff and a filter envelope far past it agree.
    auto high = defaultsOf (55), higher = defaultsOf (55);
    set (high, 55, "cutoff", 18000.0f);
    set (high, 55, "filterenv", 5.0f);
    set (higher, 55, "cutoff", 18000.0f);
    set (higher, 55, "filterenv", 4.0f);
    set (high, 55, "resonance", 1.0f);
    set (higher, 55, "resonance", 1.0f);
    auto a = makeEngine (55, 32000.0), b = makeEngine (55, 32000.0);
    a->noteOn (100, 1.0f);
    b->noteOn (100, 1.0f);
    EXPECT_EQ (render (*a, high, 3000).left, render (*b, higher, 3000).left);
}

TEST (BassModels, LeadWithoutSubOrDriveAndDropBassWithoutDrop)
{
    // 62 with no drop and no click: a plain sine at the tuned pitch; "pitch" +12 doubles it.
    for (const float tune : { 0.0f, 12.0f, -7.0f })
    {
        auto p = defaultsOf (62);
        set (p, 62, "drop", 0.0f);
        set (p, 62, "click", 0.0f);
        set (p, 62, "drive", 0.0f);
        set (p, 62, "pitch", tune);
        auto engine = makeEngine (62);
        engine->noteOn (45, 1.0f);
        const auto out = render (*engine, p, 24000);
        const double expected = midiFrequency (45 + tune);
        EXPECT_NEAR (peakFrequency (out.left, 2000, 24000, expected, 48000.0), expected, expected * 1e-5);
    }
    // A drop starts "drop" semitones high: one frame's phase step tells the frequency.
    auto p = defaultsOf (62);
    set (p, 62, "drop", 24.0f);
    auto engine = makeEngine (62);
    engine->noteOn (45, 1.0f);
    render (*engine, p, 1);
    EXPECT_NEAR (engine->voice (0).phase[0], midiFrequency (45 + 24) / 48000.0, 1e-12);

    // 56: a released legato voice is a plain voice again; sub 0 and drive 0 leave tanh of the
    // oscillator mix, bounded by 1 before the filter.
    auto lead = defaultsOf (56);
    set (lead, 56, "sub", 0.0f);
    set (lead, 56, "drive", 0.0f);
    set (lead, 56, "cutoff", 18000.0f);
    set (lead, 56, "filterenv", 0.0f);
    set (lead, 56, "resonance", 0.0f);
    engine = makeEngine (56);
    engine->noteOn (40, 1.0f);
    const auto out = render (*engine, lead, 24000);
    EXPECT_LT (peakOf (out.left, 4800), std::tanh (1.0) * 0.8 * std::pow (10.0, -0.45) * 0.70710677 * 1.2);
    EXPECT_NEAR (peakFrequency (out.left, 4800, 24000, midiFrequency (40), 48000.0), midiFrequency (40), 1e-3);
}

// 62 through its whole fall and past it: each frame's phase advance is the dropped pitch,
// f 2^((tune + drop e^(-t / dropdecay)) / 12) with the library's exp and exp2, for tunes of
// 0 and +3 semitones, a fast and a slow decay; and from 0.44 s on the click has died away, so
// that the output equals the output without click, bit for bit.
TEST (BassModels, DropBassFallsToItsTuneAndTheClickDiesAway)
{
    struct Case
    {
        float tune, drop, decay;
    };
    for (const Case c : { Case { 0.0f, 12.0f, 0.045f }, Case { 3.0f, 36.0f, 0.005f }, Case { 0.0f, 7.0f, 0.5f } })
    {
        auto p = defaultsOf (62);
        set (p, 62, "glide", 0.0f);
        set (p, 62, "pitch", c.tune);
        set (p, 62, "drop", c.drop);
        set (p, 62, "dropdecay", c.decay);
        auto quiet = p;
        set (quiet, 62, "click", 0.0f);
        auto engine = makeEngine (62);
        auto withoutClick = makeEngine (62);
        engine->noteOn (45, 1.0f);
        withoutClick->noteOn (45, 1.0f);
        double phase = 0.0;
        for (int n = 0; n < 96000; ++n)
        {
            const auto out = render (*engine, p, 1);
            const auto reference = render (*withoutClick, quiet, 1);
            const double t = n / 48000.0;
            const double expected = midiFrequency (45.0) * std::exp2 ((c.tune + c.drop * std::exp (-t / c.decay)) / 12.0) / 48000.0;
            double advance = engine->voice (0).phase[0] - phase;
            advance -= std::floor (advance);
            phase = engine->voice (0).phase[0];
            ASSERT_NEAR (advance, expected, expected * 1e-12) << "tune " << c.tune << " frame " << n;
            if (t >= 0.44)
            {
                ASSERT_EQ (out.left[0], reference.left[0]) << "tune " << c.tune << " frame " << n;
            }
        }
    }
}

TEST (FmModel, WithoutModulationOperatorOneIsASineAndParallelPairsAddOperatorThree)
{
    auto p = defaultsOf (57);
    for (const char* name : { "index2", "index3", "index4", "feedback" })
        set (p, 57, name, 0.0f);
    set (p, 57, "ratio1", 2.0f);
    set (p, 57, "ratio3", 5.0f);
    const double f = midiFrequency (57);
    {
        auto engine = makeEngine (57);
        engine->noteOn (57, 1.0f);
        const auto out = render (*engine, p, 24000);
        EXPECT_NEAR (peakFrequency (out.left, 4800, 24000, 2.0 * f, 48000.0), 2.0 * f, 2.0 * f * 1e-5);
        EXPECT_LT (dftMagnitude (out.left, 4800, 24000, 5.0 * f, 48000.0), 1e-6 * dftMagnitude (out.left, 4800, 24000, 2.0 * f, 48000.0));
    }
    set (p, 57, "algorithm", 1.0f);
    auto engine = makeEngine (57);
    engine->noteOn (57, 1.0f);
    const auto out = render (*engine, p, 24000);
    const double two = dftMagnitude (out.left, 4800, 24000, 2.0 * f, 48000.0);
    const double five = dftMagnitude (out.left, 4800, 24000, 5.0 * f, 48000.0);
    EXPECT_NEAR (five / two, 1.0, 0.02); // equal halves (the output smoother tilts them slightly)
}

TEST (FmModel, ModulatorEnvelopeDecaysToItsSustain)
{
    // With modsustain 1 the brightness stays; with 0 the modulation dies and a sine remains.
    for (const float sustain : { 1.0f, 0.0f })
    {
        auto p = defaultsOf (57);
        set (p, 57, "modsustain", sustain);
        set (p, 57, "moddecay", 0.05f);
        set (p, 57, "sustain", 1.0f);
        set (p, 57, "feedback", 0.0f);
        auto engine = makeEngine (57);
        engine->noteOn (57, 1.0f);
        const auto out = render (*engine, p, 48000);
        const double f = midiFrequency (57);
        const double side = dftMagnitude (out.left, 24000, 48000, 3.0 * f, 48000.0);
        const double carrier = dftMagnitude (out.left, 24000, 48000, f, 48000.0);
        if (sustain == 1.0f)
            EXPECT_GT (side / carrier, 0.05);
        else
            EXPECT_LT (side / carrier, 1e-4);
    }
}

TEST (WavetableModel, BankHarmonicsAndNormalisation)
{
    auto engine = std::make_unique<InstrumentEngine> (58);
    // Family 0, table 0: a[k] = (cos(0.6 k) 0.35 + 1) (1/k)^1.2, normalised by their sum.
    double sum = 0.0;
    for (int k = 1; k <= 128; ++k)
        sum += std::fabs ((std::cos (0.6 * k) * 0.35 + 1.0) * std::pow (1.0 / k, 1.2));
    const double a1 = (std::cos (0.6) * 0.35 + 1.0);
    // Level 7 holds the fundamental alone.
    for (const int n : { 0, 100, 256, 700 })
        EXPECT_NEAR (engine->wavetableSample (0, 0, 7, n), std::sin (2.0 * M_PI * n / 1024.0) * a1 / sum, 1e-7);
    for (int f = 0; f < 3; ++f)
        for (int t = 0; t < 3; ++t)
            for (int l = 0; l < 8; ++l)
                ASSERT_EQ (engine->wavetableSample (f, t, l, 1024), engine->wavetableSample (f, t, l, 0));
    // Level 6 adds the second harmonic.
    const double a2 = (std::cos (1.2) * 0.35 + 1.0) * std::pow (0.5, 1.2);
    EXPECT_NEAR (engine->wavetableSample (0, 0, 6, 100), (std::sin (2.0 * M_PI * 100 / 1024.0) * a1 + std::sin (4.0 * M_PI * 100 / 1024.0) * a2) / sum, 1e-7);
    // Family 2's bump: table 1 peaks at harmonic 8.
    auto amplitude2 = [] (int k, int j) { return (std::exp (-std::pow ((k - 5 * j - 3) / 3.0, 2)) + 0.2) * std::pow (1.0 / k, 1.1); };
    double sum2 = 0.0;
    for (int k = 1; k <= 128; ++k)
        sum2 += amplitude2 (k, 1);
    EXPECT_NEAR (engine->wavetableSample (2, 1, 7, 256), amplitude2 (1, 1) / sum2, 1e-7);
}

TEST (WavetableModel, MipLevelsFollowThePitch)
{
    // About 100 Hz at 48 kHz: levels 1 and 2 unblended, 64 harmonics, the 65th absent; with the
    // filter open and no scanning.
    auto p = defaultsOf (58);
    set (p, 58, "cutoff", 18000.0f);
    set (p, 58, "resonance", 0.0f);
    set (p, 58, "scandepth", 0.0f);
    set (p, 58, "position", 0.0f);
    set (p, 58, "sustain", 1.0f);
    auto engine = makeEngine (58);
    engine->noteOn (43, 1.0f); // 97.999 Hz
    const auto out = render (*engine, p, 48000);
    const double f0 = midiFrequency (43);
    const double h64 = dftMagnitude (out.left, 9600, 48000, 64.0 * f0, 48000.0);
    const double h65 = dftMagnitude (out.left, 9600, 48000, 65.0 * f0, 48000.0);
    EXPECT_GT (h64, 100.0 * h65);
    EXPECT_NEAR (peakFrequency (out.left, 9600, 48000, f0, 48000.0), f0, f0 * 1e-5);
}

TEST (TinePiano, WithoutTineOnlyTheFundamentalSounds)
{
    auto p = defaultsOf (59);
    set (p, 59, "tine", 0.0f);
    set (p, 59, "tremdepth", 0.0f);
    set (p, 59, "drive", 0.0f);
    auto engine = makeEngine (59);
    engine->noteOn (64, 1.0f);
    const auto out = render (*engine, p, 24000);
    const double f = midiFrequency (64);
    const double fundamental = dftMagnitude (out.left, 4800, 24000, f, 48000.0);
    EXPECT_LT (dftMagnitude (out.left, 4800, 24000, 2.0 * f, 48000.0), 1e-3 * fundamental);
    // With the tine, mode 2 sits at 3.98 f stretched by 1 + 4 x inharmonic.
    set (p, 59, "tine", 1.0f);
    engine = makeEngine (59);
    engine->noteOn (64, 1.0f);
    render (*engine, p, 1);
    const float stretch = 2.0f * 0.008f * 2.0f + 1.0f;
    EXPECT_NEAR (engine->voice (0).phase[2], stretch * (3.98 * f) / 48000.0, 1e-15);
    EXPECT_NEAR (engine->voice (0).phase[3], (3.0f * 0.008f * 3.0f + 1.0f) * (7.03 * f) / 48000.0, 1e-15);
}

TEST (TonewheelOrgan, DrawbarsReadTheirWheels)
{
    auto only = [] (float draw8) {
        auto p = defaultsOf (60);
        for (const char* name : { "draw16", "draw513", "draw8", "draw4", "draw223", "draw2", "draw135", "draw113", "draw1" })
            set (p, 60, name, 0.0f);
        set (p, 60, "draw8", draw8);
        set (p, 60, "percussion", 0.0f);
        set (p, 60, "leakage", 0.0f);
        set (p, 60, "depth", 0.0f);
        return p;
    };
    // draw8 at 8: 0.23 x the note's own wheel, centred, at level 1 after the 3 ms attack.
    auto engine = makeEngine (60);
    engine->noteOn (69, 1.0f);
    const auto full = render (*engine, only (8.0f), 4800);
    for (int i = 1000; i < 4800; ++i)
    {
        const double wheel = std::sin (2.0 * M_PI * std::fmod (i * 440.0 / 48000.0, 1.0));
        ASSERT_NEAR (full.left[(size_t) i], 0.23 * wheel * 0.70710677 * kPolyGain, 1e-6) << i;
        ASSERT_EQ (full.left[(size_t) i], full.right[(size_t) i]);
    }
    // 3 dB per step: 7 is 10^-0.15 of 8; 0.5 is 0.5 x 10^-1.125.
    for (const float d : { 7.0f, 0.5f })
    {
        engine = makeEngine (60);
        engine->noteOn (69, 1.0f);
        const auto out = render (*engine, only (d), 4800);
        const double gain = d == 7.0f ? std::pow (10.0, -0.15) : 0.5 * std::pow (10.0, -1.125);
        for (int i = 1000; i < 4800; i += 7)
            ASSERT_NEAR (out.left[(size_t) i], full.left[(size_t) i] * gain, 1e-6);
    }
    // Wheels at or above 0.45 fs stay silent: note 127's 1' wheel is wheel 175; note 100's is
    // wheel 148, about 21096 Hz, still below 21600 Hz.
    auto drawOne = only (0.0f);
    set (drawOne, 60, "draw1", 8.0f);
    engine = makeEngine (60);
    engine->noteOn (127, 1.0f);
    EXPECT_EQ (peakOf (render (*engine, drawOne, 2000).left), 0.0);
    engine = makeEngine (60);
    engine->noteOn (100, 1.0f);
    EXPECT_GT (peakOf (render (*engine, drawOne, 2000).left), 0.01);
    EXPECT_NEAR (engine->tonewheelFrequency (148), 21096.16, 0.01);
}

TEST (TonewheelOrgan, NotesSharingAWheelArePhaseCoherentAcrossSilenceAndBends)
{
    // The wheels turn whether or not a key is down, and a bend moves them all.
    auto engine = makeEngine (60);
    const auto p = defaultsOf (60);
    render (*engine, p, 12345);
    engine->setPitchBend (2.0);
    render (*engine, p, 1000);
    engine->setPitchBend (0.0);
    engine->noteOn (69, 1.0f);
    render (*engine, p, 500);
    const double step = 440.0 / 48000.0, bent = 440.0 * std::pow (2.0, 2.0 / 12.0) / 48000.0;
    const double expected = std::fmod (12345 * step + 1000 * bent + 500 * step, 1.0);
    EXPECT_NEAR (engine->tonewheelPhase (69 + 12), expected, 1e-9);
}

TEST (DrumKit, KickFallsFromOneSeventyThreeHertzAndFadesIn)
{
    auto engine = makeEngine (61);
    const auto p = defaultsOf (61);
    engine->noteOn (36, 1.0f);
    const auto first = render (*engine, p, 2);
    EXPECT_EQ (first.left[0], 0.0f); // t = 0: the fade-in gives silence
    EXPECT_NEAR (engine->voice (0).phase[0], (173.0 + 125.0 * std::exp (-1.0 / 48000.0 / 0.025) + 48.0) / 48000.0, 1e-12);
    render (*engine, p, 47998);
    // One second in: 48 Hz and the pitch sweep long gone.
    const double before = engine->voice (0).phase[0];
    render (*engine, p, 1);
    EXPECT_NEAR (engine->voice (0).phase[0] - before, 48.0 / 48000.0, 1e-9);

    // Kit pitch +12 doubles it.
    auto up = defaultsOf (61);
    set (up, 61, "pitch", 12.0f);
    engine = makeEngine (61);
    engine->noteOn (35, 1.0f);
    render (*engine, up, 1);
    EXPECT_NEAR (engine->voice (0).phase[0], 2.0 * 173.0 / 48000.0, 1e-12);

    // With a very short decay the minimum life is 0.1 s.
    auto shortDecay = defaultsOf (61);
    set (shortDecay, 61, "decay", 0.01f);
    set (shortDecay, 61, "tail", 0.05f);
    engine = makeEngine (61);
    engine->noteOn (38, 1.0f);
    render (*engine, shortDecay, 4800);
    EXPECT_EQ (engine->activeVoices(), 1);
    render (*engine, shortDecay, 2);
    EXPECT_EQ (engine->activeVoices(), 0);
}
