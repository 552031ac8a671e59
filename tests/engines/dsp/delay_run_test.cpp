// Delay line runs and the all-pass over a run against the plain per-frame reads and writes of
// the reference line, bit for bit, at every write position.

#include "engines/dsp/frame_runs.h"
#include "engines/dsp/primitives.h"
#include "tests/engines/time/reference_line.h"
#include "tests/engines/time/time_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tevsuite;
using namespace timetest;

namespace
{
// A line and its reference holding the same noise, both with write index 0. Neighbours differ
// by up to 2^20 in magnitude, so that an interpolation with the wrong weight or from the wrong
// sample (a + (b - a) x 1 for b, say) gives a different float.
struct FilledPair
{
    DelayLine line;
    ReferenceLine reference;

    explicit FilledPair (int length)
    {
        line.resize (length);
        reference.buf.assign (static_cast<std::size_t> (length), 0.0f);
        TestNoise noise (static_cast<uint32_t> (length));
        for (int k = 0; k < length; ++k)
        {
            const float x = std::ldexp (noise.next(), static_cast<int> (noise.next() * 10.0f));
            line.write (x);
            reference.write (x);
        }
    }
};

// Delays with and without fractions, fractions a hair from 0 and from 1 (where the position's
// rounding depends on its magnitude), and the longest reachable.
std::vector<double> delaysFor (int length)
{
    std::vector<double> d = { 1.0, 1.5, 2.25, 3.0 + 1e-13, std::nextafter (5.0, 6.0), 36.0 - 1e-12, 37.6, 200.0 + 1e-12,
                              225.60000000000002, 207.27, 446.4, 0.0047 * 44100.0, 1000.3, 2208.0 };
    d.push_back (length - 2.0);
    d.push_back (length - 2.5);
    std::vector<double> usable;
    for (double x : d)
        if (x <= length - 2.0)
            usable.push_back (x);
    return usable;
}
} // namespace

TEST (TimeDelayRun, ReadRunMatchesFrameByFrameReadsFromEveryWritePosition)
{
    for (int length : { 8, 37, 300, 2896 })
    {
        const FilledPair pair (length);
        ReferenceLine reference = pair.reference;
        for (double d : delaysFor (length))
            for (int count : { 1, 2, 9, 36, 128 })
                for (int start = 0; start < length; ++start)
                {
                    float out[128];
                    pair.line.readRun (start, pair.line.clampDelay (d), count, out);
                    for (int j = 0; j < count; ++j)
                    {
                        reference.w = (start + j) % length;
                        ASSERT_EQ (std::bit_cast<uint32_t> (out[j]), std::bit_cast<uint32_t> (reference.read (d)))
                            << "length " << length << " delay " << d << " start " << start << " frame " << j;
                    }
                }
    }
}

TEST (TimeDelayRun, ReadRunAcrossTheBinadesOfALongLine)
{
    // Around every power of two of the read position, where its rounding changes, and around
    // the wrap of the read and of the write index.
    const int length = 105856;
    const FilledPair pair (length);
    ReferenceLine reference = pair.reference;
    for (double d : delaysFor (length))
    {
        std::vector<int> starts = { 0, length - 200, length - 1 };
        for (int p = 1; p < length; p *= 2)
            for (int offset : { -130, -64, -1, 0 })
                starts.push_back (static_cast<int> ((static_cast<long> (p) + static_cast<long> (d) + offset + length) % length));
        for (int start : starts)
        {
            float out[128];
            pair.line.readRun (start, pair.line.clampDelay (d), 128, out);
            for (int j = 0; j < 128; ++j)
            {
                reference.w = (start + j) % length;
                ASSERT_EQ (std::bit_cast<uint32_t> (out[j]), std::bit_cast<uint32_t> (reference.read (d)))
                    << "delay " << d << " start " << start << " frame " << j;
            }
        }
    }
}

TEST (TimeDelayRun, WriteRunAndAllPassRunMatchFrameByFrame)
{
    // Runs of every length up to 40 (the line is 37 long, so runs wrap, some more than once
    // for writes), then everything read back at every delay, the guard sample included.
    const int length = 37;
    DelayLine byRun, byFrame;
    byRun.resize (length);
    byFrame.resize (length);
    TestNoise noise;
    for (int count = 1; count <= 40; ++count)
    {
        std::vector<float> x (static_cast<std::size_t> (count));
        for (float& v : x)
            v = noise.next();
        byRun.writeRun (x.data(), count);
        for (float v : x)
            byFrame.write (v);
        ASSERT_EQ (byRun.writeIndex(), byFrame.writeIndex()) << count;
        for (double d = 1.0; d <= length - 2.0; d += 0.5)
            ASSERT_EQ (std::bit_cast<uint32_t> (byRun.read (d)), std::bit_cast<uint32_t> (byFrame.read (d))) << count << " " << d;
    }

    // The all-pass over runs shorter than its delay.
    const double delay = 23.4;
    for (int count : { 1, 5, 22, 17, 3, 22 })
    {
        std::vector<float> x (static_cast<std::size_t> (count)), y (x.size());
        for (float& v : x)
            v = noise.next();
        const std::vector<float> g (x.size(), 0.7f);
        allPassRun (byRun, byRun.clampDelay (delay), g.data(), x.data(), y.data(), count);
        for (int j = 0; j < count; ++j)
        {
            const float expected = allPass (byFrame, delay, 0.7f, x[static_cast<std::size_t> (j)]);
            ASSERT_EQ (std::bit_cast<uint32_t> (y[static_cast<std::size_t> (j)]), std::bit_cast<uint32_t> (expected)) << count << " " << j;
        }
    }
    for (double d = 1.0; d <= length - 2.0; d += 0.5)
        ASSERT_EQ (std::bit_cast<uint32_t> (byRun.read (d)), std::bit_cast<uint32_t> (byFrame.read (d))) << d;
}
