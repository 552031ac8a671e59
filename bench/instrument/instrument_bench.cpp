// Instrument engine cost per stereo frame for each model idle, with one voice and with sixteen
// voices sounding (the monophonic 56 and 62 have one voice whatever is held), and model 55's
// overlapping chords frame by frame and in runs, beside the plate in the same run. Flush-to-zero
// is set as the processor sets it.

#include "bench/time/time_bench_support.h"
#include "engines/instrument/instrument_engine.h"
#include "engines/time/time_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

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

// Model 55 as chords follow each other (every five iterations, 0.5 s), the last chord's four
// voices releasing beside the next four for most of the time: frame by frame (argument 0) and in
// runs of 512 frames with one row of values (argument 1), as the block loop hands them over.
void BM_SubtractiveChords (benchmark::State& state)
{
    ScopedFlushToZero ftz;
    const bool runs = state.range (0) != 0;
    auto engine = std::make_unique<tevsuite::InstrumentEngine> (55);
    engine->prepare (48000.0);
    const auto p = defaultsOf (55);
    constexpr int chords[2][4] = { { 60, 64, 67, 72 }, { 62, 65, 69, 74 } };
    std::vector<float> left (kFrames), right (kFrames);
    int64_t iteration = 0;
    for (auto _ : state)
    {
        if (iteration++ % 5 == 0)
        {
            const int next = static_cast<int> ((iteration / 5) % 2);
            for (const int note : chords[1 - next])
                engine->noteOff (note);
            for (const int note : chords[next])
                engine->noteOn (note, 0.8f);
        }
        if (runs)
            for (int n = 0; n < kFrames; n += 512)
                engine->processRun (left.data() + n, right.data() + n, std::min (512, kFrames - n), p.data(), 0);
        else
            for (int n = 0; n < kFrames; ++n)
                engine->processFrame (left[static_cast<std::size_t> (n)], right[static_cast<std::size_t> (n)], p.data());
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }
    reportPerFrame (state, 48000.0);
}
BENCHMARK (BM_SubtractiveChords)->Arg (0)->Arg (1);

void BM_Plate (benchmark::State& state)
{
    platePerFrame (state);
}
BENCHMARK (BM_Plate);
} // namespace
