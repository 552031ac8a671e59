// Colour models per stereo frame, at their defaults and with every parameter moving on every
// frame, beside the plate (the reference of the same run); the cabinet with a full 2048-tap
// response; the pitch models' 512-frame block times (median and 99th percentile).

#include "bench/time/time_bench_support.h"
#include "engines/colour/colour_engine.h"
#include "engines/time/time_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace
{
using namespace timebench;

constexpr int kColourIds[] = { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 49, 50, 51, 52, 53, 54 };

void BM_Plate (benchmark::State& state)
{
    platePerFrame (state);
}
BENCHMARK (BM_Plate);

// Arguments: product id, parameters moving (1) or at their defaults (0).
void BM_Colour (benchmark::State& state)
{
    benchModelFrames<tevsuite::ColourEngine> (state, static_cast<int> (state.range (0)), state.range (1) != 0);
}
BENCHMARK (BM_Colour)->ArgsProduct ({ { std::begin (kColourIds), std::end (kColourIds) }, { 0, 1 } });

// The cabinet with a 2048-tap response (decaying noise, as a measured cabinet would be).
void BM_CabinetFullResponse (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    tevsuite::ColourEngine engine (53);
    engine.prepare (48000.0);
    std::vector<float> response (2048);
    uint32_t seed = 7u;
    for (size_t i = 0; i < response.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        response[i] = (static_cast<float> (seed >> 8) * (1.0f / 8388608.0f) - 1.0f) * std::exp (-static_cast<float> (i) / 400.0f);
    }
    engine.setImpulseResponse (response);
    const auto p = defaultsOf (53);
    const std::vector<float> in = noiseBlock (3u);
    for (auto _ : state)
        processNoiseBlock (in, [&] (float& l, float& r) { engine.processFrame (l, r, p.data()); });
    reportPerFrame (state, 48000.0);
}
BENCHMARK (BM_CabinetFullResponse);

// 512-frame blocks of a pitched signal, each timed alone: the analysis lands in some blocks
// only. Arguments: product id, sample rate. Sable Spindle (22), which has no analysis, shows
// the spread the shared machine alone gives the same measurement.
void BM_PitchBlocks (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const int id = static_cast<int> (state.range (0));
    const double rate = static_cast<double> (state.range (1));
    tevsuite::ColourEngine engine (id);
    engine.prepare (rate);
    const auto p = defaultsOf (id);
    // A 220 Hz sawtooth with a little noise: detectable, rich in overtones.
    constexpr int kBlock = 512;
    std::vector<float> signal (static_cast<size_t> (kBlock) * 64);
    uint32_t seed = 11u;
    for (size_t i = 0; i < signal.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double phase = static_cast<double> (i) * 220.0 / rate;
        signal[i] = static_cast<float> (0.5 * (2.0 * (phase - std::floor (phase)) - 1.0))
                    + 0.01f * (static_cast<float> (seed >> 8) * (1.0f / 8388608.0f) - 1.0f);
    }
    std::vector<double> blockNs;
    blockNs.reserve (1 << 16);
    size_t offset = 0;
    for (auto _ : state)
    {
        timeBlock (state, blockNs, [&] {
            for (int n = 0; n < kBlock; ++n)
            {
                float l = signal[offset + static_cast<size_t> (n)], r = l;
                engine.processFrame (l, r, p.data());
                benchmark::DoNotOptimize (l);
                benchmark::DoNotOptimize (r);
            }
        });
        offset = (offset + kBlock) % signal.size();
    }
    reportBlockPercentiles (state, std::move (blockNs), kBlock);
}
BENCHMARK (BM_PitchBlocks)->Args ({ 50, 44100 })->Args ({ 51, 44100 })->Args ({ 50, 48000 })->Args ({ 51, 48000 })->Args ({ 22, 48000 })->UseManualTime()->Iterations (20000);
} // namespace
