/*
 * Computes a plate reverb one stereo frame at a time. Each input passes an optional predelay and
 * two all-passes, then feeds one of two modulated tanks whose damped outputs cross over into each
 * other. The outputs mix those damped signals with a tap from the opposite tank's line, then apply
 * width and dry/wet mix. prepare must come before process, which carries the lines, both damping
 * states and the LFO phase from frame to frame.
 */
#pragma once
// Straightforward per-frame plate written from the model description, step by step, with every
// coefficient evaluated by std::exp / std::pow / std::sin on every frame and no shared code
// with the engine. The engine's fast path is checked against it.

#include "tests/engines/time/reference_line.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace timetest
{
class ReferencePlate
{
public:
    void prepare (double sampleRate)
    {
        // Tested first because NaN would slip through both range checks; infinity also ends at
        // 48000, not at the upper limit.
        if (! std::isfinite (sampleRate))
            sampleRate = 48000.0;
        if (sampleRate < 8000.0)
            sampleRate = 8000.0;
        if (sampleRate > 384000.0)
            sampleRate = 384000.0;
        fs = sampleRate;
        clearReferenceLines (lines, fs);
        f0 = f1 = 0.0f;
        phaseA = 0.0;
    }

    void process (float& left, float& right, const float* params)
    {
        // Catalog ranges and defaults of model 32.
        static const float lo[7] = { 0.15f, 0.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f };
        static const float hi[7] = { 12.0f, 0.8f, 200.0f, 18000.0f, 1.0f, 2.0f, 1.0f };
        static const float def[7] = { 2.5f, 0.7f, 15.0f, 6500.0f, 0.2f, 1.0f, 0.35f };
        float p[32] = {};
        for (int k = 0; k < 7; ++k)
        {
            // A null array or a non-finite value selects the default; finite values are clamped.
            float v = params != nullptr ? params[k] : def[k];
            if (std::isfinite (v))
                v = std::min (hi[k], std::max (lo[k], v));
            else
                v = def[k];
            p[k] = v;
        }
        const float T = p[0], g = p[1], predelay = p[2], damping = p[3], m = p[4], width = p[5], mix = p[6];

        const float dryL = std::isfinite (left) ? left : 0.0f;
        const float dryR = std::isfinite (right) ? right : 0.0f;

        // 1. Predelay.
        float xL, xR;
        // Below 0.001 ms the line is bypassed but still written, so its history is there when the
        // predelay rises. Otherwise the delay is at least one frame: 0.02 ms at 48 kHz is 0.96,
        // raised to 1.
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

        // 2. Damping coefficient.
        const double pi = 3.14159265358979323846;
        // At 8 kHz the cutoff stops at 3600 Hz, even for the default 6500.
        const float c = static_cast<float> (1.0 - std::exp (-2.0 * pi * std::min (0.45 * fs, static_cast<double> (damping)) / fs));

        // 3. Phase A.
        phaseA += 0.19 / fs;
        phaseA -= std::floor (phaseA);

        // 4, 5. Input diffusion.
        const float a = ap (12, 0.0047 * fs, g, xL);
        const float inL = ap (13, 0.0093 * fs, g, a);
        const float b = ap (14, 0.006 * fs, g, xR);
        const float inR = ap (15, 0.0114 * fs, g, b);

        // 6. Tank 0 read.
        const double mm = static_cast<double> (m) * 0.6;
        // The swing is at most 0.6 ms; the default 0.2 gives 0.12 ms, or 5.76 frames at 48 kHz.
        const double d0 = 0.079 * fs + std::sin (2.0 * pi * (phaseA + 0.0)) * mm * 0.001 * fs;
        const float r0 = lines[4].read (d0);
        f0 = f0 + (r0 - f0) * c;
        // Zeroes a fading tail well before it reaches denormal floats.
        if (std::fabs (f0) < 1e-25)
            f0 = 0.0f;
        const float s0 = f0;

        // 7. Tank 1 read.
        const double d1 = 0.093 * fs + mm * std::sin (2.0 * pi * (phaseA + 0.25)) * 0.001 * fs;
        const float r1 = lines[5].read (d1);
        f1 = f1 + (r1 - f1) * c;
        if (std::fabs (f1) < 1e-25)
            f1 = 0.0f;
        const float s1 = f1;

        // 8. Tank 0 recirculation.
        const float g0 = static_cast<float> (std::min (std::pow (10.0, -3.0 * (0.079 * fs + 0.029 * fs) / (T * fs)), 0.9995));
        const float t0 = g0 * s1 + 0.5f * inL;
        const float u0 = ap (16, (23 * 0.001) * fs, g, t0);
        lines[4].write (u0);
        const float tapL = lines[5].read ((39 * 0.001) * fs);
        float wetL = 0.3f * tapL + s0;

        // 9. Tank 1 recirculation.
        const float g1 = static_cast<float> (std::min (std::pow (10.0, -3.0 * (0.093 * fs + 0.029 * fs) / (T * fs)), 0.9995));
        const float t1 = g1 * s0 + 0.5f * inR;
        const float u1 = ap (17, (29 * 0.001) * fs, g, t1);
        lines[5].write (u1);
        const float tapR = lines[4].read ((46 * 0.001) * fs);
        float wetR = 0.3f * tapR + s1;

        // 10. Width.
        const float mid = (wetL + wetR) * 0.5f;
        // Width 0 leaves mono, 1 keeps the pair, 2 doubles the side.
        const float side = ((wetL - wetR) * 0.5f) * width;
        wetL = mid + side;
        wetR = mid - side;

        // 11. Mix.
        left = dryL + (wetL - dryL) * mix;
        right = dryR + (wetR - dryR) * mix;
    }

    float state (int k) const { return k == 0 ? f0 : f1; }

private:
    using Line = ReferenceLine;

    float ap (int k, double d, float g, float x) { return referenceAllPass (lines[k], d, g, x); }

    double fs = 48000.0;
    // Only 0, 1, 4, 5 and 12 to 17 are used, the numbers compareRuns also checks on the engine.
    Line lines[24];
    float f0 = 0.0f, f1 = 0.0f;
    double phaseA = 0.0;
};
} // namespace timetest
