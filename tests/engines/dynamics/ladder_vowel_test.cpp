// Ladder filter (19) and vowel filter (20).

#include "engines/dsp/vector_math.h"
#include "tests/engines/dynamics/model_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

using namespace dynmodel;

namespace
{
constexpr double kRate = 48000.0;

// Gain in dB of a small sine through the ladder, from the last half second's peaks.
double ladderGainDb (const Params& p, double frequency, float amplitude = 0.001f)
{
    ModelRun run (19, kRate, p);
    const Output out = run.run (run.seconds (1.0), sine (amplitude, frequency, kRate));
    return dbOf (peakOf (out.left, out.left.size() / 2, out.left.size()) / amplitude);
}

// Formant frequencies the vowel filter designed its three bands at in its last frame.
std::array<double, 3> formantsOf (const tevsuite::DynamicsEngine& engine)
{
    return { engine.section (0).cachedFrequency, engine.section (2).cachedFrequency, engine.section (4).cachedFrequency };
}
} // namespace

// Resonance 0, no drive, small signals: four one-pole stages at the cut-off, -3 dB each.
TEST (JuniperClimb, SmallSignalsSeeAFourPoleLowPassAtTheCutoff)
{
    const Params p = paramsOf (19, { { "cutoff", 1000.0f }, { "resonance", 0.0f }, { "drive", 0.0f }, { "tracking", 0.0f } });
    struct Case
    {
        double frequency, expectedDb, toleranceDb;
    };
    // The analogue four-pole response -40 log10 (1 + (f / fc)^2); the ladder runs at twice
    // the rate, so the warping is small at these frequencies.
    for (const Case c : { Case { 100.0, -0.173, 0.01 }, Case { 1000.0, -12.04, 0.05 }, Case { 2000.0, -27.96, 0.2 }, Case { 4000.0, -49.22, 1.0 } })
        EXPECT_NEAR (ladderGainDb (p, c.frequency), c.expectedDb, c.toleranceDb) << c.frequency;
}

TEST (JuniperClimb, ResonancePeaksNearTheCutoff)
{
    const Params p = paramsOf (19, { { "cutoff", 1000.0f }, { "resonance", 0.9f }, { "drive", 0.0f }, { "tracking", 0.0f } });
    EXPECT_GT (ladderGainDb (p, 1000.0), ladderGainDb (p, 100.0) + 6.0);
}

TEST (JuniperClimb, TrackingFourOctavesAtFullScaleOpensTheCutoffSixteenfold)
{
    // The left channel holds the envelope above 1.0; the right carries a tone. Once the
    // envelope is past 1, cut-off 500 Hz with +4 octaves is the same filter as 8 kHz without.
    const Signal hold = constant (2.0f);
    const Signal tone = sine (0.01f, 3000.0, kRate);
    ModelRun tracked (19, kRate, paramsOf (19, { { "cutoff", 500.0f }, { "tracking", 4.0f }, { "response", 1.0f } }));
    ModelRun fixed (19, kRate, paramsOf (19, { { "cutoff", 8000.0f }, { "tracking", 0.0f }, { "response", 1.0f } }));
    const Output a = tracked.run (24000, hold, tone);
    const Output b = fixed.run (24000, hold, tone);
    for (std::size_t n = 12000; n < 24000; ++n)
        ASSERT_NEAR (a.right[n], b.right[n], 1e-7f) << n;
    EXPECT_GT (peakOf (a.right, 12000, 24000), 0.005f);
}

TEST (JuniperClimb, CutoffStaysBetween20HzAndPoint4OfTheRate)
{
    // Whatever the tracking, the cut-off is raised to 20 Hz and held at 0.4 fs: a clamped
    // setting renders exactly as the bound itself.
    const Signal loud = sine (1.5f, 200.0, kRate);
    struct Case
    {
        float cutoff, tracking, bound;
    };
    for (const Case c : { Case { 20.0f, -4.0f, 20.0f }, Case { 20000.0f, 4.0f, 19200.0f }, Case { 20000.0f, 0.0f, 19200.0f } })
    {
        SCOPED_TRACE (c.cutoff);
        ModelRun clamped (19, kRate, paramsOf (19, { { "cutoff", c.cutoff }, { "tracking", c.tracking } }));
        ModelRun bound (19, kRate, paramsOf (19, { { "cutoff", c.bound }, { "tracking", 0.0f } }));
        const Output a = clamped.run (6000, loud);
        const Output b = bound.run (6000, loud);
        EXPECT_EQ (a.left, b.left);
    }
}

