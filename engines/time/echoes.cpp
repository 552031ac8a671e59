// Echoes: 36 (saturating tape), 37 (clocked bucket brigade), 38 (crossed stereo) and 39 (four
// taps on one line). Each recirculates through a one-pole low-pass on the long lines; every tap
// is read before any line is written in the frame.

#include "engines/time/time_engine.h"
#include "engines/time/time_runs.h"

namespace tevsuite
{
// Phase A at 0.37 Hz for every echo (only the tape echo reads it).
inline void TimeEngine::echoFrontEnd() noexcept
{
    advancePhase (phaseA, 0.37, rate);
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

    const float depth = (age * wow) + (age * wow);
    const float tapL = lines[0].read ((sinCycle (phaseA + 0.0) * depth + time) * 0.001 * fs);
    const float tapR = lines[1].read ((sinCycle (phaseA + 0.11) * depth + time) * 0.001 * fs);
    const float drive = age * 3.0f + 1.0f;

    const float f0 = onePole (filters[0], tapL, c);
    lines[0].write (softClip (f0 * fb + dryL, drive));
    const float f1 = onePole (filters[1], tapR, c);
    lines[1].write (softClip (f1 * fb + dryR, drive));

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
    const float tapL = lines[0].read (delay);
    const float tapR = lines[1].read (delay);

    clockPhase += derived.clockRate / fs;
    if (clockPhase >= 1.0)
    {
        clockPhase -= 1.0;
        hold = { tapL, tapR };
    }

    const float f0 = onePole (filters[0], hold[0] * colour + (1.0f - colour) * tapL, c);
    const float n1 = noise.next();
    lines[0].write (softClip (n1 * amount + (f0 * fb + dryL)));
    const float f1 = onePole (filters[1], (1.0f - colour) * tapR + colour * hold[1], c);
    const float n2 = noise.next();
    lines[1].write (softClip (n2 * amount + (f1 * fb + dryR)));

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

// Runs at one set of values.
void TimeEngine::echoRun (float* left, float* right, int count) noexcept
{
    switch (id)
    {
        case 36: framesHeld<&TimeEngine::tapeEchoFrame> (left, right, count); break;
        case 37: framesHeld<&TimeEngine::bucketEchoFrame> (left, right, count); break;
        case 38: framesHeld<&TimeEngine::crossedEchoFrame> (left, right, count); break;
        case 39: framesHeld<&TimeEngine::fourTapFrame> (left, right, count); break;
        default: break;
    }
}
} // namespace tevsuite
