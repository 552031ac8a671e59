#pragma once
// One second-order filter section of the dynamics family: its record and the pure design that
// gives its coefficients. The editor draws the equalisers' responses from the same design, so
// the formulas live here once.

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
inline BiquadCoefficients biquadFromAngle (BiquadShape shape, double cosW, double sinW, double q, double gainDb) noexcept
{
    const double alpha = sinW / (2.0 * q);
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    switch (shape)
    {
        case BiquadShape::LowPass:
            b0 = b2 = (1.0 - cosW) / 2.0;
            b1 = 1.0 - cosW;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha;
            break;
        case BiquadShape::HighPass:
            b0 = b2 = (1.0 + cosW) / 2.0;
            b1 = -(1.0 + cosW);
            a0 = 1.0 + alpha;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha;
            break;
        case BiquadShape::BandPass:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cosW;
            a2 = 1.0 - alpha;
            break;
        case BiquadShape::Peak:
        {
            const double A = std::pow (10.0, gainDb / 40.0);
            b0 = 1.0 + alpha * A;
            b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A;
            a2 = 1.0 - alpha / A;
            // b1 and a1 are both -2 cos w: one division serves both.
            const double middle = (-2.0 * cosW) / a0;
            return { b0 / a0, middle, b2 / a0, middle, a2 / a0 };
        }
        case BiquadShape::LowShelf:
        case BiquadShape::HighShelf:
        {
            const double A = std::pow (10.0, gainDb / 40.0);
            const double E = q < 0.25 ? 3.0 : (q > 1.0 ? 0.0 : 1.0 / q - 1.0);
            const double beta = 2.0 * std::sqrt (A) * (sinW / 2.0) * std::sqrt ((A + 1.0 / A) * E + 2.0);
            if (shape == BiquadShape::LowShelf)
            {
                b0 = A * ((A + 1.0) - (A - 1.0) * cosW + beta);
                b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosW);
                b2 = A * ((A + 1.0) - (A - 1.0) * cosW - beta);
                a0 = (A + 1.0) + (A - 1.0) * cosW + beta;
                a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosW);
                a2 = (A + 1.0) + (A - 1.0) * cosW - beta;
            }
            else
            {
                b0 = A * ((A + 1.0) + (A - 1.0) * cosW + beta);
                b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW);
                b2 = A * ((A + 1.0) + (A - 1.0) * cosW - beta);
                a0 = (A + 1.0) - (A - 1.0) * cosW + beta;
                a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosW);
                a2 = (A + 1.0) - (A - 1.0) * cosW - beta;
            }
            break;
        }
        default: return {};
    }
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

// The section design at a frequency (Hz), Q (slope for shelves) and gain (dB) for a sample
// rate, after the design limits.
inline BiquadCoefficients designBiquad (BiquadShape shape, double frequency, double q, double gainDb, double sampleRate) noexcept
{
    const double w = 6.283185307179586476925286766559 * clampDesignFrequency (frequency, sampleRate) / sampleRate;
    return biquadFromAngle (shape, std::cos (w), std::sin (w), clampDesignQ (q), gainDb);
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
