// The dynamics family frame: section design and its cache, the section run, the follower law,
// levels and knee, parameter and input sanitising, prepare and latency, pass-through ids, and
// every id under hostile rates, parameters and input.

#include "dynamics_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <sstream>
#include <cstring>
#include <limits>
#include <vector>

using namespace dyntest;
using tevsuite::designBiquad;
using tevsuite::biquadMagnitude;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void expectSameCoefficients (const BiquadSection& s, const BiquadCoefficients& c)
{
    EXPECT_EQ (s.b0, c.b0);
    EXPECT_EQ (s.b1, c.b1);
    EXPECT_EQ (s.b2, c.b2);
    EXPECT_EQ (s.a1, c.a1);
    EXPECT_EQ (s.a2, c.a2);
}

double dB (double magnitude) { return 20.0 * std::log10 (magnitude); }
} // namespace

// Properties of the cookbook shapes that do not depend on how the formulas are arranged.
TEST (DynamicsDesign, ShapesHaveTheirDefiningGains)
{
    const double fs = 48000.0;
    const double nyquist = fs / 2.0;
    using S = BiquadShape;
    EXPECT_NEAR (dB (biquadMagnitude (designBiquad (S::Peak, 1000.0, 2.0, 9.0, fs), 1000.0, fs)), 9.0, 1e-9);
    EXPECT_NEAR (dB (biquadMagnitude (designBiquad (S::Peak, 1000.0, 2.0, -12.0, fs), 1000.0, fs)), -12.0, 1e-9);
    EXPECT_NEAR (dB (biquadMagnitude (designBiquad (S::Peak, 1000.0, 2.0, 9.0, fs), 0.0, fs)), 0.0, 1e-9);
    EXPECT_NEAR (dB (biquadMagnitude (designBiquad (S::LowShelf, 300.0, 0.7, 6.0, fs), 0.0, fs)), 6.0, 1e-9);
    EXPECT_NEAR (dB (biquadMagnitude (designBiquad (S::LowShelf, 300.0, 0.7, 6.0, fs), 300.0, fs)), 3.0, 1e-9);
    EXPECT_NEAR (dB (biquadMagnitude (designBiquad (S::LowShelf, 300.0, 0.7, 6.0, fs), nyquist, fs)), 0.0, 1e-9);
    EXPECT_NEAR (dB (biquadMagnitude (designBiquad (S::HighShelf, 5000.0, 1.0, -8.0, fs), nyquist, fs)), -8.0, 1e-9);
    EXPECT_NEAR (dB (biquadMagnitude (designBiquad (S::HighShelf, 5000.0, 1.0, -8.0, fs), 5000.0, fs)), -4.0, 1e-9);
    EXPECT_NEAR (dB (biquadMagnitude (designBiquad (S::HighShelf, 5000.0, 1.0, -8.0, fs), 0.0, fs)), 0.0, 1e-9);
    EXPECT_NEAR (biquadMagnitude (designBiquad (S::LowPass, 2000.0, 0.707, 0.0, fs), 0.0, fs), 1.0, 1e-12);
    EXPECT_NEAR (biquadMagnitude (designBiquad (S::LowPass, 2000.0, 0.707, 0.0, fs), nyquist, fs), 0.0, 1e-12);
    EXPECT_NEAR (biquadMagnitude (designBiquad (S::LowPass, 2000.0, 3.0, 0.0, fs), 2000.0, fs), 3.0, 1e-9); // Q at the corner
    EXPECT_NEAR (biquadMagnitude (designBiquad (S::HighPass, 2000.0, 0.707, 0.0, fs), 0.0, fs), 0.0, 1e-12);
    EXPECT_NEAR (biquadMagnitude (designBiquad (S::HighPass, 2000.0, 0.707, 0.0, fs), nyquist, fs), 1.0, 1e-12);
    EXPECT_NEAR (biquadMagnitude (designBiquad (S::BandPass, 700.0, 4.0, 0.0, fs), 700.0, fs), 1.0, 1e-12);
    EXPECT_NEAR (biquadMagnitude (designBiquad (S::BandPass, 700.0, 4.0, 0.0, fs), 0.0, fs), 0.0, 1e-12);
    // The slope widens the shelf's transition: at a steep slope (S 1) the half-gain point stays
    // at the corner but an octave below it more of the gain is reached than at S 0.3.
    const double steep = biquadMagnitude (designBiquad (S::LowShelf, 400.0, 1.0, 12.0, fs), 200.0, fs);
    const double gentle = biquadMagnitude (designBiquad (S::LowShelf, 400.0, 0.3, 12.0, fs), 200.0, fs);
    EXPECT_GT (dB (steep), dB (gentle) + 1.0);
}

