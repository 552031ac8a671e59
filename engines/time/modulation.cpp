// Modulated delays: 41 (six-voice ensemble), 42 (through-zero flanger with latency), 44 (split-
// band rotor with its speed glide) and 47 (doubler of two opposed pitch-shifted voices).

#include "engines/time/time_engine.h"
#include "engines/time/time_runs.h"
#include "engines/dsp/frame_runs.h"

namespace tevsuite
{
// Model 41: up to six voices at fixed sixths of a circle, each with its own LFO phase a sixth
// of a cycle apart; even voices read the left input, odd ones the right. "width" spreads the
// voice pans (up to 1) and then widens the pair (up to 2).
inline void TimeEngine::ensembleFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    const float depth = p[1], width = p[3], delay = p[4];
    const double fs = rate;
    stepPhase (phaseA, p[0], fs);

    const int n = static_cast<int> (std::round (p[2]));
    if (changed) [[unlikely]]
    {
        const float wc = std::min (width, 1.0f);
        for (int k = 0; k < 6; ++k)
            derived.voicePan[static_cast<std::size_t> (k)] = static_cast<float> (std::sin (kTwoPi * k / 6.0)) * wc;
    }
    if (! derived.offsetsReady) [[unlikely]]
    {
        for (int k = 0; k < 6; ++k)
            sinCosCycle (k / 6.0, derived.offsetSine[static_cast<std::size_t> (k)], derived.offsetCosine[static_cast<std::size_t> (k)]);
        derived.offsetsReady = true;
    }

    // sin (2 pi (phase + k / 6)) by the angle sum from one evaluation at the phase.
    double sine, cosine;
    sinCosCycle (phaseA, sine, cosine);

    // The voices' reads two at a time (an even voice on the left line, the next on the right).
    float reads[6];
    for (std::size_t k = 0; k < 6 && static_cast<int> (k) < n; k += 2)
    {
        const Double2 lfo = sine * Double2 { derived.offsetCosine[k], derived.offsetCosine[k + 1] }
                            + cosine * Double2 { derived.offsetSine[k], derived.offsetSine[k + 1] };
        const Double2 d = (static_cast<double> (depth) * lfo + static_cast<double> (delay)) * 0.001 * fs;
        if (static_cast<int> (k) + 1 < n)
            readPair (lines[0], lines[1], d, reads[k], reads[k + 1]);
        else
            reads[k] = lines[0].read (d[0]);
    }
    float a = 0.0f;
    float b = 0.0f;
    const float voices = static_cast<float> (n);
    for (int k = 0; k < n; ++k)
    {
        const float pan = derived.voicePan[static_cast<std::size_t> (k)];
        const float v = reads[k];
        a += ((1.0f - pan) * v) / voices;
        b += ((1.0f + pan) * v) / voices;
    }
    lines[0].write (dryL);
    lines[1].write (dryR);

    wetL = a;
    wetR = b;
    widthStage (wetL, wetR, width);
}

// Model 42: the dry signal is delayed by the latency L0 (12 ms) and the flange tap moves
// around it by the offset and the LFO depth, so the two cross in time ("through zero"); below
// 0.5 the tap sits 11 ms further and never crosses. The mix takes the delayed dry.
inline void TimeEngine::flangerFrame (const float* p, bool, float& dryL, float& dryR, float& wetL, float& wetR) noexcept
{
    const float offset = p[0], depth = p[1], fb = p[2], polarity = p[5];
    const bool throughZero = ! (p[3] < 0.5f);
    const double fs = rate;
    stepPhase (phaseA, p[4], fs);
    const double l0 = static_cast<double> (latency);

    // The two channels side by side, lane c with channel c's arithmetic.
    const float dry[2] = { dryL, dryR };
    float delayed[2];
    readPair (lines[0], lines[1], splatPair (l0), delayed[0], delayed[1]);
    Double2 ms = sinCyclePair (Double2 { phaseA + 0.0, phaseA + 0.03 }) * static_cast<double> (depth) + static_cast<double> (offset);
    if (! throughZero)
        ms += 11.0;
    float w[2];
    readPair (lines[4], lines[5], ms * 0.001 * fs + l0, w[0], w[1]);
    float wet[2];
    for (int c = 0; c < 2; ++c)
    {
        lines[static_cast<std::size_t> (c)].write (dry[c]);
        lines[static_cast<std::size_t> (4 + c)].write (w[c] * fb + dry[c]);
        wet[c] = w[c] * polarity;
    }

    dryL = delayed[0];
    dryR = delayed[1];
    wetL = wet[0];
    wetR = wet[1];
}

