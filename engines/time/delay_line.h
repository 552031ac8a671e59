#pragma once
// Circular float delay line with interpolated fractional reads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tevsuite
{
class DelayLine
{
public:
    // Length n, every sample 0, write index 0. A length of 0 releases the buffer (a line the
    // model never touches).
    void resize (int length)
    {
        if (length != n)
        {
            std::vector<float> (static_cast<std::size_t> (length), 0.0f).swap (buffer);
            n = length;
        }
        else
        {
            std::fill (buffer.begin(), buffer.end(), 0.0f);
        }
        w = 0;
    }

    // Delay in samples: 1 returns the most recent write, N - 2 is the longest reachable delay.
    float read (double delay) const noexcept
    {
        const double d = std::min (static_cast<double> (n - 2), std::max (1.0, delay));
        double pos = static_cast<double> (w) - d;
        if (pos < 0.0)
            pos += static_cast<double> (n);
        // A position a hair below zero rounds up to n when wrapped: take the first sample.
        if (pos >= static_cast<double> (n))
            return buffer[0];
        const int i0 = static_cast<int> (pos);
        const float frac = static_cast<float> (pos - static_cast<double> (i0));
        const int i1 = (i0 + 1 == n) ? 0 : i0 + 1;
        return buffer[static_cast<std::size_t> (i0)]
               + (buffer[static_cast<std::size_t> (i1)] - buffer[static_cast<std::size_t> (i0)]) * frac;
    }

    void write (float x) noexcept
    {
        buffer[static_cast<std::size_t> (w)] = x;
        if (++w == n)
            w = 0;
    }

    int size() const noexcept { return n; }
    int writeIndex() const noexcept { return w; }
    std::size_t allocatedBytes() const noexcept { return buffer.capacity() * sizeof (float); }

private:
    std::vector<float> buffer;
    int32_t w = 0;
    int32_t n = 0;
};
} // namespace tevsuite
