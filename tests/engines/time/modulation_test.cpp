// Modulated delays 41 (ensemble), 42 (through-zero flanger), 44 (rotor) and 47 (doubler): voice
// layout, the flanger's latency, crossing and cancellation, the rotor's speed glide and band
// split, the doubler's shifter phases, and the straightforward evaluation.

#include "family_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tevsuite::TimeEngine;
using namespace timetest;

namespace
{
constexpr double kPi = 3.14159265358979323846;
} // namespace

TEST (TimeModulation, MatchStraightforwardEvaluation)
{
    expectMatchesReference ({
        { 41, 48000.0, 3.0, Motion::fixed, defaultsOf (41) },
        { 41, 44100.0, 4.0, Motion::gliding, defaultsOf (41) },
        { 41, 96000.0, 2.0, Motion::stepped, defaultsOf (41) },
        { 42, 48000.0, 3.0, Motion::fixed, defaultsOf (42) },
        { 42, 44100.0, 4.0, Motion::gliding, defaultsOf (42) },
        { 42, 8000.0, 8.0, Motion::stepped, defaultsOf (42) },
        { 44, 48000.0, 3.0, Motion::fixed, paramsOf (44, { { "fast", 1.0f }, { "drive", 2.5f } }) },
        { 44, 44100.0, 4.0, Motion::gliding, defaultsOf (44) },
        { 44, 96000.0, 3.0, Motion::stepped, defaultsOf (44) },
        { 47, 48000.0, 3.0, Motion::fixed, defaultsOf (47) },
        { 47, 44100.0, 4.0, Motion::gliding, defaultsOf (47) },
        { 47, 192000.0, 2.0, Motion::stepped, defaultsOf (47) },
    });
}

// One voice is centred and reads the left input only: both outputs carry the left input's
// chorus (equal wet signals; at mix 1 the outputs differ only by the rounding of the mix).
// Without depth it is the left input delayed by "delay".
TEST (TimeModulation, EnsembleSingleVoice)
{
    const std::vector<float> inL = noiseOf (48000, 61u), inR = noiseOf (48000, 62u);
    for (float depth : { 0.0f, 3.0f, 10.0f })
    {
        const Stereo out = renderModel (41, 48000.0, paramsOf (41, { { "voices", 1.0f }, { "depth", depth }, { "width", 1.0f }, { "mix", 1.0f } }), inL, inR);
        EXPECT_LE (maxDifference (out.left, out.right), 3e-7f) << depth;
        if (depth == 0.0f)
        {
            // 20 ms: 960 frames.
            for (std::size_t n = 960; n < inL.size(); ++n)
                ASSERT_NEAR (out.left[n], inL[n - 960], 1e-7f) << n;
        }
    }
    // The voice count rounds half away from zero: 1.49 is one voice, 1.5 two.
    const Stereo one = renderModel (41, 48000.0, paramsOf (41, { { "voices", 1.49f }, { "mix", 1.0f } }), inL, inR);
    const Stereo two = renderModel (41, 48000.0, paramsOf (41, { { "voices", 1.5f }, { "mix", 1.0f } }), inL, inR);
    EXPECT_LE (maxDifference (one.left, one.right), 3e-7f);
    EXPECT_GT (maxDifference (two.left, two.right), 0.1f);
}

// Without depth the voices are fixed delays that differ only in pan and source line: voice k
// reads line k mod 2 at "delay" and is panned by sin (2 pi k / 6) times min (width, 1); the
// pair then passes the width stage.
TEST (TimeModulation, EnsembleFixedVoices)
{
    const std::vector<float> inL = noiseOf (9600, 63u), inR = noiseOf (9600, 64u);
    for (int voices = 1; voices <= 6; ++voices)
        for (float width : { 0.0f, 0.6f, 1.0f, 2.0f })
        {
            const Params p = paramsOf (41, { { "voices", static_cast<float> (voices) }, { "depth", 0.0f }, { "delay", 25.0f }, { "width", width }, { "mix", 1.0f } });
            const Stereo out = renderModel (41, 48000.0, p, inL, inR);
            for (std::size_t n = 1200; n < inL.size(); ++n)
            {
                double a = 0.0, b = 0.0;
                for (int k = 0; k < voices; ++k)
                {
                    const double pan = std::sin (2.0 * kPi * k / 6.0) * std::min (width, 1.0f);
                    const double v = (k % 2 == 0 ? inL : inR)[n - 1200];
                    a += (1.0 - pan) * v / voices;
                    b += (1.0 + pan) * v / voices;
                }
                const double mid = (a + b) * 0.5, side = (a - b) * 0.5 * width;
                ASSERT_NEAR (out.left[n], mid + side, 2e-6) << voices << " voices, width " << width << ", frame " << n;
                ASSERT_NEAR (out.right[n], mid - side, 2e-6) << voices << " voices, width " << width << ", frame " << n;
            }
        }
}

