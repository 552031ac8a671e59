// Compressors (ids 2, 3, 4, 5, 10): steady-state output levels and reductions against the
// compression laws, knees, side chain, colour stages and the three-band split.

#include "engines/dsp/fast_math.h"
#include "tests/engines/dynamics/model_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>

using namespace dynmodel;

namespace
{
constexpr double kRate = 48000.0;
// How close a steady state comes to its law: a float follower stops moving once its step
// c (y - x) rounds away, a relative distance of about ulp / c from its target.
constexpr double kSettledDb = 5e-3;

// Mean of a span.
double meanOf (const std::vector<float>& v, std::size_t from, std::size_t to)
{
    return std::accumulate (v.begin() + (long) from, v.begin() + (long) to, 0.0) / (double) (to - from);
}
} // namespace

// A feedback compressor holds its output envelope where the reduction equals (e + 18)(ratio - 1):
// a steady level L above -18 dBFS comes out at -18 + (L + 18) / ratio; below it is untouched.
TEST (BasaltSprint, SteadyOutputLevelFollowsTheFeedbackLaw)
{
    struct Case
    {
        double levelDb, ratio, expectedDb;
    };
    const Case cases[] = {
        { -6.0, 4.0, -15.0 },
        { 0.0, 2.0, -9.0 },
        { -12.0, 20.0, -17.7 },
        { -24.0, 4.0, -24.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "level " << c.levelDb << " dB, ratio " << c.ratio);
        ModelRun run (2, kRate, paramsOf (2, { { "input", 0.0f }, { "output", 0.0f }, { "colour", 0.0f }, { "ratio", (float) c.ratio } }));
        const Output out = run.run (run.seconds (2.0), constant (gainOfDb (c.levelDb)));
        // Float followers settle within a few ulps of their target: a few thousandths of a dB.
        EXPECT_NEAR (dbOf (out.left.back()), c.expectedDb, kSettledDb);
        EXPECT_EQ (out.left.back(), out.right.back());
        EXPECT_NEAR (out.reduction.back(), c.levelDb - c.expectedDb, kSettledDb);
    }
}

TEST (BasaltSprint, ReductionStopsAt72Decibels)
{
    // +76 dBFS after the input gain would need 89 dB of reduction at 20:1.
    ModelRun run (2, kRate, paramsOf (2, { { "input", 36.0f }, { "output", 0.0f }, { "colour", 0.0f }, { "ratio", 20.0f } }));
    const Output out = run.run (run.seconds (1.0), constant (100.0f));
    for (std::size_t i = 0; i < out.reduction.size(); ++i)
        ASSERT_LE (out.reduction[i], 72.0f) << i;
    EXPECT_EQ (out.reduction.back(), 72.0f);
    EXPECT_NEAR (dbOf (out.left.back()), dbOf (100.0 * gainOfDb (36.0)) - 72.0, 1e-4);
}

TEST (BasaltSprint, IronBlendsTowardsTanh)
{
    // Below the threshold the gain stage passes u unchanged; iron 1 gives tanh (1.8 u) / 1.8.
    const float u = 0.05f;
    const double saturated = std::tanh (1.8 * u) / 1.8;
    for (float iron : { 0.0f, 0.5f, 1.0f })
    {
        ModelRun run (2, kRate, paramsOf (2, { { "input", 0.0f }, { "output", 0.0f }, { "colour", iron } }));
        const Output out = run.run (100, constant (u));
        EXPECT_NEAR (out.left.back(), u + (saturated - u) * iron, 1e-8) << iron;
        EXPECT_EQ (out.reduction.back(), 0.0f);
    }
}

