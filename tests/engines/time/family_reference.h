/*
 * Renders one stereo frame at a time for a single time model chosen by product id. prepare fixes
 * the rate, latency and Hilbert table and clears the running state; process then cleans the
 * parameters and input, dispatches on the id to one model routine, and blends the wet pair with
 * the dry pair. The routines draw on one pool of delay lines, filter states and phases whose roles
 * change with the id. Apart from the early reflections of model 34, the routines read their taps
 * before writing the same line in a frame, so that order is part of the result.
 */
#pragma once
// Straightforward per-frame evaluation of the time models other than the plate, each written out
// step by step: every coefficient evaluated with std::sin / cos / tan / exp / pow / tanh on
// every frame, nothing remembered between frames but the models' own state, and no code shared
// with the engine. The engine's models are checked against it.

#include "catalog/catalog.h"

#include "tests/engines/time/reference_line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace timetest
{
class ReferenceTimeModel
{
public:
    explicit ReferenceTimeModel (int productId) : id (productId) { tev::describeTimeModel (productId, descriptor); }

    // Must run before the first process call: the latency and the Hilbert table are set nowhere
    // else. Calling it again restarts the model from silence, with the noise sequence back at its
    // seed.
    void prepare (double sampleRate)
    {
        // A NaN or infinite rate has to be replaced before the clamp, which would otherwise turn
        // infinity into 384000 rather than the 48000 default.
        if (! std::isfinite (sampleRate))
            sampleRate = 48000.0;
        fs = std::min (384000.0, std::max (8000.0, sampleRate));
        clearReferenceLines (lines, fs);
        f.fill (0.0f);
        for (auto& s : phaser)
            s.fill (0.0f);
        phaserFb.fill (0.0f);
        hold.fill (0.0f);
        phaseA = phaseB = speed = clock = 0.0;
        v.fill (0.0);
        noise = 1u;
        for (auto& h : history)
            h.fill (0.0f);
        hilbertIndex = 0;
        // A Blackman-windowed Hilbert transformer of 129 taps centred on j = 64. Even offsets i
        // are exactly zero, which also avoids dividing by zero at the centre and lets sideband
        // step over every second tap.
        for (int j = 0; j < 129; ++j)
        {
            const int i = j - 64;
            table[j] = i % 2 == 0 ? 0.0f
                                  : static_cast<float> ((2.0 / (i * pi)) * (0.42 - 0.5 * std::cos (2.0 * pi * j / 128.0) + 0.08 * std::cos (4.0 * pi * j / 128.0)));
        }
        // Model 42 looks ahead by 12 ms rounded up, 576 frames at 48 kHz or 530 at 44.1 kHz. The
        // 64 of model 48 is the centre of the Hilbert table, so it does not change with the rate.
        latency = id == 42 ? static_cast<int> (std::ceil (0.012 * fs)) : id == 48 ? 64 : 0;
    }

    int latencySamples() const { return latency; }

    void process (float& left, float& right, const float* params)
    {
        const int n = descriptor.parameterCount;
        float p[32] = {};
        for (int k = 0; k < n; ++k)
        {
            const tev::ParameterSpec& s = descriptor.parameters[k];
            float x = params != nullptr ? params[k] : s.defaultValue;
            // Non-finite values fall back to the default instead of an end of the range; finite
            // ones are clamped. A null params pointer selects the default for each slot.
            p[k] = std::isfinite (x) ? std::min (s.maximum, std::max (s.minimum, x)) : s.defaultValue;
        }
        // The mix is the last parameter of the descriptor, whatever the model's parameter count.
        const float mix = p[n - 1];
        float dryL = std::isfinite (left) ? left : 0.0f;
        float dryR = std::isfinite (right) ? right : 0.0f;
        float wetL = 0.0f, wetR = 0.0f;

        // Models 34 and 40 reuse network with their parameters reordered to fit its signature;
        // 0.65 stands in for the diffusion gain they do not expose.
        switch (id)
        {
            case 31: network (p[0], p[1], p[2], p[3], p[4], p[5], dryL, dryR, wetL, wetR); break;
            case 34: network (p[0], p[3], p[4], p[2], 0.65f, p[5], dryL, dryR, wetL, wetR, p[1]); break;
            case 40: network (p[4], p[1], 0.0f, p[3], 0.65f, p[5], dryL, dryR, wetL, wetR, 0.0f, p[0], p[2]); break;
            case 33: waveguides (p, dryL, dryR, wetL, wetR); break;
            case 35: combs (p, dryL, dryR, wetL, wetR); break;
            case 36: echoFront(); tape (p, dryL, dryR, wetL, wetR); break;
            case 37: echoFront(); bucket (p, dryL, dryR, wetL, wetR); break;
            case 38: echoFront(); crossed (p, dryL, dryR, wetL, wetR); break;
            case 39: echoFront(); fourTaps (p, dryL, dryR, wetL, wetR); break;
            case 41: ensemble (p, dryL, dryR, wetL, wetR); break;
            case 42: flanger (p, dryL, dryR, wetL, wetR); break;
            case 43: phaserModel (p, dryL, dryR, wetL, wetR); break;
            case 44: rotor (p, dryL, dryR, wetL, wetR); break;
            case 45: tremolo (p, dryL, dryR, wetL, wetR); break;
            case 46: midSide (p, dryL, dryR, wetL, wetR); break;
            case 47: doubler (p, dryL, dryR, wetL, wetR); break;
            case 48: sideband (p, dryL, dryR, wetL, wetR); break;
            // With wet equal to dry the mix has no effect, so an unknown id passes the cleaned
            // input through.
            default: wetL = dryL, wetR = dryR; break;
        }
        // flanger and sideband take dryL and dryR by reference and replace them with delayed
        // copies, so here the dry side is already aligned with the wet one. At mix 0 the result is
        // exactly that dry value.
        left = dryL + (wetL - dryL) * mix;
        right = dryR + (wetR - dryR) * mix;
    }

    float filterState (int k) const { return f[static_cast<std::size_t> (k)]; }

private:
    static constexpr double pi = 3.14159265358979323846;

    using Line = ReferenceLine;

    float ap (int k, double d, float g, float x) { return referenceAllPass (lines[k], d, g, x); }

    // One-pole smoother on state k, which belongs to one signal path per model. From rest with c =
    // 0.25, an input held at 1 gives 0.25, then 0.4375.
    float lowPass (int k, float x, float c)
    {
        float& s = f[static_cast<std::size_t> (k)];
        s = s + (x - s) * c;
        // Dying tails snap to zero well before they reach subnormal floats.
        if (std::fabs (s) < 1e-25)
            s = 0.0f;
        return s;
    }

    // The corner is held at 0.45 of the rate, so c stays below about 0.94 however high the tone
    // control goes: at 8 kHz anything above 3600 Hz acts as 3600 Hz.
    float coefficient (double corner) const
    {
        return static_cast<float> (1.0 - std::exp (-2.0 * pi * std::min (corner, 0.45 * fs) / fs));
    }

    // Gain per pass that brings a loop 60 dB down after the given seconds. A 0.1 s loop with a 2 s
    // decay gets 10^-0.15, about 0.708, and 20 passes make 0.001. The 0.9995 cap keeps very long
    // decays below unity.
    float decayGain (double samples, double seconds) const
    {
        return static_cast<float> (std::min (std::pow (10.0, -3.0 * samples / (seconds * fs)), 0.9995));
    }

    static float clip (float x) { return static_cast<float> (std::tanh (static_cast<double> (x))); }

    // Scales the side signal and leaves the mid alone: w = 0 gives mono, w = 1 the input. For a =
    // 1, b = 0, w = 2 the result is 1.5 and -0.5.
    static void width (float& a, float& b, float w)
    {
        const float mid = (a + b) * 0.5f;
        const float side = ((a - b) * 0.5f) * w;
        a = mid + side;
        b = mid - side;
    }

    // Only attenuates the channel opposite to the balance, so b = 0.25 scales the left by 0.75 and
    // leaves the right untouched.
    static void balance (float& l, float& r, float b)
    {
        if (b > 0.0f)
            l *= (1.0f - b);
        else if (b < 0.0f)
            r *= (1.0f + b);
    }

    // Phases count in cycles. Taking off the floor wraps in both directions, so a negative
    // frequency works too: 0.95 plus 0.1 becomes 0.05.
    void advance (double& phase, double hz)
    {
        phase += hz / fs;
        phase -= std::floor (phase);
    }

    // Front end: predelay on lines 0 and 1, damping coefficient, phase A at 0.19 Hz.
    float front (float predelay, float damping, float dryL, float dryR, float& xL, float& xR)
    {
        // A delay of at least one sample cannot express "no predelay", so settings under 0.001 ms
        // bypass the line.
        if (predelay < 0.001f)
            xL = dryL;
        else
            xL = lines[0].read (std::max (1.0, predelay * 0.001 * fs));
        lines[0].write (dryL);
        if (predelay < 0.001f)
            xR = dryR;
        else
            xR = lines[1].read (std::max (1.0, predelay * 0.001 * fs));
        lines[1].write (dryR);
        const float c = static_cast<float> (1.0 - std::exp (-2.0 * pi * std::min (0.45 * fs, static_cast<double> (damping)) / fs));
        // combs reads this phase after calling front; the other callers just let it run.
        advance (phaseA, 0.19);
        return c;
    }

    // Of the four echoes only tape reads this phase.
    void echoFront() { advance (phaseA, 0.37); }

    void network (float size, float T, float predelay, float damping, float g, float w, float dryL, float dryR, float& wetL, float& wetR,
                  float earlyLate = -1.0f, float shift = 0.0f, float fb = 0.0f)
    {
        float xL, xR;
        const float c = front (predelay, damping, dryL, dryR, xL, xR);
        const int N = id == 34 ? 4 : 8;
        double L[8];
        // Loop lengths in samples. At size 1 and 48 kHz the first line of the eight-line version
        // is 23 ms, or 1104 samples.
        for (int k = 0; k < N; ++k)
            L[k] = ((id == 34 ? 11 + 6.83 * k : 23 + 9.71 * k) * size) * 0.001 * fs;

        const float dL = ap (12, 0.0037 * fs, g, xL);
        const float dR = ap (13, 0.0061 * fs, g, xR);
        float y[8];
        float sum = 0.0f;
        // All lines are read before any is written, since each feedback value needs the sum of
        // every output.
        for (int k = 0; k < N; ++k)
        {
            const float r = lines[4 + k].read (L[k]);
            y[k] = lowPass (k, r, c);
            sum = sum + y[k];
        }
        float shifted = 0.0f;
        if (id == 40)
        {
            float m = 0.0f;
            for (int k = 0; k < 8; ++k)
                m = m + y[k] / 8.0f;
            // Pitch shifter for model 40: a tap whose delay changes by 1 - ratio samples per frame
            // plays back at that ratio. Up 12 semitones the ratio is 2, so the delay shrinks one
            // sample per frame and sweeps the 60 ms window again and again.
            const double ratio = std::pow (2.0, shift / 12.0);
            const double W = 0.06 * fs;
            v[0] += (1.0 - ratio) / W;
            v[0] -= std::floor (v[0]);
            // The second tap runs half a window away. The raised-cosine weight is 0 where the
            // first tap jumps at the wrap and 1 where the second one does, so neither jump is
            // heard.
            const double q = v[0] + 0.5 - std::floor (v[0] + 0.5);
            const float wgt = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * pi * v[0]));
            const float tap1 = lines[2].read (v[0] * W + 0.002 * fs);
            const float tap2 = lines[2].read (q * W + 0.002 * fs);
            lines[2].write (m);
            shifted = tap2 * (1.0f - wgt) + tap1 * wgt;
        }
        float acc[2] = { 0.0f, 0.0f };
        const float d[2] = { dL, dR };
        for (int k = 0; k < N; ++k)
        {
            const float gk = decayGain (L[k], T);
            // Householder mixing: subtracting 2/N of the sum keeps the energy. With four lines,
            // outputs 1, 0, 0, 0 become 0.5, -0.5, -0.5, -0.5, so loss comes from the damping and
            // gk alone.
            float e = y[k] - (sum + sum) / static_cast<float> (N);
            if (id == 40)
            {
                const float s = k % 2 == 0 ? -1.0f : 1.0f;
                // fb crossfades from the line's own feedback to the shifted signal, so the shifted
                // path replaces feedback instead of adding to it. At fb = 0 the shifter has no
                // influence.
                e = e * (1.0f - fb) + s * fb * shifted;
            }
            lines[4 + k].write (e * gk + 0.3f * d[k % 2]);
            acc[k % 2] += 0.4f * y[k];
        }
        wetL = acc[0];
        wetR = acc[1];
        if (id == 34)
        {
            // Six early taps per side, at 3.1 to 26.6 ms times size, with gains falling from 0.24
            // to 0.115. The sides read opposite lines, the right one 1.7 ms (times size) later,
            // and earlyLate then crossfades from these taps to the network.
            float earlyL = 0.0f, earlyR = 0.0f;
            for (int k = 0; k < 6; ++k)
            {
                const double t = 3.1 + 4.7 * k;
                const float gain = 0.24f - 0.025f * static_cast<float> (k);
                const float tapA = lines[k % 2].read (((t + 0.0) * size + predelay) * 0.001 * fs);
                const float tapB = lines[(k + 1) % 2].read (((t + 1.7) * size + predelay) * 0.001 * fs);
                earlyL += gain * tapA;
                earlyR += gain * tapB;
            }
            wetL = earlyL * (1.0f - earlyLate) + acc[0] * earlyLate;
            wetR = earlyR * (1.0f - earlyLate) + acc[1] * earlyLate;
        }
        width (wetL, wetR, w);
    }

    void waveguides (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        float xL, xR;
        // Called for the damping coefficient; with zero predelay xL and xR are just the dry input
        // and go unused.
        const float c = front (0.0f, p[2], dryL, dryR, xL, xR);
        const double F = 1.35 - 0.7 * p[0];
        float r[3];
        for (int k = 0; k < 3; ++k)
        {
            const double L = (13 * k + 31) * F * 0.001 * fs;
            r[k] = lines[4 + k].read (L);
            const float fk = lowPass (k, r[k], c);
            const float g = decayGain (L, p[1]);
            const float drive = p[4];
            // Dividing by the drive again keeps small signals at unity gain and limits what enters
            // the all-passes to 1 / drive.
            float x = clip (((dryL + dryR) * 0.3f + fk * g) * drive) / drive;
            const double s = 0.13 * k + 0.17;
            // Each loop owns four all-pass lines, 12 to 23 in all, which uses the pool to its last
            // line.
            for (int j = 0; j < 4; ++j)
                x = ap (12 + 4 * k + j, (0.35 + j * s) * 0.001 * fs, p[3], x);
            lines[4 + k].write (x);
        }
        // The first two loops swap weights between the channels and the third feeds both equally,
        // so the sides differ only through r[0] and r[1].
        wetL = 0.5f * r[0] - 0.25f * r[1] + 0.5f * r[2];
        wetR = -0.25f * r[0] + 0.5f * r[1] + 0.5f * r[2];
        width (wetL, wetR, p[5]);
    }

    void combs (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        float xL, xR;
        const float c = front (p[5], p[4], dryL, dryR, xL, xR);
        const float x[2] = { xL, xR };
        float acc[2] = { 0.0f, 0.0f };
        for (int k = 0; k < 8; ++k)
        {
            const double L = ((7.91 * k + 41.0) * p[0]) * 0.001 * fs;
            // The sine sways the tap by up to 0.7 p[2] ms, at a different phase for each comb. The
            // decay gain below uses the fixed L, so it does not waver with the modulation.
            const double d = std::sin (2.0 * pi * (0.137 * k + phaseA)) * (p[2] * 0.7) * 0.001 * fs + L;
            const float r = lines[4 + k].read (d);
            const float fk = lowPass (k, r, c);
            lines[4 + k].write (fk * decayGain (L, p[1]) + 0.22f * x[k % 2]);
            acc[k % 2] += 0.35f * r;
        }
        wetL = ap (13, 0.0043 * fs, 0.55f, ap (12, 0.0127 * fs, 0.65f, acc[0]));
        wetR = ap (15, 0.0053 * fs, 0.55f, ap (14, 0.0147 * fs, 0.65f, acc[1]));
        width (wetL, wetR, p[3]);
    }

    void tape (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        const float time = p[0], fb = p[1], age = p[2], wow = p[4];
        // The sway is 2 * age * wow in milliseconds, so it vanishes when either control is zero.
        const float D = (age * wow) + (age * wow);
        const float tapL = lines[0].read ((std::sin (2.0 * pi * (phaseA + 0.0)) * D + time) * 0.001 * fs);
        const float tapR = lines[1].read ((std::sin (2.0 * pi * (phaseA + 0.11)) * D + time) * 0.001 * fs);
        // Drive grows from 1 to 4 as age goes from 0 to 1. Dividing by it after the clip keeps
        // quiet echoes at unity gain while the ceiling falls to 0.25.
        const float k = age * 3.0f + 1.0f;
        const float c = coefficient (p[3]);
        const float f0 = lowPass (0, tapL, c);
        lines[0].write (clip ((f0 * fb + dryL) * k) / k);
        const float f1 = lowPass (1, tapR, c);
        lines[1].write (clip ((f1 * fb + dryR) * k) / k);
        // The output is the tap before the damping, so the tone filter is first heard on the
        // second repeat.
        wetL = tapL;
        wetR = tapR;
        width (wetL, wetR, p[5]);
    }

    float nextNoise()
    {
        // A linear congruential generator that relies on unsigned wraparound. The top 24 bits fit
        // a float exactly, and the scale of 2^-23 maps them to -1 up to just under 1.
        noise = noise * 1664525u + 1013904223u;
        return static_cast<float> (noise >> 8) * 1.1920929e-07f - 1.0f;
    }

    void bucket (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        const float time = p[0], fb = p[1], colour = p[2], tone = p[3], amount = p[4];
        const float tapL = lines[0].read (time * 0.001 * fs);
        const float tapR = lines[1].read (time * 0.001 * fs);
        // The sample-and-hold clock slows as the delay grows: 100 ms gives 10240 Hz, so at 48 kHz
        // the hold refreshes about every 4.7 frames. Capping it at fs means clock gains at most 1
        // per frame, and one subtraction is enough.
        const double cr = std::min (fs, std::max (1000.0, 1024000.0 / time));
        clock += cr / fs;
        if (clock >= 1.0)
        {
            clock -= 1.0;
            hold = { tapL, tapR };
        }
        // The filter corner follows the clock, at 0.45 of it for colour 0 down to 0.15 for colour
        // 1; the tone control can only lower it further.
        const float fclk = static_cast<float> ((0.45 - colour * 0.3) * cr);
        const float fc = tone > fclk ? fclk : tone;
        const float c = coefficient (fc);
        const float f0 = lowPass (0, hold[0] * colour + (1.0f - colour) * tapL, c);
        // Both channels draw from one generator, left first. Changing the order or the number of
        // draws changes the whole sequence.
        const float n1 = nextNoise();
        lines[0].write (clip (n1 * amount + (f0 * fb + dryL)));
        const float f1 = lowPass (1, (1.0f - colour) * tapR + colour * hold[1], c);
        const float n2 = nextNoise();
        lines[1].write (clip (n2 * amount + (f1 * fb + dryR)));
        wetL = f0;
        wetR = f1;
        width (wetL, wetR, p[5]);
    }

    void crossed (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        // x moves each line's feedback source from its own tap to the other one. At x = 1 a left
        // input returns on the left after p[0] ms and on the right p[1] ms later.
        const float fb = p[2], x = p[3];
        const float tapL = lines[0].read (p[0] * 0.001 * fs);
        const float tapR = lines[1].read (p[1] * 0.001 * fs);
        const float c = coefficient (p[4]);
        const float f0 = lowPass (0, (1.0f - x) * tapL + tapR * x, c);
        lines[0].write (f0 * fb + dryL);
        const float f1 = lowPass (1, (1.0f - x) * tapR + x * tapL, c);
        lines[1].write (f1 * fb + dryR);
        wetL = tapL;
        wetR = tapR;
        width (wetL, wetR, p[5]);
    }

    void fourTaps (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        // Parameters 0 to 11 are time, level and pan for each tap. Dividing by 1 plus the absolute
        // levels keeps the sum in check: four levels of 1 give each tap 0.2.
        const float n = (((std::fabs (p[1]) + 1.0f) + std::fabs (p[4])) + std::fabs (p[7])) + std::fabs (p[10]);
        float accL = 0.0f, accR = 0.0f;
        for (int j = 0; j < 4; ++j)
        {
            const float val = lines[0].read (p[3 * j] * 0.001 * fs) * p[3 * j + 1] / n;
            const float pan = p[3 * j + 2];
            // Equal-power panning: the two squared gains add up to 1, and at the centre both are
            // about 0.707.
            accL += std::sqrt ((1.0f - pan) * 0.5f) * val;
            accR += std::sqrt ((1.0f + pan) * 0.5f) * val;
        }
        const float f0 = lowPass (0, (accR + accL) * 0.5f, coefficient (p[13]));
        lines[0].write (f0 * p[12] + (dryL + dryR) * 0.5f);
        wetL = accL;
        wetR = accR;
    }

    void ensemble (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        advance (phaseA, p[0]);
        const int n = static_cast<int> (std::round (p[2]));
        // Capped so that 1 - pan and 1 + pan cannot turn negative; width below still gets the
        // uncapped value.
        const float wc = std::min (p[3], 1.0f);
        float A = 0.0f, B = 0.0f;
        // Voices keep a fixed spacing of a sixth of a cycle even when fewer than six play.
        for (int k = 0; k < n; ++k)
        {
            const float pan = static_cast<float> (std::sin (2.0 * pi * k / 6.0)) * wc;
            const double lfo = std::sin (2.0 * pi * (phaseA + k / 6.0));
            const float val = lines[k % 2].read ((p[1] * lfo + p[4]) * 0.001 * fs);
            A += ((1.0f - pan) * val) / static_cast<float> (n);
            B += ((1.0f + pan) * val) / static_cast<float> (n);
        }
        lines[0].write (dryL);
        lines[1].write (dryR);
        wetL = A;
        wetR = B;
        width (wetL, wetR, p[3]);
    }

    void flanger (const float* p, float& dryL, float& dryR, float& wetL, float& wetR)
    {
        advance (phaseA, p[4]);
        const double L0 = latency;
        // Copied first, because dryL and dryR are overwritten with the delayed input at the end.
        const float dry[2] = { dryL, dryR };
        float d[2], wet[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            d[ch] = lines[ch].read (L0);
            double ms = std::sin (2.0 * pi * (phaseA + (ch == 0 ? 0.0 : 0.03))) * p[1] + p[0];
            // With p[3] at 0.5 or more the sweep may go below zero when p[1] exceeds p[0]; the
            // latency in L0 then lets the wet tap run ahead of the delayed dry signal.
            if (p[3] < 0.5f)
                ms += 11.0;
            const float wl = lines[4 + ch].read (ms * 0.001 * fs + L0);
            lines[ch].write (dry[ch]);
            lines[4 + ch].write (wl * p[2] + dry[ch]);
            wet[ch] = wl * p[5];
        }
        dryL = d[0];
        dryR = d[1];
        wetL = wet[0];
        wetR = wet[1];
    }

    void rotor (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        const double target = p[0] >= 0.5f ? 6.3 : 0.75;
        // The speed glides towards its target with time constant p[1] in seconds, covering about
        // 63 % of the gap in that time. Phase B follows at 0.78 of the same speed.
        const double a = std::exp (-1.0 / (p[1] * fs));
        speed += (target - speed) * (1.0 - a);
        phaseA += speed / fs;
        phaseA -= std::floor (phaseA);
        phaseB += speed * 0.78 / fs;
        phaseB -= std::floor (phaseB);
        const float k = p[5];
        const float x = clip ((dryL + dryR) * 0.5f * k) / k;
        const float f0 = lowPass (0, x, coefficient (p[4]));
        const float low = f0;
        // Subtracting the low band makes the two bands add back up to x.
        const float high = x - f0;
        const double th = 2.0 * pi * phaseA, td = 2.0 * pi * phaseB;
        const float hb = p[2];
        const double m = p[3];
        // At hb = 0.5 both gains are 1; the ends silence one band and double the other.
        const float gh = hb + hb, gd = (1.0f - hb) + (1.0f - hb);
        float side[2];
        for (int s = 0; s < 2; ++s)
        {
            const double h = std::sin (th + s * pi), dd = std::sin (td + s * pi);
            // Level and delay swing together, and the two sides sit half a turn apart. At m = 1
            // the high band's delay runs between 1.8 and 4.2 ms.
            const float hs = static_cast<float> (0.5 * m * h + 1.0) * (lines[0].read ((1.2 * m * h + 3.0) * 0.001 * fs) * gh);
            const float ds = static_cast<float> (0.25 * m * dd + 1.0) * (lines[1].read ((0.4 * m * dd + 4.0) * 0.001 * fs) * gd);
            side[s] = ds + hs;
        }
        lines[0].write (high);
        lines[1].write (low);
        wetL = side[0];
        wetR = side[1];
    }

    void doubler (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        const double base = p[1] * 0.001 * fs, W = p[3] * 0.001 * fs;
        const float dry[2] = { dryL, dryR };
        float y[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            // Left is tuned down and right up by the same cents. Each uses the two-tap crossfade
            // of network, with base as the shortest delay.
            const float cents = ch == 0 ? -p[0] : p[0];
            const double ratio = std::pow (2.0, cents / 1200.0);
            double& V = v[static_cast<std::size_t> (ch)];
            V += (1.0 - ratio) / W;
            V -= std::floor (V);
            const double q = V + 0.5 - std::floor (V + 0.5);
            const float w = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * pi * V));
            const float tap1 = lines[2 + ch].read (V * W + base);
            const float tap2 = lines[2 + ch].read (q * W + base);
            lines[2 + ch].write (dry[ch]);
            y[ch] = tap2 * (1.0f - w) + tap1 * w;
        }
        width (y[0], y[1], p[2]);
        balance (y[0], y[1], p[4]);
        wetL = y[0];
        wetR = y[1];
    }

    void phaserModel (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        advance (phaseA, p[1]);
        const int n = static_cast<int> (std::round (p[0]));
        const float dry[2] = { dryL, dryR };
        float wet[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            const double lfo = std::sin ((static_cast<float> (ch) * p[5]) * pi / 180.0 + 2.0 * pi * phaseA);
            // At full depth the corner sweeps three octaves either way: a centre of 1000 Hz spans
            // 125 to 8000 Hz.
            double fr = std::pow (2.0, lfo * static_cast<float> (p[2] * 3.0)) * p[4];
            // The upper limit keeps tan well short of its pole at half the rate.
            fr = std::min (0.4 * fs, std::max (20.0, fr));
            const double t = std::tan (pi * fr / fs);
            const float a = static_cast<float> ((1.0 - t) / (t + 1.0));
            float x = p[3] * phaserFb[static_cast<std::size_t> (ch)] + dry[ch];
            for (int k = 0; k < n; ++k)
            {
                float& s = phaser[static_cast<std::size_t> (ch)][static_cast<std::size_t> (k)];
                // First-order all-pass: unity gain throughout, with the phase passing -90 degrees
                // at fr. The state must take the new y before x moves on to the next stage.
                const float y = x * (-a) + s;
                s = x + a * y;
                x = y;
            }
            phaserFb[static_cast<std::size_t> (ch)] = x;
            wet[ch] = x;
        }
        wetL = wet[0];
        wetR = wet[1];
    }

    void tremolo (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        advance (phaseA, p[0]);
        const double th = 2.0 * pi * phaseA;
        const double o = p[4] >= 0.5f ? pi : p[3] * pi / 180.0;
        const double s = p[1];
        // 0.5333 is 1/3 + 1/5, the harmonics' largest sum, so w stays within -1 to 1 and the gain
        // between 1 - p[2] and 1.
        const double norm = s * 0.5333333333333333 + 1.0;
        auto gain = [&] (double t) {
            const double w = ((s * std::sin (3.0 * t)) / 3.0 + std::sin (t) + (s * std::sin (5.0 * t)) / 5.0) / norm;
            return 1.0f - static_cast<float> ((w + 1.0) * 0.5) * p[2];
        };
        wetL = gain (th + o * 0.0) * dryL;
        wetR = gain (th + o) * dryR;
    }

    void midSide (const float* p, float dryL, float dryR, float& wetL, float& wetR)
    {
        const float side = (dryL - dryR) * 0.5f;
        const float mid = (dryL + dryR) * 0.5f;
        const float f0 = lowPass (0, side, coefficient (p[2]));
        const float gain = std::pow (10.0f, 0.05f * p[4]);
        // Low side content is removed in proportion to p[1] before the width gain; the mid is
        // untouched.
        const float s2 = (side - f0 * p[1]) * p[0];
        wetL = (mid + s2) * gain;
        wetR = (mid - s2) * gain;
        balance (wetL, wetR, p[3]);
    }

    void sideband (const float* p, float& dryL, float& dryR, float& wetL, float& wetR)
    {
        const int i = hilbertIndex;
        const float dry[2] = { dryL, dryR };
        float re[2], wet[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& h = history[static_cast<std::size_t> (ch)];
            h[static_cast<std::size_t> (i)] = dry[ch];
            float im = 0.0f;
            // Ring read of the sample j frames back; only odd taps are non-zero.
            for (int j = 1; j < 128; j += 2)
                im += table[j] * h[static_cast<std::size_t> ((i + 129 - j) % 129)];
            // i + 65 modulo 129 is 64 frames back, matching the transformer's delay so that re and
            // im line up.
            re[ch] = h[static_cast<std::size_t> ((i + 65) % 129)];
            const float fc = ch == 0 ? p[0] + p[1] : p[3] + (p[0] + p[1]);
            double& V = v[static_cast<std::size_t> (ch)];
            V += fc / fs;
            V -= std::floor (V);
            const float cs = static_cast<float> (std::cos (2.0 * pi * V));
            const float sn = static_cast<float> (std::sin (2.0 * pi * V));
            // For an input cos(a) im is close to sin(a), so this gives cos(a + phase), a single
            // shifted sideband. The ring term keeps both sidebands, and p[2] blends between them.
            const float ssb = re[ch] * cs - im * sn;
            const float ring = re[ch] * cs;
            wet[ch] = (ssb * (1.0f - p[2]) + ring * p[2]) * std::pow (10.0f, 0.05f * p[4]);
        }
        dryL = re[0];
        dryR = re[1];
        wetL = wet[0];
        wetR = wet[1];
        // Moved on once per frame, after both channels, because they share the write position.
        hilbertIndex = (i + 1) % 129;
    }

    int id;
    tev::ModelDescriptor descriptor {};
    double fs = 48000.0;
    int latency = 0;
    Line lines[24];
    std::array<float, 8> f {};
    std::array<std::array<float, 12>, 2> phaser {};
    std::array<float, 2> phaserFb {};
    std::array<float, 2> hold {};
    double phaseA = 0.0, phaseB = 0.0, speed = 0.0, clock = 0.0;
    std::array<double, 2> v {};
    uint32_t noise = 1u;
    std::array<std::array<float, 129>, 2> history {};
    int hilbertIndex = 0;
    float table[129] = {};
};
} // namespace timetest