TEST (YarrowMouth, HalfWayBetweenVowelsTwoAndThreeInLogFrequency)
{
    ModelRun run (20, kRate, paramsOf (20, { { "vowel", 2.5f }, { "depth", 0.0f }, { "morph", 0.0f } }));
    run.run (10, constant (0.1f));
    const auto f = formantsOf (run.engine);
    EXPECT_NEAR (f[0], 387.298, 0.01); // sqrt (300 x 500)
    EXPECT_NEAR (f[1], std::sqrt (2200.0 * 800.0), 0.05);
    EXPECT_NEAR (f[2], std::sqrt (3000.0 * 2600.0), 0.1);
    EXPECT_EQ (run.engine.section (1).cachedFrequency, f[0]); // both channels of the band
}

TEST (YarrowMouth, PositionsBeyondTheTableUseItsEndVowels)
{
    struct Case
    {
        float vowel, morph, shift;
        std::array<double, 3> expected;
    };
    const Case cases[] = {
        { 4.0f, 1.0f, 0.0f, { 350.0, 650.0, 2400.0 } },  // v = 5: vowel 4
        { 0.0f, -1.0f, 0.0f, { 800.0, 1150.0, 2900.0 } }, // v = -1: vowel 0
        { 1.0f, 0.0f, 12.0f, { 800.0, 3400.0, 5200.0 } }, // an octave up
        { 3.0f, 0.0f, -12.0f, { 250.0, 400.0, 1300.0 } }, // an octave down
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "vowel " << c.vowel << ", morph " << c.morph << ", shift " << c.shift);
        ModelRun run (20, kRate, paramsOf (20, { { "vowel", c.vowel }, { "morph", c.morph }, { "depth", 0.0f }, { "shift", c.shift } }));
        run.run (10, constant (0.1f));
        const auto f = formantsOf (run.engine);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR (f[(size_t) k], c.expected[(size_t) k], 1e-3 * c.expected[(size_t) k]) << k;
    }
}

TEST (YarrowMouth, RateZeroNeverModulates)
{
    ModelRun still (20, kRate, paramsOf (20, { { "vowel", 1.5f }, { "rate", 0.0f }, { "depth", 2.0f } }));
    ModelRun plain (20, kRate, paramsOf (20, { { "vowel", 1.5f }, { "rate", 0.0f }, { "depth", 0.0f } }));
    const Signal in = sine (0.3f, 500.0, kRate);
    EXPECT_EQ (still.run (48000, in).left, plain.run (48000, in).left);
    EXPECT_EQ (formantsOf (still.engine), formantsOf (plain.engine));

    // A running oscillator moves the formants away from the unmodulated vowel.
    ModelRun moving (20, kRate, paramsOf (20, { { "vowel", 1.5f }, { "rate", 2.0f }, { "depth", 1.0f } }));
    moving.run (6000, in); // a quarter cycle: sin = 1, v = 2.5
    EXPECT_GT (std::fabs (formantsOf (moving.engine)[0] - formantsOf (plain.engine)[0]), 20.0);
}

TEST (YarrowMouth, SumsTheThreeBandsOfTheDryInput)
{
    // Vowel 0 exactly; the output is 1.0, 0.7 and 0.4 times the band-passes of the input.
    const Params p = paramsOf (20, { { "vowel", 0.0f }, { "depth", 0.0f }, { "resonance", 8.0f }, { "output", 0.0f } });
    ModelRun run (20, kRate, p);
    tevsuite::BiquadSection bands[3];
    const double centres[3] = { 800.0, 1150.0, 2900.0 };
    for (int k = 0; k < 3; ++k)
        tevsuite::DynamicsEngine::designSection (bands[k], tevsuite::BiquadShape::BandPass, centres[k], 8.0, 0.0, kRate);
    const Signal in = sine (0.4f, 1000.0, kRate);
    const Output out = run.run (3000, in);
    for (long n = 0; n < 3000; ++n)
    {
        const float x = in (n);
        const float expected = 1.0f * tevsuite::DynamicsEngine::runSection (bands[0], x) + 0.7f * tevsuite::DynamicsEngine::runSection (bands[1], x)
                             + 0.4f * tevsuite::DynamicsEngine::runSection (bands[2], x);
        ASSERT_NEAR (out.left[(size_t) n], expected, 2e-6f) << n;
    }
}

