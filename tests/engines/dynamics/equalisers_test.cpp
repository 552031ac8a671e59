// The eight equalisers (ids 11 to 18) through the engine: frame for frame against the scalar
// evaluation of dynamics_test_support.h, and the figures their descriptions give.

#include "dynamics_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace dyntest;

namespace
{
// Deterministic test signal: two sines and a little noise, different on each side.
struct Signal
{
    uint32_t seed = 777u;
    float amplitude = 0.5f;

    void next (int n, float& l, float& r)
    {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float> (seed >> 8) * 1.1920929e-07f - 1.0f;
        const float t = static_cast<float> (n);
        l = amplitude * (0.6f * std::sin (0.031f * t) + 0.3f * std::sin (0.77f * t) + 0.1f * noise);
        r = amplitude * (0.5f * std::sin (0.0123f * t) - 0.4f * std::sin (1.9f * t) + 0.1f * noise);
    }
};

struct Setting
{
    int id;
    Params p;
};

// Non-default settings for each equaliser (cuts, boosts and moved frequencies).
std::vector<Setting> settings()
{
    return {
        { 11, paramsOf (11, { { "low_boost", 9 }, { "low_cut", 4 }, { "low_freq", 120 }, { "high_boost", 6 }, { "high_cut", 3 }, { "high_freq", 5000 }, { "bandwidth", 1.4f }, { "output", -2 } }) },
        { 12, paramsOf (12, { { "hpf", 60 }, { "low", 5 }, { "mid_freq", 2200 }, { "mid_gain", -8 }, { "mid_q", 2.5f }, { "high", 4 }, { "output", 1.5f }, { "mix", 80 } }) },
        { 13, paramsOf (13, { { "frequency", 4000 }, { "gain", -10 }, { "slope", 0.4f }, { "output", 3 }, { "mix", 70 } }) },
        { 14, paramsOf (14, { { "low_cut", 40 }, { "fundamental", 90 }, { "boost", 7 }, { "resonance", 2.2f }, { "output", -3 }, { "mix", 100 } }) },
        { 15, paramsOf (15, { { "gain1", 6 }, { "gain2", -4 }, { "gain3", 8 }, { "gain4", -12 }, { "gain5", 3 }, { "gain6", 10 }, { "frequency", 1.25f }, { "q", 2.0f } }) },
        { 16, paramsOf (16, { { "gain1", 3 }, { "gain2", -6 }, { "gain3", 15 }, { "gain5", -15 }, { "gain7", 4.5f }, { "gain8", -2 }, { "gain10", 9 }, { "gain12", -7 }, { "master", -4 } }) },
        { 17, paramsOf (17, { { "range1", -9 }, { "range2", 6 }, { "range3", -12 }, { "range4", 4 }, { "frequency", 1.3f }, { "q", 1.6f }, { "threshold", -30 }, { "mix", 85 } }) },
        { 18, paramsOf (18, { { "mid_low", 4 }, { "mid_high", -3 }, { "side_low", -6 }, { "side_high", 8 }, { "low_freq", 250 }, { "high_freq", 4500 }, { "output", -1 }, { "mix", 90 } }) },
    };
}
// Renders a setting through the engine and through the scalar evaluation with the given design,
// frame by frame for 6000 frames of the test signal at a rate: move(n, p) may change the
// parameters before frame n, check(n, p, engine, reference, l, r, reference l, reference r)
// compares after it. Stops at the first fatal failure.
template <typename Move, typename Check>
void renderBesideReference (const Setting& s, double rate, BiquadDesign design, Move&& move, Check&& check)
{
    DynamicsEngine e (s.id);
    e.prepare (rate);
    ReferenceEqualiser reference (s.id, rate);
    reference.design = design;
    Signal signal;
    Params p = s.p;
    for (int n = 0; n < 6000 && ! ::testing::Test::HasFatalFailure(); ++n)
    {
        move (n, p);
        float l, r;
        signal.next (n, l, r);
        float rl = l, rr = r;
        e.processFrame (l, r, p.data());
        reference.process (rl, rr, p);
        check (n, p, e, reference, l, r, rl, rr);
    }
}
// Each parameter of a setting glides a little every frame, within its range.
void glideEveryFrame (const Setting& s, int n, Params& p)
{
    const tev::ModelDescriptor d = descriptorOf (s.id);
    for (int k = 0; k < d.parameterCount; ++k)
    {
        const auto i = static_cast<std::size_t> (k);
        const float span = d.parameters[k].maximum - d.parameters[k].minimum;
        p[i] = std::clamp (s.p[i] + span * 0.2f * std::sin (0.0007f * static_cast<float> (n * (k + 1))),
                           d.parameters[k].minimum, d.parameters[k].maximum);
    }
}

} // namespace

