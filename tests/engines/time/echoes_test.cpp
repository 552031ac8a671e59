// Echoes 36 (tape), 37 (bucket brigade), 38 (crossed) and 39 (four taps): repeats at their
// frames with the loop filter and clipper, the bucket clock and its corner, crossfeed, tap gains
// and pans, and the straightforward evaluation.

#include "family_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tevsuite::TimeEngine;
using namespace timetest;

namespace
{
constexpr double kPi = 3.14159265358979323846;

double coefficientOf (double corner, double rate)
{
    return static_cast<float> (1.0 - std::exp (-2.0 * kPi * std::min (0.45 * rate, corner) / rate));
}

float tanhOf (float x) { return static_cast<float> (std::tanh (static_cast<double> (x))); }
} // namespace

TEST (TimeEchoes, MatchStraightforwardEvaluation)
{
    expectMatchesReference ({
        { 36, 48000.0, 3.0, Motion::fixed, defaultsOf (36) },
        { 36, 44100.0, 4.0, Motion::gliding, defaultsOf (36) },
        { 36, 96000.0, 3.0, Motion::stepped, defaultsOf (36) },
        { 37, 48000.0, 3.0, Motion::fixed, paramsOf (37, { { "noise", 0.01f }, { "colour", 0.8f } }) },
        { 37, 44100.0, 4.0, Motion::gliding, defaultsOf (37) },
        { 37, 8000.0, 8.0, Motion::stepped, defaultsOf (37) },
        { 38, 48000.0, 3.0, Motion::fixed, defaultsOf (38) },
        { 38, 44100.0, 4.0, Motion::gliding, defaultsOf (38) },
        { 38, 192000.0, 2.0, Motion::stepped, defaultsOf (38) },
        { 39, 48000.0, 3.0, Motion::fixed, defaultsOf (39) },
        { 39, 44100.0, 4.0, Motion::gliding, defaultsOf (39) },
        { 39, 96000.0, 3.0, Motion::stepped, defaultsOf (39) },
    });
}

// Tape echo without wow: the line takes tanh (a k) / k of an impulse of height a (k = 3 age + 1),
// the repeat comes back after "time" unfiltered, and the second repeat is the clipped, damped
// first one times the feedback. Nothing between the repeats.
TEST (TimeEchoes, TapeRepeatsAtTheirFrames)
{
    struct Case
    {
        double rate;
        float time, feedback, age, tone, height;
    };
    const Case cases[] = {
        { 48000.0, 360.0f, 0.4f, 0.0f, 6500.0f, 1.0f },  { 48000.0, 100.0f, 0.95f, 0.0f, 16000.0f, 3.0f },
        { 44100.0, 1000.0f, 0.7f, 1.0f, 500.0f, 0.8f }, { 96000.0, 10.0f, 0.5f, 0.4f, 3000.0f, 2.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "time " << c.time << " age " << c.age << " at " << c.rate);
        const Params p = paramsOf (36, { { "time", c.time }, { "feedback", c.feedback }, { "age", c.age }, { "tone", c.tone }, { "wow", 0.0f }, { "mix", 1.0f } });
        const int d = static_cast<int> (std::lround (c.time * 0.001 * c.rate));
        const Stereo out = impulseOf (36, c.rate, p, 2 * d + 1, c.height, 0.0f);
        const float k = c.age * 3.0f + 1.0f;
        const float first = tanhOf (c.height * k) / k;
        const float damped = static_cast<float> (coefficientOf (c.tone, c.rate)) * first;
        const float second = tanhOf ((damped * c.feedback + 0.0f) * k) / k;
        for (int n = 1; n <= 2 * d; ++n)
        {
            const float expected = n == d ? first : n == 2 * d ? second : 0.0f;
            ASSERT_NEAR (out.left[static_cast<std::size_t> (n)], expected, 1e-6f * std::fabs (expected) + 1e-9f) << "frame " << n;
            ASSERT_EQ (out.right[static_cast<std::size_t> (n)], 0.0f) << "frame " << n;
        }
    }
}