// The design takes 10^x and the angle from the fast kernels and normalises with one reciprocal:
// every coefficient within 1e-12 (relative to the coefficient, or absolute below 1) of the
// formulas evaluated with the library's pow, cos and sin and divided term by term, over the
// whole design range. Rounding alone separates the two (about 1e-15); a wrong term would not.
TEST (DynamicsDesign, CoefficientsMatchTheLibraryFormulasWithinTolerance)
{
    double worst = 0.0;
    for (int shape = 0; shape <= 5; ++shape)
        for (double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
            for (double frequency : { 1.0, 5.0, 31.0, 120.0, 1000.0, 4321.5, 12000.0, 19845.0, 30000.0, 90000.0 })
                for (double q : { 0.05, 0.2, 0.24, 0.25, 0.5, 0.7, 1.0, 1.01, 2.45, 20.0 })
                    for (double gain : { -24.0, -15.0, -6.0, -0.01, 0.0, 1e-6, 0.75, 9.0, 18.0, 24.0 })
                    {
                        const auto s = static_cast<BiquadShape> (shape);
                        const BiquadCoefficients fast = designBiquad (s, frequency, q, gain, rate);
                        const BiquadCoefficients exact = libraryBiquad (s, frequency, q, gain, rate);
                        const double pairs[5][2] = { { fast.b0, exact.b0 }, { fast.b1, exact.b1 }, { fast.b2, exact.b2 },
                                                     { fast.a1, exact.a1 }, { fast.a2, exact.a2 } };
                        for (const auto& c : pairs)
                        {
                            const double error = std::fabs (c[0] - c[1]) / std::max (1.0, std::fabs (c[1]));
                            worst = std::max (worst, error);
                            ASSERT_LE (error, 1e-12) << "shape " << shape << " rate " << rate << " f " << frequency
                                                     << " q " << q << " gain " << gain;
                        }
                    }
    RecordProperty ("worst_coefficient_error", (std::ostringstream {} << worst).str());
}

// The gains' 10^x: within 1e-15 (a few ulps) of std::pow where filter gains live (|y| <= 1 is +-40 dB),
// within |y| 5e-16 relative up to the limit, 10^0 exactly 1, and held at +-300.
TEST (DynamicsDesign, TableTenToTheStaysWithinTolerance)
{
    using tevsuite::tenToTheByTable;
    for (int n = -599999; n <= 599999; ++n)
    {
        const double y = n * 0.0005 + 1e-7 * std::abs (n % 7);
        const double exact = std::pow (10.0, y);
        const double tolerance = std::fabs (y) <= 1.0 ? 1e-15 : 5e-16 * std::fabs (y) + 1e-15;
        ASSERT_LE (std::fabs (tenToTheByTable (y) - exact), tolerance * exact) << y;
    }
    EXPECT_EQ (tenToTheByTable (0.0), 1.0);
    EXPECT_EQ (tenToTheByTable (-0.0), 1.0);
    EXPECT_EQ (tenToTheByTable (1000.0), tenToTheByTable (300.0));
    EXPECT_EQ (tenToTheByTable (-1000.0), tenToTheByTable (-300.0));
}

// A 0 dB peak or shelf has equal numerator and denominator exactly, at any frequency and Q.
TEST (DynamicsDesign, ZeroDecibelPeaksAndShelvesAreExactlyFlat)
{
    for (BiquadShape s : { BiquadShape::Peak, BiquadShape::LowShelf, BiquadShape::HighShelf })
        for (double frequency : { 5.0, 110.0, 9000.0, 21600.0 })
            for (double q : { 0.2, 0.55, 0.707, 3.0, 20.0 })
                for (double zero : { 0.0, -0.0 })
                {
                    const BiquadCoefficients c = designBiquad (s, frequency, q, zero, 48000.0);
                    EXPECT_EQ (c.b0, 1.0);
                    EXPECT_EQ (c.b1, c.a1);
                    EXPECT_EQ (c.b2, c.a2);
                }
}

TEST (DynamicsDesign, FrequencyAndQAreClampedBeforeTheCache)
{
    struct Case
    {
        double frequency, q, rate, designedFrequency, designedQ;
    };
    const Case cases[] = {
        { 30000.0, 1.0, 44100.0, 19845.0, 1.0 },
        { 1.0, 1.0, 44100.0, 5.0, 1.0 },
        { -50.0, 1.0, 44100.0, 5.0, 1.0 },
        { 1000.0, 0.1, 44100.0, 1000.0, 0.2 },
        { 1000.0, 50.0, 44100.0, 1000.0, 20.0 },
        { 18000.0, 1.0, 32000.0, 14400.0, 1.0 },
    };
    for (const Case& c : cases)
    {
        BiquadSection s;
        EXPECT_TRUE (DynamicsEngine::designSection (s, BiquadShape::Peak, c.frequency, c.q, 6.0, c.rate));
        EXPECT_EQ (s.cachedFrequency, c.designedFrequency);
        EXPECT_EQ (s.cachedQ, c.designedQ);
        expectSameCoefficients (s, designBiquad (BiquadShape::Peak, c.designedFrequency, c.designedQ, 6.0, c.rate));
    }
}

TEST (DynamicsDesign, CacheSkipsUnchangedDesignsAndRedesignsExactly)
{
    BiquadSection s;
    EXPECT_EQ (s.b0, 1.0);
    EXPECT_EQ (s.cachedGain, -999.0);
    ASSERT_TRUE (DynamicsEngine::designSection (s, BiquadShape::Peak, 2500.0, 1.5, 4.0, 48000.0));
    EXPECT_FALSE (DynamicsEngine::designSection (s, BiquadShape::Peak, 2500.0, 1.5, 4.0, 48000.0));
    // Values that clamp to the cached ones are the same design.
    ASSERT_TRUE (DynamicsEngine::designSection (s, BiquadShape::Peak, 30000.0, 0.05, 4.0, 48000.0));
    EXPECT_FALSE (DynamicsEngine::designSection (s, BiquadShape::Peak, 90000.0, 0.1, 4.0, 48000.0));

    // Gain, Q, shape and rate changes each redesign, bit for bit as a fresh design (the gain
    // and Q changes reuse the cached angle terms).
    struct Step
    {
        BiquadShape shape;
        double frequency, q, gain, rate;
    };
    const Step steps[] = {
        { BiquadShape::Peak, 2500.0, 1.5, -7.25, 48000.0 },  { BiquadShape::Peak, 2500.0, 0.8, -7.25, 48000.0 },
        { BiquadShape::LowShelf, 2500.0, 0.8, 3.0, 48000.0 }, { BiquadShape::HighShelf, 2500.0, 0.3, 3.0, 48000.0 },
        { BiquadShape::HighShelf, 2500.0, 0.3, 3.0, 44100.0 }, { BiquadShape::BandPass, 700.0, 0.3, 3.0, 44100.0 },
        { BiquadShape::HighPass, 700.0, 0.3, 0.0, 44100.0 },  { BiquadShape::LowPass, 700.0, 2.0, 0.0, 44100.0 },
    };
    for (const Step& step : steps)
    {
        EXPECT_TRUE (DynamicsEngine::designSection (s, step.shape, step.frequency, step.q, step.gain, step.rate));
        expectSameCoefficients (s, designBiquad (step.shape, step.frequency, step.q, step.gain, step.rate));
    }

    // An unknown shape stores the cache but keeps the coefficients.
    const BiquadSection before = s;
    EXPECT_TRUE (DynamicsEngine::designSection (s, static_cast<BiquadShape> (9), 100.0, 1.0, 0.0, 44100.0));
    EXPECT_EQ (s.cachedShape, 9);
    EXPECT_EQ (s.cachedFrequency, 100.0);
    expectSameCoefficients (s, { before.b0, before.b1, before.b2, before.a1, before.a2 });
    EXPECT_FALSE (DynamicsEngine::designSection (s, static_cast<BiquadShape> (9), 100.0, 1.0, 0.0, 44100.0));
}

// The section run against the direct-form difference equation in double.
TEST (DynamicsDesign, SectionRunIsTheBiquadRecursionWithFloatOutput)
{
    BiquadSection s;
    DynamicsEngine::designSection (s, BiquadShape::Peak, 900.0, 3.0, 10.0, 44100.0);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int n = 0; n < 2000; ++n)
    {
        const float x = n == 0 ? 1.0f : (n < 700 ? 0.25f * std::sin (0.3f * static_cast<float> (n)) : 0.0f);
        const double y = s.b0 * x + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
        const float out = DynamicsEngine::runSection (s, x);
        ASSERT_NEAR (out, y, 1e-6 * std::max (1.0, std::fabs (y))) << n;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
}

TEST (DynamicsDesign, StatesBelowTheFlushThresholdBecomeZero)
{
    BiquadSection s;
    DynamicsEngine::designSection (s, BiquadShape::LowPass, 1000.0, 0.707, 0.0, 48000.0);
    DynamicsEngine::runSection (s, 1e-27f);
    EXPECT_EQ (s.s1, 0.0);
    EXPECT_EQ (s.s2, 0.0);
    EXPECT_EQ (DynamicsEngine::runSection (s, 0.0f), 0.0f);

    // A real tail decays to exact zeros rather than running on in denormals.
    DynamicsEngine::runSection (s, 1.0f);
    int frames = 0;
    while ((s.s1 != 0.0 || s.s2 != 0.0) && frames < 100000)
    {
        DynamicsEngine::runSection (s, 0.0f);
        ++frames;
    }
    EXPECT_LT (frames, 100000);
    EXPECT_EQ (DynamicsEngine::runSection (s, 0.0f), 0.0f);
}

TEST (DynamicsFrame, FollowerLawLevelAndKnee)
{
    // After fs t frames toward a step the follower has covered 1 - 1/e of it.
    for (double rate : { 44100.0, 96000.0 })
    {
        const float c = DynamicsEngine::followerCoefficient (10.0, rate);
        float x = 0.0f;
        for (int n = 0; n < static_cast<int> (rate * 0.01); ++n)
            x = DynamicsEngine::followStep (x, 1.0f, c);
        EXPECT_NEAR (x, 1.0 - std::exp (-1.0), 2e-4) << rate;
    }
    // Times at or below 0.001 ms use 0.001 ms.
    EXPECT_EQ (DynamicsEngine::followerCoefficient (0.0, 48000.0), DynamicsEngine::followerCoefficient (0.001, 48000.0));
    EXPECT_EQ (DynamicsEngine::followerCoefficient (-5.0, 48000.0), DynamicsEngine::followerCoefficient (0.001, 48000.0));
    EXPECT_NEAR (DynamicsEngine::followerCoefficient (0.001, 48000.0), 1.0, 1e-9);
    // Flushed below 1e-25 unless told not to.
    EXPECT_EQ (DynamicsEngine::followStep (1.5e-25f, 0.0f, 0.5f), 0.0f);
    EXPECT_EQ (DynamicsEngine::followStep (1.5e-25f, 0.0f, 0.5f, false), 0.75e-25f);

    EXPECT_EQ (DynamicsEngine::levelDb (0.0f), -240.0f);
    EXPECT_EQ (DynamicsEngine::levelDb (1.0f), 0.0f);
    EXPECT_NEAR (DynamicsEngine::levelDb (0.5f), -6.0206f, 1e-4f);

    struct Case
    {
        float level, threshold, ratio, knee, reduction;
    };
    const Case cases[] = {
        { -23.0f, -20.0f, 4.0f, 6.0f, 0.0f },     // at the knee's lower edge
        { -20.0f, -20.0f, 4.0f, 6.0f, 0.5625f },  // 0.75 x 9 / 12
        { -17.0f, -20.0f, 4.0f, 6.0f, 2.25f },    // upper edge: s o
        { -10.0f, -20.0f, 4.0f, 6.0f, 7.5f },
        { -20.0f, -20.0f, 2.0f, 12.0f, 0.75f },   // 0.5 x 36 / 24
        { -15.0f, -20.0f, 4.0f, 0.0f, 3.75f },    // hard knee
        { -25.0f, -20.0f, 4.0f, 0.0f, 0.0f },
        { -15.0f, -20.0f, 1.0f, 6.0f, 0.0f },     // ratio 1 never reduces
    };
    for (const Case& c : cases)
        EXPECT_NEAR (DynamicsEngine::kneeReduction (c.level, c.threshold, c.ratio, c.knee), c.reduction, 1e-5f)
            << c.level << " " << c.threshold << " " << c.ratio << " " << c.knee;
}

TEST (DynamicsFrame, PrepareSanitisesTheRateAndSizesTheLimiter)
{
    for (double rate : { 0.0, -48000.0, static_cast<double> (kNaN), static_cast<double> (kInf), 7999.0 })
    {
        DynamicsEngine e (13);
        e.prepare (rate);
        EXPECT_EQ (e.sampleRate(), 44100.0) << rate;
    }
    DynamicsEngine e (13);
    e.prepare (8000.0);
    EXPECT_EQ (e.sampleRate(), 8000.0);
    e.prepare (384000.0);
    EXPECT_EQ (e.sampleRate(), 384000.0);

    struct Case
    {
        double rate;
        int latency;
        std::size_t ring, leaves;
    };
    const Case cases[] = { { 48000.0, 480, 481, 512 }, { 44100.0, 441, 442, 512 }, { 8000.0, 80, 81, 128 },
                           { 96000.0, 960, 961, 1024 }, { 0.0, 441, 442, 512 } };
    DynamicsEngine limiter (9);
    EXPECT_EQ (limiter.latencySamples(), 0);
    EXPECT_EQ (limiter.delayRingSize(), 0u);
    EXPECT_EQ (limiter.peakTreeLeafOffset(), 1u);
    for (const Case& c : cases)
    {
        limiter.prepare (c.rate);
        EXPECT_EQ (limiter.latencySamples(), c.latency) << c.rate;
        EXPECT_EQ (limiter.delayRingSize(), c.ring) << c.rate;
        EXPECT_EQ (limiter.peakTreeLeafOffset(), c.leaves) << c.rate;
        EXPECT_EQ (limiter.peakTreeSize(), 2 * c.leaves) << c.rate;
    }
    for (int id = 0; id <= 20; ++id)
    {
        if (id == 9)
            continue;
        DynamicsEngine other (id);
        other.prepare (48000.0);
        EXPECT_EQ (other.latencySamples(), 0) << id;
        EXPECT_EQ (other.delayRingSize(), 0u) << id;
        EXPECT_EQ (other.peakTreeSize(), 0u) << id;
    }
}

TEST (DynamicsFrame, PrepareReturnsToSilence)
{
    DynamicsEngine e (17);
    e.prepare (48000.0);
    for (int n = 0; n < 4000; ++n)
    {
        float l = 0.8f * std::sin (0.02f * static_cast<float> (n)), r = l;
        e.processFrame (l, r, nullptr);
    }
    ASSERT_NE (e.bandMeter (0), 0.0f);
    ASSERT_GT (e.gainReduction(), 0.0f);
    e.prepare (44100.0);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (e.bandMeter (k), 0.0f);
        EXPECT_EQ (e.follower (k), 0.0f);
    }
    EXPECT_EQ (e.gainReduction(), 0.0f);
    EXPECT_EQ (e.gain(), 1.0f);
    for (int k = 0; k < DynamicsEngine::kSectionCount; ++k)
    {
        EXPECT_EQ (e.section (k).s1, 0.0);
        EXPECT_EQ (e.section (k).cachedFrequency, -1.0);
        EXPECT_EQ (e.section (k).b0, 1.0);
    }
    // Silence in, silence out, from the first frame.
    float l = 0.0f, r = 0.0f;
    e.processFrame (l, r, nullptr);
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);
}