// The ladder's tanh, two lanes at a time, against the library's: within a few ulps everywhere,
// full relative precision near zero, exactly 1 far out.
TEST (LadderTanh, PairWithinAFewUlpsOfStdTanh)
{
    double worst = 0.0;
    auto check = [&] (double a, double b) {
        const tevsuite::Double2 t = tevsuite::tanh2 (tevsuite::Double2 { a, b });
        for (int lane = 0; lane < 2; ++lane)
        {
            const double x = lane == 0 ? a : b;
            const double expected = std::tanh (x);
            const double ulps = expected == 0.0 ? std::fabs (t[lane]) : std::fabs (t[lane] - expected) / (std::fabs (expected) * 2.220446049250313e-16);
            worst = std::max (worst, ulps);
            ASSERT_LE (ulps, 4.0) << x;
        }
    };
    for (double x = -25.0; x <= 25.0; x += 0.000731)
        check (x, -x * 0.37);
    for (double x : { 1e-300, 1e-30, 1e-10, 1e-5, 0.17328, 0.17329, 0.3466, 0.3467, 18.9, 19.1, 40.0, 1e10 })
        check (x, -x);
    EXPECT_EQ (tevsuite::tanh2 (tevsuite::Double2 { 30.0, -1e300 })[0], 1.0);
    EXPECT_EQ (tevsuite::tanh2 (tevsuite::Double2 { 30.0, -1e300 })[1], -1.0);
    RecordProperty ("worst_ulps", std::to_string (worst));
}

// The ladder's stage tanh, scaledTanh2: scale x tanh x within 4.2e-9 relative everywhere (below
// half a float ulp), near zero included, and exactly +-scale from |x| = 10 on.
TEST (LadderTanh, ScaledRationalWithin4p2e9RelativeOfStdTanh)
{
    constexpr double kTolerance = 4.2e-9;
    double worst = 0.0;
    auto check = [&] (double x, double scale) {
        const tevsuite::Double2 t = tevsuite::scaledTanh2 (tevsuite::Double2 { x, -x }, scale);
        const double expected = scale * std::tanh (x);
        const double relative = std::fabs (t[0] - expected) / std::fabs (expected);
        worst = std::max (worst, relative);
        ASSERT_LE (relative, kTolerance) << x;
        ASSERT_EQ (t[1], -t[0]) << x;
    };
    for (double x = 1e-6; x <= 25.0; x += 0.000731)
        for (double scale : { 1.0, 0.37 })
            check (x, scale);
    for (double x : { 1e-300, 1e-30, 1e-10, 9.999999, 10.0, 1e10, 1e300 })
        check (x, 0.5);
    EXPECT_EQ (tevsuite::scaledTanh2 (tevsuite::Double2 { 10.0, -1e300 }, 0.25)[0], 0.25);
    EXPECT_EQ (tevsuite::scaledTanh2 (tevsuite::Double2 { 10.0, -1e300 }, 0.25)[1], -0.25);
    RecordProperty ("worst_relative", (testing::Message() << worst).GetString());
}

namespace
{
// The ladder as its formulas read, one channel at a time, with the library's tanh, tan and
// exp2: what the engine's two-lane ladder with its rational tanh approximates.
struct ReferenceLadder
{
    double rate;
    float follower = 0.0f;
    double s[2][4] {};
    double smoothed[2] {};
    float previous[2] {};

