#pragma once

// What the benchmarks share: a block of noise, flush-to-zero set as the processor runs the
// engines, the per-frame counters, a model's frame loop and block-time percentiles.

#include "catalog/catalog.h"
#include "engines/time/time_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>
#include <xmmintrin.h>

namespace timebench
{
constexpr int kFrames = 4800;

struct ScopedFlushToZero
{
    unsigned int saved = _mm_getcsr();
    ScopedFlushToZero() { _mm_setcsr (saved | 0x8040u); }
    ~ScopedFlushToZero() { _mm_setcsr (saved); }
};

// kFrames interleaved stereo frames of white noise in [-1, 1).
inline std::vector<float> noiseBlock (uint32_t seed)
{
    std::vector<float> v (2 * kFrames);
    for (float& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float> (seed >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    return v;
}

// A model's parameters at their defaults.
inline std::array<float, tev::kMaxParameters> defaultsOf (int productId)
{
    const tev::ModelDescriptor d = tev::describeModel (productId);
    std::array<float, tev::kMaxParameters> p {};
    for (int k = 0; k < d.parameterCount; ++k)
        p[static_cast<std::size_t> (k)] = d.parameters[k].defaultValue;
    return p;
}

// Hands each frame of an interleaved noise block to process(l, r), keeping what it makes.
template <typename Process>
inline void processNoiseBlock (const std::vector<float>& in, Process&& process)
{
    for (int n = 0; n < kFrames; ++n)
    {
        float l = in[static_cast<std::size_t> (2 * n)];
        float r = in[static_cast<std::size_t> (2 * n + 1)];
        process (l, r);
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
    }
}

// Every parameter of a model bouncing between its limits, each at its own pace, so that every
// derived value is recomputed on every frame (as while the host's smoothing moves a control).
class ParameterRamps
{
public:
    explicit ParameterRamps (int productId) : descriptor (tev::describeModel (productId))
    {
        for (int k = 0; k < descriptor.parameterCount; ++k)
            step[static_cast<std::size_t> (k)] = (descriptor.parameters[k].maximum - descriptor.parameters[k].minimum)
                                                 / (20011.0f + 997.0f * static_cast<float> (k));
    }

    void advance (std::array<float, tev::kMaxParameters>& values)
    {
        for (int k = 0; k < descriptor.parameterCount; ++k)
        {
            float& v = values[static_cast<std::size_t> (k)];
            v += step[static_cast<std::size_t> (k)];
            if (v > descriptor.parameters[k].maximum || v < descriptor.parameters[k].minimum)
                step[static_cast<std::size_t> (k)] = -step[static_cast<std::size_t> (k)];
        }
    }

private:
    const tev::ModelDescriptor descriptor;
    std::array<float, tev::kMaxParameters> step {};
};

// Counters for kFrames frames per iteration.
inline void reportPerFrame (benchmark::State& state, double sampleRate)
{
    const double frames = static_cast<double> (state.iterations()) * kFrames;
    state.SetItemsProcessed (static_cast<int64_t> (frames));
    // CPU time per stereo frame (printed with an SI prefix: 40n = 40 ns).
    state.counters["frame_time"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio rendered per second of processing (the real-time factor).
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

// One model of a family engine per stereo frame on noise at 48 kHz, at its defaults or with
// every parameter moving on every frame.
template <typename EngineT>
inline void benchModelFrames (benchmark::State& state, int productId, bool moving)
{
    ScopedFlushToZero ftz;
    EngineT engine (productId);
    engine.prepare (48000.0);
    auto p = defaultsOf (productId);
    ParameterRamps ramps (productId);
    const std::vector<float> in = noiseBlock (2u);
    for (auto _ : state)
        processNoiseBlock (in, [&] (float& l, float& r) {
            if (moving)
                ramps.advance (p);
            engine.processFrame (l, r, p.data());
        });
    reportPerFrame (state, 48000.0);
}

// CPU time of this thread in ns: a block's own cost, without the time the shared machine
// spends on other processes while the block is preempted.
inline double threadNanoseconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) * 1e9 + static_cast<double> (t.tv_nsec);
}

// Runs one block, times it on this thread's CPU clock as the iteration's (manual) time and
// keeps the time while `blockNs` has reserved room.
template <typename Block>
inline void timeBlock (benchmark::State& state, std::vector<double>& blockNs, Block&& block)
{
    const double start = threadNanoseconds();
    block();
    const double ns = threadNanoseconds() - start;
    state.SetIterationTime (ns * 1e-9);
    if (blockNs.size() < blockNs.capacity())
        blockNs.push_back (ns);
}

// Median, 99th percentile and largest of the block times (ns) a run collected, and the
// median per frame.
inline void reportBlockPercentiles (benchmark::State& state, std::vector<double> blockNs, int blockFrames)
{
    std::sort (blockNs.begin(), blockNs.end());
    const auto at = [&] (double q) { return blockNs[static_cast<size_t> (q * static_cast<double> (blockNs.size() - 1))]; };
    state.counters["median_ns"] = at (0.5);
    state.counters["p99_ns"] = at (0.99);
    state.counters["max_ns"] = blockNs.back();
    state.counters["p99_over_median"] = at (0.99) / at (0.5);
    state.counters["frame_time_ns"] = at (0.5) / blockFrames;
}
// The plate per frame at its defaults, 48 kHz: the figure every family's benchmark runs beside
// its own, so that results from a shared machine read as ratios within one run.
inline void platePerFrame (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    auto engine = std::make_unique<tevsuite::TimeEngine> (32);
    engine->prepare (48000.0);
    const auto p = defaultsOf (32);
    const std::vector<float> in = noiseBlock (1u);
    for (auto _ : state)
        processNoiseBlock (in, [&] (float& l, float& r) { engine->processFrame (l, r, p.data()); });
    reportPerFrame (state, 48000.0);
}
} // namespace timebench
