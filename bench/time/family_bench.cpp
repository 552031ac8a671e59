// Cost per stereo frame of every time model (31 to 48), 48 kHz, with flush-to-zero set as the
// processor runs it: BM_Model/<id> at the default parameters, BM_ModelMoving/<id> with every
// parameter moving on every frame. frame_time is CPU time per frame.

#include "bench/time/time_bench_support.h"
#include "engines/time/time_engine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{
using namespace timebench;

constexpr double kRate = 48000.0;

void BM_Model (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const int id = static_cast<int> (state.range (0));
    tevsuite::TimeEngine engine (id);
    engine.prepare (kRate);
    const auto p = defaultsOf (id);
    const std::vector<float> in = noiseBlock (static_cast<uint32_t> (id));
    const auto process = [&] (float& l, float& r) { engine.processFrame (l, r, p.data()); };
    // One second first, so the tails and the delay lines are in use.
    for (int block = 0; block < 10; ++block)
        processNoiseBlock (in, process);
    for (auto _ : state)
        processNoiseBlock (in, process);
    reportPerFrame (state, kRate);
}
BENCHMARK (BM_Model)->DenseRange (31, 48);

// Every parameter ramps between its limits, each at its own pace.
void BM_ModelMoving (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const int id = static_cast<int> (state.range (0));
    tevsuite::TimeEngine engine (id);
    engine.prepare (kRate);
    auto p = defaultsOf (id);
    ParameterRamps ramps (id);
    const std::vector<float> in = noiseBlock (static_cast<uint32_t> (id) + 100u);
    for (auto _ : state)
        processNoiseBlock (in, [&] (float& l, float& r) {
            ramps.advance (p);
            engine.processFrame (l, r, p.data());
        });
    reportPerFrame (state, kRate);
}
BENCHMARK (BM_ModelMoving)->DenseRange (31, 48);
} // namespace