// Feed-forward through a high-passed side chain: the alternating tone passes the side chain at
// unity, so the detector sits at its amplitude and the knee law gives the reduction.
TEST (MarbleBus, SteadyReductionFollowsTheKnee)
{
    struct Case
    {
        float threshold, ratio, knee, makeup;
        double levelDb, expectedReduction;
    };
    const Case cases[] = {
        { -18.0f, 4.0f, 0.0f, 0.0f, -6.0, 9.0 },      // hard knee: -18 + 12 / 4 = -15 dBFS out
        { -18.0f, 4.0f, 6.0f, 0.0f, -6.0, 9.0 },      // far above the knee, as hard
        { -18.0f, 4.0f, 6.0f, 0.0f, -18.0, 0.5625 },  // at the threshold: 0.75 x 3^2 / 12
        { -18.0f, 4.0f, 6.0f, 0.0f, -21.0, 0.0 },     // at the knee's lower edge
        { -30.0f, 1.0f, 0.0f, 0.0f, -6.0, 0.0 },      // 1:1 never reduces
        { -24.0f, 10.0f, 12.0f, 6.0f, -12.0, 10.8 },  // 0.9 x 12, with 6 dB of makeup
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "threshold " << c.threshold << ", ratio " << c.ratio << ", knee " << c.knee << ", level "
                                         << c.levelDb);
        ModelRun run (3, kRate,
                      paramsOf (3, { { "threshold", c.threshold }, { "ratio", c.ratio }, { "knee", c.knee }, { "makeup", c.makeup } }));
        const Output out = run.run (run.seconds (1.0), alternating (gainOfDb (c.levelDb)));
        EXPECT_NEAR (out.reduction.back(), c.expectedReduction, kSettledDb);
        EXPECT_NEAR (dbOf (std::fabs (out.left.back())), c.levelDb - out.reduction.back() + c.makeup, 1e-5);
    }
}

TEST (MarbleBus, ToneBelowTheSideChainCutIsCompressedLess)
{
    auto meanReduction = [] (double frequency) {
        ModelRun run (3, kRate, paramsOf (3, { { "threshold", -30.0f }, { "sc_hpf", 200.0f } }));
        const Output out = run.run (run.seconds (1.0), sine (0.5f, frequency, kRate));
        return meanOf (out.reduction, out.reduction.size() / 2, out.reduction.size());
    };
    const double low = meanReduction (30.0);
    const double mid = meanReduction (1000.0);
    EXPECT_LT (low, 1.0);
    EXPECT_GT (mid, 15.0);
}

// The variable-mu ratio is 1.25 at the threshold, inside a 12 dB knee: 0.2 x 6^2 / 24 = 0.3 dB.
TEST (CobaltArch, AtTheThresholdTheRatioIs1p25InsideA12DbKnee)
{
    ModelRun run (4, kRate, paramsOf (4, { { "drive", 0.0f }, { "threshold", -12.0f } }));
    const Output out = run.run (run.seconds (4.0), constant (gainOfDb (-12.0)));
    EXPECT_NEAR (out.reduction.back(), 0.3, kSettledDb);
}

TEST (CobaltArch, FarAboveTheThresholdTheRatioGrowsAndWarmthSaturates)
{
    // 12 dB over: mu = e^(-12/18), ratio (1 - mu) 3.75 + 1.25, reduction (1 - 1/ratio) 12.
    const double ratio = (1.0 - std::exp (-12.0 / 18.0)) * 3.75 + 1.25;
    const double reduction = (1.0 - 1.0 / ratio) * 12.0;
    for (float warmth : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (warmth);
        ModelRun run (4, kRate,
                      paramsOf (4, { { "drive", 0.0f }, { "threshold", -12.0f }, { "warmth", warmth }, { "output", 0.0f } }));
        const Output out = run.run (run.seconds (4.0), constant (1.0f));
        EXPECT_NEAR (out.reduction.back(), reduction, kSettledDb);
        // A steady input settles the saturator on tanh (k u) / k, k = 1 + 3 warmth.
        const double k = 1.0 + 3.0 * warmth;
        EXPECT_NEAR (out.left.back(), std::tanh (k * gainOfDb (-out.reduction.back())) / k, 1e-6);
    }
}

