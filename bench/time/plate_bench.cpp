// Plate engine cost per stereo frame, with flush-to-zero set as the processor runs it.

#include "bench/time/time_bench_support.h"
#include "core/catalog.h"
#include "core/engine.h"
#include "engines/time/time_engine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{
using namespace timebench;

void BM_PlateDefaults (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const double rate = static_cast<double> (state.range (0));
    tevsuite::TimeEngine engine (32);
    engine.prepare (rate);
    const auto p = defaultsOf (32);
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
    auto p = defaultsOf (32);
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
    const auto p = defaultsOf (32);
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
