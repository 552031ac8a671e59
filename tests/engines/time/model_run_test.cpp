// The run path of every time model but the plate (which has its own checks) against its
// frame-by-frame path: the same floats, bit for bit, for any rate, block size, signal and
// parameter motion, and the same state left behind.

#include "engines/time/time_engine.h"
#include "plate_run_signals.h"
#include "run_comparison.h"
#include "time_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using tevsuite::TimeEngine;
using namespace timetest;

namespace
{
// A model's slots, moving within their catalog ranges.
ParameterMotion modelMotion (int productId, Motion m)
{
    tev::ModelDescriptor descriptor {};
    tev::describeTimeModel (productId, descriptor);
    Params lowest {}, highest {};
    for (int k = 0; k < descriptor.parameterCount; ++k)
    {
        lowest[static_cast<std::size_t> (k)] = descriptor.parameters[k].minimum;
        highest[static_cast<std::size_t> (k)] = descriptor.parameters[k].maximum;
    }
    return ParameterMotion (m, defaultsOf (productId), descriptor.parameterCount, lowest, highest, 53u);
}

// The states a later frame depends on, compared between the two engines.
std::string stateDifference (const TimeEngine& a, const TimeEngine& b)
{
    for (int k = 0; k < 8; ++k)
        if (std::bit_cast<uint32_t> (a.filterState (k)) != std::bit_cast<uint32_t> (b.filterState (k)))
            return "filter state " + std::to_string (k) + " differs";
    if (a.lfoPhase() != b.lfoPhase() || a.secondLfoPhase() != b.secondLfoPhase())
        return "LFO phases differ";
    if (a.voicePhaseOf (0) != b.voicePhaseOf (0) || a.voicePhaseOf (1) != b.voicePhaseOf (1))
        return "voice phases differ";
    if (a.rotorSpeedHz() != b.rotorSpeedHz() || a.bucketClockPhase() != b.bucketClockPhase())
        return "rotor speed or bucket clock differs";
    if (a.heldSample (0) != b.heldSample (0) || a.heldSample (1) != b.heldSample (1))
        return "held samples differ";
    for (int k = 0; k < TimeEngine::kLineCount; ++k)
        if (a.line (k).writeIndex() != b.line (k).writeIndex())
            return "write index of line " + std::to_string (k) + " differs";
    return {};
}

// Renders through two engines of one model, frame by frame and by runs, block by block (with
// every other block frame by frame on both when `alternate`). Empty when every output float and
// the final state agree bit for bit.
std::string compareRuns (int productId, double rate, const std::vector<int>& blocks, RunSignal signal, Motion motion, double seconds,
                         bool alternate = false)
{
    const int frames = static_cast<int> (rate * seconds);
    const std::vector<float> in = runSignal (signal, frames, rate);
    TimeEngine byFrame (productId), byRun (productId);
    byFrame.prepare (rate);
    byRun.prepare (rate);
    ParameterMotion source = modelMotion (productId, motion);
    if (const std::string failure = renderFramesAndRuns (byFrame, byRun, in, blocks, source, alternate); ! failure.empty())
        return failure;
    return stateDifference (byFrame, byRun);
}

constexpr int kFirstModel = 31;
constexpr int kLastModel = 48;
} // namespace

TEST (TimeModelRun, MatchesFrameByFrameForEveryModelAtEveryRateAndBlockSize)
{
    const std::vector<std::vector<int>> blockPatterns = { { 1 }, { 7 }, { 128 }, { 4096 }, { 37, 129, 1000, 3, 250, 8, 9 } };
    for (int id = kFirstModel; id <= kLastModel; ++id)
    {
        if (id == 32)
            continue;
        for (double rate : { 8000.0, 44100.0, 96000.0, 384000.0 })
            for (const auto& blocks : blockPatterns)
            {
                const std::string failure = compareRuns (id, rate, blocks, RunSignal::noise, Motion::jumping, 0.25);
                EXPECT_TRUE (failure.empty()) << "model " << id << " at " << rate << " Hz, first block " << blocks[0] << ": " << failure;
            }
    }
}

TEST (TimeModelRun, MatchesFrameByFrameForEverySignalAndMotion)
{
    struct Case
    {
        const char* name;
        RunSignal signal;
        Motion motion;
        bool alternate;
    };
    const Case cases[] = {
        { "noise, defaults", RunSignal::noise, Motion::fixed, false },
        { "noise, defaults, runs and frames alternating", RunSignal::noise, Motion::fixed, true },
        { "impulses, values gliding", RunSignal::impulses, Motion::gliding, false },
        { "loud burst, rows held", RunSignal::loudBurst, Motion::held, false },
        { "noise, rows in stretches", RunSignal::noise, Motion::stretches, true },
        { "non-finite input, wild values", RunSignal::nonFinite, Motion::wild, false },
        { "non-finite input, values jumping", RunSignal::nonFinite, Motion::jumping, true },
    };
    for (int id = kFirstModel; id <= kLastModel; ++id)
    {
        if (id == 32)
            continue;
        for (const Case& c : cases)
        {
            const std::string failure = compareRuns (id, 48000.0, { 512, 100, 33, 1 }, c.signal, c.motion, 1.0, c.alternate);
            EXPECT_TRUE (failure.empty()) << "model " << id << ", " << c.name << ": " << failure;
        }
    }
}
