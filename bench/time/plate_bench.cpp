// Plate engine cost per stereo frame, with flush-to-zero set as the processor runs it.

#include "core/catalog.h"
#include "core/engine.h"
#include "engines/time/time_engine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>
#include <xmmintrin.h>

namespace
{
constexpr int kFrames = 4800;

struct ScopedFlushToZero
{
    unsigned int saved = _mm_getcsr();
    ScopedFlushToZero() { _mm_setcsr (saved | 0x8040u); }
    ~ScopedFlushToZero() { _mm_setcsr (saved); }
};

std::vector<float> noiseBlock (uint32_t seed)
{
    std::vector<float> v (2 * kFrames);
    for (float& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float> (seed >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    return v;
}

std::array<float, tev::kMaxParameters> plateDefaults()
{
    tev::ModelDescriptor d {};
    tev::describeTimeModel (32, d);
    std::array<float, tev::kMaxParameters> p {};
    for (int k = 0; k < d.parameterCount; ++k)
        p[static_cast<std::size_t> (k)] = d.parameters[k].defaultValue;
    return p;
}

void reportPerFrame (benchmark::State& state, double sampleRate)
{
    const double frames = static_cast<double> (state.iterations()) * kFrames;
    state.SetItemsProcessed (static_cast<int64_t> (frames));
    // CPU time per stereo frame (printed with an SI prefix: 40n = 40 ns).
    state.counters["frame_time"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio rendered per second of processing (the real-time factor).
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
}

void BM_PlateDefaults (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const double rate = static_cast<double> (state.range (0));
    tevsuite::TimeEngine engine (32);
    engine.prepare (rate);
    const auto p = plateDefaults();
    const std::vector<float> in = noiseBlock (1u);
    for (auto _ : state)
    {
        for (int n = 0; n < kFrames; ++n)
        {
            float l = in[static_cast<std::size_t> (2 * n)];
            float r = in[static_cast<std::size_t> (2 * n + 1)];
            engine.processFrame (l, r, p.data());
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }
    reportPerFrame (state, rate);
    state.counters["bytes_per_instance"] = static_cast<double> (engine.memoryBytes());
}
BENCHMARK (BM_PlateDefaults)->Arg (48000)->Arg (192000);

// Every parameter moves on every frame (ramps bouncing between its limits).
void BM_PlateMovingParameters (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const double rate = 48000.0;
    tevsuite::TimeEngine engine (32);
    engine.prepare (rate);
    auto p = plateDefaults();
    const float lo[7] = { 0.15f, 0.0f, 0.0f, 500.0f, 0.0f, 0.0f, 0.0f };
    const float hi[7] = { 12.0f, 0.8f, 200.0f, 18000.0f, 1.0f, 2.0f, 1.0f };
    float step[7];
    for (int k = 0; k < 7; ++k)
        step[k] = (hi[k] - lo[k]) / (20011.0f + 997.0f * static_cast<float> (k));
    const std::vector<float> in = noiseBlock (2u);
    for (auto _ : state)
    {
        for (int n = 0; n < kFrames; ++n)
        {
            for (int k = 0; k < 7; ++k)
            {
                p[static_cast<std::size_t> (k)] += step[k];
                if (p[static_cast<std::size_t> (k)] > hi[k] || p[static_cast<std::size_t> (k)] < lo[k])
                    step[k] = -step[k];
            }
            float l = in[static_cast<std::size_t> (2 * n)];
            float r = in[static_cast<std::size_t> (2 * n + 1)];
            engine.processFrame (l, r, p.data());
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }
    reportPerFrame (state, rate);
}
BENCHMARK (BM_PlateMovingParameters);

// The same engine behind the virtual Engine interface the processor calls.
void BM_PlateThroughAdapter (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    std::unique_ptr<tev::Engine> engine = tev::createEngine (32);
    engine->prepare (48000.0);
    const auto p = plateDefaults();
    const std::vector<float> in = noiseBlock (3u);
    for (auto _ : state)
    {
        for (int n = 0; n < kFrames; ++n)
        {
            float l = in[static_cast<std::size_t> (2 * n)];
            float r = in[static_cast<std::size_t> (2 * n + 1)];
            engine->processFrame (l, r, p.data());
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }
    reportPerFrame (state, 48000.0);
}
BENCHMARK (BM_PlateThroughAdapter);
} // namespace
