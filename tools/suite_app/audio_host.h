#pragma once
// Plays one Processor on this computer's audio and MIDI devices: a juce::AudioDeviceManager, a
// juce::AudioProcessorPlayer between it and the processor, MIDI from every enabled input, and an
// input mute against feedback between microphone and speakers.

#include "plugin/processor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>

namespace tevsuiteapp
{
class AudioHost final : private juce::AudioIODeviceCallback
{
public:
    AudioHost();
    ~AudioHost() override;

    // Opens the devices of `savedSetup` (the XML createStateXml gave), or the system's defaults
    // when it is null or cannot be opened; without one, every MIDI input is enabled. What the
    // device manager reported going wrong, or empty (also when there is simply no device: that
    // is a valid state, shown by deviceStatus).
    juce::String open (const juce::XmlElement* savedSetup);

    // Hands `next` (may be null) to the audio thread and returns the processor played so far.
    // The player lets go of the old one first, under its callback lock, so the returned
    // processor is no longer reachable from the audio thread and may be deleted.
    std::unique_ptr<tev::Processor> play (std::unique_ptr<tev::Processor> next);

    tev::Processor* processor() const noexcept { return current.get(); }
    juce::AudioDeviceManager& devices() noexcept { return deviceManager; }

    // Muted, the processor gets silence in place of the device's input.
    void setInputMuted (bool muted) noexcept { inputMuted.store (muted); }
    bool isInputMuted() const noexcept { return inputMuted.load(); }

    // "Audio: <device>, 48000 Hz, 512 samples" or, with none open, "No audio device is open".
    juce::String deviceStatus() const;
    // The number of enabled MIDI inputs.
    int enabledMidiInputs() const;

private:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String& message) override;

    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    std::unique_ptr<tev::Processor> current;
    std::atomic<bool> inputMuted { true };
};
} // namespace tevsuiteapp
