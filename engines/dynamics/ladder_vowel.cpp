// Ladder filter Juniper Climb (19) and vowel filter Yarrow Mouth (20).

#include "engines/dynamics/dynamics_engine.h"
#include "engines/dsp/primitives.h"
#include "engines/dsp/vector_math.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tevsuite
{
namespace
{
// Formants F1, F2, F3 (Hz) of the five vowels, as natural logarithms: the morph interpolates in
// log frequency.
const std::array<std::array<float, 3>, 5> kVowelLogFormants = [] {
    constexpr float formants[5][3] = {
        { 800.0f, 1150.0f, 2900.0f },
        { 400.0f, 1700.0f, 2600.0f },
        { 300.0f, 2200.0f, 3000.0f },
        { 500.0f, 800.0f, 2600.0f },
        { 350.0f, 650.0f, 2400.0f },
    };
    std::array<std::array<float, 3>, 5> logs {};
    for (std::size_t v = 0; v < 5; ++v)
        for (std::size_t k = 0; k < 3; ++k)
            logs[v][k] = std::log (formants[v][k]);
    return logs;
}();

// Weights of the three formants in the parallel sum.
constexpr float kFormantWeights[3] = { 1.0f, 0.7f, 0.4f };

// Coefficients of the ladder at twice the rate for one frame. The divisions of each sub-step
// (the feedback estimate by 1 + g, the input by the normaliser D) are taken as products with
// factors formed once per frame: a division would sit on the sub-step's dependency chain.
struct LadderCoefficients
{
    double stage;        // G = g / (1 + g) with g = tan (pi fc / (2 fs)), each one-pole stage's gain
    double stageSquared; // G^2
    double stageCubed;   // G^3
    double inputScale;   // 1 / D, D = 1 + k G^4
    double feedbackGain; // k / ((1 + g) D), k the feedback amount
};

// One sub-step of both channels (one per lane): feedback estimated from the states before the
// step, a saturating input, four saturating one-pole stages, then the 0.65 output smoother.
// The chain from one stage's output to the next runs through one tanh, a division included;
// each stage's own tanh (of its state) and its difference with the state are formed beside it.
// tanh is scaledTanh2 (within 4.2e-9 relative of the exact function).
inline void ladderStep (Double2 in, const LadderCoefficients& c, Double2 (&s)[4], Double2& smoothed) noexcept
{
    const double G = c.stage;
    Double2 stateTerm[4], ownDrop[4];
    for (std::size_t i = 0; i < 4; ++i)
    {
        ownDrop[i] = scaledTanh2 (s[i], G);  // G tanh s
        stateTerm[i] = s[i] - ownDrop[i];    // s - G tanh s
    }
    // (in - k S) / D with S = (G^3 s0 + G^2 s1 + G s2 + s3) / (1 + g), taken as
    // in / D - (G^3 s0 + G^2 s1 + G s2 + s3) k / ((1 + g) D); s3 joins last: the previous step
    // left it last.
    const Double2 earlier = c.stageCubed * s[0] + c.stageSquared * s[1] + G * s[2];
    Double2 a = scaledTanh2 (in * c.inputScale - (earlier + s[3]) * c.feedbackGain, 1.0);
    for (std::size_t i = 0; i < 4; ++i)
    {
        // v = (tanh a - tanh s) G; y = s + v; s = y + v.
        const Double2 driven = scaledTanh2 (a, G);
        const Double2 y = stateTerm[i] + driven;
        const Double2 v = driven - ownDrop[i];
        s[i] = zeroBelow (y + v, kFlushThreshold);
        a = y;
    }
    smoothed = zeroBelow (smoothed + (a - smoothed) * 0.65, kFlushThreshold);
}
} // namespace

DynamicsEngine::WetFrame DynamicsEngine::ladderVowelFrame (const float* p, float xL, float xR, float inputPeak) noexcept
{
    if (id == 19)
    {
        // The envelope sweeps the cut-off by `tracking` octaves at full scale.
        followers[0] = follow (followers[0], inputPeak, p[4], 3.0f * p[4]);
        const float envelope = std::clamp (followers[0], 0.0f, 1.0f);
        double cutoff = static_cast<double> (p[0]) * std::exp2 (static_cast<double> (p[3] * envelope));
        cutoff = std::min (std::max (cutoff, 20.0), 0.4 * rate);

        // Every coefficient waits on the envelope, and the ladder on them: from the sine and
        // cosine of fc / (4 fs) cycles, with g = tan (pi fc / (2 fs)) = sine / cosine,
        //   G = g / (1 + g) = sine / (sine + cosine),
        //   1 / D = (sine + cosine)^4 / ((sine + cosine)^4 + k sine^4),
        //   k / ((1 + g) D) = k cosine (sine + cosine)^3 / ((sine + cosine)^4 + k sine^4),
        // two divisions side by side instead of four in a row.
        double sine = 0.0, cosine = 1.0;
        sinCosCycle (cutoff * (0.25 / rate), sine, cosine);
        const double resonance = 3.95 * static_cast<double> (p[1]);
        const double sum = sine + cosine;
        const double sum2 = sum * sum;
        const double sine2 = sine * sine;
        const double sum4 = sum2 * sum2;
        const double toNormaliser = 1.0 / (sum4 + resonance * (sine2 * sine2));
        LadderCoefficients c {};
        c.stage = sine / sum;
        c.stageSquared = c.stage * c.stage;
        c.stageCubed = c.stageSquared * c.stage;
        c.inputScale = sum4 * toNormaliser;
        c.feedbackGain = (resonance * cosine) * (sum2 * sum) * toNormaliser;
        DerivedControls& controls = derivedControls;
        if (! parametersUnchanged)
        {
            controls.drive = decibelGain (p[2]);
            controls.outputGain = decibelGain (p[5]);
        }
        const double drive = controls.drive;
        const double makeup = 1.0 + 0.5 * static_cast<double> (p[1]);

        // Left and right run side by side, one per lane.
        Double2 states[4];
        for (std::size_t i = 0; i < 4; ++i)
            states[i] = Double2 { ladder[0][i], ladder[1][i] };
        Double2 smoothed { smoothing[0], smoothing[1] };
        const Double2 x { static_cast<double> (xL), static_cast<double> (xR) };
        const Double2 previous { static_cast<double> (previousInput[0]), static_cast<double> (previousInput[1]) };
        // Twice the rate: the half-way sample, then the present one.
        ladderStep ((previous + x) * 0.5 * drive, c, states, smoothed);
        ladderStep (x * drive, c, states, smoothed);
        for (std::size_t i = 0; i < 4; ++i)
        {
            ladder[0][i] = states[i][0];
            ladder[1][i] = states[i][1];
        }
        smoothing = { smoothed[0], smoothed[1] };
        previousInput = { xL, xR };
        const Double2 wet = smoothed * makeup;
        const float outputGain = controls.outputGain;
        return { static_cast<float> (wet[0]) * outputGain, static_cast<float> (wet[1]) * outputGain, p[6] * 0.01f, 0.0f };
    }

    if (id == 20)
    {
        const float position = p[0] + p[1] + static_cast<float> (sinCycle (oscillatorPhase / kTwoPi)) * p[3];
        int a = 0, b = 1;
        float t = 0.0f;
        if (position > 4.0f)
        {
            a = b = 4;
        }
        else if (position >= 0.0f)
        {
            a = static_cast<int> (position);
            b = std::min (a + 1, 4);
            t = position - static_cast<float> (a);
        }
        DerivedControls& controls = derivedControls;
        if (! parametersUnchanged)
        {
            controls.shift = std::exp2 (p[5] / 12.0f);
            controls.outputGain = decibelGain (p[6]);
        }
        const float shift = controls.shift;
        float wL = 0.0f, wR = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            const auto kk = static_cast<std::size_t> (k);
            const float formant = std::exp ((1.0f - t) * kVowelLogFormants[static_cast<std::size_t> (a)][kk]
                                            + t * kVowelLogFormants[static_cast<std::size_t> (b)][kk])
                                  * shift;
            float bL = xL, bR = xR;
            runStereoBand (k, BiquadShape::BandPass, formant, p[4], 0.0, bL, bR);
            wL += kFormantWeights[k] * bL;
            wR += kFormantWeights[k] * bR;
        }
        oscillatorPhase += kTwoPi * p[2] / rate;
        if (oscillatorPhase >= kTwoPi)
            oscillatorPhase -= kTwoPi;
        const float outputGain = controls.outputGain;
        return { wL * outputGain, wR * outputGain, p[7] * 0.01f, 0.0f };
    }

    return { xL, xR, 1.0f, 0.0f };
}
} // namespace tevsuite