TEST (DynamicsFrame, IdsWithoutAModelPassTheSanitisedInput)
{
    for (int id : { -7, 0, 1, 21, 32, 99 })
    {
        DynamicsEngine e (id);
        e.prepare (48000.0);
        const float inputs[][2] = { { 0.25f, -0.5f }, { 3.0f, -1e-30f }, { kNaN, 0.125f }, { -0.75f, kInf } };
        for (const auto& in : inputs)
        {
            float l = in[0], r = in[1];
            e.processFrame (l, r, nullptr);
            EXPECT_EQ (l, std::isfinite (in[0]) ? in[0] : 0.0f) << id;
            EXPECT_EQ (r, std::isfinite (in[1]) ? in[1] : 0.0f) << id;
            EXPECT_EQ (e.gainReduction(), 0.0f);
        }
    }
}

// Parameter sanitising, seen through Zenith Ledge (one shelf: every parameter audible).
TEST (DynamicsFrame, ParametersAreSanitisedBeforeTheModelSeesThem)
{
    const std::vector<float> input = [] {
        std::vector<float> v;
        for (int n = 0; n < 3000; ++n)
            v.push_back (0.5f * std::sin (0.9f * static_cast<float> (n)) + 0.2f * std::sin (0.05f * static_cast<float> (n)));
        return v;
    }();
    auto render = [&input] (const float* parameters) {
        DynamicsEngine e (13);
        e.prepare (48000.0);
        std::vector<float> out;
        for (float x : input)
        {
            float l = x, r = -x;
            e.processFrame (l, r, parameters);
            out.push_back (l);
            out.push_back (r);
        }
        return out;
    };
    const Params defaults = defaultsOf (13);
    const auto byDefault = render (defaults.data());
    EXPECT_EQ (render (nullptr), byDefault);

    // Non-finite values give the default, out-of-range values the nearest bound.
    for (float bad : { kNaN, kInf, -kInf })
    {
        Params p = paramsOf (13, { { "gain", bad }, { "frequency", bad } });
        EXPECT_EQ (render (p.data()), byDefault) << bad;
    }
    const Params loud = paramsOf (13, { { "gain", 18.0f }, { "frequency", 2000.0f }, { "slope", 1.0f }, { "mix", 100.0f } });
    const Params beyond = paramsOf (13, { { "gain", 400.0f }, { "frequency", -5.0f }, { "slope", 9.0f }, { "mix", 1e30f } });
    EXPECT_EQ (render (beyond.data()), render (loud.data()));
    // Slots past the parameter count are not read.
    Params extra = loud;
    extra[5] = kNaN;
    extra[31] = 123.0f;
    EXPECT_EQ (render (extra.data()), render (loud.data()));
    EXPECT_NE (render (loud.data()), byDefault);
}