// Bit for bit: the engine's paired, cached sections equal one scalar section after another,
// designed afresh every frame with designBiquad (the design the editor draws), including Tidal
// Bells' moving bells and their meters: with one parameter moved halfway, and with every
// parameter gliding every frame (each design redone on every frame).
TEST (Equalisers, EngineMatchesTheScalarEvaluationExactly)
{
    for (const bool glide : { false, true })
        for (double rate : { 44100.0, 96000.0 })
            for (const Setting& s : settings())
                renderBesideReference (
                    s, rate, tevsuite::designBiquad,
                    [&s, glide] (int n, Params& p) {
                        if (glide)
                            glideEveryFrame (s, n, p);
                        else if (n == 3000) // the designs follow from the next frame on
                            p[1] = p[1] + 1.5f;
                    },
                    [&s, glide] (int n, const Params&, const DynamicsEngine& e, const ReferenceEqualiser& reference, float l, float r,
                                 float rl, float rr) {
                        ASSERT_EQ (l, rl) << "id " << s.id << " frame " << n << " glide " << glide;
                        ASSERT_EQ (r, rr) << "id " << s.id << " frame " << n << " glide " << glide;
                        if (s.id == 17)
                        {
                            for (int b = 0; b < 4; ++b)
                                ASSERT_EQ (e.bandMeter (b), reference.bells[static_cast<std::size_t> (b)]) << n;
                            ASSERT_EQ (e.gainReduction(), reference.reduction) << n;
                        }
                        else
                        {
                            ASSERT_EQ (e.gainReduction(), 0.0f);
                        }
                    });
}

// A prepare at another rate restarts every derived value, the output gain too: the engine then
// renders what a fresh one prepared at that rate renders, bit for bit.
TEST (Equalisers, APrepareRestartsTheDerivedValues)
{
    for (const Setting& s : settings())
    {
        DynamicsEngine used (s.id), fresh (s.id);
        used.prepare (48000.0);
        Signal signal;
        for (int n = 0; n < 500; ++n)
        {
            float l, r;
            signal.next (n, l, r);
            used.processFrame (l, r, s.p.data());
        }
        used.prepare (44100.0);
        fresh.prepare (44100.0);
        for (int n = 0; n < 2000; ++n)
        {
            float l, r;
            signal.next (n, l, r);
            float fl = l, fr = r;
            used.processFrame (l, r, s.p.data());
            fresh.processFrame (fl, fr, s.p.data());
            ASSERT_EQ (l, fl) << "id " << s.id << " frame " << n;
            ASSERT_EQ (r, fr) << "id " << s.id << " frame " << n;
        }
    }
}

TEST (Equalisers, FlatSettingsAreTransparent)
{
    // Exactly: a 0 dB peak or shelf has equal numerator and denominator.
    const Setting exact[] = {
        { 11, defaultsOf (11) },
        { 13, paramsOf (13, { { "gain", 0 }, { "frequency", 3000 }, { "slope", 0.25f } }) },
        { 15, paramsOf (15, { { "q", 10 } }) },
        { 16, defaultsOf (16) },
        { 17, paramsOf (17, { { "threshold", 0 } }) }, // never above the threshold here
    };
    for (const Setting& s : exact)
    {
        DynamicsEngine e (s.id);
        e.prepare (48000.0);
        Signal signal;
        for (int n = 0; n < 4000; ++n)
        {
            float l, r;
            signal.next (n, l, r);
            const float inL = l, inR = r;
            e.processFrame (l, r, s.p.data());
            ASSERT_EQ (l, inL) << s.id << " " << n;
            ASSERT_EQ (r, inR) << s.id << " " << n;
        }
        EXPECT_EQ (e.gainReduction(), 0.0f);
    }

    // Axis Tint: the 0.70710677 factor twice, so within float rounding.
    DynamicsEngine axis (18);
    axis.prepare (48000.0);
    Signal signal;
    for (int n = 0; n < 4000; ++n)
    {
        float l, r;
        signal.next (n, l, r);
        const float inL = l, inR = r;
        axis.processFrame (l, r, defaultsOf (18).data());
        ASSERT_NEAR (l, inL, 2e-7f) << n;
        ASSERT_NEAR (r, inR, 2e-7f) << n;
    }

    // Ivory Panel and Bedrock Cellar keep a high-pass at their lowest corner: flat in the
    // audio band to within 0.01 dB.
    const auto ivory = referenceChain (12, defaultsOf (12));
    const auto bedrock = referenceChain (14, paramsOf (14, { { "low_cut", 15 }, { "boost", 0 } }));
    for (double f : { 200.0, 1000.0, 10000.0 })
    {
        EXPECT_NEAR (20.0 * std::log10 (chainMagnitude (ivory.stages, f, 48000.0)), 0.0, 0.01) << f;
        EXPECT_NEAR (20.0 * std::log10 (chainMagnitude (bedrock.stages, f, 48000.0)), 0.0, 0.01) << f;
    }
}

