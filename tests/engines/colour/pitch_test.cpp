// Pitch detection, scale snapping, correction and harmony.

#include "tests/engines/colour/colour_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace colourtest;
using tevsuite::ColourEngine;

namespace
{
std::function<float (int, int)> tone (double frequency, double fs, float level = 0.5f)
{
    return [=] (int, int i) { return level * (float) std::sin (2.0 * M_PI * frequency * i / fs); };
}

// Mean frequency of a signal from its rising zero crossings (interpolated) over [from, to).
double measuredFrequency (const std::vector<float>& x, int from, int to, double fs)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
    {
        const float a = x[(size_t) i - 1], b = x[(size_t) i];
        if (a < 0.0f && b >= 0.0f)
        {
            const double at = (i - 1) + a / (double) (a - b);
            if (first < 0.0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    return crossings > 0 ? crossings * fs / (last - first) : 0.0;
}
} // namespace

TEST (PitchModels, ScaleSnapping)
{
    struct Case
    {
        double note;
        float key, scale;
        double expected;
    };
    const Case cases[] = {
        { 69.04, 0, 1, 69 },  // A in C major
        { 69.6, 0, 0, 70 },   // chromatic: the nearest semitone
        { 68.0, 0, 1, 67 },   // half-way between G and A: the lower one
        { 70.0, 0, 1, 69 },   // A# is not in C major: A and B are equally far
        { 70.0, 0, 2, 70 },   // B flat in C minor
        { 64.0, 0, 2, 63 },   // E is not in C minor: E flat and F, the lower one
        { 61.2, 2, 1, 61 },   // C sharp in D major
        { 60.4, 0.4f, 1.4f, 60 }, // key and scale are rounded
    };
    for (const auto& c : cases)
        EXPECT_EQ (ColourEngine::quantiseNote (c.note, c.key, c.scale), c.expected) << c.note << " key " << c.key << " scale " << c.scale;
    // Chord Spire's example: over note 64, +4 and +7 in C major give 67 and 71.
    EXPECT_EQ (ColourEngine::quantiseNote (64.0 + 4.0, 0, 1), 67.0);
    EXPECT_EQ (ColourEngine::quantiseNote (64.0 + 7.0, 0, 1), 71.0);
}

// The detected frequency is the decimated rate over a whole lag: 440 Hz at 44.1 kHz reads as
// 441 Hz (lag 20). Silence never gives a pitch.
TEST (PitchModels, Detection)
{
    ColourEngine engine (50);
    engine.prepare (44100.0);
    run (engine, defaultsOf (50), 44100, tone (440.0, 44100.0));
    EXPECT_FLOAT_EQ (engine.detectedFrequency(), 441.0f);

    run (engine, defaultsOf (50), 44100, [] (int, int) { return 0.0f; });
    EXPECT_EQ (engine.detectedFrequency(), 0.0f);
}

// Below the energy gate nothing is detected: Sorrel Warden outputs the input delayed by
// (int) (0.03 fs), bit for bit.
TEST (PitchModels, UnpitchedInputIsDelayed)
{
    ColourEngine engine (50);
    engine.prepare (44100.0);
    const auto faint = [] (int c, int i) { return 1e-4f * noiseAt (c, i); };
    const auto out = run (engine, defaultsOf (50), 20000, faint);
    EXPECT_EQ (engine.detectedFrequency(), 0.0f);
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ (out.left[(size_t) i], i >= 1323 ? faint (0, i - 1323) : 0.0f) << i;
}

// A steady tone between G2 and G sharp is pulled to G2 in C major: 100 Hz at 48 kHz (the
// decimated rate over lag 80, note 43.35) comes out at 98.00 Hz. Amount 0 leaves it. Half the
// window (0.02 fs) holds exactly 2 periods of the input, so the two taps are in phase and the
// crossfades add no phase (for other tones they add up to a cycle per crossfade cycle, and the
// mean frequency moves off the note); the frequency is measured over whole crossfade cycles.
TEST (PitchModels, CorrectionPullsToTheNearestNote)
{
    const double fs = 48000.0, f = 100.0;
    for (float amount : { 1.0f, 0.0f })
    {
        ColourEngine engine (50);
        engine.prepare (fs);
        const auto p = with (50, { { "key", 0.0f }, { "scale", 1.0f }, { "retune", 10.0f }, { "amount", amount } });
        run (engine, p, 24000, tone (f, fs));
        const double cycle = amount == 1.0f ? 0.04 * fs / (1.0 - engine.correctionRatio()) : fs;
        const int frames = (int) std::lround (2.0 * cycle);
        std::vector<float> out ((size_t) frames);
        const auto signal = tone (f, fs);
        for (int i = 0; i < frames; ++i)
        {
            float l = signal (0, 24000 + i), r = l;
            engine.processFrame (l, r, p.data());
            out[(size_t) i] = l;
        }
        EXPECT_NEAR (engine.detectedFrequency(), f, 1e-3);
        const double expected = amount == 1.0f ? 440.0 * std::pow (2.0, (43.0 - 69.0) / 12.0) : f;
        EXPECT_NEAR (measuredFrequency (out, 0, frames, fs), expected, 0.05) << amount;
        // The float smoother stops where a step rounds away: within ulp (1) / (2 (1 - a)).
        EXPECT_NEAR (engine.correctionRatio(), expected / f, 3e-5) << amount;
    }
}

// Without a detected pitch the voices shift relative to note 60: +4 and +7 in C major are
// 64 and 67 themselves, so the ratios settle at 2^(4/12) and 2^(7/12).
TEST (PitchModels, HarmonyRatiosWithoutPitch)
{
    ColourEngine engine (51);
    engine.prepare (48000.0);
    run (engine, defaultsOf (51), 48000, [] (int, int) { return 0.0f; });
    // The 20 ms float smoothers stop within 6e-5, where a step rounds away.
    EXPECT_NEAR (engine.voiceRatio (0), std::pow (2.0, 4.0 / 12.0), 6e-5);
    EXPECT_NEAR (engine.voiceRatio (1), std::pow (2.0, 7.0 / 12.0), 6e-5);
}

// Spread 1 puts voice 1 only on the left and voice 2 only on the right; spread 0 puts both on
// both sides, so each side of spread 0 is the sum of the two sides of spread 1.
TEST (PitchModels, HarmonySpread)
{
    ColourEngine wide (51), narrow (51);
    wide.prepare (48000.0);
    narrow.prepare (48000.0);
    const auto signal = tone (220.0, 48000.0);
    const auto a = run (wide, with (51, { { "spread", 1.0f }, { "mix", 1.0f } }), 20000, signal);
    const auto b = run (narrow, with (51, { { "spread", 0.0f }, { "mix", 1.0f } }), 20000, signal);
    float loudest = 0.0f;
    for (size_t i = 0; i < 20000; ++i)
    {
        ASSERT_NEAR (b.left[i], a.left[i] + a.right[i], 1e-6f) << i;
        ASSERT_EQ (b.left[i], b.right[i]) << i;
        loudest = std::max (loudest, std::fabs (a.left[i] - a.right[i]));
    }
    EXPECT_GT (loudest, 0.05f); // the two voices differ
}
