#pragma once

// The delay line of the reference evaluations, written out plainly: a ring read with linear
// interpolation at a delay clamped to [1, size - 2] samples, and the all-pass section built on it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace timetest
{
struct ReferenceLine
{
    std::vector<float> buf;
    int w = 0;

    float read (double d) const
    {
        const int n = static_cast<int> (buf.size());
        const double dd = std::min (static_cast<double> (n - 2), std::max (1.0, d));
        double pos = w - dd;
        if (pos < 0)
            pos += n;
        if (pos >= n)
            return buf[0];
        const int i0 = static_cast<int> (std::trunc (pos));
        const float frac = static_cast<float> (pos - i0);
        const int i1 = i0 + 1 == n ? 0 : i0 + 1;
        return buf[static_cast<std::size_t> (i0)] + (buf[static_cast<std::size_t> (i1)] - buf[static_cast<std::size_t> (i0)]) * frac;
    }

    void write (float x)
    {
        buf[static_cast<std::size_t> (w)] = x;
        w = w + 1 == static_cast<int> (buf.size()) ? 0 : w + 1;
    }
};

// The 24 lines of the time engine at rate fs, silent: two of 2.2 s, two of 0.3 s, eight of 0.4 s
// and twelve of 60 ms, each with room to spare.
inline void clearReferenceLines (ReferenceLine (&lines)[24], double fs)
{
    for (int k = 0; k < 24; ++k)
    {
        double seconds = 0.06;
        int extra = 16;
        if (k < 2)
            seconds = 2.2, extra = 256;
        else if (k < 4)
            seconds = 0.3, extra = 16;
        else if (k < 12)
            seconds = 0.4, extra = 256;
        const int n = std::max (8, static_cast<int> (std::trunc (fs * seconds)) + extra);
        lines[k].buf.assign (static_cast<std::size_t> (n), 0.0f);
        lines[k].w = 0;
    }
}

// The Schroeder all-pass on a line: y = v - g x, and x + g y goes into the line.
inline float referenceAllPass (ReferenceLine& line, double d, float g, float x)
{
    const float v = line.read (d);
    const float y = v - g * x;
    line.write (x + g * y);
    return y;
}
} // namespace timetest
