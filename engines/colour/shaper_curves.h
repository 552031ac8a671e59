#pragma once
// The saturation curves of the colour models, each evaluated on the four sub-steps of the
// oversampled shaper at once. Built once per frame from the parameters; the switch by id
// inside the call predicts perfectly, as one engine runs one model.

#include "engines/colour/colour_shaping.h"
#include "engines/dsp/vector_math.h"

#include <cmath>

namespace tevsuite::colour
{
// Triangle wave of period 4 and peaks +-1, asin (sin (pi/2 c)) * 2/pi without the libm calls.
inline Float4 triangle4 (Float4 c) noexcept
{
    // Beyond a million the float grid is coarser than the wave.
    c = maximum (splat (-1.0e6f), minimum (splat (1.0e6f), c));
    const Float4 u = (c + 1.0f) * 0.25f;
    Float4 whole = __builtin_convertvector (__builtin_convertvector (u, Int4), Float4);
    whole = select (whole > u, whole - 1.0f, whole); // floor
    const Float4 w = (u - whole) * 4.0f;             // [0, 4)
    return select (w <= 2.0f, w - 1.0f, 3.0f - w);
}

struct ShaperCurve
{
    int id = 0;
    float gain = 1.0f;        // G
    float inverseRoot = 1.0f; // 1 / sqrt (G)
    float a = 0.0f;           // per model: bias, offset, symmetry or drive factor
    float b = 0.0f;           // per model: the curve's value at zero input, or a second factor

    static ShaperCurve of (int id, const float* p) noexcept
    {
        ShaperCurve c;
        c.id = id;
        // Desk Saffron's drive is its third parameter; Myrtle Core's fold is not in dB.
        c.gain = gainOf (id == 26 ? p[2] : p[0]);
        c.inverseRoot = 1.0f / std::sqrt (c.gain);
        switch (id)
        {
            case 21: c.a = 0.2f * p[2]; c.b = tanh4 (splat (c.a))[0]; break;
            case 22: c.a = p[3]; c.b = 1.0f / (p[3] * std::sqrt (c.gain)); break;
            case 23: c.a = 1.0f + p[1]; break;
            case 24: c.a = p[1]; c.b = tanh4 (splat (p[1]))[0]; break;
            case 27: c.a = p[1]; c.b = 1.0f / p[1]; break;
            case 28: c.a = p[1]; c.b = tanh4 (3.0f * tanh4 (splat (p[1])))[0]; break;
            case 29: c.a = p[0]; c.b = p[1]; c.gain = p[2]; break;
            default: break;
        }
        return c;
    }

    Float4 operator() (Float4 x) const noexcept
    {
        switch (id)
        {
            case 21: return (tanh4 (gain * x + a) - b) * inverseRoot;
            case 22: return tanh4 (gain * x * a) * b;
            case 23: return tanh4 (gain * x * a) * inverseRoot;
            case 24: return (tanh4 (gain * x + a) - b) * inverseRoot;
            case 26: return atan4 (gain * x) * inverseRoot;
            case 27:
            {
                const Float4 e = gain * x;
                const Float4 positive = 1.0f - exp4 (-e);
                const Float4 negative = -a * (1.0f - exp4 (e * b));
                return select (e >= 0.0f, positive, negative) * inverseRoot;
            }
            case 28: return (tanh4 (3.0f * tanh4 (gain * x + a)) - b) * 0.55f;
            case 29:
            {
                // Here a is the fold, b the symmetry and gain the offset.
                Float4 c = a * (x + gain);
                c = select (c < 0.0f, c * b, c);
                return triangle4 (c);
            }
            case 52:
                return tanh4 ((tanh4 (2.0f * tanh4 (0.4f * gain * x) + 0.08f) - 0.07982977f) * 1.5f) * 0.55f;
            default: // 25, 54
                return tanh4 (gain * x) * inverseRoot;
        }
    }
};
} // namespace tevsuite::colour
