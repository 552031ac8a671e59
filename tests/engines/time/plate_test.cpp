// Model 32, the plate: impulse response, coefficients, controls, tail behaviour, bad input and
// the fast path against a straightforward per-frame evaluation.

#include "engines/time/time_engine.h"
#include "plate_reference.h"
#include "time_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

using tevsuite::TimeEngine;
using namespace timetest;

namespace
{
constexpr double kPi = 3.14159265358979323846;

struct Response
{
    std::vector<float> left, right;
};

// Unit impulse on one input at frame 0, silence after.
Response impulseResponse (double rate, const Params& p, int frames, bool onLeft = true)
{
    // A new engine for each call means no tail is carried over, so two responses differ only
    // through their arguments and can be compared frame by frame.
    TimeEngine engine (32);
    engine.prepare (rate);
    Response r;
    for (int n = 0; n < frames; ++n)
    {
        // processFrame works in place: these two locals go in as input and hold the output
        // afterwards, so they are set afresh for every frame.
        float l = (n == 0 && onLeft) ? 1.0f : 0.0f;
        float rr = (n == 0 && ! onLeft) ? 1.0f : 0.0f;
        engine.processFrame (l, rr, p.data());
        r.left.push_back (l);
        r.right.push_back (rr);
    }
    return r;
}

// One-pole low-pass coefficient 1 - e^(-2 pi fc / fs), with the corner limited to 0.45 fs. It is
// computed in double and rounded to float once, which lets tests compare it with the engine by
// EXPECT_EQ. Example: 6500 Hz at 48 kHz gives 1 - e^-0.85085 = 0.57295.
float dampingCoefficient (double corner, double rate)
{
    return static_cast<float> (1.0 - std::exp (-2.0 * kPi * std::min (0.45 * rate, corner) / rate));
}

Params plateParams (float decay, float diffusion, float predelay, float damping, float modulation, float width, float mix)
{
    Params p {};
    p[kDecay] = decay;
    p[kDiffusion] = diffusion;
    p[kPredelay] = predelay;
    p[kDamping] = damping;
    p[kModulation] = modulation;
    p[kWidth] = width;
    p[kMix] = mix;
    return p;
}

// The lower and upper end of each control. Loops over slots 0 to 6 index these two directly, and
// renders hand out pointers into them, which works because both live until the program ends.
const Params kMinimum = plateParams (0.15f, 0.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f);
const Params kMaximum = plateParams (12.0f, 0.8f, 200.0f, 18000.0f, 1.0f, 2.0f, 1.0f);

// Parameter automation: each slot glides towards a target that is redrawn every `hold` frames,
// sometimes beyond the catalog range so clamping is exercised too.
class ParameterMotion
{
public:
    // glide 1 jumps to each new target and holds it.
    explicit ParameterMotion (int holdFrames, float glideCoefficient = 0.0014f, uint32_t seed = 99u)
        : hold (holdFrames), glide (glideCoefficient), noise (seed)
    {
        // Starts at the defaults, but the first call of next() already draws a target, so the
        // defaults are never returned unchanged by design of the hold counter: frame 0 counts as a
        // redraw.
        current = defaultsOf (32);
        target = current;
    }

    // Advances by one frame and returns a reference to the internal state, which the next call
    // overwrites. Callers that want to override a slot copy the result first, so the glide itself
    // is not disturbed.
    const Params& next()
    {
        if (frame++ % hold == 0)
            for (int k = 0; k < 7; ++k)
            {
                const float lo = kMinimum[static_cast<std::size_t> (k)];
                const float hi = kMaximum[static_cast<std::size_t> (k)];
                const float u = noise.next() * 0.6f + 0.5f; // [-0.1, 1.1)
                // The overshoot is a tenth of the range on either side. For damping, u = -0.1
                // gives 500 - 1750 = -1250 and u near 1.1 gives almost 19750.
                target[static_cast<std::size_t> (k)] = lo + (hi - lo) * u;
            }
        // Exponential approach: at 0.0014 about 63 % of the distance is covered after 714 frames
        // and about 98.5 % after 3000, so with a hold of 3000 the values are still moving when the
        // next target arrives.
        for (std::size_t k = 0; k < 7; ++k)
            current[k] += (target[k] - current[k]) * glide;
        return current;
    }

