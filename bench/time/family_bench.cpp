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
    // One second first, so the tails and the delay lines are in use.
    for (int n = 0; n < 10 * kFrames; ++n)
    {
        float l = in[static_cast<std::size_t> (2 * (n % kFrames))];
        float r = in[static_cast<std::size_t> (2 * (n % kFrames) + 1)];
        engine.processFrame (l, r, p.data());
    }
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
    reportPerFrame (state, kRate);
}
BENCHMARK (BM_Model)->DenseRange (31, 48);

// Every parameter ramps between its limits, each at its own pace, so every derived value is
// recomputed on every frame (as while the host's smoothing moves a control).
void BM_ModelMoving (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const int id = static_cast<int> (state.range (0));
    tevsuite::TimeEngine engine (id);
    engine.prepare (kRate);
    tev::ModelDescriptor d {};
    tev::describeTimeModel (id, d);
    auto p = defaultsOf (id);
    std::array<float, tev::kMaxParameters> step {};
    for (int k = 0; k < d.parameterCount; ++k)
        step[static_cast<std::size_t> (k)] = (d.parameters[k].maximum - d.parameters[k].minimum) / (20011.0f + 997.0f * static_cast<float> (k));
    const std::vector<float> in = noiseBlock (static_cast<uint32_t> (id) + 100u);
    for (auto _ : state)
    {
        for (int n = 0; n < kFrames; ++n)
        {
            for (int k = 0; k < d.parameterCount; ++k)
            {
                float& v = p[static_cast<std::size_t> (k)];
                v += step[static_cast<std::size_t> (k)];
                if (v > d.parameters[k].maximum || v < d.parameters[k].minimum)
                    step[static_cast<std::size_t> (k)] = -step[static_cast<std::size_t> (k)];
            }
            float l = in[static_cast<std::size_t> (2 * n)];
            float r = in[static_cast<std::size_t> (2 * n + 1)];
            engine.processFrame (l, r, p.data());
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }
    reportPerFrame (state, kRate);
}
BENCHMARK (BM_ModelMoving)->DenseRange (31, 48);
} // namespace
