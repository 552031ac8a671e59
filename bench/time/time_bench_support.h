#pragma once

// What the time benchmarks share: a block of noise, flush-to-zero set as the processor runs the
// engines, and the per-frame counters.

#include "core/catalog.h"

#include <benchmark/benchmark.h>

#include <array>

#include <cstddef>
#include <cstdint>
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
    tev::ModelDescriptor d {};
    tev::describeTimeModel (productId, d);
    std::array<float, tev::kMaxParameters> p {};
    for (int k = 0; k < d.parameterCount; ++k)
        p[static_cast<std::size_t> (k)] = d.parameters[k].defaultValue;
    return p;
}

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
} // namespace timebench