    Params current, target;

private:
    int hold;
    float glide;
    int frame = 0;
    TestNoise noise;
};

// Largest |output| over a render, or infinity when anything is not finite.
template <typename NextParams>
float peakOfRender (double rate, int frames, NextParams nextParams, float inputGain = 1.0f)
{
    // The callback gets the frame number and returns a pointer to the parameters, which has to
    // stay valid until processFrame returns.
    TimeEngine engine (32);
    engine.prepare (rate);
    TestNoise noise (3u);
    float peak = 0.0f;
    for (int n = 0; n < frames; ++n)
    {
        float l = noise.next() * inputGain;
        float r = noise.next() * inputGain;
        engine.processFrame (l, r, nextParams (n));
        // This has to come before the maximum: std::max (peak, NaN) keeps peak and would hide the
        // NaN. The infinity returned instead fails any upper limit the caller sets.
        if (! std::isfinite (l) || ! std::isfinite (r))
            return kInf;
        peak = std::max (peak, std::max (std::fabs (l), std::fabs (r)));
    }
    return peak;
}
} // namespace

// Checks the first arrivals against values worked out by hand. Predelay and modulation are 0, so
// the delays stand still and each arrival has a known frame and height.
TEST (TimePlate, ImpulseResponseAtTheTankAndTapFrames)
{
    struct Case
    {
        float diffusion, damping, mix;
    };
    const Case cases[] = {
        { 0.7f, 6500.0f, 0.35f },
        { 0.5f, 18000.0f, 1.0f },
        { 0.8f, 500.0f, 0.6f },
        { 0.3f, 12000.0f, 0.5f },
    };
    const double fs = 48000.0;
    for (const Case& k : cases)
    {
        SCOPED_TRACE (::testing::Message() << "g " << k.diffusion << " damping " << k.damping << " mix " << k.mix);
        const Params p = plateParams (2.5f, k.diffusion, 0.0f, k.damping, 0.0f, 1.0f, k.mix);
        const Response r = impulseResponse (fs, p, 3800);
        const double g = k.diffusion;
        const double x = k.mix;
        const double c = dampingCoefficient (k.damping, fs);

        // The dry gain is 1 - mix, and nothing of the wet path has arrived yet.
        EXPECT_EQ (r.left[0], 1.0f - k.mix);
        // The tank 0 delay is 79 ms, which is 3792 samples at 48 kHz, so every frame between the
        // dry impulse and that read is exactly silent.
        for (int n = 1; n <= 3791; ++n)
            ASSERT_EQ (r.left[static_cast<std::size_t> (n)], 0.0f) << "left frame " << n;
        // Tank 0 reads the frame-0 write of line 4 after 3792 samples.
        EXPECT_TRUE (withinUlps (r.left[3792], x * c * (-0.5 * g * g * g), 4));

        // Starts at frame 0, unlike the left side, because the right input carries no impulse and
        // so has no dry part.
        for (int n = 0; n <= 2206; ++n)
            ASSERT_EQ (r.right[static_cast<std::size_t> (n)], 0.0f) << "right frame " << n;
        // The 46 ms tap reads line 4 after this frame's write, so it lands at 2207, not 2208.
        EXPECT_TRUE (withinUlps (r.right[2207], x * (-0.15 * g * g * g), 4));
        EXPECT_NE (r.right[2208], r.right[2207]);
    }
}

