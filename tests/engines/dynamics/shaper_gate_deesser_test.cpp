// Transient shaper (6), gate (7) and de-esser (8).

#include "tests/engines/dynamics/model_run.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dynmodel;

namespace
{
constexpr double kRate = 48000.0;

// Noise in [-1, 1), the same for every call with the same seed.
Signal noise (uint32_t seed, float amplitude)
{
    return [seed, amplitude] (long n) mutable {
        uint32_t s = seed + (uint32_t) n * 2654435761u;
        s ^= s >> 15;
        s *= 2246822519u;
        s ^= s >> 13;
        return amplitude * ((float) (s >> 8) / 8388608.0f - 1.0f);
    };
}

// First frame at or after `from` whose reduction is above 0, or -1.
long firstReduction (const Output& out, long from)
{
    for (long i = from; i < (long) out.reduction.size(); ++i)
        if (out.reduction[(size_t) i] > 0.0f)
            return i;
    return -1;
}
} // namespace

TEST (KestrelThump, FlatAttackAndSustainIsAPureOutputGain)
{
    ModelRun run (6, kRate, paramsOf (6, { { "attack", 0.0f }, { "sustain", 0.0f }, { "output", -6.0f } }));
    const Signal in = noise (3, 0.8f);
    const Output out = run.run (5000, in);
    const float gain = gainOfDb (-6.0);
    for (long n = 0; n < 5000; ++n)
        ASSERT_NEAR (out.left[(size_t) n], in (n) * gain, 1e-6f) << n;
    EXPECT_EQ (*std::max_element (out.reduction.begin(), out.reduction.end()), 0.0f);
}

TEST (KestrelThump, SteadyLevelEndsWithoutGainChange)
{
    // Both envelopes settle on a DC offset: neither attack nor sustain gain remains.
    ModelRun run (6, kRate, paramsOf (6, { { "attack", 12.0f }, { "sustain", -12.0f } }));
    const Output out = run.run (run.seconds (3.0), constant (0.25f));
    EXPECT_NEAR (out.left.back(), 0.25f, 1e-5f);
    EXPECT_NEAR (out.reduction.back(), 0.0f, 1e-3f);
}

TEST (KestrelThump, ShapesAttacksAndReportsOnlyCuts)
{
    // A burst of noise, then its exponential decay.
    auto burst = [] (long n) {
        const float envelope = n < 2400 ? 0.0f : (float) std::exp (-(double) (n - 2400) / 4800.0);
        return envelope * noise (11, 0.7f) (n);
    };
    ModelRun boost (6, kRate, paramsOf (6, { { "attack", 12.0f }, { "sustain", 0.0f } }));
    const Output boosted = boost.run (24000, burst);
    // The onset comes out more than 6 dB louder than it went in, and a pure boost never
    // reports a reduction.
    float onsetIn = 0.0f;
    for (long n = 2400; n < 2400 + 96; ++n)
        onsetIn = std::max (onsetIn, std::fabs (burst (n)));
    EXPECT_GT (peakOf (boosted.left, 2400, 2400 + 96), 2.0f * onsetIn);
    EXPECT_EQ (*std::max_element (boosted.reduction.begin(), boosted.reduction.end()), 0.0f);

    ModelRun cut (6, kRate, paramsOf (6, { { "attack", 0.0f }, { "sustain", -12.0f } }));
    const Output cutOut = cut.run (24000, burst);
    // The decay is cut and reported as reduction (-d while the gain in dB is negative).
    EXPECT_GT (cutOut.reduction[12000], 1.0f);
    EXPECT_LE (*std::max_element (cutOut.reduction.begin(), cutOut.reduction.end()), 12.0f);
}

// A level 10 dB under the threshold, with the gate closed: the expansion depth (10 dB per
// expansion step) stops at the range.
TEST (SluiceKeeper, RangeLimitsTheExpansion)
{
    struct Case
    {
        float expansion, range;
        double expectedDb;
    };
    const Case cases[] = {
        { 20.0f, 60.0f, 60.0 }, // 190 dB of expansion stops at the 60 dB range
        { 2.0f, 60.0f, 10.0 },  // 10 dB under at 2:1
        { 4.0f, 20.0f, 20.0 },
        { 1.0f, 60.0f, 0.0 },   // 1:1 never attenuates, even closed
        { 8.0f, 0.0f, 0.0 },    // a range of 0 never attenuates
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "expansion " << c.expansion << ", range " << c.range);
        ModelRun run (7, kRate, paramsOf (7, { { "threshold", -40.0f }, { "expansion", c.expansion }, { "range", c.range } }));
        const Output out = run.run (run.seconds (3.0), constant (gainOfDb (-50.0)));
        // The gain follower settles within a few ulps of its target (a few thousandths of a dB).
        EXPECT_NEAR (out.reduction.back(), c.expectedDb, 5e-3);
        EXPECT_NEAR (dbOf (out.left.back()), -50.0 - out.reduction.back(), 1e-3);
    }
}