// Mix 0 gives the input delayed by exactly the latency, ceil (0.012 fs) frames, whatever the
// other controls do.
TEST (TimeModulation, FlangerMixZeroIsTheInputDelayedByTheLatency)
{
    struct Case
    {
        double rate;
        int latency;
    };
    const Case cases[] = { { 48000.0, 576 }, { 44100.0, 530 }, { 96000.0, 1152 }, { 8000.0, 96 } };
    for (const Case& c : cases)
    {
        TimeEngine engine (42);
        EXPECT_EQ (engine.prepare (c.rate), c.latency);
        EXPECT_EQ (engine.latencySamples(), c.latency);
        ModelMotion motion (42, 1000, 1.0f);
        TestNoise noise;
        std::vector<float> inL, inR;
        for (int n = 0; n < 20000; ++n)
        {
            Params p = motion.next();
            p[slotOf (42, "mix")] = 0.0f;
            inL.push_back (noise.next() * 2.0f);
            inR.push_back (noise.next());
            float l = inL.back(), r = inR.back();
            engine.processFrame (l, r, p.data());
            const float expectL = n >= c.latency ? inL[static_cast<std::size_t> (n - c.latency)] : 0.0f;
            const float expectR = n >= c.latency ? inR[static_cast<std::size_t> (n - c.latency)] : 0.0f;
            ASSERT_EQ (l, expectL) << c.rate << " frame " << n;
            ASSERT_EQ (r, expectR) << c.rate << " frame " << n;
        }
    }
}

// Through zero with no offset and no depth the flange tap sits exactly on the delayed dry: with
// wet polarity -1 and mix 0.5 they cancel to silence. With polarity 1 the output is the delayed
// dry; without through zero the tap is 11 ms later still.
TEST (TimeModulation, FlangerCrossingAndCancellation)
{
    const std::vector<float> inL = noiseOf (24000, 71u), inR = noiseOf (24000, 72u);
    const Params cancel = paramsOf (42, { { "delay", 0.0f }, { "depth", 0.0f }, { "feedback", 0.0f }, { "throughzero", 1.0f }, { "polarity", -1.0f }, { "mix", 0.5f } });
    const Stereo silent = renderModel (42, 48000.0, cancel, inL, inR);
    for (std::size_t n = 0; n < inL.size(); ++n)
    {
        ASSERT_EQ (silent.left[n], 0.0f) << n;
        ASSERT_EQ (silent.right[n], 0.0f) << n;
    }

    Params p = cancel;
    p[slotOf (42, "polarity")] = 1.0f;
    const Stereo doubled = renderModel (42, 48000.0, p, inL, inR);
    for (std::size_t n = 576; n < inL.size(); ++n)
        ASSERT_EQ (doubled.left[n], inL[n - 576]) << n;

    p[slotOf (42, "throughzero")] = 0.0f;
    p[slotOf (42, "mix")] = 1.0f;
    const Stereo late = renderModel (42, 48000.0, p, inL, inR);
    for (std::size_t n = 576 + 528; n < inL.size(); ++n)
    {
        ASSERT_NEAR (late.left[n], inL[n - 576 - 528], 1e-7f) << n;
        ASSERT_NEAR (late.right[n], inR[n - 576 - 528], 1e-7f) << n;
    }
}