// Each gain loses 60 dB over the decay time T: 10^(-3 L / (T fs)), where L is the tank delay plus
// the 29 ms all-pass. With T = 2.5 s and 79 ms the exponent is -3 * 0.108 / 2.5 = -0.1296, so g0 =
// 0.74199.
TEST (TimePlate, DecayGainsAndDampingCoefficient)
{
    struct Case
    {
        float decay, damping;
        double g0, g1, c;
    };
    const Case cases[] = {
        { 0.15f, 6500.0f, 0.006918, 0.003631, 0.57295 },
        { 2.5f, 18000.0f, 0.74199, 0.71384, 0.90522 },
        { 12.0f, 500.0f, 0.93972, 0.93218, 0.063354 },
    };
    const double fs = 48000.0;
    TimeEngine engine (32);
    // One engine serves all cases without a new prepare, so the coefficients have to follow the
    // changed parameters.
    engine.prepare (fs);
    for (const Case& k : cases)
    {
        Params p = defaultsOf (32);
        p[kDecay] = k.decay;
        p[kDamping] = k.damping;
        float l = 0.1f, r = 0.2f;
        // The coefficients are read back after a frame has run with the new parameters; the audio
        // values themselves do not matter here.
        engine.processFrame (l, r, p.data());

        const double T = k.decay;
        // The rate cancels on paper, but it stays in the expression because the comparison is
        // exact and a shortened formula could round differently. The 0.9995 ceiling is not reached
        // here: even 12 s gives only 0.93972.
        const float g0 = static_cast<float> (std::min (std::pow (10.0, -3.0 * (0.079 * fs + 0.029 * fs) / (T * fs)), 0.9995));
        const float g1 = static_cast<float> (std::min (std::pow (10.0, -3.0 * (0.093 * fs + 0.029 * fs) / (T * fs)), 0.9995));
        EXPECT_EQ (engine.plateDecayGain (0), g0) << T;
        EXPECT_EQ (engine.plateDecayGain (1), g1) << T;
        EXPECT_NEAR (engine.plateDecayGain (0), k.g0, k.g0 * 1e-4) << T;
        EXPECT_NEAR (engine.plateDecayGain (1), k.g1, k.g1 * 1e-4) << T;
        EXPECT_EQ (engine.dampingCoefficientInUse(), dampingCoefficient (k.damping, fs));
        EXPECT_NEAR (engine.dampingCoefficientInUse(), k.c, 1e-5);
    }
}

TEST (TimePlate, MixZeroReturnsTheInputExactly)
{
    TimeEngine engine (32);
    engine.prepare (44100.0);
    ParameterMotion motion (3000);
    TestNoise noise;
    for (int n = 0; n < 60000; ++n)
    {
        Params p = motion.next();
        // Changes only the copy. The dry gain is then exactly 1 and the wet gain 0, so the input
        // must return unaltered while the other controls move, even out of range. A wet signal
        // that was not finite would still show, since 0 times NaN is NaN.
        p[kMix] = 0.0f;
        const float l = noise.next() * 2.0f;
        const float r = noise.next() * 0.5f;
        float ol = l, orr = r;
        engine.processFrame (ol, orr, p.data());
        ASSERT_EQ (ol, l) << n;
        ASSERT_EQ (orr, r) << n;
    }
}

TEST (TimePlate, WidthZeroGivesAMonoWetSignal)
{
    Params p = defaultsOf (32);
    p[kMix] = 1.0f;
    p[kWidth] = 0.0f;

    // Mono input: dry is equal on both sides, so the whole output is.
    {
        TimeEngine engine (32);
        engine.prepare (48000.0);
        TestNoise noise;
        for (int n = 0; n < 48000; ++n)
        {
            float l = noise.next();
            float r = l;
            engine.processFrame (l, r, p.data());
            ASSERT_EQ (l, r) << n;
        }
    }
    // Stereo burst: once the input stops the output is the wet signal alone, equal on both sides;
    // at width 1 it is not.
    for (float width : { 0.0f, 1.0f })
    {
        p[kWidth] = width;
        TimeEngine engine (32);
        engine.prepare (48000.0);
        TestNoise noise;
        int differing = 0;
        for (int n = 0; n < 30000; ++n)
        {
            float l = n < 2000 ? noise.next() : 0.0f;
            float r = n < 2000 ? noise.next() : 0.0f;
            engine.processFrame (l, r, p.data());
            // Counting starts when the input stops, leaving 28000 frames.
            if (n >= 2000 && l != r)
                ++differing;
        }
        if (width == 0.0f)
            EXPECT_EQ (differing, 0);
        else
            EXPECT_GT (differing, 20000);
    }
}