TEST (CobaltArch, BalanceTiltsTheChannelsInOppositeDirections)
{
    // Far below the threshold, with little warmth, the channels keep the +-3 dB tilt.
    ModelRun run (4, kRate, paramsOf (4, { { "drive", 0.0f }, { "threshold", 0.0f }, { "balance", 6.0f }, { "warmth", 0.0f } }));
    const Output out = run.run (run.seconds (0.5), constant (0.001f));
    EXPECT_NEAR (dbOf (out.left.back() / out.right.back()), 6.0, 1e-3);
}

// Crush 0: threshold -12 dB, 4:1, no makeup; crush 100: -48 dB, 40:1, 24 dB of makeup; then
// tanh (1.5 g x) / 1.5 through the tone low-pass (unity at DC).
TEST (GravelTandem, CrushSetsThresholdRatioAndMakeup)
{
    struct Case
    {
        float crush;
        double threshold, ratio, makeup;
    };
    const Case cases[] = { { 0.0f, -12.0, 4.0, 0.0 }, { 100.0f, -48.0, 40.0, 24.0 }, { 50.0f, -30.0, 22.0, 12.0 } };
    const double levelDb = dbOf (0.5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.crush);
        ModelRun run (5, kRate, paramsOf (5, { { "crush", c.crush }, { "blend", 100.0f }, { "output", 0.0f } }));
        const Output out = run.run (run.seconds (1.0), constant (0.5f));
        const double reduction = (1.0 - 1.0 / c.ratio) * (levelDb - c.threshold);
        EXPECT_NEAR (out.reduction.back(), reduction, kSettledDb);
        EXPECT_NEAR (out.left.back(), std::tanh (1.5 * gainOfDb (c.makeup - out.reduction.back()) * 0.5) / 1.5, 1e-6);
    }
}

TEST (GravelTandem, BlendMixesWithTheDrySignal)
{
    ModelRun wet (5, kRate, paramsOf (5, { { "blend", 100.0f } }));
    ModelRun half (5, kRate, paramsOf (5, { { "blend", 50.0f } }));
    const Output a = wet.run (2000, sine (0.3f, 440.0, kRate));
    const Output b = half.run (2000, sine (0.3f, 440.0, kRate));
    for (long n = 0; n < 2000; n += 97)
        EXPECT_NEAR (b.left[(size_t) n], 0.5f * (sine (0.3f, 440.0, kRate) (n) + a.left[(size_t) n]), 1e-6f) << n;
}

TEST (PrismTiers, RatioOneGivesTheInputBackWhateverTheCrossovers)
{
    for (auto [low, high] : { std::pair { 60.0f, 12000.0f }, std::pair { 1000.0f, 1200.0f }, std::pair { 180.0f, 3500.0f } })
    {
        ModelRun run (10, kRate, paramsOf (10, { { "low_x", low }, { "high_x", high }, { "ratio", 1.0f }, { "makeup", 6.0f } }));
        uint32_t seed = 7;
        std::vector<float> in;
        const Output out = run.run (4000, [&] (long) {
            seed = seed * 1664525u + 1013904223u;
            in.push_back ((float) (seed >> 8) / 8388608.0f - 1.0f);
            return in.back();
        }, [&] (long) { return -0.5f * in.back(); });
        const float makeup = gainOfDb (6.0);
        for (std::size_t i = 0; i < in.size(); ++i)
        {
            ASSERT_NEAR (out.left[i], in[i] * makeup, 2e-6f) << i;
            ASSERT_NEAR (out.right[i], -0.5f * in[i] * makeup, 2e-6f) << i;
        }
        EXPECT_EQ (out.reduction.back(), 0.0f);
    }
}

TEST (PrismTiers, SteadyLevelIsCompressedInTheLowBandOnly)
{
    // A steady level lies wholly in the low band; its threshold alone decides, with a +-3 dB knee.
    ModelRun run (10, kRate,
                  paramsOf (10, { { "low_threshold", -24.0f }, { "mid_threshold", -48.0f }, { "high_threshold", -48.0f }, { "ratio", 3.0f } }));
    const Output out = run.run (run.seconds (2.0), constant (0.5f));
    const double reduction = (2.0 / 3.0) * (dbOf (0.5) + 24.0);
    EXPECT_NEAR (out.reduction.back(), reduction, kSettledDb);
    EXPECT_NEAR (dbOf (out.left.back()), dbOf (0.5) - out.reduction.back(), 1e-4);
}

