// Idle instances: every product's processBlock on digital silence after its tail, ns per frame,
// beside the plate on noise in the same run. A product that rests (its engine skipped) reports
// rests = 1; one that never falls silent (noise floors, moving phases) costs its full path.

#include "plugin/processor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace
{
constexpr int kBlock = 512;
constexpr double kRate = 48000.0;

void fill (juce::AudioBuffer<float>& buffer, juce::Random* random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random != nullptr ? random->nextFloat() * 0.5f - 0.25f : 0.0f);
}

void perFrame (benchmark::State& state)
{
    state.SetItemsProcessed (state.iterations() * kBlock);
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * kBlock,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The product fed a fifth of a second of noise (an instrument a chord), then silence for its
// tail and until its engine rests, 90 s more at the most (the slowest detectors flush to zero
// some 70 s after full scale); then timed on silence.
void silenceAfterTail (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int id = (int) state.range (0);
    auto processor = std::make_unique<tev::Processor> (id);
    processor->prepareToPlay (kRate, kBlock);
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    juce::Random random (3);
    for (int b = 0; b < (int) (0.2 * kRate) / kBlock; ++b)
    {
        fill (buffer, &random);
        midi.clear();
        if (id >= 55 && b == 0)
            for (int note : { 48, 55, 60, 64 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        if (id >= 55 && b == 12)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), 0);
        processor->processBlock (buffer, midi);
    }
    const long tailBlocks = (long) (processor->getTailLengthSeconds() * kRate) / kBlock;
    const long mostBlocks = tailBlocks + (long) (90.0 * kRate) / kBlock;
    for (long b = 0; b < mostBlocks; ++b)
    {
        fill (buffer, nullptr);
        midi.clear();
        const long before = processor->idleFrames;
        processor->processBlock (buffer, midi);
        if (b >= tailBlocks && processor->idleFrames == before + kBlock)
            break;
    }

    const long idleBefore = processor->idleFrames;
    for (auto _ : state)
    {
        fill (buffer, nullptr);
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    perFrame (state);
    state.counters["rests"] = processor->idleFrames - idleBefore == (long) state.iterations() * kBlock ? 1.0 : 0.0;
}
BENCHMARK (silenceAfterTail)->DenseRange (2, 62)->ArgName ("product");

// The plate on noise: the yardstick of the run.
void plateOnNoise (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tev::Processor processor (32);
    processor.prepareToPlay (kRate, kBlock);
    juce::AudioBuffer<float> input (2, kBlock), buffer (2, kBlock);
    juce::Random random (1);
    fill (input, &random);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    perFrame (state);
}
BENCHMARK (plateOnNoise);
} // namespace

BENCHMARK_MAIN();
