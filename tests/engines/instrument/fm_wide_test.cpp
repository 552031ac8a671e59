// The four-voice FM frame in wide lanes against the one-voice arithmetic of voice_parts.h,
// frame after frame, bit for bit.

#include "engines/instrument/fm_wide.h"
#include "engines/instrument/voice_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>

using namespace tevsuite::voiceparts;

namespace
{
// Plays the same four voices twice, once together through fmFrame and once singly through frameOf,
// and compares output, feedback and phases after every frame. Each side keeps its own state,
// seeded alike and carried through 2000 frames, so a deviation in one frame also feeds the later
// ones.
struct OneVoice
{
    double phase[4];
    float feedback;
    double fade;
};

// One voice's frame as the portable renderer works it.
float frameOf (OneVoice& v, double f, const tevsuite::fmwide::Settings& s)
{
    // Falls from 1 towards modSustain as fade shrinks. It is read before fade is stepped, so the
    // first frame gets the full index.
    const float modEnvelope = static_cast<float> ((1.0 - static_cast<double> (s.modSustain)) * v.fade + static_cast<double> (s.modSustain));
    v.fade *= s.fadeStep;
    const float i2 = s.index[0] * modEnvelope, i3 = s.index[1] * modEnvelope, i4 = s.index[2] * modEnvelope;
    double step[4];
    // Each frame runs two substeps, hence the division by twice the rate; the cap limits a step to
    // 0.4.
    for (int k = 0; k < 4; ++k)
        step[k] = std::min (s.ratio[k] * f, 0.8 * s.rate) / (2.0 * s.rate);
    float result[2];
    for (int sub = 0; sub < 2; ++sub)
    {
        const float op4 = sine (angleOf (v.phase[3]) + s.feedback * v.feedback);
        const float op3 = sine (angleOf (v.phase[2]) + op4 * i4);
        const float op2 = sine (i3 * op3 + angleOf (v.phase[1]));
        const float op1 = sine (op2 * i2 + angleOf (v.phase[0]));
        result[sub] = op1;
        if (s.pairs)
        {
            // Operator 2 without operator 3's modulation. An algorithm of 0 keeps the serial chain
            // op1, and 1 gives the mean of this path and op3.
            const float parallel = sine (static_cast<float> (tevsuite::oscillatorSine (v.phase[1])) * i2 + angleOf (v.phase[0]));
            result[sub] = op1 + ((parallel + op3) * 0.5f - op1) * s.algorithm;
        }
        // Stored after use, so operator 4 is modulated by its own output from one substep earlier.
        v.feedback = op4;
        for (int k = 0; k < 4; ++k)
            advance (v.phase[k], step[k]);
    }
    return result[1] * 0.5f + result[0] * 0.5f;
}
} // namespace

TEST (FmWideLanes, FourVoicesMatchTheOneVoiceFrameBitForBit)
{
    if (! tevsuite::hasWideLanes())
        GTEST_SKIP() << "no wide lanes on this build or processor";

    // Default-like settings; pairs blended with strong feedback; operators capped at 0.8 fs.
    const tevsuite::fmwide::Settings cases[] = {
        { { 1.0, 2.0, 3.0, 1.0 }, 48000.0, 0.99997, { 2.0f, 1.0f, 0.5f }, 0.25f, 0.2f, 0.0f, false },
        { { 1.0, 3.5, 2.0, 5.19 }, 44100.0, 0.9999, { 2.5f, 3.0f, 2.0f }, 0.1f, 1.6f, 0.7f, true },
        { { 8.0, 12.0, 12.0, 16.0 }, 48000.0, 0.9995, { 8.0f, 8.0f, 8.0f }, 0.0f, 2.0f, 1.0f, true },
    };
    // In the third case only the top voice reaches the cap of 38400 Hz: ratio 12 asks for about
    // 50232 Hz, while ratio 8 stays under at 33488. Capped and uncapped lanes thus share a frame.
    const double frequencies[] = { 261.6255653005986, 329.6275569128699, 391.99543598174927, 4186.009044809578 };
    for (const auto& s : cases)
    {
        OneVoice one[4];
        double phase[4][4];
        float feedback[4];
        double fade[4];
        for (int l = 0; l < 4; ++l)
        {
            for (int k = 0; k < 4; ++k)
                one[l].phase[k] = phase[l][k] = 0.1 * (l + k);
            one[l].feedback = feedback[l] = 0.0f;
            one[l].fade = fade[l] = 1.0;
        }
        for (int n = 0; n < 2000; ++n)
        {
            tevsuite::fmwide::Quad q;
            q.frequency = frequencies;
            for (int l = 0; l < 4; ++l)
            {
                q.phase[l] = phase[l];
                q.feedback[l] = &feedback[l];
                q.fade[l] = &fade[l];
            }
            tevsuite::fmwide::fmFrame (q, s);
            for (int l = 0; l < 4; ++l)
            {
                const float expected = frameOf (one[l], frequencies[l], s);
                // Comparing bits also tells 0.0f from -0.0f, which a float comparison would treat
                // as equal.
                ASSERT_EQ (std::bit_cast<uint32_t> (q.out[l]), std::bit_cast<uint32_t> (expected)) << "frame " << n << " voice " << l;
                ASSERT_EQ (std::bit_cast<uint32_t> (feedback[l]), std::bit_cast<uint32_t> (one[l].feedback));
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ (phase[l][k], one[l].phase[k]);
            }
        }
    }
}