// Wow swings the two channels' delays by up to 2 age wow ms, a tenth of a cycle apart; with age
// or wow at 0 both channels repeat at the same fixed time.
TEST (TimeEchoes, TapeWowNeedsAgeAndWow)
{
    const std::vector<float> in = noiseOf (96000, 41u);
    auto render = [&] (float age, float wow) { return renderModel (36, 48000.0, paramsOf (36, { { "age", age }, { "wow", wow }, { "feedback", 0.0f }, { "mix", 1.0f } }), in, in); };
    for (const auto& [age, wow] : { std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 0.0f } })
    {
        const Stereo out = render (age, wow);
        for (std::size_t n = 17280; n < in.size(); ++n)
        {
            // Without feedback the output is the clipped input 360 ms (17280 frames) earlier.
            const float k = age * 3.0f + 1.0f;
            ASSERT_EQ (out.left[n], out.right[n]) << n;
            ASSERT_NEAR (out.left[n], tanhOf (in[n - 17280] * k) / k, 1e-6f) << n;
        }
    }
    const Stereo wobbling = render (1.0f, 1.0f);
    int differing = 0;
    for (std::size_t n = 17280; n < in.size(); ++n)
        differing += wobbling.left[n] != wobbling.right[n];
    EXPECT_GT (differing, 70000);
}

// Bucket clock: 1024 periods per delay time, at least 1 kHz, at most the sample rate. At 10 ms
// the clock is the sample rate, so the hold takes the taps every frame and the held and
// continuous paths are the same signal; at 1024 ms it runs at 1 kHz.
TEST (TimeEchoes, BucketClock)
{
    struct Case
    {
        double rate;
        float time;
        double clockHz;
    };
    const Case cases[] = { { 48000.0, 10.0f, 48000.0 }, { 48000.0, 1024.0f, 1000.0 }, { 44100.0, 1500.0f, 1000.0 }, { 48000.0, 100.0f, 10240.0 }, { 8000.0, 50.0f, 8000.0 } };
    for (const Case& c : cases)
    {
        TimeEngine engine (37);
        engine.prepare (c.rate);
        const Params p = paramsOf (37, { { "time", c.time } });
        TestNoise noise;
        double phase = 0.0;
        int refreshes = 0;
        int changes = 0;
        // One second once the taps carry signal: as many refreshes as the clock rate, and the
        // held sample changes only on them.
        const int silent = static_cast<int> (c.time * 0.001 * c.rate) + 1;
        const int frames = silent + static_cast<int> (c.rate);
        for (int n = 0; n < frames; ++n)
        {
            float l = noise.next(), r = noise.next();
            const float heldBefore = engine.heldSample (0);
            engine.processFrame (l, r, p.data());
            phase += c.clockHz / c.rate;
            const bool refresh = phase >= 1.0;
            if (refresh)
                phase -= 1.0;
            ASSERT_EQ (engine.bucketClockPhase(), phase) << c.time << " frame " << n;
            if (n >= silent)
            {
                refreshes += refresh;
                changes += engine.heldSample (0) != heldBefore;
                if (! refresh)
                {
                    ASSERT_EQ (engine.heldSample (0), heldBefore) << c.time << " frame " << n;
                }
            }
        }
        EXPECT_NEAR (refreshes, c.clockHz, 1.0) << c.time;
        EXPECT_LE (changes, refreshes) << c.time;
        EXPECT_GE (changes, refreshes * 9 / 10) << c.time;
        if (c.clockHz == c.rate)
        {
            EXPECT_EQ (engine.bucketClockPhase(), 0.0);
        }
    }

    // At 10 ms the held path equals the continuous one: with the corner set by the tone (below
    // both clock corners), colour 0 and colour 1 give the same output bit for bit.
    const std::vector<float> inL = noiseOf (48000, 51u), inR = noiseOf (48000, 52u);
    const Stereo held = renderModel (37, 48000.0, paramsOf (37, { { "time", 10.0f }, { "colour", 1.0f }, { "tone", 500.0f }, { "feedback", 0.8f } }), inL, inR);
    const Stereo continuous = renderModel (37, 48000.0, paramsOf (37, { { "time", 10.0f }, { "colour", 0.0f }, { "tone", 500.0f }, { "feedback", 0.8f } }), inL, inR);
    EXPECT_EQ (held.left, continuous.left);
    EXPECT_EQ (held.right, continuous.right);
}