TEST (DynamicsFrame, NonFiniteInputIsSilenceOnThatChannel)
{
    const Params p = paramsOf (16, { { "gain3", 12.0f }, { "gain9", -9.0f }, { "master", 3.0f } });
    DynamicsEngine a (16), b (16);
    a.prepare (48000.0);
    b.prepare (48000.0);
    for (int n = 0; n < 2000; ++n)
    {
        const float x = 0.3f * std::sin (0.07f * static_cast<float> (n));
        const bool broken = n % 97 == 5;
        float al = broken ? (n % 2 ? kNaN : -kInf) : x, ar = -x;
        float bl = broken ? 0.0f : x, br = -x;
        a.processFrame (al, ar, p.data());
        b.processFrame (bl, br, p.data());
        ASSERT_EQ (al, bl) << n;
        ASSERT_EQ (ar, br) << n;
    }
}

// Every id of the family, at hostile rates, with every parameter jumping every frame between
// wild and legal values and input that mixes NaN, infinities and huge values into noise: the
// output stays finite and within the runaway level (legal designs switched between extremes
// every frame can grow without bound, and the frame restarts such a model from silence), and
// afterwards an equaliser still works at its defaults.
TEST (DynamicsFrame, HostileRatesParametersAndInputStayFiniteAndRecover)
{
    const float wild[] = { kNaN, kInf, -kInf, 1e30f, -1e30f, 0.0f, -1.0f };
    for (int id = 0; id <= 20; ++id)
    {
        const tev::ModelDescriptor d = descriptorOf (id);
        for (double rate : { 0.0, -44100.0, static_cast<double> (kNaN), 7999.0, 8000.0, 48000.0, 192000.0 })
        {
            DynamicsEngine e (id);
            e.prepare (rate);
            uint32_t seed = 12345u + static_cast<uint32_t> (id);
            auto uniform = [&seed] {
                seed = seed * 1664525u + 1013904223u;
                return static_cast<float> (seed >> 8) * 5.9604645e-08f; // [0, 1)
            };
            for (int n = 0; n < 3000; ++n)
            {
                Params p {};
                for (int k = 0; k < d.parameterCount; ++k)
                {
                    const auto& spec = d.parameters[k];
                    const float u = uniform();
                    p[static_cast<std::size_t> (k)] = u < 0.2f ? wild[static_cast<int> (u * 35.0f)]
                                                              : spec.minimum + (spec.maximum - spec.minimum) * uniform();
                }
                float l = 2.0f * uniform() - 1.0f, r = 2.0f * uniform() - 1.0f;
                if (n % 50 == 7)
                    l = kNaN;
                if (n % 70 == 3)
                    r = -kInf;
                if (n % 300 == 11)
                    r = 3e38f;
                e.processFrame (l, r, (n % 400 == 0) ? nullptr : p.data());
                ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << "id " << id << " rate " << rate << " frame " << n;
                if (id >= 2) // ids without a model pass even 3e38 through
                {
                    ASSERT_LE (std::max (std::fabs (l), std::fabs (r)), DynamicsEngine::kRunawayLevel) << "id " << id << " rate " << rate;
                }
                ASSERT_TRUE (std::isfinite (e.gainReduction()) && e.gainReduction() >= 0.0f);
                ASSERT_TRUE (std::isfinite (e.bandMeter (n & 3)));
            }
            // Two seconds at the defaults: states left huge by the ordeal ring out.
            float peak = 0.0f;
            const int frames = static_cast<int> (2.0 * e.sampleRate());
            for (int n = 0; n < frames; ++n)
            {
                float l = uniform() - 0.5f, r = uniform() - 0.5f;
                e.processFrame (l, r, nullptr);
                ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << "id " << id << " rate " << rate;
                if (n > frames - 2000)
                    peak = std::max ({ peak, std::fabs (l), std::fabs (r) });
            }
            // The equalisers (and ids without a model) work normally again; a detector that saw
            // 3e38 may keep its gain down for a long release.
            if (id < 2 || (id >= 11 && id <= 18))
            {
                EXPECT_GT (peak, 0.0f) << "id " << id << " rate " << rate;
                EXPECT_LT (peak, 100.0f) << "id " << id << " rate " << rate;
            }
        }
    }
}

