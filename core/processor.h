#pragma once
// The plug-in's audio processor: one product id, one engine, the host parameters, the block
// loop with smoothing and bypass, and the values the editor reads.

#include "core/catalog.h"
#include "core/engine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tev
{
// Output frames for the spectrum analyser of the equalisers (ids 11 to 18). Single producer
// (the audio thread advances spectrumWrite), single consumer (the view advances spectrumRead).
struct SpectrumFeed
{
    static constexpr uint32_t kCapacity = 16384;
    static constexpr uint32_t kMask = kCapacity - 1;

    std::array<std::array<float, 2>, kCapacity> spectrumFifo {};
    std::atomic<uint32_t> spectrumWrite { 0 };
    std::atomic<uint32_t> spectrumRead { 0 };
    std::atomic<double> publishedSampleRate { 48000.0 };
};

class Processor final : public juce::AudioProcessor
{
public:
    static constexpr int kScopeSize = 256;

    explicit Processor (int productId);
    // For tests and benchmarks: drive a given engine instead of the id's family engine.
    Processor (int productId, std::unique_ptr<Engine> engineToUse);
    ~Processor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Every model parameter back to its catalog default, with change gestures; bypass untouched.
    void resetToDefaults();

    // Message thread only: installs a mono response at `rate` with processing suspended.
    void installCabinetImpulse (std::vector<float> samples, double rate, const juce::String& name);

    Engine& getEngine() noexcept { return *engine; }

private:
    void runBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool hostBypass);
    void handleMidiEvent (const juce::MidiMessage& message);

    std::unique_ptr<Engine> engine;
    std::array<std::atomic<float>*, kMaxParameters> parameterValues {};
    std::array<float, kMaxParameters> currentValues {};
    std::atomic<float>* bypassValue = nullptr;
    float smoothingCoefficient = 0.001f;
    float wetGain = 1.0f;
    std::vector<float> dryDelayLeft, dryDelayRight;
    size_t dryWriteIndex = 0;
    std::array<bool, 128> noteHeld {};
    std::array<bool, 128> noteSustained {};
    bool sustainPedal = false;

public:
    // Read by the editor and the file actions on the message thread (see the comments).
    double sampleRate = 48000.0;                 // audio thread; the editor reads publishedSampleRate
    double cabinetRate = 48000.0;                // changed only with processing suspended
    std::vector<float> cabinetImpulse;           // changed only with processing suspended
    SpectrumFeed spectrumFeed;
    std::array<std::atomic<float>, 4> bandMeters {};
    const int productId;
    const ModelDescriptor descriptor;
    juce::AudioProcessorValueTreeState parameterState;
    juce::MidiKeyboardState keyboardState;
    std::atomic<float> inputPeak { 0.0f }, outputPeak { 0.0f }, meterGainReduction { 0.0f };
    std::array<std::atomic<float>, kScopeSize> scopeRing {};
    std::atomic<uint32_t> scopeWrite { 0 };
    uint32_t scopeCounter = 0;
    juce::String cabinetName { "Original procedural cabinet" };

    // The oldest-first copy of the scope the editor draws.
    std::array<float, kScopeSize> copyScope() const noexcept;
};

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int productId);

Processor* createProcessor (int productId);

// Linear-interpolation rate conversion of a cabinet response; at most 2048 samples out.
std::vector<float> resampleImpulse (const std::vector<float>& samples, double fromRate, double toRate);
} // namespace tev
