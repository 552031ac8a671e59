#pragma once
// One second-order filter section of the dynamics family: its record and the pure design that
// gives its coefficients. The editor draws the equalisers' responses from the same design, so
// the formulas live here once.

#include "engines/dsp/fast_math.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>

namespace tevsuite
{
enum class BiquadShape : int32_t
{
    LowPass = 0,
    HighPass = 1,
    BandPass = 2,
    Peak = 3,
    LowShelf = 4,
    HighShelf = 5
};

// Normalised coefficients (divided by a0); a1 and a2 enter the recursion with a minus sign.
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// Coefficients, transposed direct-form II states and the design they came from. The neutral
// record passes audio unchanged; its impossible cached values force the first design. cosW and
// sinW belong to the cached frequency and rate, so a redesign that changes only the gain or Q
// needs no new sine.
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;
    double cachedFrequency = -1.0;
    double cachedQ = -1.0;
    double cachedGain = -999.0;
    double cachedSampleRate = -1.0;
    int32_t cachedShape = 0;
    double cosW = 1.0, sinW = 0.0;
};

inline bool isBiquadShape (int32_t shape) noexcept
{
    return shape >= 0 && shape <= 5;
}

// Design limits: 5 Hz to 0.45 fs, Q (or shelf slope) 0.2 to 20.
inline double clampDesignFrequency (double frequency, double sampleRate) noexcept
{
    return std::min (0.45 * sampleRate, std::max (5.0, frequency));
}

inline double clampDesignQ (double q) noexcept
{
    return std::min (20.0, std::max (0.2, q));
}

// Coefficients from cos w and sin w of an already clamped frequency, a clamped Q (the slope S
// for shelves) and the gain in dB. An unknown shape gives the neutral coefficients.
//
// These are the cookbook formulas (A = 10^(G/40), alpha = sin w / 2Q), each shape's numerator and
// denominator scaled by a common factor so that one reciprocal normalises them all: by 2Q for the
// passes, by 2QA for the peak, and for the shelves with beta = 2 sqrt(A) alpha_S written as
// sin w sqrt((A^2 + 1) E + 2A), no 1/A and one square root. The numerator is formed as the
// denominator plus (A - 1) times a difference, so a 0 dB peak or shelf is exactly transparent
// (b0 = 1, b1 = a1, b2 = a2). 10^x comes from tenToTheByTable and the angle from sinCosCycle,
// both within a few ulps of the library functions: the coefficients stay within about 1e-15 of
// the formulas evaluated with std::pow and std::sin, divided out term by term.
//
// The gain enters only through A (biquadAmplitude), so a caller designing several sections can
// take all their A values first, side by side, and then the coefficients (biquadFromAmplitude).
inline double biquadAmplitude (double gainDb) noexcept
{
    return tenToTheByTable (gainDb * 0.025);
}

inline BiquadCoefficients biquadFromAmplitude (BiquadShape shape, double cosW, double sinW, double q, double A) noexcept
{
    switch (shape)
    {
        case BiquadShape::LowPass:
        case BiquadShape::HighPass:
        case BiquadShape::BandPass:
        {
            // Scaled by 2Q: a0 = 2Q + sin w, a1 = -4Q cos w, a2 = 2Q - sin w.
            const double twoQ = 2.0 * q;
            const double r = 1.0 / (twoQ + sinW);
            const double a1 = (-2.0 * cosW) * twoQ * r;
            const double a2 = (twoQ - sinW) * r;
            if (shape == BiquadShape::BandPass)
            {
                const double b0 = sinW * r;
                return { b0, 0.0, -b0, a1, a2 };
            }
            // Low-pass: b0 = b2 = Q (1 - cos w), b1 = 2 b0; high-pass with 1 + cos w and b1 = -2 b0.
            const double b0 = shape == BiquadShape::LowPass ? q * (1.0 - cosW) * r : q * (1.0 + cosW) * r;
            return { b0, shape == BiquadShape::LowPass ? 2.0 * b0 : -2.0 * b0, b0, a1, a2 };
        }
        case BiquadShape::Peak:
        {
            // Scaled by 2QA: a0 = 2QA + sin w, a1 = b1 = -2 cos w 2QA, a2 = 2QA - sin w, and
            // b0 - a0 = a2 - b2 = sin w (A^2 - 1).
            const double t = 2.0 * q * A;
            const double r = 1.0 / (t + sinW);
            const double a1 = (-2.0 * cosW) * t * r;
            const double a2 = (t - sinW) * r;
            const double d = sinW * (A * A - 1.0) * r;
            return { 1.0 + d, a1, a2 - d, a1, a2 };
        }
        case BiquadShape::LowShelf:
        case BiquadShape::HighShelf:
        {
            const double E = q < 0.25 ? 3.0 : (q > 1.0 ? 0.0 : 1.0 / q - 1.0);
            const double beta = sinW * std::sqrt ((A * A + 1.0) * E + 2.0 * A);
            const double Ap = A + 1.0;
            const double Am = A - 1.0;
            // The high shelf is the low shelf with cos w negated and a1, b1 of the other sign.
            const double c = shape == BiquadShape::LowShelf ? cosW : -cosW;
            const double sign = shape == BiquadShape::LowShelf ? 1.0 : -1.0;
            const double r = 1.0 / (Ap + Am * c + beta);
            const double a1 = (-2.0 * sign) * (Am + Ap * c) * r;
            const double a2 = (Ap + Am * c - beta) * r;
            // b0 - a0 = (A - 1)(u + beta), b1 - a1 = 2 (A - 1) u sign, b2 - a2 = (A - 1)(u - beta).
            const double u = Ap * (1.0 - c);
            const double Amr = Am * r;
            return { 1.0 + Amr * (u + beta), a1 + (2.0 * sign) * Amr * u, a2 + Amr * (u - beta), a1, a2 };
        }
        default: return {};
    }
}

inline BiquadCoefficients biquadFromAngle (BiquadShape shape, double cosW, double sinW, double q, double gainDb) noexcept
{
    return biquadFromAmplitude (shape, cosW, sinW, q, biquadAmplitude (gainDb));
}

// The section design at a frequency (Hz), Q (slope for shelves) and gain (dB) for a sample
// rate, after the design limits. The angle is taken in cycles, f (1 / fs): a caller designing
// many sections at one rate divides once.
inline BiquadCoefficients designBiquad (BiquadShape shape, double frequency, double q, double gainDb, double sampleRate) noexcept
{
    double sinW = 0.0, cosW = 1.0;
    sinCosCycle (clampDesignFrequency (frequency, sampleRate) * (1.0 / sampleRate), sinW, cosW);
    return biquadFromAngle (shape, cosW, sinW, clampDesignQ (q), gainDb);
}

// Magnitude of the section's response at a frequency (Hz), evaluated on the unit circle.
inline double biquadMagnitude (const BiquadCoefficients& c, double frequency, double sampleRate) noexcept
{
    const double w = 6.283185307179586476925286766559 * frequency / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return std::abs ((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}
} // namespace tevsuite
