#pragma once
// Complex FFT of one power-of-two size on split real and imaginary arrays, in place and without
// the reordering pass: forward() leaves the spectrum in bit-reversed order (decimation in
// frequency), inverse() takes a spectrum in that order and returns the signal in natural order,
// n times larger (decimation in time, conjugate twiddles). The product of two spectra taken bin by
// bin is the same in either order, which is all a fast convolution needs. Each stage's twiddles
// lie contiguous, so a stage runs four butterflies at a time; the last two stages (twiddles 1
// and -i) go together on each group of four.

#include "engines/dsp/primitives.h"
#include "engines/dsp/vector_math.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace tevsuite
{
class PermutedFft
{
public:
    // Size n, a power of two from 2 on. Allocates: never call it while audio runs.
    void setSize (int size)
    {
        n = size;
        // The stage of half length h keeps cos and sin of 2 pi k / 2h, k < h, at h - 1.
        cosines.assign (static_cast<std::size_t> (n > 1 ? n - 1 : 1), 1.0f);
        sines.assign (cosines.size(), 0.0f);
        for (int h = 1; h < n; h *= 2)
            for (int k = 0; k < h; ++k)
            {
                const double angle = kTwoPi * k / (2.0 * h);
                cosines[static_cast<std::size_t> (h - 1 + k)] = static_cast<float> (std::cos (angle));
                sines[static_cast<std::size_t> (h - 1 + k)] = static_cast<float> (std::sin (angle));
            }
    }

    int size() const noexcept { return n; }

    // X[k] = sum of x[t] e^(-2 pi i k t / n), bin k at the bit reversal of k.
    void forward (float* re, float* im) const noexcept
    {
        for (int h = n / 2; h >= 4; h /= 2)
            stage (h, re, im, [] (Float4& xr, Float4& xi, Float4& yr, Float4& yi, Float4 wc, Float4 ws) {
                const Float4 dr = xr - yr, di = xi - yi;
                xr += yr;
                xi += yi;
                yr = dr * wc + di * ws;
                yi = di * wc - dr * ws;
            });
        // Half lengths 2 and 1 on each group of four: twiddles 1 and -i, then 1.
        for (int g = 0; g + 3 < n; g += 4)
        {
            float* r = re + g;
            float* i = im + g;
            const float r0 = r[0] + r[2], i0 = i[0] + i[2], r2 = r[0] - r[2], i2 = i[0] - i[2];
            const float r1 = r[1] + r[3], i1 = i[1] + i[3], r3 = i[1] - i[3], i3 = r[3] - r[1];
            r[0] = r0 + r1;
            i[0] = i0 + i1;
            r[1] = r0 - r1;
            i[1] = i0 - i1;
            r[2] = r2 + r3;
            i[2] = i2 + i3;
            r[3] = r2 - r3;
            i[3] = i2 - i3;
        }
        if (n == 2)
            halfLengthOne (re, im);
    }

    // x[t] times n from its spectrum in bit-reversed order.
    void inverse (float* re, float* im) const noexcept
    {
        if (n == 2)
            halfLengthOne (re, im);
        // Half lengths 1 and 2 on each group of four: twiddles 1, then 1 and +i.
        for (int g = 0; g + 3 < n; g += 4)
        {
            float* r = re + g;
            float* i = im + g;
            const float r0 = r[0] + r[1], i0 = i[0] + i[1], r1 = r[0] - r[1], i1 = i[0] - i[1];
            const float r2 = r[2] + r[3], i2 = i[2] + i[3], r3 = i[3] - i[2], i3 = r[2] - r[3];
            r[0] = r0 + r2;
            i[0] = i0 + i2;
            r[2] = r0 - r2;
            i[2] = i0 - i2;
            r[1] = r1 + r3;
            i[1] = i1 + i3;
            r[3] = r1 - r3;
            i[3] = i1 - i3;
        }
        for (int h = 4; h < n; h *= 2)
            stage (h, re, im, [] (Float4& xr, Float4& xi, Float4& yr, Float4& yi, Float4 wc, Float4 ws) {
                const Float4 tr = yr * wc - yi * ws, ti = yi * wc + yr * ws;
                yr = xr - tr;
                yi = xi - ti;
                xr += tr;
                xi += ti;
            });
    }

private:
    // The butterflies of half length h (a multiple of 4), four at a time: butterfly (xr, xi, yr,
    // yi, cos, sin) updates the two points of each in place.
    template <typename Butterfly>
    void stage (int h, float* re, float* im, Butterfly butterfly) const noexcept
    {
        const float* c = cosines.data() + h - 1;
        const float* s = sines.data() + h - 1;
        for (int start = 0; start < n; start += 2 * h)
            for (int k = 0; k < h; k += 4)
            {
                float* ar = re + start + k;
                float* ai = im + start + k;
                Float4 xr = load4 (ar), xi = load4 (ai), yr = load4 (ar + h), yi = load4 (ai + h);
                butterfly (xr, xi, yr, yi, load4 (c + k), load4 (s + k));
                store4 (ar, xr);
                store4 (ai, xi);
                store4 (ar + h, yr);
                store4 (ai + h, yi);
            }
    }

    static void store4 (float* p, Float4 v) noexcept { std::memcpy (p, &v, sizeof v); }

    // The one butterfly of a size-2 transform, the same in both directions.
    static void halfLengthOne (float* re, float* im) noexcept
    {
        const float r = re[0] - re[1], i = im[0] - im[1];
        re[0] += re[1];
        im[0] += im[1];
        re[1] = r;
        im[1] = i;
    }

    int n = 0;
    std::vector<float> cosines, sines;
};
} // namespace tevsuite
