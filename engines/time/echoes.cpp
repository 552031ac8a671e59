// Echoes: 36 (saturating tape), 37 (clocked bucket brigade), 38 (crossed stereo) and 39 (four
// taps on one line). Each recirculates through a one-pole low-pass on the long lines; every tap
// is read before any line is written in the frame.

#include "engines/time/time_engine.h"
#include "engines/time/time_runs.h"
#include "engines/dsp/frame_runs.h"

namespace tevsuite
{
// Phase A at 0.37 Hz for every echo (only the tape echo reads it).
inline void TimeEngine::echoFrontEnd() noexcept
{
    stepPhase (phaseA, 0.37, rate);
}

// Model 36: the two channels wobble with the 0.37 Hz LFO a tenth of a cycle apart (wow depth
// up to 2 ms, grown by age); the repeats are damped and pass a clipper driven by age.
inline void TimeEngine::tapeEchoFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    echoFrontEnd();
    const float time = p[0], fb = p[1], age = p[2], wow = p[4];
    const double fs = rate;
    if (changed) [[unlikely]]
        derived.coefficient = onePoleCoefficient (p[3], fs);
    const float c = derived.coefficient;

    // The two channels side by side, lane c with channel c's arithmetic.
    const float depth = (age * wow) + (age * wow);
    const Double2 wobble = sinCyclePair (Double2 { phaseA + 0.0, phaseA + 0.11 });
    float tapL, tapR;
    readPair (lines[0], lines[1], (wobble * static_cast<double> (depth) + static_cast<double> (time)) * 0.001 * fs, tapL, tapR);
    const float drive = age * 3.0f + 1.0f;

    // softClip (x, drive) of each channel.
    const float f0 = onePole (filters[0], tapL, c);
    const float f1 = onePole (filters[1], tapR, c);
    const Double2 clipped = hyperbolicTangentPair (Double2 { static_cast<double> ((f0 * fb + dryL) * drive), static_cast<double> ((f1 * fb + dryR) * drive) });
    lines[0].write (static_cast<float> (clipped[0]) / drive);
    lines[1].write (static_cast<float> (clipped[1]) / drive);

    wetL = tapL;
    wetR = tapR;
    widthStage (wetL, wetR, p[5]);
}

// Model 37: a clock of 1024 periods per delay time (1 kHz to fs) samples and holds the taps;
// "colour" blends the held against the continuous signal and lowers the anti-alias corner with
// the clock; clock noise enters the loop before the saturating write. The output is the
// filtered loop signal.
inline void TimeEngine::bucketEchoFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    echoFrontEnd();
    const float time = p[0], fb = p[1], colour = p[2], amount = p[4];
    const double fs = rate;
    if (changed) [[unlikely]]
    {
        const double clock = std::min (fs, std::max (1000.0, 1024000.0 / time));
        const float tone = p[3];
        const float clockCorner = static_cast<float> ((0.45 - colour * 0.3) * clock);
        derived.clockRate = clock;
        derived.coefficient = onePoleCoefficient (tone > clockCorner ? clockCorner : tone, fs);
    }
    const float c = derived.coefficient;

    const double delay = time * 0.001 * fs;
    float tapL, tapR;
    readPair (lines[0], lines[1], splatPair (delay), tapL, tapR);

    clockPhase += derived.clockRate / fs;
    if (clockPhase >= 1.0)
    {
        clockPhase -= 1.0;
        hold = { tapL, tapR };
    }

    const float f0 = onePole (filters[0], hold[0] * colour + (1.0f - colour) * tapL, c);
    const float n1 = noise.next();
    const float f1 = onePole (filters[1], (1.0f - colour) * tapR + colour * hold[1], c);
    const float n2 = noise.next();
    // softClip of each channel, side by side.
    const Double2 clipped = hyperbolicTangentPair (Double2 { static_cast<double> (n1 * amount + (f0 * fb + dryL)), static_cast<double> (n2 * amount + (f1 * fb + dryR)) });
    lines[0].write (static_cast<float> (clipped[0]));
    lines[1].write (static_cast<float> (clipped[1]));

    wetL = f0;
    wetR = f1;
    widthStage (wetL, wetR, p[5]);
}

// Model 38: each line's feedback takes "crossfeed" of the other channel's tap (1 is a
// ping-pong, 0 two independent echoes).
inline void TimeEngine::crossedEchoFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    echoFrontEnd();
    const float fb = p[2], x = p[3];
    const double fs = rate;
    if (changed) [[unlikely]]
        derived.coefficient = onePoleCoefficient (p[4], fs);
    const float c = derived.coefficient;

    const float tapL = lines[0].read (p[0] * 0.001 * fs);
    const float tapR = lines[1].read (p[1] * 0.001 * fs);

    const float f0 = onePole (filters[0], (1.0f - x) * tapL + tapR * x, c);
    lines[0].write (f0 * fb + dryL);
    const float f1 = onePole (filters[1], (1.0f - x) * tapR + x * tapL, c);
    lines[1].write (f1 * fb + dryR);

    wetL = tapL;
    wetR = tapR;
    widthStage (wetL, wetR, p[5]);
}