TEST (Equalisers, NeedleArrayTopBandMeetsTheFrequencyLimit)
{
    // Frequency scale 1.5 puts band 6 (sections 10, 11) at 18000 Hz: below 0.45 fs at 44.1 kHz,
    // clamped to 14400 Hz at 32 kHz.
    const Params p = paramsOf (15, { { "frequency", 1.5f }, { "gain6", 6 } });
    for (auto [rate, designed] : { std::pair { 44100.0, 18000.0 }, std::pair { 32000.0, 14400.0 } })
    {
        DynamicsEngine e (15);
        e.prepare (rate);
        float l = 0.1f, r = 0.1f;
        e.processFrame (l, r, p.data());
        EXPECT_EQ (e.section (10).cachedFrequency, designed) << rate;
        EXPECT_EQ (e.section (11).cachedFrequency, designed) << rate;
        EXPECT_EQ (e.section (0).cachedFrequency, 90.0) << rate;
        EXPECT_EQ (e.section (10).cachedGain, 6.0);
    }
}

TEST (Equalisers, MosaicRowsQIsProportionalToTheGain)
{
    const Params p = paramsOf (16, { { "gain4", 15 }, { "gain9", -15 }, { "gain11", 7.5f } });
    DynamicsEngine e (16);
    e.prepare (48000.0);
    float l = 0.1f, r = 0.1f;
    e.processFrame (l, r, p.data());
    for (int band = 0; band < 12; ++band)
    {
        const double expected = band == 3 || band == 8 ? 2.45 : (band == 10 ? 1.775 : 1.1);
        EXPECT_NEAR (e.section (2 * band).cachedQ, expected, 1e-6) << band;
        EXPECT_EQ (e.section (2 * band + 1).cachedQ, e.section (2 * band).cachedQ);
    }
    EXPECT_EQ (e.section (6).cachedFrequency, 250.0);
    EXPECT_EQ (e.section (14).cachedFrequency, 3000.0);
    EXPECT_EQ (e.section (18).cachedFrequency, 6000.0);
}

TEST (Equalisers, TidalBellsFollowTheirBandLevels)
{
    const Params p = paramsOf (17, { { "range1", -9 }, { "range2", 6 }, { "range3", -12 }, { "range4", 4 }, { "threshold", -24 } });

    // Quiet input: every bell at 0 dB, no reduction, the input passes exactly.
    {
        DynamicsEngine e (17);
        e.prepare (48000.0);
        for (int n = 0; n < 24000; ++n)
        {
            float l = 0.01f * std::sin (0.05f * static_cast<float> (n)), r = l;
            const float in = l;
            e.processFrame (l, r, p.data());
            ASSERT_EQ (l, in);
        }
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ (e.bandMeter (b), 0.0f) << b;
        EXPECT_EQ (e.gainReduction(), 0.0f);
    }

    // A tone at each band's centre, 18 dB or more above the threshold in that band's detector
    // (amplitude 0.9 against -24 dB): that band reaches its full range.
    const float centres[] = { 120.0f, 600.0f, 2800.0f, 9000.0f };
    for (int band = 0; band < 4; ++band)
    {
        DynamicsEngine e (17);
        e.prepare (48000.0);
        const double w = 2.0 * 3.141592653589793 * centres[band] / 48000.0;
        for (int n = 0; n < 24000; ++n)
        {
            float l = static_cast<float> (0.9 * std::sin (w * n)), r = -l;
            e.processFrame (l, r, p.data());
        }
        EXPECT_EQ (e.bandMeter (band), p[static_cast<std::size_t> (band)]) << band;
        const float cut = -std::min ({ e.bandMeter (0), e.bandMeter (1), e.bandMeter (2), e.bandMeter (3), 0.0f });
        EXPECT_EQ (e.gainReduction(), cut) << band;
        // The bell is designed at the detected gain.
        EXPECT_EQ (e.section (2 * band).cachedGain, static_cast<double> (p[static_cast<std::size_t> (band)]));
        EXPECT_EQ (e.section (2 * (band + 4)).cachedShape, static_cast<int32_t> (BiquadShape::BandPass));
    }
    // Out-of-range meter indices read the end bands.
    DynamicsEngine e (17);
    e.prepare (48000.0);
    for (int n = 0; n < 24000; ++n)
    {
        float l = static_cast<float> (0.9 * std::sin (2.0 * 3.141592653589793 * 9000.0 / 48000.0 * n)), r = l;
        e.processFrame (l, r, p.data());
    }
    EXPECT_EQ (e.bandMeter (7), e.bandMeter (3));
    EXPECT_EQ (e.bandMeter (-1), e.bandMeter (0));
    EXPECT_EQ (e.bandMeter (3), 4.0f);
    EXPECT_EQ (e.gainReduction(), std::max (0.0f, -std::min ({ e.bandMeter (0), e.bandMeter (1), e.bandMeter (2) })));
}

