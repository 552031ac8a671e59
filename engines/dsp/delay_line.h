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
        // One guard sample past the end mirrors sample 0, so the interpolation partner of the
        // last sample needs no wrap test.
        const std::size_t stored = length > 0 ? static_cast<std::size_t> (length) + 1 : 0;
        if (stored != buffer.size())
            std::vector<float> (stored, 0.0f).swap (buffer);
        else
            std::fill (buffer.begin(), buffer.end(), 0.0f);
        n = length;
        nd = static_cast<double> (length);
        w = 0;
    }

    // Where a read lands: the sample index and the interpolation weight towards the next
    // sample, or index -1 for the first sample itself. Locating and reading apart lets a fixed
    // or predictable read be located ahead, off the frame's dependency chain, as long as the
    // line is not written in between.
    struct ReadPoint
    {
        int32_t index;
        float frac;
    };

    // Delay in samples: 1 returns the most recent write, N - 2 is the longest reachable delay.
    float read (double delay) const noexcept { return readAt (locate (clampDelay (delay))); }

    // read() for a delay already passed through clampDelay (fixed delays clamp once per prepare).
    float readClamped (double d) const noexcept { return readAt (locate (d)); }

    // The delay read actually uses: at least 1, at most N - 2.
    double clampDelay (double delay) const noexcept
    {
        return std::min (static_cast<double> (n - 2), std::max (1.0, delay));
    }

    // Locates a read at a clamped delay from the current write index.
    ReadPoint locate (double d) const noexcept
    {
        double pos = static_cast<double> (w) - d;
        if (pos < 0.0) [[unlikely]]
            pos += nd;
        // A position a hair below zero rounds up to n when wrapped: take the first sample.
        if (pos >= nd) [[unlikely]]
            return { -1, 0.0f };
        const int i0 = static_cast<int> (pos);
        return { i0, static_cast<float> (pos - static_cast<double> (i0)) };
    }

    float readAt (ReadPoint p) const noexcept
    {
        if (p.index < 0) [[unlikely]]
            return buffer[0];
        const float* s = buffer.data() + p.index;
        return s[0] + (s[1] - s[0]) * p.frac;
    }

    void write (float x) noexcept
    {
        buffer[static_cast<std::size_t> (w)] = x;
        if (w == 0) [[unlikely]]
            buffer[static_cast<std::size_t> (n)] = x;
        if (++w == n)
            w = 0;
    }

    int size() const noexcept { return n; }
    int writeIndex() const noexcept { return w; }
    std::size_t allocatedBytes() const noexcept { return buffer.capacity() * sizeof (float); }

private:
    std::vector<float> buffer; // n samples and the guard
    double nd = 0.0;
    int32_t w = 0;
    int32_t n = 0;
};
} // namespace tevsuite
