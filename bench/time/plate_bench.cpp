// Plate engine cost per stereo frame, with flush-to-zero set as the processor runs it.

#include "bench/time/time_bench_support.h"
#include "catalog/catalog.h"
#include "engines/engine.h"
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
        processNoiseBlock (in, [&] (float& l, float& r) { engine.processFrame (l, r, p.data()); });
    reportPerFrame (state, rate);
    state.counters["bytes_per_instance"] = static_cast<double> (engine.memoryBytes());
}
BENCHMARK (BM_PlateDefaults)->Arg (48000)->Arg (192000);

// Every parameter moves on every frame (ramps bouncing between its limits).
void BM_PlateMovingParameters (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    tevsuite::TimeEngine engine (32);
    engine.prepare (48000.0);
    auto p = defaultsOf (32);
    ParameterRamps ramps (32);
    const std::vector<float> in = noiseBlock (2u);
    for (auto _ : state)
        processNoiseBlock (in, [&] (float& l, float& r) {
            ramps.advance (p);
            engine.processFrame (l, r, p.data());
        });
    reportPerFrame (state, 48000.0);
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
        processNoiseBlock (in, [&] (float& l, float& r) { engine->processFrame (l, r, p.data()); });
    reportPerFrame (state, 48000.0);
}
BENCHMARK (BM_PlateThroughAdapter);
} // namespace
