// Ladder filter Juniper Climb (19) and vowel filter Yarrow Mouth (20).

#include "engines/dynamics/dynamics_engine.h"
#include "engines/dsp/primitives.h"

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

// Coefficients of the ladder at twice the rate for one frame.
struct LadderCoefficients
{
    double g;         // tan (pi fc / (2 fs))
    double stage;     // G = g / (1 + g), the gain of each one-pole stage
    double resonance; // k, the feedback amount
    double normaliser;
};

inline double flushTinyDouble (double s) noexcept
{
    return std::fabs (s) < kFlushThreshold ? 0.0 : s;
}

// One sub-step of one channel: feedback estimated from the states before the step, a
// saturating input, four saturating one-pole stages, then the 0.65 output smoother.
inline void ladderStep (double in, const LadderCoefficients& c, std::array<double, 4>& s, double& smoothed) noexcept
{
    const double G = c.stage;
    const double feedback = (G * G * G * s[0] + G * G * s[1] + G * s[2] + s[3]) / (1.0 + c.g);
    double a = hyperbolicTangent ((in - c.resonance * feedback) / c.normaliser);
    for (std::size_t i = 0; i < 4; ++i)
    {
        const double v = (hyperbolicTangent (a) - hyperbolicTangent (s[i])) * G;
        const double y = s[i] + v;
        s[i] = flushTinyDouble (y + v);
        a = y;
    }
    smoothed = flushTinyDouble (smoothed + (a - smoothed) * 0.65);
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

        LadderCoefficients c {};
        c.g = std::tan (kTwoPi * 0.5 * cutoff / (2.0 * rate));
        c.stage = c.g / (1.0 + c.g);
        c.resonance = 3.95 * static_cast<double> (p[1]);
        const double g2 = c.stage * c.stage;
        c.normaliser = 1.0 + c.resonance * g2 * g2;
        const double drive = decibelGain (p[2]);
        const double makeup = 1.0 + 0.5 * static_cast<double> (p[1]);

        const float x[2] = { xL, xR };
        float wet[2];
        for (std::size_t ch = 0; ch < 2; ++ch)
        {
            // Twice the rate: the half-way sample, then the present one.
            const double halfWay = (static_cast<double> (previousInput[ch]) + static_cast<double> (x[ch])) * 0.5 * drive;
            ladderStep (halfWay, c, ladder[ch], smoothing[ch]);
            ladderStep (static_cast<double> (x[ch]) * drive, c, ladder[ch], smoothing[ch]);
            previousInput[ch] = x[ch];
            wet[ch] = static_cast<float> (smoothing[ch] * makeup);
        }
        const float outputGain = decibelGain (p[5]);
        return { wet[0] * outputGain, wet[1] * outputGain, p[6] * 0.01f, 0.0f };
    }

    if (id == 20)
    {
        const float position = p[0] + p[1] + static_cast<float> (std::sin (oscillatorPhase)) * p[3];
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
        const float shift = std::exp2 (p[5] / 12.0f);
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
        const float outputGain = decibelGain (p[6]);
        return { wL * outputGain, wR * outputGain, p[7] * 0.01f, 0.0f };
    }

    return { xL, xR, 1.0f, 0.0f };
}
} // namespace tevsuite
