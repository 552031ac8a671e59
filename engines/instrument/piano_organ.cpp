// Voices of the tine piano (59) and the tonewheel organ (60), and the organ's tonewheel bank.

#include "engines/instrument/instrument_engine.h"
#include "engines/instrument/voice_parts.h"
#include "engines/dsp/vector_math.h"

#include <bit>
#include <cmath>

namespace tevsuite
{
using namespace voiceparts;

namespace
{
// Wheel offsets of the organ's nine drawbars, 16' (an octave below the key) to 1'.
constexpr int kDrawbarWheelOffsets[9] = { 0, 19, 12, 24, 31, 36, 40, 43, 48 };
} // namespace

template <int Lanes>
void InstrumentEngine::tineVoices (Voice* const (&v)[Lanes], const double (&f)[Lanes], VoiceOutput (&out)[Lanes]) noexcept
{
    // Voices side by side, mode by mode, so that their sines overlap; lane by lane the
    // arithmetic is exactly that of one voice.
    const float* p = params.data();
    const float tone = p[5], tine = p[6], inharmonic = p[7], drive = p[10];
    const double decay = p[2];
    constexpr double ratios[4] = { 1.0, 2.0, 3.98, 7.03 };
    const double limit = 0.45 * rate;

    // Mode k fades as exp(-(1.8 k + 1) t / decay) (higher modes die faster), the bark as
    // exp(-6 t). Stepping them frame by frame stays within 1e-14 of the direct values between
    // the evaluations every 64 frames.
    for (int l = 0; l < Lanes; ++l)
    {
        Voice& voice = *v[l];
        if (voice.fadesCountdown <= 0)
        {
            for (int k = 0; k < 4; ++k)
                voice.fades[k] = exponential (((1.8 * k + 1.0) * -voice.time) / decay);
            voice.fades[4] = exponential (-6.0 * voice.time);
            voice.fadesCountdown = 64;
        }
    }

    for (int l = 0; l < Lanes; ++l)
    {
        Voice& voice = *v[l];
        if (f[l] != voice.modeKeyFrequency || inharmonic != voice.modeKeyInharmonic)
        {
            voice.modeKeyFrequency = f[l];
            voice.modeKeyInharmonic = inharmonic;
            for (int k = 0; k < 4; ++k)
            {
                const float stretch = static_cast<float> (k) * inharmonic * static_cast<float> (k) + 1.0f;
                voice.modeFrequency[k] = static_cast<double> (stretch) * (ratios[k] * f[l]);
                voice.modeStep[k] = std::min (voice.modeFrequency[k], limit) / rate;
            }
        }
    }

    float sum[Lanes] {};
    // The bark: the fundamental's phase driven by the second mode (before it advances),
    // stronger with velocity, fading with a 1/6 s time constant.
    float bark[Lanes];
    for (int l = 0; l < Lanes; ++l)
        bark[l] = (tine * v[l]->velocity) * 2.0f * static_cast<float> (oscillatorSine (v[l]->phase[1]))
                  * static_cast<float> (v[l]->fades[4]);
    for (int k = 0; k < 4; ++k)
    {
        // Higher modes are weaker and die faster.
        const float amplitude = k == 0 ? 1.0f : (tine * tone) / static_cast<float> (k + 1);
        for (int l = 0; l < Lanes; ++l)
        {
            if (v[l]->modeFrequency[k] < limit)
            {
                const float modeDecay = static_cast<float> (v[l]->fades[k]);
                if (k == 0)
                    sum[l] += sine (angleOf (v[l]->phase[0]) + bark[l]) * modeDecay;
                else
                    sum[l] += sine (angleOf (v[l]->phase[k])) * amplitude * modeDecay;
            }
            advance (v[l]->phase[k], v[l]->modeStep[k]);
        }
    }

    for (int l = 0; l < Lanes; ++l)
    {
        for (int k = 0; k < 5; ++k)
            v[l]->fades[k] *= frame.fadeStep[k];
        --v[l]->fadesCountdown;
        const float y = softClip ((drive + 1.0f) * sum[l]);
        out[l] = { frame.tremolo * (y / (drive * 0.5f + 1.0f)), (static_cast<float> (v[l]->note - 60) * 0.25f) / 60.0f };
    }
}

template void InstrumentEngine::tineVoices<1> (Voice* const (&)[1], const double (&)[1], VoiceOutput (&)[1]) noexcept;
template void InstrumentEngine::tineVoices<2> (Voice* const (&)[2], const double (&)[2], VoiceOutput (&)[2]) noexcept;
template void InstrumentEngine::tineVoices<4> (Voice* const (&)[4], const double (&)[4], VoiceOutput (&)[4]) noexcept;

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
    // The top 53 bits as a fraction of a cycle: the product with 2^-53 is exact, std::ldexp's
    // value without its call.
    return static_cast<double> (phase >> 11) * 0x1p-53;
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

void InstrumentEngine::prepareWheels() noexcept
{
    const float* p = params.data();
    int due[kVoiceCount * 11];
    int count = 0;
    const auto want = [&] (int index) {
        const auto i = static_cast<std::size_t> (index);
        if (wheelStamp[i] == frameCount)
            return;
        wheelStamp[i] = frameCount;
        if (wheelAudible[i])
            due[count++] = index;
        else
            wheelValue[i] = 0.0f;
    };
    for (uint32_t mask = activeMask; mask != 0; mask &= mask - 1)
    {
        const int n = voices[static_cast<std::size_t> (std::countr_zero (mask))].note;
        for (std::size_t j = 0; j < 9; ++j)
            if (frame.drawbarGain[j] != 0.0f)
                want (n + kDrawbarWheelOffsets[j]);
        if (p[14] != 0.0f)
            want (p[15] >= 2.5f ? n + 31 : n + 24);
        if (p[17] != 0.0f)
            want (n + 13);
    }
    int k = 0;
    for (; k + 1 < count; k += 2)
    {
        const Double2 s = oscillatorSine2 (Double2 { tonewheelPhase (due[k]), tonewheelPhase (due[k + 1]) });
        wheelValue[static_cast<std::size_t> (due[k])] = static_cast<float> (s[0]);
        wheelValue[static_cast<std::size_t> (due[k + 1])] = static_cast<float> (s[1]);
    }
    if (k < count)
        wheelValue[static_cast<std::size_t> (due[k])] = static_cast<float> (oscillatorSine (tonewheelPhase (due[k])));
}

InstrumentEngine::VoiceOutput InstrumentEngine::organVoice (Voice& v) noexcept
{
    const float* p = params.data();
    const int n = v.note;
    float drawbars = 0.0f;
    for (std::size_t j = 0; j < 9; ++j)
        if (frame.drawbarGain[j] != 0.0f)
            drawbars += frame.drawbarGain[j] * wheel (n + kDrawbarWheelOffsets[j]);

    // Percussion: the second or third harmonic, decaying from the key's start; the fade
    // exp(-t / percdecay) steps frame by frame between direct evaluations every 64 frames.
    if (v.fadesCountdown <= 0)
    {
        v.fades[0] = exponential (-v.time / static_cast<double> (p[16]));
        v.fadesCountdown = 64;
    }
    float percussion = 0.0f;
    if (p[14] != 0.0f)
        percussion = static_cast<float> (v.fades[0]) * wheel (p[15] >= 2.5f ? n + 31 : n + 24) * p[14];
    v.fades[0] *= frame.fadeStep[0];
    --v.fadesCountdown;
    // Leakage: the wheel a semitone above.
    const float leakage = p[17] != 0.0f ? p[17] * wheel (n + 13) : 0.0f;
    return { (leakage + percussion + drawbars) * 0.23f, 0.0f };
}
} // namespace tevsuite
