// Cost of the processor's block loop: with an engine that does nothing (the loop's own cost per
// frame), and the whole plug-in's processBlock for real products on 512-frame blocks.

#include "plugin/processor.h"

#include <benchmark/benchmark.h>

namespace
{
class PassThroughEngine final : public tev::Engine
{
public:
    void prepare (double) override {}
    void processFrame (float&, float&, const float*) override {}
    float bandMeter (int) override { return 0.0f; }
    int latencySamples() override { return 0; }
    float gainReduction() override { return 0.0f; }
    void noteOn (int, float) override {}
    void noteOff (int) override {}
    void allNotesOff() override {}
    void setPitchBend (float) override {}
    void setImpulseResponse (const std::vector<float>&) override {}
};

void fillNoise (juce::AudioBuffer<float>& buffer)
{
    juce::Random random (1);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);
}

void runBlocks (benchmark::State& state, tev::Processor& processor, bool moveParameters)
{
    constexpr int block = 512;
    processor.prepareToPlay (48000.0, block);
    juce::AudioBuffer<float> input (2, block), buffer (2, block);
    fillNoise (input);
    juce::MidiBuffer midi;
    auto* first = processor.descriptor.parameterCount > 0
                      ? processor.parameterState.getRawParameterValue (processor.descriptor.parameters[0].id)
                      : nullptr;
    const float low = first ? processor.descriptor.parameters[0].minimum : 0.0f;
    const float high = first ? processor.descriptor.parameters[0].maximum : 0.0f;
    int blocks = 0;
    for (auto _ : state)
    {
        if (moveParameters && first != nullptr)
            first->store ((blocks++ & 1) ? low : high);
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
    tev::Processor processor (32, std::make_unique<PassThroughEngine>());
    runBlocks (state, processor, state.range (0) != 0);
}
BENCHMARK (blockLoopOnly)->Arg (0)->Arg (1)->ArgName ("moving");

// frames_only:1 drives the engine frame by frame even where it renders runs of frames (the
// plate), for the run path's gain within one run.
void wholePlugin (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tev::Processor processor ((int) state.range (0));
    processor.framesOnly = state.range (1) != 0;
    runBlocks (state, processor, false);
}
BENCHMARK (wholePlugin)->Args ({ 32, 0 })->Args ({ 32, 1 })->ArgNames ({ "product", "frames_only" });
} // namespace

BENCHMARK_MAIN();
