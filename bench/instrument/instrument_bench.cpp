// Instrument engine cost per stereo frame for each model idle, with one voice and with sixteen
// voices sounding (the monophonic 56 and 62 have one voice whatever is held), beside the plate
// in the same run. Flush-to-zero is set as the processor sets it.

#include "bench/time/time_bench_support.h"
#include "engines/instrument/instrument_engine.h"
#include "engines/time/time_engine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace timebench;

// Sixteen notes per model: a spread of keys, or sixteen different drums (the open hat left out,
// the closed one would choke it).
int noteFor (int id, int k)
{
    constexpr int drums[16] = { 35, 36, 37, 38, 39, 40, 41, 43, 45, 47, 48, 49, 50, 51, 52, 53 };
    return id == 61 ? drums[k] : 36 + 3 * k;
}

void BM_Instrument (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const int id = static_cast<int> (state.range (0));
    const int voices = static_cast<int> (state.range (1));
    auto engine = std::make_unique<tevsuite::InstrumentEngine> (id);
    engine->prepare (48000.0);
    const auto p = defaultsOf (id);
    const int expected = (id == 56 || id == 62) ? std::min (voices, 1) : voices;
    for (auto _ : state)
    {
        // Drums end by themselves: strike again whatever has ended.
        if (engine->activeVoices() < expected)
            for (int k = 0; k < voices; ++k)
                engine->noteOn (noteFor (id, k), 0.9f);
        for (int n = 0; n < kFrames; ++n)
        {
            float l = 0.0f, r = 0.0f;
            engine->processFrame (l, r, p.data());
            benchmark::DoNotOptimize (l);
            benchmark::DoNotOptimize (r);
        }
    }
    reportPerFrame (state, 48000.0);
    state.counters["voices"] = engine->activeVoices();
}
BENCHMARK (BM_Instrument)->ArgsProduct ({ { 55, 56, 57, 58, 59, 60, 61, 62 }, { 0, 1, 16 } });

void BM_Plate (benchmark::State& state)
{
    platePerFrame (state);
}
BENCHMARK (BM_Plate);
} // namespace