TEST (Equalisers, AxisTintShapesMidAndSideApart)
{
    // Side shelves leave a mono signal alone; mid shelves leave an anti-phase one alone.
    const Params sideOnly = paramsOf (18, { { "side_low", 12 }, { "side_high", -9 } });
    const Params midOnly = paramsOf (18, { { "mid_low", 12 }, { "mid_high", -9 } });
    DynamicsEngine mono (18), antiPhase (18);
    mono.prepare (48000.0);
    antiPhase.prepare (48000.0);
    for (int n = 0; n < 4000; ++n)
    {
        const float x = 0.4f * std::sin (0.01f * static_cast<float> (n)) + 0.2f * std::sin (1.3f * static_cast<float> (n));
        float l = x, r = x;
        mono.processFrame (l, r, sideOnly.data());
        ASSERT_NEAR (l, x, 2e-7f);
        ASSERT_EQ (l, r);
        l = x;
        r = -x;
        antiPhase.processFrame (l, r, midOnly.data());
        ASSERT_NEAR (l, x, 2e-7f);
        ASSERT_EQ (l, -r);
    }
}

// Against the formulas evaluated with the library's pow, cos and sin (and powf for the output
// gain), while every parameter glides every frame: the rendered output within 1e-6 of the
// sample or 2.5e-7 absolute (-132 dBFS: a few float ulps of the wet signal, which the mix
// stage's dry + (wet - dry) m can leave in a much smaller sample), Tidal Bells' meters within
// 1e-6 of their range. The coefficients differ by rounding only (about 1e-15); float output and
// meters mostly agree exactly and otherwise by an ulp or two.
TEST (Equalisers, EngineMatchesTheLibraryFormulasWithinTolerance)
{
    for (double rate : { 44100.0, 96000.0 })
        for (const Setting& s : settings())
        {
            double worst = 0.0;
            renderBesideReference (
                s, rate, libraryBiquad, [&s] (int n, Params& p) { glideEveryFrame (s, n, p); },
                [&] (int n, const Params& p, const DynamicsEngine& e, const ReferenceEqualiser& reference, float l, float r, float rl, float rr) {
                    for (auto [got, want] : { std::pair { l, rl }, std::pair { r, rr } })
                    {
                        const double error = std::fabs (static_cast<double> (got) - want);
                        worst = std::max (worst, error);
                        ASSERT_LE (error, std::max (2.5e-7, 1e-6 * std::fabs (static_cast<double> (want)))) << "id " << s.id << " frame " << n;
                    }
                    if (s.id == 17)
                    {
                        for (int b = 0; b < 4; ++b)
                            ASSERT_NEAR (e.bandMeter (b), reference.bells[static_cast<std::size_t> (b)],
                                         1e-6 * std::fabs (p[static_cast<std::size_t> (b)]) + 1e-30) << n;
                    }
                });
            RecordProperty ("worst_error_" + std::to_string (s.id), (std::ostringstream {} << worst).str());
        }
}

// After loud noise every equaliser falls to exact rest in silence, also at gains a hair off
// 0 dB (2^-20 dB, as the host's normalised defaults give them), where sections whose states were
// set to 0 one at a time kept a cycle near 1e-23 going for good in the slowest bands.
TEST (Equalisers, SilenceAfterNoiseComesToExactRest)
{
    for (int id = 11; id <= 18; ++id)
    {
        Params p = defaultsOf (id);
        tev::ModelDescriptor d {};
        tev::describeDynamicsModel (id, d);
        for (int k = 0; k < d.parameterCount; ++k)
            if (p[static_cast<std::size_t> (k)] == 0.0f)
                p[static_cast<std::size_t> (k)] = 0x1p-20f;
        DynamicsEngine e (id);
        e.prepare (48000.0);
        uint32_t seed = 3u;
        for (int n = 0; n < 48000; ++n)
        {
            seed = seed * 1664525u + 1013904223u;
            float l = static_cast<float> (seed >> 8) * (1.0f / 8388608.0f) - 1.0f;
            float r = -0.5f * l;
            e.processFrame (l, r, p.data());
        }
        int frames = 0;
        while (! e.isIdle (p.data()) && frames < 10 * 48000)
        {
            float l = 0.0f, r = 0.0f;
            e.processFrame (l, r, p.data());
            ++frames;
        }
        EXPECT_TRUE (e.isIdle (p.data())) << id << " after " << frames << " frames of silence";
        float l = 0.0f, r = 0.0f;
        e.processFrame (l, r, p.data());
        EXPECT_EQ (l, 0.0f) << id;
        EXPECT_EQ (r, 0.0f) << id;
    }
}