// Colour 0 carries the continuous taps with the corner min (tone, 0.45 clock); every write
// passes tanh, also without clock noise. An impulse of height a thus returns after "time" as
// c tanh (a) from the loop filter.
TEST (TimeEchoes, BucketCornerAndClipper)
{
    struct Case
    {
        float time, tone, height;
        double corner;
    };
    const Case cases[] = {
        { 1024.0f, 12000.0f, 1.0f, 450.0 },  // clock 1 kHz: 0.45 kHz
        { 512.0f, 500.0f, 1.0f, 500.0 },     // clock 2 kHz: 0.9 kHz, the tone is lower
        { 100.0f, 12000.0f, 3.0f, 4608.0 },  // clock 10.24 kHz
        { 10.0f, 12000.0f, 0.5f, 12000.0 },  // clock 48 kHz: 21.6 kHz, the tone is lower
    };
    for (const Case& c : cases)
    {
        const Params p = paramsOf (37, { { "time", c.time }, { "colour", 0.0f }, { "tone", c.tone }, { "noise", 0.0f }, { "mix", 1.0f } });
        const int d = static_cast<int> (std::lround (c.time * 0.001 * 48000.0));
        const Stereo out = impulseOf (37, 48000.0, p, d + 1, c.height, 0.0f);
        for (int n = 1; n < d; ++n)
            ASSERT_EQ (out.left[static_cast<std::size_t> (n)], 0.0f) << c.time << " frame " << n;
        const double expected = coefficientOf (static_cast<float> (c.corner), 48000.0) * tanhOf (c.height);
        EXPECT_NEAR (out.left[static_cast<std::size_t> (d)], expected, 1e-6 * expected) << c.time << " tone " << c.tone;
    }
}

// Crossed echo: the left repeat returns after time L unchanged; "crossfeed" x of it goes into
// the right line through the loop filter (the right repeat then follows after time R), 1 - x
// back into the left line. At x = 1 (ping-pong) the left line gets nothing back from itself, at
// x = 0 the right channel never hears the left.
TEST (TimeEchoes, CrossedRepeats)
{
    struct Case
    {
        float timeL, timeR, feedback, crossfeed, damping;
    };
    const Case cases[] = { { 300.0f, 450.0f, 0.4f, 0.65f, 6500.0f }, { 250.0f, 100.0f, 0.95f, 1.0f, 18000.0f }, { 500.0f, 700.0f, 0.9f, 0.0f, 500.0f } };
    const double fs = 48000.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "crossfeed " << c.crossfeed);
        const Params p = paramsOf (38, { { "timeL", c.timeL }, { "timeR", c.timeR }, { "feedback", c.feedback }, { "crossfeed", c.crossfeed }, { "damping", c.damping }, { "mix", 1.0f } });
        const int dL = static_cast<int> (std::lround (c.timeL * 0.001 * fs));
        const int dR = static_cast<int> (std::lround (c.timeR * 0.001 * fs));
        const int frames = 3 * std::max (dL, dR) + 10;
        const Stereo out = impulseOf (38, fs, p, frames, 1.0f, 0.0f);
        const double cf = coefficientOf (c.damping, fs);
        for (int n = 1; n < dL; ++n)
            ASSERT_EQ (out.left[static_cast<std::size_t> (n)], 0.0f) << n;
        EXPECT_NEAR (out.left[static_cast<std::size_t> (dL)], 1.0, 1e-7);
        // The right line is written from frame dL on with x (1 - cf)^j cf fb.
        for (int n = 0; n < dL + dR; ++n)
            ASSERT_EQ (out.right[static_cast<std::size_t> (n)], 0.0f) << n;
        for (int j = 0; j < 4; ++j)
        {
            const double expected = c.crossfeed * cf * std::pow (1.0 - cf, j) * c.feedback;
            EXPECT_NEAR (out.right[static_cast<std::size_t> (dL + dR + j)], expected, 1e-6 * expected + 1e-9) << j;
        }
        if (c.crossfeed == 1.0f)
        {
            // Ping-pong: the left hears nothing more until the right repeat has come back.
            for (int n = dL + 1; n < dL + dR + dL; ++n)
                ASSERT_EQ (out.left[static_cast<std::size_t> (n)], 0.0f) << n;
            EXPECT_NE (out.left[static_cast<std::size_t> (dL + dR + dL)], 0.0f);
        }
        if (c.crossfeed == 0.0f)
        {
            for (int n = 0; n < frames; ++n)
                ASSERT_EQ (out.right[static_cast<std::size_t> (n)], 0.0f) << n;
        }
    }
}

