#pragma once

// What the time benchmarks share: a block of noise, flush-to-zero set as the processor runs the
// engines, and the per-frame counters.

#include "catalog/catalog.h"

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
} // namespace timebench