// Output beyond the runaway level restarts the model from silence: that frame is silent and
// the next ones are those of a freshly prepared engine (the designs stay).
TEST (DynamicsFrame, RunawayOutputRestartsTheModelFromSilence)
{
    const Params p = paramsOf (11, { { "low_boost", 18 }, { "output", 12 } });
    DynamicsEngine e (11), fresh (11);
    e.prepare (48000.0);
    fresh.prepare (48000.0);
    float l = 0.5f, r = 0.5f;
    e.processFrame (l, r, p.data());
    ASSERT_GT (l, 0.5f);
    for (int n = 0; n < 2000; ++n)
    {
        l = 10000.0f; // +18 dB shelf and +12 dB output: past 1e5 as the shelf settles
        r = -10000.0f;
        e.processFrame (l, r, p.data());
        if (l == 0.0f)
            break;
    }
    ASSERT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);
    for (int n = 0; n < 500; ++n)
    {
        float a = 0.3f * std::sin (0.01f * static_cast<float> (n)), b = -a;
        float fa = a, fb = b;
        e.processFrame (a, b, p.data());
        fresh.processFrame (fa, fb, p.data());
        ASSERT_EQ (a, fa) << n;
        ASSERT_EQ (b, fb) << n;
    }
}

// A run goes frame by frame: processFrame's floats bit for bit for every model, with the
// parameters held (stride 0), moving row by row, or missing (the defaults).
TEST (DynamicsFrame, RunsGiveTheFramesFloats)
{
    uint32_t seed = 5u;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float> (seed >> 8) * (2.0f / 16777216.0f) - 1.0f;
    };
    for (int id = 2; id <= 20; ++id)
    {
        DynamicsEngine byFrame (id), byRun (id);
        byFrame.prepare (48000.0);
        byRun.prepare (48000.0);
        const Params q = defaultsOf (id);
        std::vector<float> rows (static_cast<std::size_t> (200) * tev::kMaxParameters);
        for (int block = 0; block < 12; ++block)
        {
            const int frames = block % 3 == 0 ? 200 : 41;
            const int stride = block % 3 == 1 ? tev::kMaxParameters : 0;
            for (int j = 0; j < frames; ++j)
                for (std::size_t k = 0; k < q.size(); ++k)
                    rows[static_cast<std::size_t> (j) * tev::kMaxParameters + k] = q[k] * (1.0f + 0.2f * next());
            const float* given = block % 3 == 2 ? nullptr : rows.data();
            std::vector<float> frameL (static_cast<std::size_t> (frames)), frameR (frameL.size());
            for (std::size_t j = 0; j < frameL.size(); ++j)
            {
                frameL[j] = next();
                frameR[j] = next();
            }
            std::vector<float> runL = frameL, runR = frameR;
            for (int j = 0; j < frames; ++j)
                byFrame.processFrame (frameL[static_cast<std::size_t> (j)], frameR[static_cast<std::size_t> (j)],
                                      given != nullptr ? given + j * stride : nullptr);
            ASSERT_TRUE (byRun.processRun (runL.data(), runR.data(), frames, given, stride)) << id;
            ASSERT_EQ (std::memcmp (frameL.data(), runL.data(), frameL.size() * sizeof (float)), 0) << id << " block " << block;
            ASSERT_EQ (std::memcmp (frameR.data(), runR.data(), frameR.size() * sizeof (float)), 0) << id << " block " << block;
        }
    }
}

