// The colour family's run path against its frame-by-frame path: the same floats, bit for bit,
// for every model, at any block size, with parameters held, jumping or gliding, loud,
// non-finite or huge input, and a cabinet response replaced between blocks.

#include "colour_test_support.h"
#include "tests/engines/time/plate_run_signals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using tevsuite::ColourEngine;
using namespace colourtest;

namespace
{
// Floats from the start of one parameter row to the start of the next; each row spans this many
// slots, and those beyond the model's own count aren't drawn or moved here.
constexpr int kStride = tev::kMaxParameters;

// How the parameters change over a run. Stride 0 makes each frame of a block read the same first
// row; the other two motions give every frame a row of its own.
enum class Motion
{
    held,     // the defaults at stride 0
    jumping,  // new values (some beyond the range, some not finite) every block, at stride 0
    gliding,  // one row per frame, moving towards a new target every block
    equalRows // one row per frame, all the same
};

// One run to compare; compareRuns takes rate times seconds as its length in frames.
struct Scenario
{
    // Shown in failure messages, and also a switch: a name containing "huge" makes compareRuns add
    // spikes to the input.
    std::string name;
    double rate;
    std::vector<int> blocks; // cycled
    timetest::RunSignal signal;
    Motion motion;
    double seconds;
};

// Parameter rows of one block; returns the stride.
int parameterRows (int id, Motion motion, int frames, Parameters& current, timetest::TestNoise& noise, std::vector<float>& rows)
{
    tev::ModelDescriptor d {};
    tev::describeColourModel (id, d);
    // Maps a noise value u to the slot's range, a little wider than the range itself: u = 0.5
    // lands at 80 % of it, u = 0.9 at 104 %, just above the maximum, and u below about -0.83 falls
    // under the minimum. Anything above 0.9 becomes NaN.
    const auto draw = [&] (int n) {
        const auto& slot = d.parameters[n];
        const float u = noise.next();
        if (u > 0.9f)
            return std::numeric_limits<float>::quiet_NaN();
        return slot.minimum + (slot.maximum - slot.minimum) * (u * 0.6f + 0.5f);
    };
    rows.assign ((std::size_t) std::max (frames, 1) * kStride, 0.0f);
    switch (motion)
    {
        case Motion::held:
            std::copy (current.begin(), current.end(), rows.begin());
            return 0;
        case Motion::jumping:
            for (int n = 0; n < d.parameterCount; ++n)
                current[(std::size_t) n] = draw (n);
            std::copy (current.begin(), current.end(), rows.begin());
            return 0;
        case Motion::gliding:
        {
            // The target is drawn inside the range, while current survives from block to block, so
            // a glide goes on from where the last block left it.
            Parameters target = current;
            for (int n = 0; n < d.parameterCount; ++n)
                target[(std::size_t) n] = d.parameters[n].minimum + (d.parameters[n].maximum - d.parameters[n].minimum) * (noise.next() * 0.5f + 0.5f);
            for (int j = 0; j < frames; ++j)
            {
                for (int n = 0; n < d.parameterCount; ++n)
                {
                    float& v = current[(std::size_t) n];
                    // Each frame covers 0.14 % of the remaining distance, about 30 % over a
                    // 256-frame block. A non-finite value would stay non-finite under this step,
                    // so it takes the target at once.
                    v = std::isfinite (v) ? v + (target[(std::size_t) n] - v) * 0.0014f : target[(std::size_t) n];
                }
                std::copy (current.begin(), current.end(), rows.begin() + (std::ptrdiff_t) j * kStride);
            }
            return kStride;
        }
        case Motion::equalRows:
            for (int j = 0; j < frames; ++j)
                std::copy (current.begin(), current.end(), rows.begin() + (std::ptrdiff_t) j * kStride);
            return kStride;
    }
    return 0;
}

// Empty when both engines gave the same floats throughout. With replaceResponse, both get a new
// cabinet response every fourth block.
std::string compareRuns (int id, const Scenario& s, const std::vector<float>* response = nullptr, bool replaceResponse = false)
{
    // Both engines start fresh and get the same calls in the same order, so any difference in
    // output comes from the path taken.
    ColourEngine byFrame (id), byRun (id);
    byFrame.prepare (s.rate);
    byRun.prepare (s.rate);
    if (response != nullptr)
    {
        byFrame.setImpulseResponse (*response);
        byRun.setImpulseResponse (*response);
    }
    const int frames = (int) (s.rate * s.seconds);
    std::vector<float> in = timetest::runSignal (s.signal, frames, s.rate);
    // The step of 4093 is odd, so spikes alternate between the interleaved channels: 3.0e38, close
    // to the largest float, falls on the left and -2.0e5 on the right.
    if (s.name.find ("huge") != std::string::npos)
        for (std::size_t i = 0; i < in.size(); i += 4093)
            in[i] = (i / 4093) % 2 == 0 ? 3.0e38f : -2.0e5f;
    Parameters current = defaultsOf (id);
    // The fixed seed makes a failure repeatable. Parameters and replacement responses draw from
    // this one sequence, so an extra draw shifts everything after it.
    timetest::TestNoise noise (17u);
    std::vector<float> rows, frameL, frameR, runL, runR;
    std::size_t blockIndex = 0;
    for (int start = 0; start < frames; ++blockIndex)
    {
        // The last block is cut to what remains: 24000 frames in blocks of 512, 7, 128, 129 and 1
        // end with a block of 43 in place of 129.
        const int length = std::min (s.blocks[blockIndex % s.blocks.size()], frames - start);
        const int stride = parameterRows (id, s.motion, length, current, noise, rows);
        if (replaceResponse && blockIndex % 4 == 3)
        {
            // Lengths stay within 1 to 2048 taps: block 3 gives 1192, block 7 gives 732.
            std::vector<float> next ((std::size_t) (1 + (blockIndex * 397) % 2048));
            for (auto& tap : next)
                tap = noise.next();
            byFrame.setImpulseResponse (next);
            byRun.setImpulseResponse (next);
        }
        frameL.resize ((std::size_t) length);
        frameR.resize ((std::size_t) length);
        for (int j = 0; j < length; ++j)
        {
            frameL[(std::size_t) j] = in[2 * (std::size_t) (start + j)];
            frameR[(std::size_t) j] = in[2 * (std::size_t) (start + j) + 1];
        }
        // Copied before processFrame overwrites its samples in place, so both paths start from the
        // same input.
        runL = frameL;
        runR = frameR;
        for (int j = 0; j < length; ++j)
            byFrame.processFrame (frameL[(std::size_t) j], frameR[(std::size_t) j], rows.data() + (std::ptrdiff_t) j * stride);
        // A model that declines the run fails the comparison instead of passing unchecked.
        if (! byRun.processRun (runL.data(), runR.data(), length, rows.data(), stride))
            return "no run path";
        // Comparing bits lets identical NaNs match and tells 0 from -0, which == would do the
        // other way round.
        for (int j = 0; j < length; ++j)
            if (std::bit_cast<uint32_t> (frameL[(std::size_t) j]) != std::bit_cast<uint32_t> (runL[(std::size_t) j])
                || std::bit_cast<uint32_t> (frameR[(std::size_t) j]) != std::bit_cast<uint32_t> (runR[(std::size_t) j]))
                return "frame " + std::to_string (start + j) + ": " + std::to_string (frameL[(std::size_t) j]) + " frame by frame, "
                       + std::to_string (runL[(std::size_t) j]) + " by runs";
        start += length;
    }
    return {};
}

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all = {
        { "noise, defaults", 48000.0, { 512, 7, 128, 129, 1 }, timetest::RunSignal::noise, Motion::held, 0.5 },
        { "noise, jumping", 44100.0, { 1000, 37, 3 }, timetest::RunSignal::noise, Motion::jumping, 0.5 },
        { "noise, gliding", 96000.0, { 256, 100 }, timetest::RunSignal::noise, Motion::gliding, 0.3 },
        { "noise, equal rows", 48000.0, { 128, 300 }, timetest::RunSignal::noise, Motion::equalRows, 0.3 },
        { "loud burst, then silence", 48000.0, { 512 }, timetest::RunSignal::loudBurst, Motion::held, 1.0 },
        { "non-finite input", 48000.0, { 200, 33 }, timetest::RunSignal::nonFinite, Motion::jumping, 0.3 },
        { "huge input", 192000.0, { 512 }, timetest::RunSignal::noise, Motion::held, 0.2 },
    };
    return all;
}
} // namespace

TEST (ColourRuns, EveryModelMatchesFrameByFrame)
{
    for (int id : kColourIds)
        for (const Scenario& s : scenarios())
        {
            const std::string failure = compareRuns (id, s);
            EXPECT_TRUE (failure.empty()) << "id " << id << ", " << s.name << " at " << s.rate << " Hz: " << failure;
        }
}

TEST (ColourRuns, CabinetResponsesMatchFrameByFrame)
{
    std::vector<float> full (2048), single { 0.7f };
    timetest::TestNoise noise (23u);
    for (auto& tap : full)
        tap = noise.next();
    const Scenario s { "noise, jumping", 48000.0, { 512, 1, 129, 1000, 64 }, timetest::RunSignal::noise, Motion::jumping, 0.5 };
    for (const auto* response : { &full, &single })
    {
        const std::string failure = compareRuns (53, s, response);
        EXPECT_TRUE (failure.empty()) << response->size() << " taps: " << failure;
    }
    // Five block sizes against a replacement every fourth block put a new response ahead of each
    // size in turn.
    const std::string replaced = compareRuns (53, s, &full, true);
    EXPECT_TRUE (replaced.empty()) << "responses replaced between blocks: " << replaced;
}