TEST (TimePlate, DiffusionZeroTurnsEveryAllPassIntoAPureDelay)
{
    // At 50 kHz the right-hand delays are whole samples: diffusers 300 and 570, tank all-pass
    // 1450, left tap 1950 and tank 1 delay 4650. An impulse on the right then travels as a single
    // sample: inR at 870, line 5 written with 0.5 at 870 + 1450 = 2320, the left tap reads it
    // at 2320 + 1950 = 4270 and tank 1 at 2320 + 4650 = 6970.
    const double fs = 50000.0;
    // Halving is exact in binary floating point, so the mix adds no rounding to the expected
    // values.
    const float mix = 0.5f;
    // With g = 0 the all-pass y = v - g x, x + g y reduces to storing x and returning v.
    // Modulation must be 0 too, as a moving delay would spread the impulse over neighbouring
    // samples.
    const Params p = plateParams (2.5f, 0.0f, 0.0f, 6500.0f, 0.0f, 1.0f, mix);
    const Response r = impulseResponse (fs, p, 7000, false);
    const float c = dampingCoefficient (6500.0, fs);

    EXPECT_EQ (r.right[0], 1.0f - mix);
    for (int n = 0; n <= 6970; ++n)
    {
        if (n != 4270)
        {
            ASSERT_EQ (r.left[static_cast<std::size_t> (n)], 0.0f) << "left frame " << n;
        }
        if (n != 0 && n != 6970)
        {
            ASSERT_EQ (r.right[static_cast<std::size_t> (n)], 0.0f) << "right frame " << n;
        }
    }
    // The tap gain 0.3 times the stored 0.5 times the mix, 0.075. The brackets fix the order of
    // the float products for the exact comparison; the next check allows 2 ulps against the value
    // in double.
    EXPECT_EQ (r.left[4270], (0.3f * 0.5f) * mix);
    EXPECT_TRUE (withinUlps (r.left[4270], 0.15 * mix, 2));
    // Unlike the tap, the tank read passes the low-pass, whose first step from zero contributes c.
    // With c about 0.558 the result is about 0.1395.
    EXPECT_EQ (r.right[6970], (0.5f * c) * mix);
    EXPECT_TRUE (withinUlps (r.right[6970], 0.5 * c * mix, 2));
}

TEST (TimePlate, PredelayShiftsTheWetPath)
{
    struct Case
    {
        float predelayMs;
        // Expected delay in frames at 48 kHz: 10 ms is 480, while 0.02 ms is 0.96 and is raised to
        // 1.
        int shift;
    };
    // Below 0.001 ms there is no predelay; from 0.001 ms on at least one sample.
    const Case cases[] = { { 0.0009f, 0 }, { 0.001f, 1 }, { 0.02f, 1 }, { 1.0f, 48 }, { 10.0f, 480 }, { 200.0f, 9600 } };
    Params p = plateParams (2.5f, 0.7f, 0.0f, 6500.0f, 0.0f, 1.0f, 1.0f);
    const int frames = 20000;
    const Response base = impulseResponse (48000.0, p, frames);
    for (const Case& k : cases)
    {
        p[kPredelay] = k.predelayMs;
        // Rendered longer by the shift, so that n + shift stays in range for every frame of the
        // base response.
        const Response delayed = impulseResponse (48000.0, p, frames + k.shift);
        for (int n = 1; n <= k.shift; ++n)
            ASSERT_EQ (delayed.right[static_cast<std::size_t> (n)], 0.0f) << k.predelayMs << " frame " << n;
        for (int n = 1; n < frames; ++n)
        {
            ASSERT_EQ (delayed.left[static_cast<std::size_t> (n + k.shift)], base.left[static_cast<std::size_t> (n)]) << k.predelayMs << " frame " << n;
            ASSERT_EQ (delayed.right[static_cast<std::size_t> (n + k.shift)], base.right[static_cast<std::size_t> (n)]) << k.predelayMs << " frame " << n;
        }
    }
}

TEST (TimePlate, SecondPrepareClearsTheTail)
{
    struct Case
    {
        double firstRate, secondRate;
    };
    const Case cases[] = { { 48000.0, 48000.0 }, { 44100.0, 96000.0 }, { 96000.0, 44100.0 } };
    for (const Case& k : cases)
    {
        Params p = defaultsOf (32);
        // The longest decay and a fully wet output leave as much tail as possible for the second
        // prepare to remove; the rate pairs cover the same, a higher and a lower rate.
        p[kDecay] = 12.0f;
        p[kMix] = 1.0f;
        TimeEngine used (32);
        used.prepare (k.firstRate);
        playLoud (used, p, 30000);
        used.prepare (k.secondRate);
        EXPECT_EQ (used.filterState (0), 0.0f);
        EXPECT_EQ (used.filterState (1), 0.0f);
        EXPECT_EQ (used.lfoPhase(), 0.0);

        std::ostringstream what;
        what << k.firstRate << " -> " << k.secondRate;
        expectRendersAsFresh (used, 32, k.secondRate, p, 100, 40000, what.str());
    }
}