// Held parameters through runs of bad input: non-finite frames, and frames loud enough that the
// half-wet output runs away and restarts the model. The run gives processFrame's floats, gain
// reduction and band meters after every run, at several run lengths.
TEST (DynamicsFrame, RunsThroughBadInputAndRunawaysGiveTheFramesFloats)
{
    for (int id = 2; id <= 20; ++id)
    {
        tev::ModelDescriptor d {};
        tev::describeDynamicsModel (id, d);
        Params q = defaultsOf (id);
        for (int k = 0; k < d.parameterCount; ++k)
            if (std::string (d.parameters[k].id) == "mix")
                q[static_cast<std::size_t> (k)] = 50.0f;
        DynamicsEngine byFrame (id), byRun (id);
        byFrame.prepare (48000.0);
        byRun.prepare (48000.0);
        uint32_t seed = 11u;
        int frame = 0;
        for (const int frames : { 1, 7, 64, 200, 3, 129, 500 })
        {
            std::vector<float> frameL (static_cast<std::size_t> (frames)), frameR (frameL.size());
            for (std::size_t j = 0; j < frameL.size(); ++j, ++frame)
            {
                seed = seed * 1664525u + 1013904223u;
                const float x = static_cast<float> (seed >> 8) * (1.0f / 16777216.0f) - 0.5f;
                frameL[j] = frame % 37 == 5 ? kNaN : (frame % 151 == 20 ? 4.0e6f : x);
                frameR[j] = frame % 53 == 9 ? -kInf : (frame % 151 == 21 ? -3.0e6f : -0.7f * x);
            }
            std::vector<float> runL = frameL, runR = frameR;
            for (std::size_t j = 0; j < frameL.size(); ++j)
                byFrame.processFrame (frameL[j], frameR[j], q.data());
            ASSERT_TRUE (byRun.processRun (runL.data(), runR.data(), frames, q.data(), 0));
            ASSERT_EQ (std::memcmp (frameL.data(), runL.data(), frameL.size() * sizeof (float)), 0) << id << " run of " << frames;
            ASSERT_EQ (std::memcmp (frameR.data(), runR.data(), frameR.size() * sizeof (float)), 0) << id << " run of " << frames;
            ASSERT_EQ (std::bit_cast<uint32_t> (byFrame.gainReduction()), std::bit_cast<uint32_t> (byRun.gainReduction())) << id;
            for (int b = 0; b < 4; ++b)
                ASSERT_EQ (byFrame.bandMeter (b), byRun.bandMeter (b)) << id << " band " << b;
        }
    }
}
