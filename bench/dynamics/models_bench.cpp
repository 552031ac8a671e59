// Compressors, shaper, gate, de-esser, limiter, ladder and vowel filter (ids 2 to 10, 19, 20)
// per stereo frame, at their defaults and with every parameter moving on every frame (the plate
// of the same binary is the reference); the limiter's 512-frame block times.

#include "bench/time/time_bench_support.h"
#include "engines/dynamics/dynamics_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
using namespace timebench;

constexpr int kModelIds[] = { 2, 3, 4, 5, 6, 7, 8, 9, 10, 19, 20 };

// Arguments: product id, parameters moving (1) or at their defaults (0).
void BM_DynamicsModel (benchmark::State& state)
{
    benchModelFrames<tevsuite::DynamicsEngine> (state, static_cast<int> (state.range (0)), state.range (1) != 0);
}
BENCHMARK (BM_DynamicsModel)->ArgsProduct ({ { std::begin (kModelIds), std::end (kModelIds) }, { 0, 1 } });

// The same models at their defaults through the run path, in 512-frame runs of held parameters
// (as the block loop gives them). Argument: product id.
void BM_DynamicsModelRuns (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    tevsuite::DynamicsEngine engine (static_cast<int> (state.range (0)));
    engine.prepare (48000.0);
    const auto p = defaultsOf (static_cast<int> (state.range (0)));
    const std::vector<float> in = noiseBlock (2u);
    std::vector<float> left (static_cast<std::size_t> (kFrames)), right (static_cast<std::size_t> (kFrames));
    for (auto _ : state)
    {
        for (std::size_t n = 0; n < left.size(); ++n)
        {
            left[n] = in[2 * n];
            right[n] = in[2 * n + 1];
        }
        for (int start = 0; start < kFrames; start += 512)
        {
            const int frames = std::min (512, kFrames - start);
            if (! engine.processRun (left.data() + start, right.data() + start, frames, p.data(), 0))
                for (int j = start; j < start + frames; ++j)
                    engine.processFrame (left[static_cast<std::size_t> (j)], right[static_cast<std::size_t> (j)], p.data());
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    reportPerFrame (state, 48000.0);
}
BENCHMARK (BM_DynamicsModelRuns)->DenseRange (19, 20);

// The limiter's 512-frame blocks of loud noise (+12 dBFS peaks), each timed alone: the tree
// walk and the window query cost the same in every frame, so no block should stand out.
// Argument: parameters moving (1) or at their defaults (0).
void BM_LimiterBlocks (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    constexpr int kBlock = 512;
    const bool moving = state.range (0) != 0;
    tevsuite::DynamicsEngine engine (9);
    engine.prepare (48000.0);
    auto p = defaultsOf (9);
    ParameterRamps ramps (9);
    const std::vector<float> in = noiseBlock (3u);
    std::vector<double> blockNs;
    blockNs.reserve (1 << 16);
    int offset = 0;
    for (auto _ : state)
    {
        timeBlock (state, blockNs, [&] {
            for (int n = 0; n < kBlock; ++n)
            {
                const auto i = static_cast<std::size_t> (2 * ((offset + n) % kFrames));
                float l = in[i] * 4.0f, r = in[i + 1] * 4.0f;
                if (moving)
                    ramps.advance (p);
                engine.processFrame (l, r, p.data());
                benchmark::DoNotOptimize (l);
                benchmark::DoNotOptimize (r);
            }
        });
        offset = (offset + kBlock) % kFrames;
    }
    reportBlockPercentiles (state, std::move (blockNs), kBlock);
}
BENCHMARK (BM_LimiterBlocks)->Arg (0)->Arg (1)->UseManualTime()->Iterations (20000);
} // namespace
