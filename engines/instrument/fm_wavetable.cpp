// Voices of the four-operator FM synthesizer (57) and the wavetable synthesizer (58), and the
// wavetable bank.

#include "engines/instrument/instrument_engine.h"
#include "engines/instrument/voice_parts.h"

#include <cmath>
#include <vector>

namespace tevsuite
{
using namespace voiceparts;

namespace
{
struct Operators
{
    float op4, op3, op1, parallel;
};

// One sub-step of the operator graph: the chain 4 -> 3 -> 2 -> 1 and, when the algorithm leans
// towards the pairs, operator 1 driven by an unmodulated operator 2.
Operators operatorGraph (const double (&phase)[6], float feedbackInput, float i2, float i3, float i4, bool pairs) noexcept
{
    Operators o {};
    o.op4 = sine (angleOf (phase[3]) + feedbackInput);
    o.op3 = sine (angleOf (phase[2]) + o.op4 * i4);
    const float op2 = sine (i3 * o.op3 + angleOf (phase[1]));
    o.op1 = sine (op2 * i2 + angleOf (phase[0]));
    o.parallel = pairs ? sine (static_cast<float> (oscillatorSine (phase[1])) * i2 + angleOf (phase[0])) : 0.0f;
    return o;
}
} // namespace

InstrumentEngine::VoiceOutput InstrumentEngine::fmVoice (Voice& v, double f) noexcept
{
    const float* p = params.data();
    const float feedback = p[12], algorithm = p[13];
    const bool pairs = algorithm != 0.0f;

    // The modulation indices fall from full to "modsustain" with time constant "moddecay".
    const float modEnvelope = static_cast<float> ((1.0 - static_cast<double> (p[15])) * exponential (-v.time / static_cast<double> (p[14]))
                                                  + static_cast<double> (p[15]));
    const float i2 = p[9] * modEnvelope, i3 = p[10] * modEnvelope, i4 = p[11] * modEnvelope;

    // Half a frame per sub-step.
    double step[4];
    for (int k = 0; k < 4; ++k)
        step[k] = std::min (static_cast<double> (p[5 + k]) * f, 0.8 * rate) / (2.0 * rate);
    auto halfStep = [&] {
        for (int k = 0; k < 4; ++k)
            advance (v.phase[k], step[k]);
    };

    const Operators a = operatorGraph (v.phase, feedback * v.feedback, i2, i3, i4, pairs);
    const float outA = pairs ? a.op1 + ((a.parallel + a.op3) * 0.5f - a.op1) * algorithm : a.op1;
    halfStep();
    const Operators b = operatorGraph (v.phase, feedback * a.op4, i2, i3, i4, pairs);
    v.feedback = b.op4;
    const float outB = pairs ? b.op1 + ((b.op3 + b.parallel) * 0.5f - b.op1) * algorithm : b.op1;
    halfStep();
    return { outB * 0.5f + outA * 0.5f, 0.0f };
}

void InstrumentEngine::buildWavetables() noexcept
{
    // sin (2 pi n / 1024) once; harmonic m of sample n reads entry (m n) mod 1024.
    std::array<double, kTableLength> sines {};
    for (int n = 0; n < kTableLength; ++n)
        sines[static_cast<std::size_t> (n)] = std::sin (kTwoPi * n / kTableLength);

    for (int family = 0; family < 3; ++family)
    {
        for (int table = 0; table < 3; ++table)
        {
            std::array<double, 129> a {};
            double sum = 0.0;
            for (int k = 1; k <= 128; ++k)
            {
                const double kd = k;
                double amplitude = 0.0;
                if (family == 0)
                    amplitude = (std::cos ((0.3 * table + 0.6) * kd) * 0.35 + 1.0) * std::pow (1.0 / kd, 0.45 * table + 1.2);
                else if (family == 1)
                    amplitude = (std::cos (0.7 * kd + table) * 0.4 + 0.6)
                                * ((k % 2 == 1 ? 1.0 : 0.12) * std::exp (-kd / (14.0 * table + 8.0)) / std::sqrt (kd));
                else
                {
                    // A formant-like bump that moves up with the table.
                    const double x = (k - 5 * table - 3) / 3.0;
                    amplitude = (std::exp (-(x * x)) + 0.2) * std::pow (1.0 / kd, 1.1);
                }
                a[static_cast<std::size_t> (k)] = amplitude;
                sum += std::fabs (amplitude);
            }
            for (int level = 0; level < 8; ++level)
            {
                // Every level is normalised by the full sum: fewer harmonics, quieter.
                const int harmonics = 128 >> level;
                float* w = &wavetables[static_cast<std::size_t> (((family * 3 + table) * 8 + level) * (kTableLength + 1))];
                for (int n = 0; n < kTableLength; ++n)
                {
                    double value = sines[static_cast<std::size_t> (n)] * a[1];
                    for (int m = 2; m <= harmonics; ++m)
                        value += sines[static_cast<std::size_t> ((m * n) & (kTableLength - 1))] * a[static_cast<std::size_t> (m)];
                    w[n] = static_cast<float> (value / sum);
                }
                w[kTableLength] = w[0];
            }
        }
    }
}

void InstrumentEngine::wavetableFrameValues() noexcept
{
    const float* p = params.data();
    // The LFO scans the position; the warp bends it (exponent 1 at warp 0.5).
    const float position = std::clamp (static_cast<float> (sinCycle (lfo)) * p[11] + p[6], 0.0f, 1.0f);
    const float warped = std::pow (position, std::exp2 (2.0f * p[7] - 1.0f));
    const float tp = 2.0f * warped;
    frame.table0 = static_cast<int> (tp) > 0 ? 1 : 0;
    frame.tableBlend = tp - static_cast<float> (frame.table0);
}

InstrumentEngine::VoiceOutput InstrumentEngine::wavetableVoice (Voice& v, double f) noexcept
{
    // Mip level: the table whose highest harmonic stays below 0.45 fs, blended with the next.
    const double ratio = (128.0 * f) / (0.45 * rate);
    int level0 = 1, level1 = 2;
    float levelBlend = 0.0f;
    if (ratio > 1.0)
    {
        const double L = std::log2 (ratio) + 1.0;
        if (L > 7.0)
        {
            level0 = 7;
            level1 = 7;
        }
        else
        {
            level0 = static_cast<int> (L);
            level1 = std::min (level0 + 1, 7);
            levelBlend = static_cast<float> (L - level0);
        }
    }

    const double x = v.phase[0] * kTableLength;
    const int i = static_cast<int> (x);
    const float fraction = static_cast<float> (x - i);
    auto read = [&] (int family, int table, int level) {
        const float* w = &wavetables[static_cast<std::size_t> (((family * 3 + table) * 8 + level) * (kTableLength + 1) + i)];
        return w[0] + (w[1] - w[0]) * fraction;
    };
    // A blend weight of 0 takes the first partner alone, exactly as the full blend would.
    auto acrossLevels = [&] (int family, int table) {
        const float s0 = read (family, table, level0);
        if (levelBlend == 0.0f)
            return s0;
        return s0 + (read (family, table, level1) - s0) * levelBlend;
    };
    auto acrossTables = [&] (int family) {
        const float v0 = acrossLevels (family, frame.table0);
        if (frame.tableBlend == 0.0f)
            return v0;
        return v0 * (1.0f - frame.tableBlend) + acrossLevels (family, frame.table0 + 1) * frame.tableBlend;
    };
    const float a0 = acrossTables (frame.family0);
    const float mixed = frame.familyBlend == 0.0f ? a0 : a0 + (acrossTables (frame.family0 + 1) - a0) * frame.familyBlend;

    advance (v.phase[0], f / rate);
    return { lowPass (mixed, frame.filterG, frame.filterK, v.filterState1, v.filterState2), 0.0f };
}
} // namespace tevsuite
