// Plate engine cost per stereo frame, with flush-to-zero set as the processor runs it.

#include "bench/time/time_bench_support.h"
#include "catalog/catalog.h"
#include "engines/engine.h"
#include "engines/time/time_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// The run path as the block loop drives it: blocks of `block` frames of the same noise through
// processRun, with the parameters at the defaults held for the block (stride 0), handed frame
// by frame but all equal (held rows: the smoothing settled short of its target), or every one
// moving on every frame (rows of the ramps of BM_PlateMovingParameters). One second first, so
// the tails and the lines are in use.
enum class Rows
{
    none,
    held,
    moving
};

void plateRuns (benchmark::State& state, double rate, int block, Rows kind, float modulation = 0.2f)
{
    ScopedFlushToZero ftz;
    tevsuite::TimeEngine engine (32);
    engine.prepare (rate);
    auto p = defaultsOf (32);
    p[4] = modulation;
    ParameterRamps ramps (32);
    std::vector<float> rows (static_cast<std::size_t> (kFrames) * tev::kMaxParameters);
    for (int n = 0; n < kFrames; ++n)
    {
        if (kind == Rows::moving)
            ramps.advance (p);
        std::copy (p.begin(), p.end(), rows.begin() + n * tev::kMaxParameters);
    }
    const int stride = kind == Rows::none ? 0 : tev::kMaxParameters;
    const std::vector<float> in = noiseBlock (1u);
    std::vector<float> left (kFrames), right (kFrames);
    const auto renderNoise = [&] {
        for (int n = 0; n < kFrames; ++n)
        {
            left[static_cast<std::size_t> (n)] = in[static_cast<std::size_t> (2 * n)];
            right[static_cast<std::size_t> (n)] = in[static_cast<std::size_t> (2 * n + 1)];
        }
        for (int start = 0; start < kFrames; start += block)
            engine.processRun (left.data() + start, right.data() + start, std::min (block, kFrames - start),
                               rows.data() + start * stride, stride);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    };
    for (int k = 0; k < 10; ++k)
        renderNoise();
    for (auto _ : state)
        renderNoise();
    reportPerFrame (state, rate);
}

void BM_PlateRuns (benchmark::State& state)
{
    plateRuns (state, static_cast<double> (state.range (0)), static_cast<int> (state.range (1)), Rows::none);
}
BENCHMARK (BM_PlateRuns)->Args ({ 48000, 512 })->Args ({ 48000, 64 })->Args ({ 48000, 4800 })->Args ({ 44100, 512 })->Args ({ 192000, 512 });

void BM_PlateRunsHeldRows (benchmark::State& state)
{
    plateRuns (state, 48000.0, 512, Rows::held);
}
BENCHMARK (BM_PlateRunsHeldRows);

void BM_PlateRunsMovingParameters (benchmark::State& state)
{
    plateRuns (state, 48000.0, 512, Rows::moving);
}
BENCHMARK (BM_PlateRunsMovingParameters);

// Modulation 0 (the default is 0.2): the tank reads are fixed, read like the other taps.
void BM_PlateRunsUnmodulated (benchmark::State& state)
{
    plateRuns (state, 48000.0, 512, Rows::none, 0.0f);
}
BENCHMARK (BM_PlateRunsUnmodulated);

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
