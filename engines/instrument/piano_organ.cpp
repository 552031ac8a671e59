// Voices of the tine piano (59) and the tonewheel organ (60), and the organ's tonewheel bank.

#include "engines/instrument/instrument_engine.h"
#include "engines/instrument/voice_parts.h"

#include <cmath>

namespace tevsuite
{
using namespace voiceparts;

InstrumentEngine::VoiceOutput InstrumentEngine::tineVoice (Voice& v, double f) noexcept
{
    const float* p = params.data();
    const float tone = p[5], tine = p[6], inharmonic = p[7], drive = p[10];
    const double decay = p[2];
    constexpr double ratios[4] = { 1.0, 2.0, 3.98, 7.03 };
    const double limit = 0.45 * rate;

    float sum = 0.0f;
    // The bark: the fundamental's phase driven by the second mode, stronger with velocity,
    // fading with a 1/6 s time constant.
    const float bark = static_cast<float> (oscillatorSine (v.phase[1]));
    for (int k = 0; k < 4; ++k)
    {
        const float stretch = static_cast<float> (k) * inharmonic * static_cast<float> (k) + 1.0f;
        const double fk = static_cast<double> (stretch) * (ratios[k] * f);
        if (fk < limit)
        {
            // Higher modes die faster.
            const float modeDecay = static_cast<float> (exponential (((1.8 * k + 1.0) * -v.time) / decay));
            if (k == 0)
            {
                const float fm = (tine * v.velocity) * 2.0f * bark * static_cast<float> (exponential (-6.0 * v.time));
                sum += sine (angleOf (v.phase[0]) + fm) * modeDecay;
            }
            else
            {
                const float amplitude = (tine * tone) / static_cast<float> (k + 1);
                sum += sine (angleOf (v.phase[k])) * amplitude * modeDecay;
            }
        }
        advance (v.phase[k], std::min (fk, limit) / rate);
    }

    const float y = softClip ((drive + 1.0f) * sum);
    const float s = frame.tremolo * (y / (drive * 0.5f + 1.0f));
    return { s, (static_cast<float> (v.note - 60) * 0.25f) / 60.0f };
}

void InstrumentEngine::fillWheelSteps() noexcept
{
    const double bend = twoToThe (pitchBend / 12.0);
    for (std::size_t i = 0; i < kWheelCount; ++i)
    {
        const double fw = wheelFrequency[i] * bend;
        wheelAudible[i] = fw < 0.45 * rate;
        // Cycles per frame as a 64-bit fraction; whole cycles drop out.
        const double cycles = fw / rate;
        wheelStep[i] = static_cast<uint64_t> (std::ldexp (cycles - std::floor (cycles), 64) * 0.5) * 2u;
    }
    wheelStepsStale = false;
}

double InstrumentEngine::tonewheelPhase (int index) const noexcept
{
    const auto i = static_cast<std::size_t> (index);
    const uint64_t phase = wheelAnchorPhase[i] + (frameCount - wheelAnchorFrame) * wheelStep[i];
    return std::ldexp (static_cast<double> (phase >> 11), -53);
}

float InstrumentEngine::wheel (int index) noexcept
{
    const auto i = static_cast<std::size_t> (index);
    if (wheelStamp[i] != frameCount)
    {
        wheelStamp[i] = frameCount;
        wheelValue[i] = wheelAudible[i] ? static_cast<float> (oscillatorSine (tonewheelPhase (index))) : 0.0f;
    }
    return wheelValue[i];
}

InstrumentEngine::VoiceOutput InstrumentEngine::organVoice (Voice& v) noexcept
{
    const float* p = params.data();
    const int n = v.note;
    // Wheel offsets of the nine drawbars, 16' (an octave below the key) to 1'.
    constexpr int offsets[9] = { 0, 19, 12, 24, 31, 36, 40, 43, 48 };
    float drawbars = 0.0f;
    for (std::size_t j = 0; j < 9; ++j)
        if (frame.drawbarGain[j] != 0.0f)
            drawbars += frame.drawbarGain[j] * wheel (n + offsets[j]);

    // Percussion: the second or third harmonic, decaying from the key's start.
    float percussion = 0.0f;
    if (p[14] != 0.0f)
        percussion = static_cast<float> (exponential (-v.time / static_cast<double> (p[16]))) * wheel (p[15] >= 2.5f ? n + 31 : n + 24) * p[14];
    // Leakage: the wheel a semitone above.
    const float leakage = p[17] != 0.0f ? p[17] * wheel (n + 13) : 0.0f;
    return { (leakage + percussion + drawbars) * 0.23f, 0.0f };
}
} // namespace tevsuite
