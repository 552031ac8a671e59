// Idle: whether the time engine rests, and what moves in it over frames of silence it is spared.

#include "engines/time/reverb_front_end.h"
#include "engines/time/time_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tevsuite
{
namespace
{
// One forward step of advancePhase, for a phase in [0, 1) and a step in (0, 1): the floor is
// 0, or 1 where the sum reaches 1.
inline double forwardStep (double phase, double step) noexcept
{
    phase += step;
    return phase >= 1.0 ? phase - 1.0 : phase;
}

// The phase as `frames` steps of advancePhase with this step leave it (step in (-1, 1)). Small
// steps go through phaseAfterSteps, which takes each binade below 1 at once: forward ones up
// to shortly before the wrap and from 16 steps after it, and step by step in between (there
// each binade holds a step or two, and a pass costs more than the steps). No model steps
// backwards by 2^-5 or more.
double phaseAfterRest (double phase, double step, int64_t frames) noexcept
{
    if (step == 0.0)
        return phase;
    if (step >= 0x1p-5)
    {
        // A wrap every 32 frames or sooner, each costing phaseAfterSteps a pass through every
        // binade below 1 again: step by step is cheaper.
        for (int64_t j = 0; j < frames; ++j)
            phase = forwardStep (phase, step);
        return phase;
    }
    if (step < 1e-9)
        return phaseAfterSteps (phase, step, frames);
    while (frames > 0)
    {
        if (phase < 16.0 * step)
        {
            phase = forwardStep (phase, step);
            --frames;
            continue;
        }
        // Steps that stay below 1 with a step to spare: each moves the phase by the step within
        // half a spacing of [0.5, 1), far less than the margin over such a count.
        const double ahead = std::floor ((1.0 - phase) / step * (1.0 - 1e-6)) - 1.0;
        const int64_t safe = std::min (frames, static_cast<int64_t> (std::max (0.0, ahead)));
        if (safe < 2)
        {
            phase = forwardStep (phase, step);
            --frames;
            continue;
        }
        phase = phaseAfterSteps (phase, step, safe);
        frames -= safe;
    }
    return phase;
}

// Binade of a positive finite double: [lower, 2 lower), doubles `spacing` apart.
inline void binadeOf (double v, double& lower, double& spacing) noexcept
{
    const uint64_t exponent = std::bit_cast<uint64_t> (v) >> 52;
    lower = std::bit_cast<double> (exponent << 52);
    spacing = std::bit_cast<double> ((exponent - 52) << 52);
}

// The bucket echo's clock, Hz, for its delay time (ms).
double bucketClock (float time, double fs) noexcept
{
    return std::min (fs, std::max (1000.0, 1024000.0 / time));
}

bool allZero (const float* x, std::size_t count) noexcept
{
    return std::all_of (x, x + count, [] (float v) { return v == 0.0f; });
}
} // namespace

// phaseAfterRest for a forward step of at least 2^-5, which wraps every 32 frames or sooner.
// A cycle from a wrap to the next starts at a multiple of 2^-52 (a sum in [1, 2) less 1).
// Started a multiple t of 2^-52 later, every sum of the cycle is t later, rounded alike (t is an
// even number of spacings below 1, a whole one in [1, 2)), as long as each sum keeps within
// its binade, a spacing from its edges, and the wrap's sum is no tie: the cycle then moves its
// start by the same amount in the same frames. The cycles met are kept with the room their
// start has, so that most cycles are one addition; the rest goes step by step.
double TimeEngine::phaseAfterLargeSteps (double phase, double step, int64_t frames, PhaseCycles& cycles) noexcept
{
    if (cycles.step != step)
        cycles = PhaseCycles { step, 0, 0, {} };
    // Up to the first wrap.
    while (frames > 0)
    {
        const double before = phase;
        phase = forwardStep (phase, step);
        --frames;
        if (phase < before)
            break;
    }
    constexpr int kLongestCycle = 64;
    while (frames > 0)
    {
        const PhaseCycle* met = nullptr;
        for (int i = 0; i < cycles.count && met == nullptr; ++i)
        {
            const PhaseCycle& c = cycles.known[static_cast<std::size_t> (i)];
            const double t = phase - c.start; // exact: both multiples of 2^-52 below the step
            if (t >= -c.down && t <= c.up)
                met = &c;
        }
        if (met != nullptr)
        {
            if (met->frames > frames)
                break;
            phase += met->moved;
            frames -= met->frames;
            continue;
        }

        // A cycle not met yet: its sums one by one, then the room its start has.
        double sums[kLongestCycle];
        int length = 0;
        double at = phase;
        for (;;)
        {
            const double sum = at + step;
            sums[length++] = sum;
            if (sum >= 1.0 || length == kLongestCycle)
                break;
            at = sum;
        }
        const double wrapSum = sums[length - 1];
        if (wrapSum < 1.0 || length > frames)
            break;
        // Whether the wrap's sum lies exactly half-way between two doubles of [1, 2).
        const double back = wrapSum - at;
        const bool tie = std::fabs ((at - (wrapSum - back)) + (step - back)) == 0x1p-53;
        double down = std::numeric_limits<double>::max(), up = down;
        for (int i = 0; i < length; ++i)
        {
            double lower, spacing;
            binadeOf (sums[i], lower, spacing);
            down = std::min (down, sums[i] - (lower + spacing));
            up = std::min (up, (lower + lower - spacing) - sums[i]);
        }
        const double next = wrapSum - 1.0;
        if (! tie && down >= 0.0 && up >= 0.0)
        {
            cycles.known[static_cast<std::size_t> (cycles.next)] = { phase, down, up, next - phase, length };
            cycles.next = (cycles.next + 1) % static_cast<int> (cycles.known.size());
            cycles.count = std::max (cycles.count, cycles.next == 0 ? static_cast<int> (cycles.known.size()) : cycles.next);
        }
        phase = next;
        frames -= length;
    }
    for (; frames > 0; --frames)
        phase = forwardStep (phase, step);
    return phase;
}

bool TimeEngine::restsAt (const float* p) const noexcept
{
    switch (id)
    {
        case 31: case 32: case 33: case 34: case 35: case 40:
        case 36: case 38: case 39: case 41: case 42: case 45: case 46: case 47: return true;
        case 37:
            // Clock noise would enter the loop; without it the generator only moves on.
            return p[4] == 0.0f && hold[0] == 0.0f && hold[1] == 0.0f;
        case 43:
            // The input envelope only bounds the fed-back value, which is zero; it decays on.
            return allZero (phaserStates[0].data(), 12) && allZero (phaserStates[1].data(), 12) && allZero (phaserFeedback.data(), 2);
        case 44:
        {
            // The speed glides towards its target; once a step leaves it where it is, it stays.
            const double target = p[0] >= 0.5f ? 6.3 : 0.75;
            const double glide = 1.0 - exponential (-1.0 / (p[1] * rate));
            return rotorSpeed + (target - rotorSpeed) * glide == rotorSpeed;
        }
        case 48:
            // A negative frequency would step the oscillator backwards.
            return p[0] + p[1] >= 0.0f && p[3] + (p[0] + p[1]) >= 0.0f && allZero (hilbertHistory.data(), hilbertHistory.size());
        default: return false;
    }
}

bool TimeEngine::isIdle (const float* parameters) const noexcept
{
    if (! prepared || id < 31 || id > 48)
        return false;
    const float* given = parameters != nullptr ? parameters : defaults.data();
    std::array<float, tev::kMaxParameters> p {};
    for (std::size_t k = 0; k < static_cast<std::size_t> (descriptor.parameterCount); ++k)
        p[k] = sanitisedValue (k, given[k]);
    if (! restsAt (p.data()))
        return false;
    for (float f : filters)
        if (f != 0.0f)
            return false;
    for (int k = 0; k < kLineCount; ++k)
        if (modelUsesLine (id, k) && ! lines[static_cast<std::size_t> (k)].isSilent())
            return false;
    return true;
}

void TimeEngine::restSilence (int frames, const float* parameters) noexcept
{
    if (! prepared || id < 31 || id > 48 || frames <= 0)
        return;
    // The sanitised values and the memos as the frames would leave them.
    sanitiseFrameValues (parameters);
    const float* p = params.data();

    // Writes of zeros into lines of zeros move only the write indices.
    for (int k = 0; k < kLineCount; ++k)
        if (modelUsesLine (id, k))
            lines[static_cast<std::size_t> (k)].skipSilence (frames);

    const double fs = rate;
    switch (id)
    {
        case 32:
        {
            const ReverbControls rc = reverbControls (id, p);
            dampingFor (rc.damping);
            updatePlateGains (rc.decay);
            restPlate (frames, rc.modulation);
            break;
        }
        case 31: case 33: case 34: case 35:
            dampingFor (reverbControls (id, p).damping);
            // The front end's step; the phase stays in [0, 1), so taking off its floor is taking
            // off 1 where it reaches 1.
            phaseA = phaseAfterRest (phaseA, reverbPhaseStep, frames);
            break;
        case 40:
        {
            dampingFor (reverbControls (id, p).damping);
            phaseA = phaseAfterRest (phaseA, reverbPhaseStep, frames);
            // The shifter's rotating tap runs backwards when it shifts up.
            const double step = (1.0 - std::pow (2.0, p[0] / 12.0)) / (0.06 * fs);
            voicePhase[0] = phaseAfterRest (voicePhase[0], step, frames);
            break;
        }
        case 36: case 38: case 39: phaseA = phaseAfterRest (phaseA, 0.37 / fs, frames); break;
        case 37:
        {
            phaseA = phaseAfterRest (phaseA, 0.37 / fs, frames);
            // Two draws a frame; the held samples stay zero at every tick.
            noise.skip (2 * static_cast<uint64_t> (frames));
            const double step = bucketClock (p[0], fs) / fs;
            if (step >= 0x1p-5 && step < 1.0)
                clockPhase = phaseAfterLargeSteps (clockPhase, step, frames, clockCycles);
            else if (step < 1.0)
                clockPhase = phaseAfterRest (clockPhase, step, frames);
            else
                clockPhase = (clockPhase + step) - 1.0; // every frame a tick: the same phase again
            break;
        }
        case 41: case 45: phaseA = phaseAfterRest (phaseA, p[0] / fs, frames); break;
        case 42: phaseA = phaseAfterRest (phaseA, p[4] / fs, frames); break;
        case 43:
        {
            phaseA = phaseAfterRest (phaseA, p[1] / fs, frames);
            // The envelope's release frame by frame until it flushes to zero (some 70 s after
            // a full-scale input), as phaserFrame takes it with an input of zero.
            const float release = static_cast<float> (exponential (-1.0 / (2.0 * fs)));
            for (float& envelope : phaserEnvelope)
                for (int j = 0; j < frames && envelope != 0.0f; ++j)
                    envelope = std::max (0.0f, flushTiny (envelope * release));
            break;
        }
        case 44:
            phaseA = phaseAfterRest (phaseA, rotorSpeed / fs, frames);
            phaseB = phaseAfterRest (phaseB, rotorSpeed * 0.78 / fs, frames);
            break;
        case 47:
        {
            // Each voice's rotating tap: the lower voice's phase runs forwards, the upper one's
            // backwards.
            const double window = p[3] * 0.001 * fs;
            for (int c = 0; c < 2; ++c)
            {
                const float detune = c == 0 ? -p[0] : p[0];
                const double step = (1.0 - std::pow (2.0, detune / 1200.0)) / window;
                double& v = voicePhase[static_cast<std::size_t> (c)];
                v = phaseAfterRest (v, step, frames);
            }
            break;
        }
        case 48:
        {
            // Without a stereo offset the two oscillators step alike, and usually stand alike.
            const float shift = p[0] + p[1];
            const double step0 = shift / fs;
            const double step1 = (p[3] + shift) / fs;
            const bool alike = step0 == step1 && voicePhase[0] == voicePhase[1];
            voicePhase[0] = phaseAfterRest (voicePhase[0], step0, frames);
            voicePhase[1] = alike ? voicePhase[0] : phaseAfterRest (voicePhase[1], step1, frames);
            hilbertIndex = static_cast<int32_t> ((hilbertIndex + frames % kHilbertTaps) % kHilbertTaps);
            break;
        }
        default: break;
    }
}
} // namespace tevsuite
