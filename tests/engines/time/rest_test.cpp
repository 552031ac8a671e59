// The time engine at rest: restSilence over a stretch of silence leaves every phase where that
// many frames of silence would, bit for bit, so that the output after the rest is the same;
// the bucket clock at every delay time (its large steps go by whole cycles at rest), the
// sideband oscillators with and without a stereo offset (forward and backward).

#include "engines/time/time_engine.h"
#include "time_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tevsuite::TimeEngine;
using namespace timetest;

namespace
{
// Feeds noise, then silence until the engine rests; returns false if it never does.
bool bringToRest (TimeEngine& e, const Params& p, TestNoise& noise)
{
    std::vector<float> l (256), r (256);
    for (int b = 0; b < 40; ++b)
    {
        for (std::size_t j = 0; j < l.size(); ++j)
        {
            l[j] = noise.next() * 0.5f;
            r[j] = noise.next() * 0.5f;
        }
        e.processRun (l.data(), r.data(), 256, p.data(), 0);
    }
    for (int b = 0; b < 20000; ++b)
    {
        if (e.isIdle (p.data()))
            return true;
        std::fill (l.begin(), l.end(), 0.0f);
        std::fill (r.begin(), r.end(), 0.0f);
        e.processRun (l.data(), r.data(), 256, p.data(), 0);
    }
    return false;
}

// Two engines brought to rest alike; one renders the stretches of silence, the other rests
// over them; then both render noise. Empty when the phases and the output agree bit for bit.
std::string compareRest (int id, const Params& p, const std::vector<int>& stretches)
{
    TimeEngine rendered (id), rested (id);
    rendered.prepare (48000.0);
    rested.prepare (48000.0);
    TestNoise a (11u), b (11u);
    if (! bringToRest (rendered, p, a) || ! bringToRest (rested, p, b))
        return "never rests";
    std::vector<float> l, r;
    for (int frames : stretches)
    {
        l.assign (static_cast<std::size_t> (frames), 0.0f);
        r.assign (static_cast<std::size_t> (frames), 0.0f);
        rendered.processRun (l.data(), r.data(), frames, p.data(), 0);
        rested.restSilence (frames, p.data());
    }
    if (rendered.bucketClockPhase() != rested.bucketClockPhase())
        return "bucket clock phase differs";
    if (rendered.lfoPhase() != rested.lfoPhase())
        return "LFO phase differs";
    for (int c = 0; c < 2; ++c)
        if (rendered.voicePhaseOf (c) != rested.voicePhaseOf (c))
            return "voice phase " + std::to_string (c) + " differs";
    for (int block = 0; block < 8; ++block)
    {
        std::vector<float> l1 (300), r1 (300);
        for (std::size_t j = 0; j < l1.size(); ++j)
        {
            l1[j] = a.next() * 0.5f;
            r1[j] = a.next() * 0.5f;
        }
        std::vector<float> l2 = l1, r2 = r1;
        rendered.processRun (l1.data(), r1.data(), 300, p.data(), 0);
        rested.processRun (l2.data(), r2.data(), 300, p.data(), 0);
        for (std::size_t j = 0; j < l1.size(); ++j)
            if (std::bit_cast<uint32_t> (l1[j]) != std::bit_cast<uint32_t> (l2[j]) || std::bit_cast<uint32_t> (r1[j]) != std::bit_cast<uint32_t> (r2[j]))
                return "output differs after the rest, frame " + std::to_string (block * 300 + static_cast<int> (j));
    }
    return {};
}

const std::vector<int> kStretches = { 512, 1, 7, 4096, 333, 48000, 129, 2, 100000, 512, 512, 61 };
} // namespace

TEST (TimeRest, BucketClockAtEveryDelayTime)
{
    // Clock steps from the fastest (the rate itself, from 10 ms) through 2^-5 (about 670 ms)
    // down to the slowest.
    for (float time : { 10.0f, 21.3f, 45.0f, 100.0f, 280.0f, 333.3f, 640.0f, 666.7f, 700.0f, 1000.0f, 1500.0f })
    {
        Params p = defaultsOf (37);
        p[0] = time;
        const std::string failure = compareRest (37, p, kStretches);
        EXPECT_TRUE (failure.empty()) << time << " ms: " << failure;
    }
}

TEST (TimeRest, SidebandOscillatorsWithAndWithoutOffset)
{
    struct Case
    {
        float shift, fine, offset;
    };
    for (const Case c : { Case { 100.0f, 0.0f, 0.0f }, Case { 100.0f, 0.0f, 37.5f }, Case { 2000.0f, 10.0f, 100.0f }, Case { 3.0f, -2.5f, 0.0f },
                          Case { 0.0f, 0.0f, 0.0f }, Case { 650.0f, 0.0f, -100.0f } })
    {
        Params p = defaultsOf (48);
        p[0] = c.shift;
        p[1] = c.fine;
        p[3] = c.offset;
        const std::string failure = compareRest (48, p, kStretches);
        EXPECT_TRUE (failure.empty()) << c.shift << " + " << c.fine << " Hz, offset " << c.offset << ": " << failure;
    }
}
