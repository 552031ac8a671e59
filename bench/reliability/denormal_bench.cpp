// Silence after a loud burst must cost no more per frame than noise: a decaying tail that ran
// on denormal numbers would cost several times more. PlateNoise and PlateSilenceAfterBurst run
// the plate through the processor's processBlock over a whole decay into and past the denormal
// range; their ns_per_frame must match. The PlateEngine pair runs the bare engine without
// flush-to-zero: the engine flushes only its damping states, so its diffuser and all-pass
// lines do decay through denormals there, and the pair shows what the block loop's
// flush-to-zero and denormals-are-zero save (about 2.7 times the cost on an x86-64 machine).

#include "plugin/processor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{
constexpr int kBlock = 512;
constexpr double kRate = 48000.0;
// At a 0.5 s decay the tail falls 120 dB per second: after 8 s it has passed 1e-38 (the
// smallest normal float) and 1e-45 (the smallest denormal).
constexpr float kDecaySeconds = 0.5f;
constexpr int kTailBlocks = (int) (8.0 * kRate) / kBlock;

void fillNoise (juce::AudioBuffer<float>& buffer, uint32_t seed, float level)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            buffer.setSample (c, i, level * ((float) (seed >> 8) * (1.0f / 8388608.0f) - 1.0f));
        }
}

std::unique_ptr<tev::Processor> plate()
{
    auto processor = std::make_unique<tev::Processor> (32);
    processor->parameterState.getRawParameterValue ("decay")->store (kDecaySeconds);
    processor->parameterState.getRawParameterValue ("mix")->store (1.0f);
    return processor;
}

void setFrameCounter (benchmark::State& state, int64_t frames)
{
    state.counters["ns_per_frame"] = benchmark::Counter ((double) frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One iteration: a loud burst (untimed), then 8 s of silence (timed) or 8 s of noise.
void processorTail (benchmark::State& state, bool silence)
{
    auto processor = plate();
    juce::AudioBuffer<float> burst (2, kBlock), noise (2, kBlock), buffer (2, kBlock);
    fillNoise (burst, 7, 1.0f);
    fillNoise (noise, 11, 0.25f);
    juce::MidiBuffer midi;
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        processor->prepareToPlay (kRate, kBlock);
        for (int b = 0; b < 48; ++b)  // half a second of full-scale noise
        {
            buffer.makeCopyOf (burst, true);
            processor->processBlock (buffer, midi);
        }
        state.ResumeTiming();
        for (int b = 0; b < kTailBlocks; ++b)
        {
            if (silence)
                buffer.clear();
            else
                buffer.makeCopyOf (noise, true);
            processor->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        frames += (int64_t) kTailBlocks * kBlock;
    }
    setFrameCounter (state, frames);
}

void PlateSilenceAfterBurst (benchmark::State& state) { processorTail (state, true); }
void PlateNoise (benchmark::State& state) { processorTail (state, false); }

// The bare engine with the thread's default floating-point mode (no flush-to-zero).
void engineTail (benchmark::State& state, bool silence)
{
    tevsuite::TimeEngine engine (32);
    std::array<float, tev::kMaxParameters> parameters {};
    const auto d = tev::describeModel (32);
    for (int k = 0; k < d.parameterCount; ++k)
        parameters[(size_t) k] = d.parameters[k].defaultValue;
    parameters[0] = kDecaySeconds;
    parameters[6] = 1.0f;
    juce::AudioBuffer<float> burst (2, kBlock), noise (2, kBlock);
    fillNoise (burst, 7, 1.0f);
    fillNoise (noise, 11, 0.25f);
    int64_t frames = 0;
    float sink = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        engine.prepare (kRate);
        for (int b = 0; b < 48; ++b)
            for (int i = 0; i < kBlock; ++i)
            {
                float l = burst.getSample (0, i), r = burst.getSample (1, i);
                engine.processFrame (l, r, parameters.data());
            }
        state.ResumeTiming();
        for (int b = 0; b < kTailBlocks; ++b)
            for (int i = 0; i < kBlock; ++i)
            {
                float l = silence ? 0.0f : noise.getSample (0, i);
                float r = silence ? 0.0f : noise.getSample (1, i);
                engine.processFrame (l, r, parameters.data());
                sink += l;
            }
        frames += (int64_t) kTailBlocks * kBlock;
    }
    benchmark::DoNotOptimize (sink);
    setFrameCounter (state, frames);
}

void PlateEngineSilenceAfterBurst (benchmark::State& state) { engineTail (state, true); }
void PlateEngineNoise (benchmark::State& state) { engineTail (state, false); }
} // namespace

BENCHMARK (PlateNoise)->Unit (benchmark::kMillisecond);
BENCHMARK (PlateSilenceAfterBurst)->Unit (benchmark::kMillisecond);
BENCHMARK (PlateEngineNoise)->Unit (benchmark::kMillisecond);
BENCHMARK (PlateEngineSilenceAfterBurst)->Unit (benchmark::kMillisecond);