// The feedback detector under abuse: the fastest times, the steepest ratio, full iron, loud
// and non-finite input, parameters jumping every frame. The reduction stays within 0..72 dB,
// the output finite and bounded, and once the input is quiet again the loop lets go: the
// output follows the quiet input with no reduction left.
TEST (BasaltSprint, FeedbackDetectorNeverRunsAway)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    tev::ModelDescriptor d {};
    tev::describeDynamicsModel (2, d);
    uint32_t seed = 5;
    auto uniform = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (float) (seed >> 8) / 16777216.0f;
    };
    ModelRun run (2, kRate, paramsOf (2, { { "input", 36.0f }, { "attack", 0.02f }, { "release", 20.0f }, { "ratio", 20.0f }, { "colour", 1.0f }, { "output", 18.0f } }));
    const Params extreme = run.p;
    for (long n = 0; n < 200000; ++n)
    {
        if (n >= 100000) // parameters jumping every frame, hostile values among them
            for (int k = 0; k < d.parameterCount; ++k)
                run.p[(size_t) k] = uniform() < 0.1f ? (uniform() < 0.5f ? nan : -inf) : d.parameters[k].minimum + uniform() * (d.parameters[k].maximum - d.parameters[k].minimum);
        float l = (uniform() * 2.0f - 1.0f) * 16.0f;
        float r = n % 1000 == 0 ? inf : n % 777 == 0 ? nan : (uniform() * 2.0f - 1.0f) * 16.0f;
        run.engine.processFrame (l, r, run.p.data());
        ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << n;
        // 16 x 36 dB x 18 dB of output with no reduction is about 8000.
        ASSERT_LT (std::max (std::fabs (l), std::fabs (r)), 8100.0f) << n;
        ASSERT_GE (run.engine.gainReduction(), 0.0f);
        ASSERT_LE (run.engine.gainReduction(), 72.0f);
    }
    run.p = extreme;
    const Output quiet = run.run (run.seconds (1.0), sine (1e-4f, 500.0, kRate));
    EXPECT_EQ (quiet.reduction.back(), 0.0f);
    EXPECT_NEAR (peakOf (quiet.left, quiet.left.size() - 200, quiet.left.size()), std::tanh (1.8 * 1e-4 * gainOfDb (36.0)) / 1.8 * gainOfDb (18.0), 1e-4);
}

// Coefficients of times that move on every frame come from an inline e^x - 1: within one float
// ulp of the follower law's expm1 for every time of the catalog's ranges, at low and high rates.
TEST (FollowerLaw, InlineCoefficientWithinOneFloatUlpOfExpm1)
{
    long exact = 0, total = 0;
    for (double rate : { 8000.0, 44100.0, 48000.0, 192000.0 })
        for (double t = 0.0005; t < 20000.0; t *= 1.0001737)
        {
            const float expected = tevsuite::DynamicsEngine::followerCoefficient (t, rate);
            const float inline_ = tevsuite::inlineFollowerCoefficient (t, rate);
            ASSERT_LE (std::fabs (inline_ - expected), std::nextafter (expected, 2.0f) - expected) << rate << " " << t;
            exact += inline_ == expected ? 1 : 0;
            ++total;
        }
    RecordProperty ("bitwise_equal", std::to_string (exact) + " of " + std::to_string (total));
}

namespace
{
// Cobalt Arch as its formulas read, with the library's expm1 (the follower law), exp and tanh:
// what the engine approximates with its inline coefficients and rational tanh.
struct ReferenceCobalt
{
    double rate;
    float followers[3] {};
    float previous[2] {};
    double smoothed[2] {};