// Model 44: a driven mono sum split at the crossover; the horn (high band, line 0) is read
// around 3 ms with +-1.2 ms Doppler and +-50 % amplitude swing, the drum (low band, line 1)
// around 4 ms with +-0.4 ms and +-25 %, turning at 0.78 times the horn speed. The two outputs
// hear the rotors half a turn apart. The speed glides towards 6.3 or 0.75 Hz with the
// acceleration as time constant.
// This is a frame after the driven clipper gave x (rotorRun clips ahead).
inline void TimeEngine::rotorAfterClip (const float* p, bool changed, float x, float& wetL, float& wetR) noexcept
{
    const float hb = p[2];
    const double m = p[3];
    const double fs = rate;
    if (changed) [[unlikely]]
    {
        derived.glide = 1.0 - exponential (-1.0 / (p[1] * fs));
        derived.coefficient = onePoleCoefficient (p[4], fs);
    }

    const double target = p[0] >= 0.5f ? 6.3 : 0.75;
    rotorSpeed += (target - rotorSpeed) * derived.glide;
    stepPhase (phaseA, rotorSpeed, fs);
    stepPhase (phaseB, rotorSpeed * 0.78, fs);

    const float low = onePole (filters[0], x, derived.coefficient);
    const float high = x - low;

    const float hornGain = hb + hb;
    const float drumGain = (1.0f - hb) + (1.0f - hb);
    // Side B hears both rotors half a turn later: sin (theta + pi) = -sin (theta). The two
    // sides side by side, lane s with side s's arithmetic; the horn and the drum two lines read
    // at once.
    const Double2 sines = sinCyclePair (Double2 { phaseA, phaseB });
    const Double2 h { sines[0], -sines[0] };
    const Double2 d { sines[1], -sines[1] };
    const Double2 hornSwing = 0.5 * m * h + 1.0;
    const Double2 drumSwing = 0.25 * m * d + 1.0;
    const Double2 hornDelay = (1.2 * m * h + 3.0) * 0.001 * fs;
    const Double2 drumDelay = (0.4 * m * d + 4.0) * 0.001 * fs;
    float side[2];
    for (int s = 0; s < 2; ++s)
    {
        float hornRead, drumRead;
        readPair (lines[0], lines[1], Double2 { hornDelay[s], drumDelay[s] }, hornRead, drumRead);
        const float horn = static_cast<float> (hornSwing[s]) * (hornRead * hornGain);
        const float drum = static_cast<float> (drumSwing[s]) * (drumRead * drumGain);
        side[s] = drum + horn;
    }
    lines[0].write (high);
    lines[1].write (low);

    wetL = side[0];
    wetR = side[1];
}

// Model 47: the left voice is pitched down and the right up by "detune" cents, each by two taps
// of a rotating delay half a window apart, crossfaded by a raised cosine so the tap about to
// jump is silent.
inline void TimeEngine::doublerFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    const double fs = rate;
    if (changed) [[unlikely]]
    {
        const float down = -p[0];
        const float up = p[0];
        derived.ratio[0] = std::pow (2.0, down / 1200.0);
        derived.ratio[1] = std::pow (2.0, up / 1200.0);
    }

    const double base = p[1] * 0.001 * fs;
    const double window = p[3] * 0.001 * fs;
    // The two voices side by side, lane c with voice c's arithmetic.
    Double2 v { voicePhase[0], voicePhase[1] };
    v += (1.0 - Double2 { derived.ratio[0], derived.ratio[1] }) / window;
    Int64x2 whole;
    v -= floorPair (v, whole);
    const Double2 q = v + 0.5 - floorPair (v + 0.5, whole);
    Double2 sine, cosine;
    sinCosCyclePair (v, sine, cosine);
    voicePhase = { v[0], v[1] };
    float tap1[2], tap2[2];
    readPair (lines[2], lines[3], v * window + base, tap1[0], tap1[1]);
    readPair (lines[2], lines[3], q * window + base, tap2[0], tap2[1]);
    lines[2].write (dryL);
    lines[3].write (dryR);
    float y[2];
    for (int c = 0; c < 2; ++c)
    {
        const float w = static_cast<float> (0.5 - 0.5 * cosine[c]);
        y[c] = tap2[c] * (1.0f - w) + tap1[c] * w;
    }

    widthStage (y[0], y[1], p[2]);
    balance (y[0], y[1], p[4]);
    wetL = y[0];
    wetR = y[1];
}

// Model 44 over frames at one set of values: the clipper, which only the input feeds, two
// frames at a time first, then the rest of each frame.
void TimeEngine::rotorRun (float* left, float* right, int count) noexcept
{
    constexpr int kStretch = 128;
    const std::array<float, tev::kMaxParameters> values = params;
    const float* p = values.data();
    const float mix = values[static_cast<std::size_t> (descriptor.parameterCount - 1)];
    const float drive = p[5];
    bool changed = parametersChanged();
    for (int start = 0; start < count; start += kStretch)
    {
        const int m = std::min (kStretch, count - start);
        float dryL[kStretch + 1], dryR[kStretch + 1], x[kStretch + 1];
        for (int j = 0; j < m; ++j)
        {
            dryL[j] = std::isfinite (left[start + j]) ? left[start + j] : 0.0f;
            dryR[j] = std::isfinite (right[start + j]) ? right[start + j] : 0.0f;
        }
        dryL[m] = dryR[m] = 0.0f;
        // softClip ((dryL + dryR) / 2, drive) of each frame.
        for (int j = 0; j < m; j += 2)
        {
            const Double2 clipped = hyperbolicTangentPair (Double2 { static_cast<double> (((dryL[j] + dryR[j]) * 0.5f) * drive),
                                                                     static_cast<double> (((dryL[j + 1] + dryR[j + 1]) * 0.5f) * drive) });
            x[j] = static_cast<float> (clipped[0]) / drive;
            x[j + 1] = static_cast<float> (clipped[1]) / drive;
        }
        for (int j = 0; j < m; ++j)
        {
            float wetL, wetR;
            rotorAfterClip (p, changed, x[j], wetL, wetR);
            changed = false;
            left[start + j] = dryL[j] + (wetL - dryL[j]) * mix;
            right[start + j] = dryR[j] + (wetR - dryR[j]) * mix;
        }
    }
}

// Runs at one set of values.
void TimeEngine::modulationRun (float* left, float* right, int count) noexcept
{
    switch (id)
    {
        case 41: framesHeld<&TimeEngine::ensembleFrame> (left, right, count); break;
        case 42: framesHeld<&TimeEngine::flangerFrame> (left, right, count); break;
        case 44: rotorRun (left, right, count); break;
        case 47: framesHeld<&TimeEngine::doublerFrame> (left, right, count); break;
        default: break;
    }
}
} // namespace tevsuite