// Four taps: one tap alone of gain g and pan q lands at (1 - q) / 2 and (1 + q) / 2 power,
// scaled by g / (1 + |g|); the line is fed with the mono input (a 1 on both inputs writes 1).
// The repeat of the damped tap mean comes back one tap time later.
TEST (TimeEchoes, FourTapsGainsAndPans)
{
    struct Case
    {
        float gain, pan, feedback, damping;
    };
    const Case cases[] = { { 1.0f, -1.0f, 0.4f, 6500.0f }, { 1.0f, 1.0f, 0.0f, 6500.0f }, { 0.5f, 0.0f, 0.95f, 18000.0f }, { -1.0f, 0.3f, 0.7f, 500.0f } };
    const double fs = 48000.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "gain " << c.gain << " pan " << c.pan);
        const Params p = paramsOf (39, { { "time1", 150.0f }, { "gain1", c.gain }, { "pan1", c.pan }, { "gain2", 0.0f }, { "gain3", 0.0f }, { "gain4", 0.0f },
                                         { "feedback", c.feedback }, { "damping", c.damping }, { "mix", 1.0f } });
        const Stereo out = impulseOf (39, fs, p, 14402, 1.0f, 1.0f);
        const float v = c.gain / (1.0f + std::fabs (c.gain));
        const float left = std::sqrt ((1.0f - c.pan) * 0.5f) * v;
        const float right = std::sqrt ((1.0f + c.pan) * 0.5f) * v;
        for (int n = 1; n < 7200; ++n)
        {
            ASSERT_EQ (out.left[static_cast<std::size_t> (n)], 0.0f) << n;
            ASSERT_EQ (out.right[static_cast<std::size_t> (n)], 0.0f) << n;
        }
        EXPECT_FLOAT_EQ (out.left[7200], left);
        EXPECT_FLOAT_EQ (out.right[7200], right);
        // The line took fb c (left + right) / 2 at frame 7200.
        const float written = c.feedback * (static_cast<float> (coefficientOf (c.damping, fs)) * ((right + left) * 0.5f));
        EXPECT_NEAR (out.left[14400], std::sqrt ((1.0f - c.pan) * 0.5f) * written * c.gain / (1.0f + std::fabs (c.gain)), 1e-7);
    }

    // With gain1 1, pan1 -1 and the other gains 0 the first tap lands fully left at half level.
    const Params half = paramsOf (39, { { "gain1", 1.0f }, { "pan1", -1.0f }, { "gain2", 0.0f }, { "gain3", 0.0f }, { "gain4", 0.0f }, { "mix", 1.0f } });
    const Stereo out = impulseOf (39, fs, half, 7201, 1.0f, 1.0f);
    EXPECT_EQ (out.left[7200], 0.5f);
    EXPECT_EQ (out.right[7200], 0.0f);
}

// With every gain 0 the taps are silent, but the line still takes the mono input: raising a gain
// later brings back what was played before.
TEST (TimeEchoes, FourTapsSilentGainsStillFeedTheLine)
{
    TimeEngine engine (39);
    engine.prepare (48000.0);
    Params p = paramsOf (39, { { "gain1", 0.0f }, { "gain2", 0.0f }, { "gain3", 0.0f }, { "gain4", 0.0f }, { "feedback", 0.0f }, { "mix", 1.0f } });
    TestNoise noise;
    std::vector<float> mono;
    for (int n = 0; n < 48000; ++n)
    {
        float l = noise.next(), r = noise.next();
        mono.push_back ((l + r) * 0.5f);
        engine.processFrame (l, r, p.data());
        ASSERT_EQ (l, 0.0f) << n;
        ASSERT_EQ (r, 0.0f) << n;
    }
    p[slotOf (39, "gain1")] = 1.0f;
    p[slotOf (39, "pan1")] = -1.0f;
    for (int n = 48000; n < 49000; ++n)
    {
        float l = 0.0f, r = 0.0f;
        engine.processFrame (l, r, p.data());
        // Tap 1 at 150 ms, half level, fully left.
        ASSERT_NEAR (l, mono[static_cast<std::size_t> (n - 7200)] * 0.5f, 1e-7f) << n;
        ASSERT_EQ (r, 0.0f) << n;
    }
}