// Strongest feedback of either sign with the widest, fastest sweep through zero: the loop gain
// stays below 0.9, so the output stays within 1 / (1 - 0.9) of the input peak.
TEST (TimeModulation, FlangerFeedbackStaysBounded)
{
    for (float fb : { -0.9f, 0.9f })
    {
        const std::vector<float> in = noiseOf (480000, 73u);
        const Stereo out = renderModel (42, 48000.0, paramsOf (42, { { "feedback", fb }, { "depth", 5.0f }, { "delay", -5.0f }, { "rate", 10.0f }, { "mix", 1.0f } }), in, in);
        float peak = 0.0f;
        for (std::size_t n = 0; n < in.size(); ++n)
            peak = std::max (peak, std::max (std::fabs (out.left[n]), std::fabs (out.right[n])));
        EXPECT_LE (peak, 10.0f) << fb;
    }
}

// From standstill the rotor speed glides towards 6.3 Hz (fast) or 0.75 Hz with the acceleration
// as time constant; the drum turns at 0.78 times the horn.
TEST (TimeModulation, RotorSpeedGlide)
{
    struct Case
    {
        float fast, acceleration;
        double rate, target;
    };
    const Case cases[] = { { 1.0f, 1.0f, 48000.0, 6.3 }, { 0.5f, 0.1f, 44100.0, 6.3 }, { 0.49f, 5.0f, 48000.0, 0.75 }, { 0.0f, 0.3f, 96000.0, 0.75 } };
    for (const Case& c : cases)
    {
        TimeEngine engine (44);
        engine.prepare (c.rate);
        EXPECT_EQ (engine.rotorSpeedHz(), 0.0);
        const Params p = paramsOf (44, { { "fast", c.fast }, { "acceleration", c.acceleration } });
        const double a = std::exp (-1.0 / (c.acceleration * c.rate));
        double speed = 0.0, horn = 0.0, drum = 0.0;
        const int frames = static_cast<int> (c.acceleration * c.rate);
        for (int n = 0; n < frames; ++n)
        {
            float l = 0.1f, r = -0.1f;
            engine.processFrame (l, r, p.data());
            speed += (c.target - speed) * (1.0 - a);
            horn += speed / c.rate;
            horn -= std::floor (horn);
            drum += speed * 0.78 / c.rate;
            drum -= std::floor (drum);
        }
        EXPECT_NEAR (engine.rotorSpeedHz(), speed, 1e-12) << c.fast << " " << c.acceleration;
        // One time constant: 1 - 1/e of the way.
        EXPECT_NEAR (engine.rotorSpeedHz(), c.target * (1.0 - std::exp (-1.0)), c.target * 1e-4);
        EXPECT_NEAR (engine.lfoPhase(), horn, 1e-9);
        EXPECT_NEAR (engine.secondLfoPhase(), drum, 1e-9);
    }
}

// Mic distance 0 stops the Doppler and amplitude swing: the horn (high band) is read 3 ms late
// and the drum (low band) 4 ms late, scaled by 2 balance and 2 (1 - balance), the same on both
// sides. The bands split the driven mono sum at the crossover with the one-pole low-pass.
TEST (TimeModulation, RotorBandsWithoutMic)
{
    struct Case
    {
        float balance, crossover, drive, height;
    };
    const Case cases[] = { { 0.6f, 800.0f, 1.0f, 0.5f }, { 0.0f, 300.0f, 4.0f, 1.0f }, { 1.0f, 1800.0f, 2.0f, 0.2f } };
    const double fs = 48000.0;
    for (const Case& c : cases)
    {
        const Params p = paramsOf (44, { { "balance", c.balance }, { "mic", 0.0f }, { "crossover", c.crossover }, { "drive", c.drive }, { "mix", 1.0f } });
        const Stereo out = impulseOf (44, fs, p, 600, c.height, c.height);
        const double x = std::tanh (static_cast<double> (c.height * c.drive)) / c.drive;
        const double k = static_cast<float> (1.0 - std::exp (-2.0 * kPi * c.crossover / fs));
        std::vector<double> low (600), high (600);
        double state = 0.0;
        for (int n = 0; n < 600; ++n)
        {
            const double in = n == 0 ? x : 0.0;
            state += (in - state) * k;
            low[static_cast<std::size_t> (n)] = state;
            high[static_cast<std::size_t> (n)] = in - state;
        }
        for (int n = 0; n < 600; ++n)
        {
            const double horn = n >= 144 ? high[static_cast<std::size_t> (n - 144)] * 2.0 * c.balance : 0.0;
            const double drum = n >= 192 ? low[static_cast<std::size_t> (n - 192)] * 2.0 * (1.0 - c.balance) : 0.0;
            ASSERT_NEAR (out.left[static_cast<std::size_t> (n)], horn + drum, 1e-6) << "balance " << c.balance << " frame " << n;
            ASSERT_EQ (out.left[static_cast<std::size_t> (n)], out.right[static_cast<std::size_t> (n)]) << n;
        }
    }
}