TEST (TimePlate, SilenceAfterABurstDecaysToExactZerosInTheDampingStates)
{
    struct Case
    {
        float decay;
        int silentSeconds;
    };
    // The slowest mode falls about 12 dB/s at decay 2.5 and 1.2 dB/s at 12 (the tank all-passes
    // lengthen the loop at low frequencies), so from +20 dB to 1e-25 takes about 40 s and 190 s.
    const Case cases[] = { { 2.5f, 60 }, { 12.0f, 220 } };
    // The zeros have to appear with flush-to-zero on and off, so they cannot depend on the
    // processor's mode.
    for (bool flushToZero : { false, true })
    {
        ScopedDenormalMode mode (flushToZero);
        for (const Case& k : cases)
        {
            SCOPED_TRACE (::testing::Message() << "FTZ " << flushToZero << " decay " << k.decay);
            Params p = defaultsOf (32);
            p[kDecay] = k.decay;
            TimeEngine engine (32);
            engine.prepare (48000.0);
            TestNoise noise;
            for (int n = 0; n < 24000; ++n)
            {
                float l = noise.next() * 10.0f, r = noise.next() * 10.0f;
                engine.processFrame (l, r, p.data());
            }
            int lastNonZero = -1;
            int lastAudible = -1;
            for (int n = 0; n < k.silentSeconds * 48000; ++n)
            {
                float l = 0.0f, r = 0.0f;
                engine.processFrame (l, r, p.data());
                if (l != 0.0f || r != 0.0f)
                    lastAudible = n;
                for (int s = 0; s < 2; ++s)
                {
                    const float f = engine.filterState (s);
                    // Never a denormal, nor anything below the flush threshold but zero.
                    ASSERT_TRUE (f == 0.0f || std::fabs (f) >= 1e-25f) << "state " << s << " frame " << n << ": " << f;
                    if (f != 0.0f)
                        lastNonZero = n;
                }
            }
            // Confirms that the burst did reach the damping states; otherwise the upper limits
            // would hold trivially. Those leave two seconds to spare, for example 58 s out of 60.
            EXPECT_GT (lastNonZero, 0);
            EXPECT_LT (lastNonZero, (k.silentSeconds - 2) * 48000);
            // The whole tail ends in exact zeros, output included.
            EXPECT_LT (lastAudible, (k.silentSeconds - 2) * 48000);
            // Compares bits because -0.0f == 0.0f is true: a negative zero has its sign bit set
            // and fails here.
            EXPECT_EQ (std::bit_cast<uint32_t> (engine.filterState (0)), 0u);
            EXPECT_EQ (std::bit_cast<uint32_t> (engine.filterState (1)), 0u);
        }
    }
}

TEST (TimePlate, ExtremeParametersGiveBoundedOutput)
{
    struct Case
    {
        const char* name;
        Params params;
    };
    std::vector<Case> cases = { { "all minimum", kMinimum }, { "all maximum", kMaximum } };
    static const char* names[] = { "decay", "diffusion", "predelay", "damping", "modulation", "width", "mix" };
    // Moves one control at a time to either end with the others at default. With the two combined
    // sets that makes 16 cases, each run at three rates.
    for (std::size_t k = 0; k < 7; ++k)
    {
        Params lo = defaultsOf (32), hi = defaultsOf (32);
        lo[k] = kMinimum[k];
        hi[k] = kMaximum[k];
        cases.push_back ({ names[k], lo });
        cases.push_back ({ names[k], hi });
    }
    for (double rate : { 8000.0, 48000.0, 384000.0 })
        for (const Case& k : cases)
        {
            const int frames = static_cast<int> (rate * 3.0);
            // The pointer leads into the vector, which no longer grows at this point, so it stays
            // valid for the whole render.
            const float peak = peakOfRender (rate, frames, [&] (int) { return k.params.data(); });
            EXPECT_LT (peak, 8.0f) << k.name << " at " << rate;
        }
}

