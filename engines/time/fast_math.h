#pragma once
// Inline replacements for the libm calls of the per-frame path: floor (exact), sine of a
// phase in cycles, e^x and 10^x (within about one double ulp of std::sin, std::exp and
// std::pow), cheap enough to evaluate on every frame.

#include <algorithm>
#include <bit>
#include <cstdint>

namespace tevsuite
{
// Exact floor for |x| < 2^52 (phases and phase increments), without a libm call.
inline double floorOf (double x) noexcept
{
    const double t = static_cast<double> (static_cast<int64_t> (x));
    return t > x ? t - 1.0 : t;
}

// sin (2 pi x) for |x| < 2^50.
inline double sinCycle (double x) noexcept
{
    // Reduce to the nearest quarter turn: r is exact and lies in [-0.5, 0.5] quarter turns.
    const double quarters = x * 4.0;
    const double q = floorOf (quarters + 0.5);
    const double r = quarters - q;
    const double a = r * 1.5707963267948966192; // pi / 2
    const double z = a * a;

    // Minimax kernels for |a| <= pi / 4 (error below 2^-58). Odd quarters need the cosine,
    // quarters 2 and 3 (mod 4) the negated value; the quarter changes rarely for an LFO, so
    // the branches predict well and only one kernel is evaluated.
    const int64_t quarter = static_cast<int64_t> (q) & 3;
    double v;
    if ((quarter & 1) == 0)
    {
        v = a + a * z * (-1.66666666666666324348e-01
                         + z * (8.33333333332248946124e-03
                                + z * (-1.98412698298579493134e-04
                                       + z * (2.75573137070700676789e-06
                                              + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
    }
    else
    {
        v = 1.0 - 0.5 * z
            + z * z * (4.16666666666666019037e-02
                       + z * (-1.38888888888741095749e-03
                              + z * (2.48015872894767294178e-05
                                     + z * (-2.75573143513906633035e-07
                                            + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    }
    return quarter < 2 ? v : -v;
}
// sin (2 pi x) and cos (2 pi x) = sin (2 pi (x + 0.25)) from one reduction, |x| < 2^50.
inline void sinCosCycle (double x, double& sine, double& cosine) noexcept
{
    const double quarters = x * 4.0;
    const double q = floorOf (quarters + 0.5);
    const double a = (quarters - q) * 1.5707963267948966192;
    const double z = a * a;
    const double s = a + a * z * (-1.66666666666666324348e-01
                                  + z * (8.33333333332248946124e-03
                                         + z * (-1.98412698298579493134e-04
                                                + z * (2.75573137070700676789e-06
                                                       + z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
    const double c = 1.0 - 0.5 * z
                     + z * z * (4.16666666666666019037e-02
                                + z * (-1.38888888888741095749e-03
                                       + z * (2.48015872894767294178e-05
                                              + z * (-2.75573143513906633035e-07
                                                     + z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    // Rotate by the quarter turns.
    switch (static_cast<int64_t> (q) & 3)
    {
        case 0: sine = s; cosine = c; break;
        case 1: sine = c; cosine = -s; break;
        case 2: sine = -s; cosine = -c; break;
        default: sine = -c; cosine = s; break;
    }
}

// e^t for |t| <= 0.35 (Taylor series to t^13, truncation error below 1e-17).
inline double expKernel (double t) noexcept
{
    return 1.0 + t * (1.0 + t * (1.0 / 2 + t * (1.0 / 6 + t * (1.0 / 24 + t * (1.0 / 120 + t * (1.0 / 720
           + t * (1.0 / 5040 + t * (1.0 / 40320 + t * (1.0 / 362880 + t * (1.0 / 3628800
           + t * (1.0 / 39916800 + t * (1.0 / 479001600 + t * (1.0 / 6227020800.0)))))))))))));
}

// 2^k for integral k in [-1022, 1023].
inline double powerOfTwo (double k) noexcept
{
    return std::bit_cast<double> (static_cast<uint64_t> (static_cast<int64_t> (k) + 1023) << 52);
}

// e^x; arguments are held within [-700, 700].
inline double exponential (double x) noexcept
{
    x = std::min (700.0, std::max (-700.0, x));
    // x = k ln 2 + r; the high part of ln 2 has enough trailing zeros for k ln2Hi to be exact.
    const double k = floorOf (x * 1.44269504088896338700 + 0.5);
    const double r = (x - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    return expKernel (r) * powerOfTwo (k);
}

// 10^y; arguments are held within [-300, 300].
inline double tenToThe (double y) noexcept
{
    y = std::min (300.0, std::max (-300.0, y));
    // y = k log10 2 + r, |r| <= 0.151, then 10^r = e^(r ln 10) with |r ln 10| <= 0.347.
    const double k = floorOf (y * 3.32192809488736234787 + 0.5);
    const double r = (y - k * 3.01029995663611771306e-01) - k * 3.69423907715893078616e-13;
    return expKernel (r * 2.30258509299404568402) * powerOfTwo (k);
}
} // namespace tevsuite
