// The plate's run path against its frame-by-frame path: the same floats, bit for bit, for any
// rate, block size, signal and parameter motion, and the same state left behind.

#include "engines/time/time_engine.h"
#include "engines/dsp/frame_runs.h"
#include "plate_run_signals.h"
#include "run_comparison.h"
#include "time_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using tevsuite::TimeEngine;
using namespace timetest;

namespace
{
constexpr int kStride = tev::kMaxParameters;

struct Scenario
{
    std::string name;
    double rate;
    std::vector<int> blocks;  // block sizes, cycled
    RunSignal signal;
    Motion motion;
    Params base;
    double seconds;
};

// The plate's seven slots, moving within their catalog ranges.
ParameterMotion plateMotion (Motion m, const Params& base)
{
    const Params lowest { 0.15f, 0.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f };
    const Params highest { 12.0f, 0.8f, 200.0f, 18000.0f, 1.0f, 2.0f, 1.0f };
    return ParameterMotion (m, base, 7, lowest, highest, 31u);
}

// Renders a scenario through two engines, frame by frame and by runs, block by block.
// Returns an empty string when every output float and the final state agree bit for bit.
std::string compareRuns (const Scenario& s, bool alternate = false)
{
    const int frames = static_cast<int> (s.rate * s.seconds);
    const std::vector<float> in = runSignal (s.signal, frames, s.rate);
    TimeEngine byFrame (32), byRun (32);
    byFrame.prepare (s.rate);
    byRun.prepare (s.rate);
    ParameterMotion source = plateMotion (s.motion, s.base);
    if (const std::string failure = renderFramesAndRuns (byFrame, byRun, in, s.blocks, source, alternate); ! failure.empty())
        return failure;
    if (byFrame.filterState (0) != byRun.filterState (0) || byFrame.filterState (1) != byRun.filterState (1))
        return "damping states differ at the end";
    if (byFrame.lfoPhase() != byRun.lfoPhase())
        return "LFO phases differ at the end";
    for (int k : { 0, 1, 4, 5, 12, 13, 14, 15, 16, 17 })
        if (byFrame.line (k).writeIndex() != byRun.line (k).writeIndex())
            return "write index of line " + std::to_string (k) + " differs at the end";
    return {};
}

Params plateWith (std::initializer_list<std::pair<PlateSlot, float>> settings)
{
    Params p = defaultsOf (32);
    for (const auto& s : settings)
        p[static_cast<std::size_t> (s.first)] = s.second;
    return p;
}
} // namespace

