// Equaliser cost per stereo frame (ids 11 to 18) at the defaults and with every parameter
// moving on every frame, the bare cost of the same number of sections, and the plate (id 32)
// in the same binary as the yardstick for ratios on a shared machine.

#include "bench/time/time_bench_support.h"
#include "engines/dynamics/dynamics_engine.h"
#include "engines/time/time_engine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
using namespace timebench;

int stagesOf (int id)
{
    switch (id)
    {
        case 11:
        case 12:
        case 18: return 4;
        case 13: return 1;
        case 14: return 2;
        case 15: return 6;
        case 16: return 12;
        case 17: return 8; // four detectors and four bells
        default: return 0;
    }
}

void BM_EqualiserDefaults (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const int id = static_cast<int> (state.range (0));
    tevsuite::DynamicsEngine engine (id);
    engine.prepare (48000.0);
    const auto p = defaultsOf (id);
    const std::vector<float> in = noiseBlock (11u);
    for (auto _ : state)
        processNoiseBlock (in, [&] (float& l, float& r) { engine.processFrame (l, r, p.data()); });
    reportPerFrame (state, 48000.0);
    if (id == 17)
        state.counters["bell_db"] = engine.bandMeter (0); // moving while the noise is above the threshold
}
BENCHMARK (BM_EqualiserDefaults)->DenseRange (11, 18);

void BM_EqualiserMovingParameters (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const int id = static_cast<int> (state.range (0));
    tevsuite::DynamicsEngine engine (id);
    engine.prepare (48000.0);
    auto p = defaultsOf (id);
    ParameterRamps ramps (id);
    const std::vector<float> in = noiseBlock (12u);
    for (auto _ : state)
        processNoiseBlock (in, [&] (float& l, float& r) {
            ramps.advance (p);
            engine.processFrame (l, r, p.data());
        });
    reportPerFrame (state, 48000.0);
}
BENCHMARK (BM_EqualiserMovingParameters)->DenseRange (11, 18);

// The model's number of stereo bands as bare scalar sections, designed once: the floor a
// static equaliser can approach.
void BM_SectionsAlone (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const int id = static_cast<int> (state.range (0));
    std::vector<tevsuite::BiquadSection> sections (static_cast<std::size_t> (2 * stagesOf (id)));
    for (std::size_t k = 0; k < sections.size(); ++k)
        tevsuite::DynamicsEngine::designSection (sections[k], tevsuite::BiquadShape::Peak, 100.0 + 700.0 * static_cast<double> (k / 2),
                                                 1.1, 3.0, 48000.0);
    const std::vector<float> in = noiseBlock (13u);
    for (auto _ : state)
        processNoiseBlock (in, [&] (float& l, float& r) {
            for (std::size_t k = 0; k < sections.size(); k += 2)
            {
                l = tevsuite::DynamicsEngine::runSection (sections[k], l);
                r = tevsuite::DynamicsEngine::runSection (sections[k + 1], r);
            }
        });
    reportPerFrame (state, 48000.0);
}
BENCHMARK (BM_SectionsAlone)->DenseRange (11, 18);

void BM_Plate (benchmark::State& state)
{
    platePerFrame (state);
}
BENCHMARK (BM_Plate);
} // namespace