TEST (SluiceKeeper, HoldDelaysTheCloseByExactlyItsLength)
{
    // Open on a loud level, then silence: the close (the first frame with any reduction) comes
    // exactly `hold` later, 2400 frames for 50 ms at 48 kHz.
    auto closeFrame = [] (float holdMs) {
        ModelRun run (7, kRate, paramsOf (7, { { "hold", holdMs } }));
        const Output out = run.run (run.seconds (1.0), [] (long n) { return n < 4800 ? 0.5f : 0.0f; });
        return firstReduction (out, 4800);
    };
    const long withoutHold = closeFrame (0.0f);
    ASSERT_GT (withoutHold, 4800);
    EXPECT_EQ (closeFrame (50.0f) - withoutHold, 2400);
    EXPECT_EQ (closeFrame (10.0f) - withoutHold, 480);
}

TEST (SluiceKeeper, HysteresisKeepsTheGateOpenInsideItsBand)
{
    // Opened at -20 dBFS, then held 3 dB under the threshold of -40 dB.
    auto reductionAfterDrop = [] (float hysteresis) {
        ModelRun run (7, kRate, paramsOf (7, { { "threshold", -40.0f }, { "hysteresis", hysteresis }, { "hold", 0.0f } }));
        const Output out = run.run (run.seconds (2.0), [] (long n) { return n < 4800 ? gainOfDb (-20.0) : gainOfDb (-43.0); });
        return out.reduction.back();
    };
    EXPECT_EQ (reductionAfterDrop (6.0f), 0.0f);
    // Without hysteresis it closes and expands the 3 dB by 8:1: 21 dB.
    EXPECT_NEAR (reductionAfterDrop (0.0f), 21.0f, 5e-3f);
}

TEST (SluiceKeeper, StartsClosedAndFadesDownWithTheRelease)
{
    // Prepare leaves the gain at 1 with the gate closed: quiet input fades with the release time.
    ModelRun run (7, kRate, paramsOf (7, { { "release", 100.0f } }));
    const Output out = run.run (run.seconds (0.1), constant (gainOfDb (-60.0)));
    // After one release time the gain has covered 1 - 1/e of the way to the 60 dB range.
    const double expected = 1.0 - (1.0 - 1e-3) * (1.0 - std::exp (-1.0));
    EXPECT_NEAR (out.reduction.back(), -dbOf (expected), 0.01);
}

TEST (HushOrchid, RangeZeroPassesTheInput)
{
    ModelRun run (8, kRate, paramsOf (8, { { "range", 0.0f }, { "threshold", -60.0f } }));
    const Signal in = noise (5, 0.9f);
    const Output out = run.run (4000, in);
    for (long n = 0; n < 4000; ++n)
        ASSERT_EQ (out.left[(size_t) n], in (n)) << n;
}

TEST (HushOrchid, ListenOutputsTheBandPassWhateverTheReduction)
{
    ModelRun run (8, kRate, paramsOf (8, { { "listen", 1.0f }, { "threshold", -60.0f }, { "frequency", 7000.0f }, { "width", 2.5f } }));
    tevsuite::BiquadSection reference;
    tevsuite::DynamicsEngine::designSection (reference, tevsuite::BiquadShape::BandPass, 7000.0, 2.5, 0.0, kRate);
    const Signal in = noise (9, 0.9f);
    const Output out = run.run (4000, in);
    for (long n = 0; n < 4000; ++n)
        ASSERT_NEAR (out.left[(size_t) n], tevsuite::DynamicsEngine::runSection (reference, in (n)), 2e-7f) << n;
    EXPECT_GT (out.reduction.back(), 0.0f);
}

TEST (HushOrchid, LoudSibilanceIsCutByTheRange)
{
    // A tone at the band's centre passes the 0 dB band-pass whole; far above the threshold the
    // reduction stops at the range, and the output is the tone times 10^(-range / 20).
    ModelRun run (8, kRate, paramsOf (8, { { "threshold", -40.0f }, { "range", 9.0f } }));
    const Output out = run.run (run.seconds (0.5), sine (0.5f, 6500.0, kRate));
    EXPECT_EQ (out.reduction.back(), 9.0f);
    EXPECT_NEAR (peakOf (out.left, out.left.size() - 480, out.left.size()), 0.5 * gainOfDb (-9.0), 0.005);

    // Below the knee nothing happens.
    ModelRun quiet (8, kRate, paramsOf (8, { { "threshold", -20.0f } }));
    const Output untouched = quiet.run (quiet.seconds (0.5), sine (0.05f, 6500.0, kRate));
    EXPECT_EQ (untouched.reduction.back(), 0.0f);
}