TEST (TimePlateRun, MatchesFrameByFrameAtEveryRateAndBlockSize)
{
    // Blocks of one size, and a mixture that lands runs on every phase of the rings.
    const std::vector<std::vector<int>> blockPatterns = { { 1 }, { 7 }, { 512 }, { 4096 }, { 37, 129, 1000, 3, 250, 8, 9 } };
    for (double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        for (const auto& blocks : blockPatterns)
        {
            const Scenario s { "noise, parameters jumping every block", rate, blocks, RunSignal::noise, Motion::jumping, defaultsOf (32), 0.6 };
            const std::string failure = compareRuns (s);
            EXPECT_TRUE (failure.empty()) << s.name << " at " << rate << " Hz, first block " << blocks[0] << ": " << failure;
        }
}

TEST (TimePlateRun, MatchesFrameByFrameForEverySignalAndParameterMotion)
{
    const std::vector<Scenario> scenarios = {
        { "defaults, noise", 48000.0, { 512 }, RunSignal::noise, Motion::fixed, defaultsOf (32), 1.0 },
        { "impulses", 48000.0, { 512 }, RunSignal::impulses, Motion::fixed, plateWith ({ { kMix, 1.0f } }), 1.0 },
        { "impulses, no modulation, no predelay", 44100.0, { 256 }, RunSignal::impulses, Motion::fixed,
          plateWith ({ { kModulation, 0.0f }, { kPredelay, 0.0f }, { kMix, 1.0f } }), 1.0 },
        { "full modulation, longest tail", 96000.0, { 1000 }, RunSignal::noise, Motion::fixed,
          plateWith ({ { kModulation, 1.0f }, { kDecay, 12.0f }, { kDiffusion, 0.8f } }), 0.7 },
        { "one-sample predelay", 48000.0, { 512 }, RunSignal::noise, Motion::fixed, plateWith ({ { kPredelay, 0.02f } }), 0.5 },
        { "predelay shorter than a run", 48000.0, { 512 }, RunSignal::noise, Motion::fixed, plateWith ({ { kPredelay, 1.3f } }), 0.5 },
        { "predelay just below 0.001 ms", 48000.0, { 512 }, RunSignal::noise, Motion::fixed, plateWith ({ { kPredelay, 0.0009f } }), 0.5 },
        { "longest predelay", 8000.0, { 512 }, RunSignal::noise, Motion::fixed, plateWith ({ { kPredelay, 200.0f } }), 1.0 },
        { "non-finite input", 48000.0, { 512, 33 }, RunSignal::nonFinite, Motion::jumping, defaultsOf (32), 0.6 },
        { "gliding every frame", 48000.0, { 512 }, RunSignal::noise, Motion::gliding, defaultsOf (32), 0.6 },
        { "gliding, 44.1 kHz", 44100.0, { 4096 }, RunSignal::noise, Motion::gliding, defaultsOf (32), 0.6 },
        { "held rows", 192000.0, { 512 }, RunSignal::noise, Motion::held, defaultsOf (32), 0.4 },
        { "held rows, no modulation", 48000.0, { 7, 512 }, RunSignal::noise, Motion::held, plateWith ({ { kModulation, 0.0f } }), 0.6 },
        { "stretches of held rows", 48000.0, { 512 }, RunSignal::noise, Motion::stretches, defaultsOf (32), 0.8 },
        { "stretches, 384 kHz", 384000.0, { 4096 }, RunSignal::noise, Motion::stretches, defaultsOf (32), 0.3 },
        { "NaN, infinite and huge parameters", 48000.0, { 512, 100 }, RunSignal::noise, Motion::wild, defaultsOf (32), 0.6 },
        { "impulses, parameters jumping", 96000.0, { 512 }, RunSignal::impulses, Motion::jumping, defaultsOf (32), 0.6 },
    };
    for (const Scenario& s : scenarios)
    {
        const std::string failure = compareRuns (s);
        EXPECT_TRUE (failure.empty()) << s.name << ": " << failure;
    }
}

TEST (TimePlateRun, SilenceAfterALoudBurstMatchesWithAndWithoutFlushToZero)
{
    // The shortest decay empties the tank within the render, down to the flush of the damping
    // states and, without flush-to-zero, through denormal samples in the lines.
    for (bool flushToZero : { false, true })
        for (float decay : { 0.15f, 2.5f })
        {
            ScopedDenormalMode mode (flushToZero);
            const Scenario s { "loud burst, then silence", 48000.0, { 512, 4096, 7 }, RunSignal::loudBurst, Motion::fixed,
                               plateWith ({ { kDecay, decay }, { kMix, 1.0f } }), decay < 1.0f ? 6.0 : 3.0 };
            const std::string failure = compareRuns (s);
            EXPECT_TRUE (failure.empty()) << s.name << ", decay " << decay << ", FTZ " << flushToZero << ": " << failure;
        }
}

TEST (TimePlateRun, RunsAndFramesInterleaveFreely)
{
    // Every other block goes through processFrame on the run engine too: each path leaves the
    // state the other expects (LFO rotation, located tank reads, memos).
    const std::vector<Scenario> scenarios = {
        { "defaults", 48000.0, { 300, 5, 129, 64 }, RunSignal::noise, Motion::fixed, defaultsOf (32), 0.6 },
        { "jumping", 44100.0, { 300, 5, 129, 64 }, RunSignal::noise, Motion::jumping, defaultsOf (32), 0.6 },
        { "gliding", 96000.0, { 512, 2 }, RunSignal::noise, Motion::gliding, defaultsOf (32), 0.4 },
    };
    for (const Scenario& s : scenarios)
    {
        const std::string failure = compareRuns (s, true);
        EXPECT_TRUE (failure.empty()) << s.name << ": " << failure;
    }
}

TEST (TimePlateRun, NullParametersMeanDefaultsAndAPrepareRestartsBoth)
{
    TimeEngine byFrame (32), byRun (32);
    for (double rate : { 48000.0, 22050.0 })
    {
        byFrame.prepare (rate);
        byRun.prepare (rate);
        TestNoise a (3u), b (3u);
        std::vector<float> l (1000), r (1000);
        for (int block = 0; block < 40; ++block)
        {
            for (std::size_t j = 0; j < l.size(); ++j)
            {
                l[j] = b.next();
                r[j] = b.next();
            }
            ASSERT_TRUE (byRun.processRun (l.data(), r.data(), 1000, nullptr, kStride));
            for (std::size_t j = 0; j < l.size(); ++j)
            {
                float fl = a.next(), fr = a.next();
                byFrame.processFrame (fl, fr, nullptr);
                ASSERT_EQ (std::bit_cast<uint32_t> (fl), std::bit_cast<uint32_t> (l[j])) << rate << " block " << block << " frame " << j;
                ASSERT_EQ (std::bit_cast<uint32_t> (fr), std::bit_cast<uint32_t> (r[j])) << rate << " block " << block << " frame " << j;
            }
        }
    }
}

TEST (TimePlateRun, EveryTimeModelTakesRunsAndOtherIdsDecline)
{
    const Params p = defaultsOf (32);
    float l[4] = { 0.5f, -0.25f, 0.125f, 1.0f }, r[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    const float keptL[4] = { 0.5f, -0.25f, 0.125f, 1.0f }, keptR[4] = { 0.1f, 0.2f, 0.3f, 0.4f };

    // Before prepare the plate passes audio through untouched, as processFrame does.
    TimeEngine unprepared (32);
    EXPECT_TRUE (unprepared.processRun (l, r, 4, p.data(), 0));
    EXPECT_EQ (std::memcmp (l, keptL, sizeof l), 0);
    EXPECT_EQ (std::memcmp (r, keptR, sizeof r), 0);

    // The other models go frame by frame inside a run: processFrame's floats, bit for bit, with
    // parameters held and moving.
    TestNoise noise (19u);
    for (int id = 31; id <= 48; ++id)
    {
        if (id == 32)
            continue;
        TimeEngine byFrame (id), byRun (id);
        byFrame.prepare (48000.0);
        byRun.prepare (48000.0);
        const Params q = defaultsOf (id);
        std::vector<float> rows (static_cast<std::size_t> (300) * kStride);
        for (int block = 0; block < 20; ++block)
        {
            const int frames = block % 3 == 0 ? 300 : 37;
            const int stride = block % 2 == 0 ? 0 : kStride;
            for (int j = 0; j < frames; ++j)
                for (std::size_t k = 0; k < q.size(); ++k)
                    rows[static_cast<std::size_t> (j) * kStride + k] = q[k] * (1.0f + 0.1f * noise.next());
            std::vector<float> frameL (static_cast<std::size_t> (frames)), frameR (frameL.size());
            for (auto& x : frameL)
                x = noise.next();
            for (auto& x : frameR)
                x = noise.next();
            std::vector<float> runL = frameL, runR = frameR;
            for (int j = 0; j < frames; ++j)
                byFrame.processFrame (frameL[static_cast<std::size_t> (j)], frameR[static_cast<std::size_t> (j)], rows.data() + j * stride);
            ASSERT_TRUE (byRun.processRun (runL.data(), runR.data(), frames, rows.data(), stride)) << id;
            ASSERT_EQ (std::memcmp (frameL.data(), runL.data(), frameL.size() * sizeof (float)), 0) << id << " block " << block;
            ASSERT_EQ (std::memcmp (frameR.data(), runR.data(), frameR.size() * sizeof (float)), 0) << id << " block " << block;
        }
    }

    // An id without a time model declines and leaves the run as it was.
    for (int id : { 30, 49 })
    {
        TimeEngine engine (id);
        engine.prepare (48000.0);
        EXPECT_FALSE (engine.processRun (l, r, 4, p.data(), 0)) << id;
        EXPECT_EQ (std::memcmp (l, keptL, sizeof l), 0) << id;
        EXPECT_EQ (std::memcmp (r, keptR, sizeof r), 0) << id;
    }
}

// The two-lane evaluations the run takes its decay gains and damping coefficients from give the
// scalar functions' doubles, bit for bit: halves and whole numbers for the floor (either way a
// tie rounds), the clamps' edges and beyond, and a sweep over the ranges the controls reach.
TEST (TimePlateRun, TwoLaneEvaluationsGiveTheScalarDoubles)
{
    using namespace tevsuite;
    const auto same = [] (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    for (double v : { -2.5, -1.5, -0.5, -0.0, 0.0, 0.5, 1.5, 2.5, 3.0, -3.0, -1e-300, 1e-300, 1125899906842623.5, -1125899906842623.5 })
    {
        Int64x2 integer;
        const Double2 f = floorPair (Double2 { v, -v }, integer);
        EXPECT_TRUE (same (f[0], floorOf (v)) && same (f[1], floorOf (-v))) << v;
        EXPECT_EQ (integer[0], static_cast<int64_t> (floorOf (v))) << v;
        EXPECT_EQ (integer[1], static_cast<int64_t> (floorOf (-v))) << v;
    }
    std::vector<double> arguments { -1000.0, -700.0, -300.0, -0.0, 0.0, 300.0, 700.0, 1000.0, 0.15051499783199063, -0.34657359027997264 };
    TestNoise noise (11u);
    for (int n = 0; n < 200000; ++n)
    {
        // Around the exponents the controls reach (decay gains' -3 path / (decay fs) within
        // [-3, 0], damping's within [-2.9, 0]) and over the whole clamp range.
        const double u = static_cast<double> (noise.next());
        arguments.push_back (n % 2 == 0 ? u * 3.0 - 3.0 : u * 700.0);
    }
    for (std::size_t n = 0; n + 1 < arguments.size(); ++n)
    {
        const Double2 pair { arguments[n], arguments[n + 1] };
        const Double2 ten = tenToThePair (pair);
        const Double2 e = exponentialPair (pair);
        ASSERT_TRUE (same (ten[0], tenToThe (arguments[n])) && same (ten[1], tenToThe (arguments[n + 1]))) << arguments[n];
        ASSERT_TRUE (same (e[0], exponential (arguments[n])) && same (e[1], exponential (arguments[n + 1]))) << arguments[n];
    }
}

// The two-lane sines of the phaser's coefficients give sinCycle's and sinCosCycle's doubles, bit
// for bit: every quarter turn and its edges, negative turns, and a sweep of phases and corners.
TEST (TimePlateRun, TwoLaneSinesGiveTheScalarDoubles)
{
    using namespace tevsuite;
    const auto same = [] (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    std::vector<double> arguments { -1.0, -0.875, -0.625, -0.375, -0.125, -0.0, 0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0, 1e-300, 123456.789 };
    TestNoise noise (12u);
    for (int n = 0; n < 100000; ++n)
        arguments.push_back (static_cast<double> (noise.next()) * (n % 2 == 0 ? 1.5 : 0.2));
    for (std::size_t n = 0; n + 1 < arguments.size(); ++n)
    {
        const double x0 = arguments[n], x1 = arguments[n + 1];
        const Double2 sine = sinCyclePair (Double2 { x0, x1 });
        ASSERT_TRUE (same (sine[0], sinCycle (x0)) && same (sine[1], sinCycle (x1))) << x0 << ", " << x1;
        Double2 s, c;
        sinCosCyclePair (Double2 { x0, x1 }, s, c);
        double s0, c0, s1, c1;
        sinCosCycle (x0, s0, c0);
        sinCosCycle (x1, s1, c1);
        ASSERT_TRUE (same (s[0], s0) && same (c[0], c0) && same (s[1], s1) && same (c[1], c1)) << x0 << ", " << x1;
    }
}

// The reverbs' two-lane reads and soft clip give read()'s floats and hyperbolicTangent's doubles
// bit for bit: delays below 1, beyond the lines, fractional, at every write index.
TEST (TimePlateRun, TwoLaneReadsAndClipsGiveTheScalarValues)
{
    using namespace tevsuite;
    const auto same = [] (auto a, auto b) { return std::memcmp (&a, &b, sizeof a) == 0; };
    DelayLine a, b;
    a.resize (101);
    b.resize (37);
    TestNoise noise (13u);
    for (int n = 0; n < 5000; ++n)
    {
        a.write (noise.next());
        b.write (noise.next());
        const Double2 d { static_cast<double> (noise.next()) * 120.0 + 10.0, static_cast<double> (noise.next()) * 50.0 + 5.0 };
        float ra, rb;
        readPair (a, b, d, ra, rb);
        ASSERT_TRUE (same (ra, a.read (d[0])) && same (rb, b.read (d[1]))) << n << ": " << d[0] << ", " << d[1];
        const double x0 = static_cast<double> (noise.next()) * (n % 3 == 0 ? 0.2 : 30.0), x1 = -x0 * 0.5;
        const Double2 clipped = hyperbolicTangentPair (Double2 { x0, x1 });
        ASSERT_TRUE (same (clipped[0], hyperbolicTangent (x0)) && same (clipped[1], hyperbolicTangent (x1))) << x0;
    }
}
