#pragma once
// Circular float delay line with interpolated fractional reads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    ReadPoint locate (double d) const noexcept { return locateFrom (w, d); }

    // locate() as it would be with the write index at `writeIndex` (in [0, N)): the same
    // arithmetic, so a read staged ahead of or behind the writes lands on the same sample.
    ReadPoint locateFrom (int32_t writeIndex, double d) const noexcept
    {
        double pos = static_cast<double> (writeIndex) - d;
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

    // Reads of `count` consecutive frames at one clamped delay: out[j] is readClamped (d) with
    // the write index at `firstWriteIndex` + j (wrapping). The caller keeps the run's own writes
    // away from the samples read: all of them behind the first (d > count for reads staged
    // before the run's writes) or all of them in front (reads staged after the writes, d > 1).
    void readRun (int32_t firstWriteIndex, double d, int count, float* out) const noexcept
    {
        // The ceiling of d: write indices below it read from the end of the ring.
        int32_t wrapsBelow = static_cast<int32_t> (d);
        if (static_cast<double> (wrapsBelow) < d)
            ++wrapsBelow;
        int32_t at = firstWriteIndex;
        for (int j = 0; j < count;)
        {
            // A span in which neither the write index nor the read position wraps.
            int span = std::min (count - j, n - at);
            if (at < wrapsBelow)
                span = std::min (span, wrapsBelow - at);
            readSpan (at, d, span, out + j);
            j += span;
            at += span;
            if (at == n)
                at = 0;
        }
    }

    // `count` writes in a row.
    void writeRun (const float* x, int count) noexcept
    {
        writeRunOf (count, [x] (int j) { return x[j]; });
    }

    // `count` writes in a row of make (0), make (1), ... (called once each, in that order),
    // straight into the ring.
    template <typename Make>
    void writeRunOf (int count, Make&& make) noexcept
    {
        for (int j = 0; j < count;)
        {
            const int span = std::min (count - j, n - w);
            float* out = buffer.data() + w;
            for (int m = 0; m < span; ++m)
                out[m] = make (j + m);
            if (w == 0)
                buffer[static_cast<std::size_t> (n)] = out[0];
            j += span;
            w += span;
            if (w == n)
                w = 0;
        }
    }

    // The n samples (index = write position) and the guard after them, a copy of sample 0.
    const float* samples() const noexcept { return buffer.data(); }

    // Whether every sample is exactly 0 (either sign).
    bool isSilent() const noexcept
    {
        return std::all_of (buffer.begin(), buffer.end(), [] (float x) { return x == 0.0f; });
    }

    // The write index as `count` writes of 0 would leave it, for a line that holds only zeros
    // (those writes would change no sample).
    void skipSilence (int64_t count) noexcept
    {
        if (n > 0)
            w = static_cast<int32_t> ((static_cast<int64_t> (w) + count % n) % n);
    }

    int size() const noexcept { return n; }
    int writeIndex() const noexcept { return w; }
    std::size_t allocatedBytes() const noexcept { return buffer.capacity() * sizeof (float); }

private:
    // Reads of `count` frames from write index `at` on, neither wrapping. Where the double
    // position keeps its binary exponent over the span (so each frame's position is the first
    // one's plus the frame number, exactly) every frame shares one weight and the samples are
    // contiguous; otherwise the span is halved, down to frame-by-frame locating.
    void readSpan (int32_t at, double d, int count, float* out) const noexcept
    {
        const int32_t lastAt = at + count - 1;
        const ReadPoint first = locateFrom (at, d);
        if (count > 1 && first.index >= 0)
        {
            const double x0 = static_cast<double> (at) - d;
            const double x1 = static_cast<double> (lastAt) - d;
            bool affine = exponentOf (x0) == exponentOf (x1);
            if (affine && x0 < 0.0)
            {
                const double y0 = x0 + nd;
                const double y1 = x1 + nd;
                affine = exponentOf (y0) == exponentOf (y1) && y1 < nd;
            }
            const ReadPoint last = locateFrom (lastAt, d);
            if (affine && last.index == first.index + count - 1 && last.frac == first.frac)
            {
                const float* s = buffer.data() + first.index;
                const float frac = first.frac;
                for (int j = 0; j < count; ++j)
                    out[j] = s[j] + (s[j + 1] - s[j]) * frac;
                return;
            }
            if (count > 8)
            {
                const int half = count / 2;
                readSpan (at, d, half, out);
                readSpan (at + half, d, count - half, out + half);
                return;
            }
        }
        for (int j = 0; j < count; ++j)
            out[j] = readAt (locateFrom (at + j, d));
    }

    // Sign and binary exponent of a double.
    static uint32_t exponentOf (double x) noexcept
    {
        uint64_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return static_cast<uint32_t> (bits >> 52);
    }

    std::vector<float> buffer; // n samples and the guard
    double nd = 0.0;
    int32_t w = 0;
    int32_t n = 0;
};
} // namespace tevsuite