// Model 39: four taps of the mono line, each with its own gain and equal-power pan, normalised
// by one plus the sum of the gain magnitudes; the damped mean of the taps feeds back. No width
// stage.
inline void TimeEngine::fourTapFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    echoFrontEnd();
    const double fs = rate;
    if (changed) [[unlikely]]
    {
        derived.coefficient = onePoleCoefficient (p[13], fs);
        derived.level = (((std::fabs (p[1]) + 1.0f) + std::fabs (p[4])) + std::fabs (p[7])) + std::fabs (p[10]);
        for (int j = 0; j < 4; ++j)
        {
            const float pan = p[3 * j + 2];
            derived.gain[static_cast<std::size_t> (2 * j)] = std::sqrt ((1.0f - pan) * 0.5f);
            derived.gain[static_cast<std::size_t> (2 * j + 1)] = std::sqrt ((1.0f + pan) * 0.5f);
        }
    }
    const float normaliser = derived.level;

    float accL = 0.0f;
    float accR = 0.0f;
    for (int j = 0; j < 4; ++j)
    {
        const float v = lines[0].read (p[3 * j] * 0.001 * fs) * p[3 * j + 1] / normaliser;
        accL += derived.gain[static_cast<std::size_t> (2 * j)] * v;
        accR += derived.gain[static_cast<std::size_t> (2 * j + 1)] * v;
    }

    const float f0 = onePole (filters[0], (accR + accL) * 0.5f, derived.coefficient);
    lines[0].write (f0 * p[12] + (dryL + dryR) * 0.5f);

    wetL = accL;
    wetR = accR;
}

// Model 36 over a run at one set of values, stage by stage in the frame's order, in stretches
// shorter than the shortest wobbling delay (so that no read sees what the stretch itself
// wrote): the LFO phases, the taps two channels at a time, the one-poles frame by frame, the
// clippers of every frame (independent, so they overlap) and the writes. Delays too short for
// stretches of 4 go frame by frame.
void TimeEngine::tapeEchoRun (float* left, float* right, int count) noexcept
{
    constexpr int kStretch = 128;
    const std::array<float, tev::kMaxParameters> values = params;
    const float* p = values.data();
    const float time = p[0], fb = p[1], age = p[2], wow = p[4];
    const double fs = rate;
    if (parametersChanged()) [[unlikely]]
        derived.coefficient = onePoleCoefficient (p[3], fs);
    const float depth = (age * wow) + (age * wow);
    const double shortest = (static_cast<double> (time) - static_cast<double> (depth)) * 0.001 * fs;
    const int limit = static_cast<int> (std::min (static_cast<double> (kStretch), shortest - 3.0));
    if (limit < 4 || count < 4)
    {
        framesHeld<&TimeEngine::tapeEchoFrame> (left, right, count);
        return;
    }

    const float mix = values[static_cast<std::size_t> (descriptor.parameterCount - 1)];
    const float c = derived.coefficient;
    const float drive = age * 3.0f + 1.0f;
    float state0 = filters[0], state1 = filters[1];
    DelayLine& line0 = lines[0];
    DelayLine& line1 = lines[1];
    for (int start = 0; start < count; start += limit)
    {
        const int m = std::min (limit, count - start);
        float dryL[kStretch], dryR[kStretch], tapL[kStretch], tapR[kStretch], outL[kStretch], outR[kStretch];
        for (int j = 0; j < m; ++j)
        {
            dryL[j] = std::isfinite (left[start + j]) ? left[start + j] : 0.0f;
            dryR[j] = std::isfinite (right[start + j]) ? right[start + j] : 0.0f;
        }
        double phase[kStretch];
        for (int j = 0; j < m; ++j)
        {
            echoFrontEnd();
            phase[j] = phaseA;
        }
        const int32_t first = line0.writeIndex(); // both lines have one length and index
        for (int j = 0; j < m; ++j)
        {
            const Double2 wobble = sinCyclePair (Double2 { phase[j] + 0.0, phase[j] + 0.11 });
            int32_t at = first + j;
            at -= at >= line0.size() ? line0.size() : 0;
            readPairFrom (line0, line1, splatPair (static_cast<double> (at)),
                          (wobble * static_cast<double> (depth) + static_cast<double> (time)) * 0.001 * fs, tapL[j], tapR[j]);
        }
        for (int j = 0; j < m; ++j)
        {
            const float f0 = onePole (state0, tapL[j], c);
            const float f1 = onePole (state1, tapR[j], c);
            outL[j] = (f0 * fb + dryL[j]) * drive;
            outR[j] = (f1 * fb + dryR[j]) * drive;
        }
        // softClip (x, drive) of each channel.
        for (int j = 0; j < m; ++j)
        {
            const Double2 clipped = hyperbolicTangentPair (Double2 { static_cast<double> (outL[j]), static_cast<double> (outR[j]) });
            outL[j] = static_cast<float> (clipped[0]) / drive;
            outR[j] = static_cast<float> (clipped[1]) / drive;
        }
        line0.writeRun (outL, m);
        line1.writeRun (outR, m);
        for (int j = 0; j < m; ++j)
        {
            float wetL = tapL[j], wetR = tapR[j];
            widthStage (wetL, wetR, p[5]);
            left[start + j] = dryL[j] + (wetL - dryL[j]) * mix;
            right[start + j] = dryR[j] + (wetR - dryR[j]) * mix;
        }
    }
    filters[0] = state0;
    filters[1] = state1;
}

// Runs at one set of values.
void TimeEngine::echoRun (float* left, float* right, int count) noexcept
{
    switch (id)
    {
        case 36: tapeEchoRun (left, right, count); break;
        case 37: framesHeld<&TimeEngine::bucketEchoFrame> (left, right, count); break;
        case 38: framesHeld<&TimeEngine::crossedEchoFrame> (left, right, count); break;
        case 39: framesHeld<&TimeEngine::fourTapFrame> (left, right, count); break;
        default: break;
    }
}
} // namespace tevsuite
