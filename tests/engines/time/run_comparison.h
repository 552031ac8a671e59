#pragma once
// The run-path checks' rendering: the same input through two engines of one model, block by
// block, one frame by frame and the other by runs.

#include "engines/time/time_engine.h"
#include "time_test_support.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace timetest
{
enum class Motion
{
    fixed,        // one parameter array for every block (stride 0)
    jumping,      // new values, some beyond the catalog range, at every block (stride 0)
    gliding,      // the block loop's per-frame smoothing towards a new target every block
    held,         // one row per frame, all equal (the smoothing settled short of its target)
    stretches,    // rows that hold for 1 to 300 frames, then change
    wild          // NaN, infinities and huge values in random slots at every block (stride 0)
};

// Parameters block by block, as rows of tev::kMaxParameters floats (or one array at stride 0),
// moving the first `slots` slots; drawn values lie from 10 % below [lowest, highest] of their
// slot to 10 % above it.
class ParameterMotion
{
public:
    static constexpr int kStride = tev::kMaxParameters;

    ParameterMotion (Motion m, const Params& base, int slotCount, const Params& lowestValues, const Params& highestValues, uint32_t seed)
        : motion (m), slots (slotCount), lowest (lowestValues), highest (highestValues), current (base), target (base), noise (seed)
    {
    }

    // Fills the rows of a block of `frames` frames; returns the stride to hand over.
    int block (int frames, std::vector<float>& rows)
    {
        rows.assign (static_cast<std::size_t> (frames) * kStride, 0.0f);
        switch (motion)
        {
            case Motion::fixed: break;
            case Motion::jumping:
                for (std::size_t k = 0; k < slots; ++k)
                    current[k] = draw (k);
                break;
            case Motion::wild:
                for (std::size_t k = 0; k < slots; ++k)
                {
                    const float u = noise.next();
                    current[k] = u < -0.6f ? std::numeric_limits<float>::quiet_NaN()
                               : u < -0.3f ? (u < -0.45f ? kInf : -kInf)
                               : u < 0.0f  ? u * 3.0e38f
                                           : draw (k);
                }
                break;
            case Motion::gliding:
                for (std::size_t k = 0; k < slots; ++k)
                    target[k] = draw (k);
                for (int j = 0; j < frames; ++j)
                {
                    for (std::size_t k = 0; k < slots; ++k)
                        current[k] += (target[k] - current[k]) * 0.0014f;
                    std::copy (current.begin(), current.end(), rows.begin() + j * kStride);
                }
                return kStride;
            case Motion::held:
                for (int j = 0; j < frames; ++j)
                    std::copy (current.begin(), current.end(), rows.begin() + j * kStride);
                return kStride;
            case Motion::stretches:
                for (int j = 0; j < frames; ++j)
                {
                    if (--holdFor <= 0)
                    {
                        holdFor = 1 + static_cast<int> ((noise.next() + 1.0f) * 150.0f);
                        const std::size_t k = static_cast<std::size_t> (j) % slots;
                        current[k] = draw (k);
                    }
                    std::copy (current.begin(), current.end(), rows.begin() + j * kStride);
                }
                return kStride;
        }
        std::copy (current.begin(), current.end(), rows.begin());
        return 0;
    }

private:
    float draw (std::size_t k)
    {
        const float u = noise.next() * 0.6f + 0.5f;
        return lowest[k] + (highest[k] - lowest[k]) * u;
    }

    Motion motion;
    std::size_t slots;
    Params lowest, highest, current, target;
    TestNoise noise;
    int holdFor = 0;
};

// `in` holds interleaved stereo frames; source.block (frames, rows) fills a block's parameter
// rows and returns their stride. With `alternate`, every other block goes frame by frame on
// both engines. Empty when every output float agrees bit for bit, else the first frame that
// does not.
template <typename Source>
std::string renderFramesAndRuns (tevsuite::TimeEngine& byFrame, tevsuite::TimeEngine& byRun, const std::vector<float>& in,
                                 const std::vector<int>& blocks, Source& source, bool alternate)
{
    const int frames = static_cast<int> (in.size() / 2);
    std::vector<float> rows, frameL, frameR, runL, runR;
    std::size_t blockIndex = 0;
    for (int start = 0; start < frames; ++blockIndex)
    {
        const int length = std::min (blocks[blockIndex % blocks.size()], frames - start);
        const int stride = source.block (length, rows);
        frameL.resize (static_cast<std::size_t> (length));
        frameR.resize (static_cast<std::size_t> (length));
        for (int j = 0; j < length; ++j)
        {
            frameL[static_cast<std::size_t> (j)] = in[2 * static_cast<std::size_t> (start + j)];
            frameR[static_cast<std::size_t> (j)] = in[2 * static_cast<std::size_t> (start + j) + 1];
        }
        runL = frameL;
        runR = frameR;
        for (int j = 0; j < length; ++j)
            byFrame.processFrame (frameL[static_cast<std::size_t> (j)], frameR[static_cast<std::size_t> (j)], rows.data() + j * stride);
        if (alternate && blockIndex % 2 == 1)
        {
            for (int j = 0; j < length; ++j)
                byRun.processFrame (runL[static_cast<std::size_t> (j)], runR[static_cast<std::size_t> (j)], rows.data() + j * stride);
        }
        else if (! byRun.processRun (runL.data(), runR.data(), length, rows.data(), stride))
            return "no run path";
        for (int j = 0; j < length; ++j)
        {
            const std::size_t i = static_cast<std::size_t> (j);
            if (std::bit_cast<uint32_t> (frameL[i]) != std::bit_cast<uint32_t> (runL[i])
                || std::bit_cast<uint32_t> (frameR[i]) != std::bit_cast<uint32_t> (runR[i]))
                return "frame " + std::to_string (start + j) + ": " + std::to_string (frameL[i]) + " " + std::to_string (frameR[i])
                       + " by frame, " + std::to_string (runL[i]) + " " + std::to_string (runR[i]) + " by run";
        }
        start += length;
    }
    return {};
}
} // namespace timetest