TEST (TimePlate, ParametersJumpingBetweenExtremesGiveBoundedOutput)
{
    for (double rate : { 8000.0, 48000.0, 384000.0 })
    {
        const int frames = static_cast<int> (rate * 4.0);
        // Every parameter flips between minimum and maximum every frame.
        const float alternating = peakOfRender (rate, frames, [] (int n) { return (n % 2 == 0 ? kMinimum : kMaximum).data(); });
        EXPECT_LT (alternating, 8.0f) << rate;

        // Each parameter picks its minimum or maximum at random every frame.
        TestNoise coin (17u);
        // Declared outside the lambda, because the returned pointer is used after the lambda has
        // ended.
        Params p {};
        const float scattered = peakOfRender (rate, frames, [&] (int) {
            for (std::size_t k = 0; k < 7; ++k)
                p[k] = coin.next() < 0.0f ? kMinimum[k] : kMaximum[k];
            return p.data();
        });
        EXPECT_LT (scattered, 8.0f) << rate;

        // Loud input with the longest, densest tail: the loop stays below unity gain.
        const float loud = peakOfRender (rate, frames, [] (int) { return kMaximum.data(); }, 100.0f);
        // The limit grows with the input: 100 times the gain, 100 times the 8 allowed above.
        EXPECT_LT (loud, 800.0f) << rate;
    }
}

TEST (TimePlateReference, FastPathMatchesStraightforwardEvaluation)
{
    // Moving parameters glide towards a new target every 0.2 s; stepped ones jump and hold, so
    // every coefficient switches between recomputed and remembered values.
    enum Motion
    {
        kFixed,
        kGliding,
        kStepped
    };
    struct Case
    {
        const char* name;
        double rate;
        int seconds;
        Motion motion;
        bool modulationOff;
    };
    const Case cases[] = {
        { "defaults", 48000.0, 4, kFixed, false },
        { "moving", 48000.0, 8, kGliding, false },
        { "moving 44.1k", 44100.0, 4, kGliding, false },
        { "moving 192k", 192000.0, 2, kGliding, false },
        { "stepped", 48000.0, 6, kStepped, false },
        { "stepped 96k", 96000.0, 3, kStepped, false },
        { "moving, no modulation", 48000.0, 4, kGliding, true },
    };
    for (const Case& k : cases)
    {
        TimeEngine engine (32);
        engine.prepare (k.rate);
        ReferencePlate reference;
        reference.prepare (k.rate);
        // A hold of rate / 5 is 9600 frames at 48 kHz. The fixed case never calls next(), so its
        // glide value is irrelevant.
        ParameterMotion motion (static_cast<int> (k.rate / 5), k.motion == kStepped ? 1.0f : 0.0014f);
        TestNoise noise;
        Params fixed = defaultsOf (32);
        float worst = 0.0f;
        const int frames = static_cast<int> (k.rate) * k.seconds;
        for (int n = 0; n < frames; ++n)
        {
            Params p = k.motion == kFixed ? fixed : motion.next();
            if (k.modulationOff)
                p[kModulation] = 0.0f;
            const float inL = noise.next(), inR = noise.next();
            // Both implementations overwrite their arguments, so each gets its own copy of the
            // same input.
            float l = inL, r = inR, rl = inL, rr = inR;
            engine.processFrame (l, r, p.data());
            reference.process (rl, rr, p.data());
            worst = std::max (worst, std::max (std::fabs (l - rl), std::fabs (r - rr)));
            if (k.modulationOff)
            {
                // Without modulation the fast path is the same arithmetic, bit for bit.
                ASSERT_EQ (l, rl) << k.name << " frame " << n;
                ASSERT_EQ (r, rr) << k.name << " frame " << n;
            }
        }
        // 1e-6 is 120 dB below full scale, the room left for rounding when the modulated delays
        // are computed in different ways.
        EXPECT_LE (worst, 1e-6f) << k.name;
        // Stores the measured difference in the test report, so the remaining margin can be read
        // even when the test passes.
        RecordProperty (std::string ("worst difference, ") + k.name, ::testing::PrintToString (worst));
    }
}