// At detune 0 the shifter phases stay 0 and the crossfade weight is 0: each channel is its input
// delayed by delay + window / 2. Otherwise each phase moves by (1 - 2^(cents / 1200)) / W per
// frame, the left down and the right up.
TEST (TimeModulation, DoublerShifterPhases)
{
    const std::vector<float> inL = noiseOf (24000, 81u), inR = noiseOf (24000, 82u);
    const Stereo still = renderModel (47, 48000.0, paramsOf (47, { { "detune", 0.0f }, { "delay", 18.0f }, { "window", 35.0f }, { "mix", 1.0f } }), inL, inR);
    // 18 + 17.5 ms = 1704 frames.
    for (std::size_t n = 1704; n < inL.size(); ++n)
    {
        ASSERT_NEAR (still.left[n], inL[n - 1704], 1e-7f) << n;
        ASSERT_NEAR (still.right[n], inR[n - 1704], 1e-7f) << n;
    }

    for (float detune : { 0.0f, 9.0f, 30.0f })
        for (float window : { 10.0f, 35.0f, 80.0f })
        {
            TimeEngine engine (47);
            engine.prepare (44100.0);
            const Params p = paramsOf (47, { { "detune", detune }, { "window", window } });
            const double W = window * 0.001 * 44100.0;
            const double stepDown = (1.0 - std::pow (2.0, -detune / 1200.0)) / W;
            const double stepUp = (1.0 - std::pow (2.0, detune / 1200.0)) / W;
            double down = 0.0, up = 0.0;
            for (int n = 0; n < 30000; ++n)
            {
                float l = 0.0f, r = 0.0f;
                engine.processFrame (l, r, p.data());
                down += stepDown;
                down -= std::floor (down);
                up += stepUp;
                up -= std::floor (up);
                ASSERT_EQ (engine.voicePhaseOf (0), down) << detune << " " << window << " frame " << n;
                ASSERT_EQ (engine.voicePhaseOf (1), up) << detune << " " << window << " frame " << n;
            }
        }
}

// Spread is the width of the voice pair; balance then attenuates one side.
TEST (TimeModulation, DoublerSpreadAndBalance)
{
    const std::vector<float> inL = noiseOf (24000, 83u), inR = noiseOf (24000, 84u);
    auto render = [&] (float spread, float balance) {
        return renderModel (47, 48000.0, paramsOf (47, { { "spread", spread }, { "balance", balance }, { "mix", 1.0f } }), inL, inR);
    };
    const Stereo mono = render (0.0f, 0.0f);
    EXPECT_LE (maxDifference (mono.left, mono.right), 3e-7f);
    EXPECT_GT (maxDifference (render (1.0f, 0.0f).left, render (1.0f, 0.0f).right), 0.1f);
    const Stereo full = render (1.0f, 0.0f);
    const Stereo leftOff = render (1.0f, 1.0f);
    const Stereo rightHalf = render (1.0f, -0.5f);
    for (std::size_t n = 0; n < inL.size(); ++n)
    {
        ASSERT_EQ (leftOff.left[n], 0.0f) << n;
        ASSERT_EQ (leftOff.right[n], full.right[n]) << n;
        ASSERT_EQ (rightHalf.left[n], full.left[n]) << n;
        ASSERT_NEAR (rightHalf.right[n], full.right[n] * 0.5f, 1e-6f) << n;
    }
}
