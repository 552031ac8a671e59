// Voices of the four-operator FM synthesizer (57) and the wavetable synthesizer (58), and the
// wavetable bank.

#include "engines/instrument/fm_wide.h"
#include "engines/instrument/instrument_engine.h"
#include "engines/instrument/voice_parts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace tevsuite
{
using namespace voiceparts;

template <int Lanes>
void InstrumentEngine::fmVoices (Voice* const (&v)[Lanes], const double (&f)[Lanes], VoiceOutput (&out)[Lanes]) noexcept
{
    // Voices side by side: each voice's operators form one long chain of sines, so independent
    // chains interleaved keep the processor busy. Lane by lane the arithmetic is exactly that
    // of one voice.
    const float* p = params.data();
    const float feedback = p[12], algorithm = p[13];
    const bool pairs = algorithm != 0.0f;

    // The modulation indices fall from full to "modsustain" with time constant "moddecay":
    // exp(-t / moddecay), stepped frame by frame between direct evaluations every 64 frames.
    for (int l = 0; l < Lanes; ++l)
    {
        Voice& voice = *v[l];
        if (voice.fadesCountdown <= 0)
        {
            voice.fades[0] = exponential (-voice.time / static_cast<double> (p[14]));
            voice.fadesCountdown = 64;
        }
        --voice.fadesCountdown;
    }

    // Four voices in wide lanes where the machine has them: the same operations lane by lane.
    if constexpr (Lanes == 4)
    {
        if (hasWideLanes())
        {
            fmwide::Quad q;
            q.frequency = f;
            const fmwide::Settings settings { { p[5], p[6], p[7], p[8] }, rate, frame.fadeStep[0], { p[9], p[10], p[11] }, p[15],
                                              feedback, algorithm, pairs };
            for (int l = 0; l < Lanes; ++l)
            {
                q.phase[l] = v[l]->phase;
                q.feedback[l] = &v[l]->feedback;
                q.fade[l] = &v[l]->fades[0];
            }
            fmwide::fmFrame (q, settings);
            for (int l = 0; l < Lanes; ++l)
                out[l] = { q.out[l], 0.0f };
            return;
        }
    }

    float i2[Lanes], i3[Lanes], i4[Lanes];
    for (int l = 0; l < Lanes; ++l)
    {
        Voice& voice = *v[l];
        const float modEnvelope = static_cast<float> ((1.0 - static_cast<double> (p[15])) * voice.fades[0] + static_cast<double> (p[15]));
        voice.fades[0] *= frame.fadeStep[0];
        i2[l] = p[9] * modEnvelope;
        i3[l] = p[10] * modEnvelope;
        i4[l] = p[11] * modEnvelope;
    }

    // Half a frame per sub-step.
    double step[Lanes][4];
    for (int l = 0; l < Lanes; ++l)
        for (int k = 0; k < 4; ++k)
            step[l][k] = std::min (static_cast<double> (p[5 + k]) * f[l], 0.8 * rate) / (2.0 * rate);

    // One sub-step of the operator graph: the chain 4 -> 3 -> 2 -> 1 and, when the algorithm
    // leans towards the pairs, operator 1 driven by an unmodulated operator 2; then half a step.
    float op4[Lanes], op3[Lanes], op1[Lanes], result[2][Lanes];
    auto subStep = [&] (int sub) {
        for (int l = 0; l < Lanes; ++l)
            op4[l] = sine (angleOf (v[l]->phase[3]) + feedback * (sub == 0 ? v[l]->feedback : op4[l]));
        for (int l = 0; l < Lanes; ++l)
            op3[l] = sine (angleOf (v[l]->phase[2]) + op4[l] * i4[l]);
        float op2[Lanes];
        for (int l = 0; l < Lanes; ++l)
            op2[l] = sine (i3[l] * op3[l] + angleOf (v[l]->phase[1]));
        for (int l = 0; l < Lanes; ++l)
            op1[l] = sine (op2[l] * i2[l] + angleOf (v[l]->phase[0]));
        for (int l = 0; l < Lanes; ++l)
        {
            result[sub][l] = op1[l];
            if (pairs)
            {
                const float parallel = sine (static_cast<float> (oscillatorSine (v[l]->phase[1])) * i2[l] + angleOf (v[l]->phase[0]));
                result[sub][l] = sub == 0 ? op1[l] + ((parallel + op3[l]) * 0.5f - op1[l]) * algorithm
                                          : op1[l] + ((op3[l] + parallel) * 0.5f - op1[l]) * algorithm;
            }
            for (int k = 0; k < 4; ++k)
                advance (v[l]->phase[k], step[l][k]);
        }
    };
    subStep (0);
    subStep (1);
    for (int l = 0; l < Lanes; ++l)
    {
        v[l]->feedback = op4[l];
        out[l] = { result[1][l] * 0.5f + result[0][l] * 0.5f, 0.0f };
    }
}

template void InstrumentEngine::fmVoices<1> (Voice* const (&)[1], const double (&)[1], VoiceOutput (&)[1]) noexcept;
template void InstrumentEngine::fmVoices<2> (Voice* const (&)[2], const double (&)[2], VoiceOutput (&)[2]) noexcept;
template void InstrumentEngine::fmVoices<4> (Voice* const (&)[4], const double (&)[4], VoiceOutput (&)[4]) noexcept;

void InstrumentEngine::fmRun (float* left, float* right, int count, const float* given) noexcept
{
    sanitise (given);
    const float* p = params.data();
    const float sustain = p[3];
    const fmwide::Settings settings { { p[5], p[6], p[7], p[8] }, rate, frame.fadeStep[0], { p[9], p[10], p[11] }, p[15],
                                      p[12], p[13], p[13] != 0.0f };

    int indices[kVoiceCount];
    int voiceCount = 0;
    for (uint32_t mask = activeMask; mask != 0; mask &= mask - 1)
        indices[voiceCount++] = std::countr_zero (mask);

    // Group by group of four voices in the order renderFrame mixes them: each frame's sums
    // take the voices in that order, as renderFrame adds them (a voice adds nothing from the
    // frame its release ends).
    float outL[kVoiceRunFrames] {}, outR[kVoiceRunFrames] {};
    for (int g = 0; g < voiceCount; g += 4)
    {
        const int lanes = std::min (4, voiceCount - g);
        Voice* v[4];
        int ends[4];
        double f[4];
        float level[4][kVoiceRunFrames];
        // The envelopes on copies of their state, the voices side by side (four lanes, the
        // missing ones ended at once): the levels stay in registers and the chains overlap.
        Voice envelope[4];
        for (int l = 0; l < 4; ++l)
        {
            ends[l] = 0;
            if (l >= lanes)
                continue;
            Voice& voice = voices[static_cast<std::size_t> (indices[g + l])];
            v[l] = &voice;
            voice.pitch = voice.note;
            envelope[l].stage = voice.stage;
            envelope[l].level = voice.level;
            ends[l] = count;
            f[l] = frequencyOf (voice);
        }
        for (int j = 0; j < count; ++j)
            for (int l = 0; l < 4; ++l)
                if (j < ends[l])
                {
                    if (stepEnvelope (envelope[l], sustain))
                        level[l][j] = envelope[l].level;
                    else
                        ends[l] = j;
                }
        int span = 0;
        for (int l = 0; l < lanes; ++l)
        {
            v[l]->stage = envelope[l].stage;
            v[l]->level = envelope[l].level;
            span = std::max (span, ends[l]);
        }

        float sample[4][kVoiceRunFrames];
        if (lanes == 4)
        {
            // The fades' fresh evaluations every 64 frames at the voices' clocks, then the run.
            int64_t fresh[kVoiceRunFrames][4] {};
            double freshFade[kVoiceRunFrames][4] {};
            const double timeStep = 1.0 / rate;
            double time[4];
            int32_t countdown[4];
            for (int l = 0; l < 4; ++l)
            {
                time[l] = v[l]->time;
                countdown[l] = v[l]->fadesCountdown;
            }
            for (int j = 0; j < span; ++j)
                for (int l = 0; l < 4; ++l)
                    if (j < ends[l])
                    {
                        if (countdown[l] <= 0)
                        {
                            fresh[j][l] = -1;
                            freshFade[j][l] = exponential (-time[l] / static_cast<double> (p[14]));
                            countdown[l] = 64;
                        }
                        --countdown[l];
                        time[l] += timeStep;
                    }
            for (int l = 0; l < 4; ++l)
            {
                v[l]->time = time[l];
                v[l]->fadesCountdown = countdown[l];
            }
            float out[kVoiceRunFrames][4];
            const fmwide::Run run { { v[0]->phase, v[1]->phase, v[2]->phase, v[3]->phase },
                                    { &v[0]->feedback, &v[1]->feedback, &v[2]->feedback, &v[3]->feedback },
                                    { &v[0]->fades[0], &v[1]->fades[0], &v[2]->fades[0], &v[3]->fades[0] },
                                    f, span, fresh, freshFade, out };
            fmwide::fmRun (run, settings);
            for (int l = 0; l < 4; ++l)
                for (int j = 0; j < ends[l]; ++j)
                    sample[l][j] = out[j][l];
        }
        else
        {
            // Frame by frame, the voices still sounding two and one at a time.
            for (int j = 0; j < span; ++j)
            {
                int lane[4];
                int pendingCount = 0;
                for (int l = 0; l < lanes; ++l)
                    if (j < ends[l])
                        lane[pendingCount++] = l;
                VoiceOutput out[4];
                int k = 0;
                for (; k + 2 <= pendingCount; k += 2)
                {
                    Voice* const pair[2] { v[lane[k]], v[lane[k + 1]] };
                    const double pairFrequency[2] { f[lane[k]], f[lane[k + 1]] };
                    VoiceOutput pairOut[2];
                    fmVoices<2> (pair, pairFrequency, pairOut);
                    out[k] = pairOut[0];
                    out[k + 1] = pairOut[1];
                }
                if (k < pendingCount)
                {
                    Voice* const one[1] { v[lane[k]] };
                    const double oneFrequency[1] { f[lane[k]] };
                    VoiceOutput oneOut[1];
                    fmVoices<1> (one, oneFrequency, oneOut);
                    out[k] = oneOut[0];
                }
                for (k = 0; k < pendingCount; ++k)
                {
                    sample[lane[k]][j] = out[k].sample;
                    v[lane[k]]->time += 1.0 / rate;
                }
            }
        }

        for (int l = 0; l < lanes; ++l)
        {
            const float velocity = v[l]->velocity;
            for (int j = 0; j < ends[l]; ++j)
            {
                const float y = sample[l][j] * level[l][j] * velocity;
                outL[j] += 0.70710677f * y;
                outR[j] += 0.70710677f * y;
            }
            if (ends[l] < count)
                freeVoice (indices[g + l]);
        }
    }

    // The output smoothers as renderFrame steps them, in registers through the run.
    float smoothL = smoothing[0], smoothR = smoothing[1];
    const float gain = frame.outputGain;
    for (int j = 0; j < count; ++j)
    {
        smoothL = flushTiny (smoothL + (outL[j] - smoothL) * 0.89585245f);
        smoothR = flushTiny (smoothR + (outR[j] - smoothR) * 0.89585245f);
        left[j] = smoothL * gain;
        right[j] = smoothR * gain;
    }
    smoothing[0] = smoothL;
    smoothing[1] = smoothR;
    frameCount += static_cast<uint64_t> (count);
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
    if (position != warpPosition || p[7] != warpAmount)
    {
        if (p[7] != warpAmount)
            warpExponent = std::exp2 (2.0f * p[7] - 1.0f);
        warpPosition = position;
        warpAmount = p[7];
        warpedPosition = std::pow (position, warpExponent);
    }
    const float tp = 2.0f * warpedPosition;
    frame.table0 = static_cast<int> (tp) > 0 ? 1 : 0;
    frame.tableBlend = tp - static_cast<float> (frame.table0);
}

InstrumentEngine::VoiceOutput InstrumentEngine::wavetableVoice (Voice& v, double f) noexcept
{
    // Mip level: the table whose highest harmonic stays below 0.45 fs, blended with the next.
    // Kept, with the phase step, while the frequency repeats (a held note).
    if (f != v.mipFrequency)
    {
        const double ratio = (128.0 * f) / (0.45 * rate);
        v.mipFrequency = f;
        v.wavetableStep = f / rate;
        v.mipLevel0 = 1;
        v.mipLevel1 = 2;
        v.mipBlend = 0.0f;
        if (ratio > 1.0)
        {
            const double L = std::log2 (ratio) + 1.0;
            if (L > 7.0)
            {
                v.mipLevel0 = 7;
                v.mipLevel1 = 7;
            }
            else
            {
                v.mipLevel0 = static_cast<int> (L);
                v.mipLevel1 = std::min (v.mipLevel0 + 1, 7);
                v.mipBlend = static_cast<float> (L - v.mipLevel0);
            }
        }
    }
    const int level0 = v.mipLevel0, level1 = v.mipLevel1;
    const float levelBlend = v.mipBlend;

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

    advance (v.phase[0], v.wavetableStep);
    return { lowPassScaled (mixed, frame.filterG, frame.filterScale, v.filterState1, v.filterState2), 0.0f };
}
} // namespace tevsuite