    void process (const float* p, float& left, float& right)
    {
        const float peak = std::max (std::fabs (left), std::fabs (right));
        const float c = tevsuite::DynamicsEngine::followerCoefficient (peak > follower ? p[4] : 3.0f * p[4], rate);
        follower = tevsuite::DynamicsEngine::followStep (follower, peak, c);
        const double envelope = std::clamp (follower, 0.0f, 1.0f);
        double cutoff = static_cast<double> (p[0]) * std::exp2 (static_cast<double> (p[3] * static_cast<float> (envelope)));
        cutoff = std::min (std::max (cutoff, 20.0), 0.4 * rate);
        const double g = std::tan (3.14159265358979323846 * cutoff / (2.0 * rate));
        const double G = g / (1.0 + g);
        const double k = 3.95 * static_cast<double> (p[1]);
        const double D = 1.0 + k * G * G * G * G;
        const double drive = std::pow (10.0f, 0.05f * p[2]);
        const float outputGain = std::pow (10.0f, 0.05f * p[5]);
        float* io[2] = { &left, &right };
        for (int ch = 0; ch < 2; ++ch)
        {
            const float x = *io[ch];
            for (const double in : { (static_cast<double> (previous[ch]) + x) * 0.5 * drive, static_cast<double> (x) * drive })
            {
                double* st = s[ch];
                const double S = (G * G * G * st[0] + G * G * st[1] + G * st[2] + st[3]) / (1.0 + g);
                double a = std::tanh ((in - k * S) / D);
                for (int i = 0; i < 4; ++i)
                {
                    const double v = (std::tanh (a) - std::tanh (st[i])) * G;
                    const double y = st[i] + v;
                    st[i] = std::fabs (y + v) < 1e-25 ? 0.0 : y + v;
                    a = y;
                }
                smoothed[ch] += (a - smoothed[ch]) * 0.65;
                if (std::fabs (smoothed[ch]) < 1e-25)
                    smoothed[ch] = 0.0;
            }
            previous[ch] = x;
            const float wet = static_cast<float> (smoothed[ch] * (1.0 + 0.5 * static_cast<double> (p[1]))) * outputGain;
            *io[ch] = x + (wet - x) * (p[6] * 0.01f);
        }
    }
};
} // namespace

// The engine's ladder against its formulas with the exact tanh: loud noise, every parameter
// of the sweep moving on every frame, resonance up to the top of its range and drive up to
// 30 dB. The rational tanh's 4.2e-9 keeps every output sample within 1e-6 (absolute, outputs of
// order 1) of the exact formulas.
TEST (JuniperClimb, MatchesItsFormulasWithTheExactTanh)
{
    struct Case
    {
        float resonance, drive, tracking, amplitude;
    };
    for (const Case c : { Case { 0.2f, 6.0f, 0.0f, 0.5f }, Case { 0.9f, 0.0f, 2.0f, 0.1f }, Case { 1.0f, 30.0f, -3.0f, 1.0f },
                          Case { 0.6f, 18.0f, 4.0f, 2.0f } })
    {
        SCOPED_TRACE (testing::Message() << "resonance " << c.resonance << ", drive " << c.drive << ", tracking " << c.tracking);
        Params p = paramsOf (19, { { "resonance", c.resonance }, { "drive", c.drive }, { "tracking", c.tracking } });
        tevsuite::DynamicsEngine engine (19);
        engine.prepare (kRate);
        ReferenceLadder reference { kRate };
        uint32_t noise = 12345u;
        double worst = 0.0;
        for (int n = 0; n < 48000; ++n)
        {
            // The cut-off sweeps 200 Hz to 12 kHz and back each second; the response moves too.
            const double phase = static_cast<double> (n) / kRate;
            p[0] = static_cast<float> (200.0 * std::exp2 (5.9 * (0.5 - 0.5 * std::cos (6.283185307179586 * phase))));
            p[4] = static_cast<float> (1.0 + 99.0 * phase);
            noise = noise * 1664525u + 1013904223u;
            const float x = c.amplitude * (static_cast<float> (noise >> 8) * 1.1920929e-7f - 1.0f);
            float l = x, r = -0.5f * x;
            float refL = l, refR = r;
            engine.processFrame (l, r, p.data());
            reference.process (p.data(), refL, refR);
            worst = std::max ({ worst, (double) std::fabs (l - refL), (double) std::fabs (r - refR) });
            ASSERT_NEAR (l, refL, 1e-6f) << n;
            ASSERT_NEAR (r, refR, 1e-6f) << n;
        }
        RecordProperty ("worst_difference", (testing::Message() << worst).GetString());
    }
}