    void process (const float* p, float& left, float& right)
    {
        using E = tevsuite::DynamicsEngine;
        const float drive = std::pow (10.0f, 0.05f * p[0]);
        const float tilt = std::pow (10.0f, 0.05f * (p[3] * 0.5f));
        const float l = drive * tilt * left, r = (drive / tilt) * right;
        const float power = (l * l + r * r) * 0.5f;
        followers[0] = E::followStep (followers[0], power, E::followerCoefficient (power > followers[0] ? p[4] : p[2], rate));
        const float rms = std::sqrt (followers[0]);
        followers[1] = E::followStep (followers[1], rms, E::followerCoefficient (rms > followers[1] ? 100.0 : 3.0 * p[2], rate));
        const float level = E::levelDb (rms);
        const float mu = std::exp (-std::max (level - p[1], 0.0f) / 18.0f);
        const float target = E::kneeReduction (level, p[1], (1.0f - mu) * 3.75f + 1.25f, 12.0f);
        const double time = target > followers[2] ? p[4] : (1.0 + followers[1]) * p[2];
        followers[2] = E::followStep (followers[2], target, E::followerCoefficient (time, rate));
        const float gain = std::pow (10.0f, 0.05f * -followers[2]);
        const double k = 1.0 + 3.0 * static_cast<double> (p[5]);
        const float u[2] = { l * gain, r * gain };
        const float outputGain = std::pow (10.0f, 0.05f * p[6]);
        float* io[2] = { &left, &right };
        for (int ch = 0; ch < 2; ++ch)
        {
            double& s = smoothed[ch];
            s += (std::tanh ((static_cast<double> (previous[ch]) + u[ch]) * 0.5 * k) / k - s) * 0.65;
            s += (std::tanh (u[ch] * k) / k - s) * 0.65;
            if (std::fabs (s) < 1e-25)
                s = 0.0;
            previous[ch] = u[ch];
            const float x = *io[ch];
            *io[ch] = x + (static_cast<float> (s) * outputGain - x) * (p[7] * 0.01f);
        }
    }
};
} // namespace

// The engine against the formulas with the exact functions, every time, level and the warmth
// moving on every frame through noise bursts: outputs within 1e-6 absolute (of order 1).
TEST (CobaltArch, MatchesItsFormulasWithTheExactFunctions)
{
    tevsuite::DynamicsEngine engine (4);
    engine.prepare (kRate);
    ReferenceCobalt reference { kRate };
    Params p = paramsOf (4, { { "mix", 100.0f } });
    uint32_t noise = 777u;
    double worst = 0.0;
    for (int n = 0; n < 96000; ++n)
    {
        const double phase = static_cast<double> (n) / kRate;
        p[0] = static_cast<float> (12.0 * std::sin (0.7 * phase));   // drive
        p[1] = static_cast<float> (-30.0 + 20.0 * std::sin (1.3 * phase)); // threshold
        p[2] = static_cast<float> (50.0 + 900.0 * phase / 2.0);           // recovery
        p[3] = static_cast<float> (6.0 * std::cos (0.9 * phase));       // balance
        p[4] = static_cast<float> (0.1 + 40.0 * phase / 2.0);             // attack
        p[5] = static_cast<float> (0.5 + 0.5 * std::sin (2.1 * phase)); // warmth
        noise = noise * 1664525u + 1013904223u;
        const float burst = (n / 4800) % 3 == 0 ? 0.01f : 0.8f;
        const float x = burst * (static_cast<float> (noise >> 8) * 1.1920929e-7f - 1.0f);
        float l = x, r = 0.3f * x, refL = l, refR = r;
        engine.processFrame (l, r, p.data());
        reference.process (p.data(), refL, refR);
        worst = std::max ({ worst, (double) std::fabs (l - refL), (double) std::fabs (r - refR) });
        ASSERT_NEAR (l, refL, 1e-6f) << n;
        ASSERT_NEAR (r, refR, 1e-6f) << n;
        ASSERT_NEAR (engine.gainReduction(), reference.followers[2], 1e-4f) << n;
    }
    RecordProperty ("worst_difference", (testing::Message() << worst).GetString());
}
