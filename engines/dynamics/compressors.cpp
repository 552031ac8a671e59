// Compressors: Basalt Sprint (2), Marble Bus (3), Cobalt Arch (4), Gravel Tandem (5) and
// Prism Tiers (10). Every detector is stereo-linked: one gain from both channels, applied to both.

#include "engines/dynamics/dynamics_engine.h"
#include "engines/dsp/primitives.h"
#include "engines/dsp/vector_math.h"

#include <algorithm>
#include <cmath>

namespace tevsuite
{
namespace
{
// Basalt Sprint's gain computer works against this fixed level (dBFS).
constexpr float kSprintThreshold = -18.0f;
// Its deepest reduction (dB), which keeps the feedback loop from closing the gain completely.
constexpr float kSprintMaxReduction = 72.0f;

// Basalt Sprint's iron: a blend towards tanh (1.8 u) / 1.8.
inline float ironColour (float u, float amount) noexcept
{
    return (softClip (u, 1.8f) - u) * amount + u;
}

// Cobalt Arch's saturator at twice the rate, both channels side by side (one per lane): the
// half-way sample between the previous and the present input, then the present input, each
// through tanh (k u) / k (scaledTanh2, within 4.2e-9 relative of the exact function) and the 0.65
// smoother.
inline Double2 warmthStage (Double2 u, Double2 previous, Double2& smoothed, double k) noexcept
{
    const double inverse = 1.0 / k;
    const Double2 halfWay = scaledTanh2 ((previous + u) * 0.5 * k, inverse);
    const Double2 s = smoothed + (halfWay - smoothed) * 0.65;
    const Double2 present = scaledTanh2 (u * k, inverse);
    smoothed = zeroBelow (s + (present - s) * 0.65, kFlushThreshold);
    return smoothed;
}
} // namespace

DynamicsEngine::WetFrame DynamicsEngine::compressorFrame (const float* p, float xL, float xR, float inputPeak) noexcept
{
    switch (id)
    {
        case 2:
        {
            // Feedback: the detector follows the peak of its own output one frame ago.
            DerivedControls& controls = derivedControls;
            if (! parametersUnchanged)
            {
                controls.drive = decibelGain (p[0]);
                controls.outputGain = decibelGain (p[4]);
            }
            const float inputGain = controls.drive;
            float l = inputGain * xL;
            float r = inputGain * xR;
            followers[0] = follow (followers[0], feedbackPeak, p[1], p[2]);
            const float depth = (kSprintThreshold - levelDb (followers[0])) * (p[3] - 1.0f);
            float gain = 1.0f, reduction = 0.0f;
            if (depth < -kSprintMaxReduction)
            {
                gain = decibelGain (-kSprintMaxReduction);
                reduction = kSprintMaxReduction;
            }
            else if (depth < 0.0f)
            {
                gain = decibelGain (depth);
                reduction = -depth;
            }
            l *= gain;
            r *= gain;
            feedbackPeak = std::max (std::fabs (l), std::fabs (r));
            const float outputGain = controls.outputGain;
            return { ironColour (l, p[5]) * outputGain, ironColour (r, p[5]) * outputGain, p[6] * 0.01f, reduction };
        }
        case 3:
        {
            // The detector listens through a high-pass; the audio path is not filtered.
            float hL = xL, hR = xR;
            runStereoBand (0, BiquadShape::HighPass, p[4], 0.707, 0.0, hL, hR);
            followers[0] = follow (followers[0], std::max (std::fabs (hL), std::fabs (hR)), p[2], p[3]);
            const float reduction = kneeReduction (levelDb (followers[0]), p[0], p[1], p[5]);
            if (! parametersUnchanged)
                derivedControls.outputGain = decibelGain (p[6]);
            const float reductionGain = decibelGain (-reduction);
            const float makeup = derivedControls.outputGain;
            return { xL * reductionGain * makeup, xR * reductionGain * makeup, p[7] * 0.01f, reduction };
        }
        case 4:
        {
            // Every time and gain here may move on every frame: the coefficients and gains are
            // computed afresh, each within one float ulp of the libm form (expm1, powf, expf).
            // Balance tilts the channels by half of p3 each, in opposite directions.
            DerivedControls& controls = derivedControls;
            if (! parametersUnchanged)
            {
                controls.drive = decibelGain (p[0]);
                controls.tilt = decibelGain (p[3] * 0.5f);
                controls.attack = inlineFollowerCoefficient (p[4], rate);
                controls.recovery = inlineFollowerCoefficient (p[2], rate);
                controls.slowRecovery = inlineFollowerCoefficient (3.0 * p[2], rate);
                controls.outputGain = decibelGain (p[6]);
            }
            const float drive = controls.drive;
            const float tilt = controls.tilt;
            const float l = drive * tilt * xL;
            const float r = (drive / tilt) * xR;
            // Both candidate coefficients are formed before the comparison with the follower,
            // so that neither waits on it.
            const float attack = controls.attack;
            const float recovery = controls.recovery;
            const float power = (l * l + r * r) * 0.5f;
            followers[0] = followStep (followers[0], power, power > followers[0] ? attack : recovery);
            const float rms = std::sqrt (followers[0]);
            // The slow level lengthens the recovery as the programme gets louder.
            const float slowAttack = coefficientFor (100.0);
            followers[1] = followStep (followers[1], rms, rms > followers[1] ? slowAttack : controls.slowRecovery);
            const float level = levelDb (rms);
            // Variable mu: the ratio grows from 1.25 at the threshold towards 5 far above it.
            const float mu = std::exp (-std::max (level - p[1], 0.0f) / 18.0f);
            const float target = kneeReduction (level, p[1], (1.0f - mu) * 3.75f + 1.25f, 12.0f);
            const float smoothingCoefficient = target > followers[2] ? attack : inlineFollowerCoefficient ((1.0 + followers[1]) * p[2], rate);
            followers[2] = followStep (followers[2], target, smoothingCoefficient);
            const float gain = decibelGain (-followers[2]);
            const double k = 1.0 + 3.0 * static_cast<double> (p[5]);
            const float uL = l * gain, uR = r * gain;
            Double2 smoothed { smoothing[0], smoothing[1] };
            const Double2 s = warmthStage (Double2 { uL, uR }, Double2 { previousInput[0], previousInput[1] }, smoothed, k);
            smoothing = { smoothed[0], smoothed[1] };
            previousInput = { uL, uR };
            const float outputGain = controls.outputGain;
            return { static_cast<float> (s[0]) * outputGain, static_cast<float> (s[1]) * outputGain, p[7] * 0.01f, followers[2] };
        }
        case 5:
        {
            // Crush sets threshold, ratio and makeup together: -12 dB, 4:1, none at 0 %;
            // -48 dB, 40:1, 24 dB at 100 %.
            followers[0] = follow (followers[0], inputPeak, p[1], p[2]);
            const float reduction = kneeReduction (levelDb (followers[0]), -12.0f - 0.36f * p[0], 4.0f + 0.36f * p[0], 3.0f);
            const float gain = decibelGain (0.24f * p[0] - reduction);
            float uL = softClip (gain * xL, 1.5f);
            float uR = softClip (gain * xR, 1.5f);
            runStereoBand (0, BiquadShape::LowPass, p[4], 0.707, 0.0, uL, uR);
            if (! parametersUnchanged)
                derivedControls.outputGain = decibelGain (p[5]);
            const float outputGain = derivedControls.outputGain;
            return { uL * outputGain, uR * outputGain, p[3] * 0.01f, reduction };
        }
        case 10:
        {
            // Three complementary bands: low + mid + high gives the input back.
            DerivedControls& controls = derivedControls;
            if (! parametersUnchanged)
            {
                controls.lowCoefficient = static_cast<float> (1.0 - exponential (-kTwoPi * p[0] / rate));
                controls.highCoefficient = static_cast<float> (1.0 - exponential (-kTwoPi * p[1] / rate));
                controls.outputGain = decibelGain (p[6]);
            }
            const float lowCoefficient = controls.lowCoefficient;
            const float highCoefficient = controls.highCoefficient;
            float bands[2][3];
            const float x[2] = { xL, xR };
            for (int c = 0; c < 2; ++c)
            {
                float& low = crossover[static_cast<std::size_t> (2 * c)];
                float& mid = crossover[static_cast<std::size_t> (2 * c + 1)];
                low = flushTiny (low + (x[c] - low) * lowCoefficient);
                const float rest = x[c] - low;
                mid = flushTiny (mid + (rest - mid) * highCoefficient);
                bands[c][0] = low;
                bands[c][1] = mid;
                bands[c][2] = rest - mid;
            }
            constexpr float attack[3] = { 20.0f, 3.0f, 3.0f };
            constexpr float release[3] = { 200.0f, 80.0f, 80.0f };
            float gains[3];
            float deepest = 0.0f;
            for (int b = 0; b < 3; ++b)
            {
                float& envelope = followers[static_cast<std::size_t> (b)];
                envelope = follow (envelope, std::max (std::fabs (bands[0][b]), std::fabs (bands[1][b])), attack[b], release[b]);
                const float reduction = kneeReduction (levelDb (envelope), p[2 + b], p[5], 6.0f);
                // 10^0 is 1 exactly: the power only where the band is reduced.
                gains[b] = reduction == 0.0f ? 1.0f : decibelGain (-reduction);
                deepest = std::max (deepest, reduction);
            }
            const float makeup = controls.outputGain;
            const float wL = (bands[0][0] * gains[0] + bands[0][1] * gains[1] + bands[0][2] * gains[2]) * makeup;
            const float wR = (bands[1][0] * gains[0] + bands[1][1] * gains[1] + bands[1][2] * gains[2]) * makeup;
            return { wL, wR, p[7] * 0.01f, deepest };
        }
        default: return { xL, xR, 1.0f, 0.0f };
    }
}
} // namespace tevsuite
