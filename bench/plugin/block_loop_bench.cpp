// Cost of the processor's block loop: with an engine that does nothing (the loop's own cost per
// frame), and the whole plug-in's processBlock for real products on 512-frame blocks.

#include "plugin/processor.h"
#include "tests/plugin/quiet_engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
// An engine that does nothing, so that only the loop's own cost is left; with runs = true it
// takes runs of frames as the plate does (the loop's run path).
class PassThroughEngine final : public tevtest::QuietEngine
{
public:
    explicit PassThroughEngine (bool runs) : takesRuns (runs) {}

    void processFrame (float&, float&, const float*) override {}
    bool processRun (float*, float*, int, const float* parameters, int) override
    {
        benchmark::DoNotOptimize (parameters);
        return takesRuns;
    }

private:
    const bool takesRuns;
};

void fillNoise (juce::AudioBuffer<float>& buffer)
{
    juce::Random random (1);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
}

// Parameters settled, the first one sent to its other limit every block (gliding for good), or
// every one of them.
enum Moving
{
    none,
    first,
    every
};

void runBlocks (benchmark::State& state, tev::Processor& processor, Moving moving)
{
    constexpr int block = 512;
    processor.prepareToPlay (48000.0, block);
    juce::AudioBuffer<float> input (2, block), buffer (2, block);
    fillNoise (input);
    juce::MidiBuffer midi;
    const int count = moving == none ? 0 : moving == first ? std::min (1, processor.descriptor.parameterCount)
                                                           : processor.descriptor.parameterCount;
    std::vector<std::atomic<float>*> raw;
    for (int n = 0; n < count; ++n)
        raw.push_back (processor.parameterState.getRawParameterValue (processor.descriptor.parameters[n].id));
    int blocks = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < count; ++n)
            raw[(size_t) n]->store ((blocks & 1) ? processor.descriptor.parameters[n].minimum : processor.descriptor.parameters[n].maximum);
        ++blocks;
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * block,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void blockLoopOnly (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tev::Processor processor (32, std::make_unique<PassThroughEngine> (false));
    runBlocks (state, processor, (Moving) state.range (0));
}
BENCHMARK (blockLoopOnly)->Arg (none)->Arg (first)->Arg (every)->ArgName ("moving");

// The loop's own cost where the engine takes runs (the plate's path), settled and gliding.
void blockLoopRuns (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tev::Processor processor (32, std::make_unique<PassThroughEngine> (true));
    runBlocks (state, processor, (Moving) state.range (0));
}
BENCHMARK (blockLoopRuns)->Arg (none)->Arg (first)->Arg (every)->ArgName ("moving");

// frames_only:1 takes the loop frame by frame (the reference the runs of frames are held to),
// for the gain of the runs within one run: the plate's run path, a compressor (2) and an idle
// instrument (55), whose engines go frame by frame inside each run.
void wholePlugin (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tev::Processor processor ((int) state.range (0));
    processor.framesOnly = state.range (1) != 0;
    runBlocks (state, processor, (Moving) state.range (2));
}
BENCHMARK (wholePlugin)
    ->Args ({ 32, 0, none })
    ->Args ({ 32, 1, none })
    ->Args ({ 32, 0, every })
    ->Args ({ 32, 1, every })
    ->Args ({ 2, 0, none })
    ->Args ({ 2, 1, none })
    ->Args ({ 2, 0, every })
    ->Args ({ 2, 1, every })
    ->Args ({ 55, 0, none })
    ->Args ({ 55, 1, none })
    ->ArgNames ({ "product", "frames_only", "moving" });
} // namespace

BENCHMARK_MAIN();
