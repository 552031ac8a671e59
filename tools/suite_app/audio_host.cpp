// Audio and MIDI devices around the processor (see audio_host.h).

#include "tools/suite_app/audio_host.h"

namespace tevsuiteapp
{
namespace
{
constexpr int kChannels = 2;  // stereo in (effects) and out; the player fits mono devices
}

AudioHost::AudioHost()
{
    deviceManager.addAudioCallback (this);
    // An empty identifier: every enabled MIDI input reaches the player.
    deviceManager.addMidiInputDeviceCallback ({}, &player);
}

AudioHost::~AudioHost()
{
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (this);
    player.setProcessor (nullptr);
    current.reset();
    deviceManager.closeAudioDevice();
}

juce::String AudioHost::open (const juce::XmlElement* savedSetup)
{
    const auto error = deviceManager.initialise (kChannels, kChannels, savedSetup, true);
    if (savedSetup == nullptr)
        for (const auto& input : juce::MidiInput::getAvailableDevices())
            deviceManager.setMidiInputDeviceEnabled (input.identifier, true);
    return error;
}

std::unique_ptr<tev::Processor> AudioHost::play (std::unique_ptr<tev::Processor> next)
{
    // First the audio thread lets go of the old processor, then the new one is prepared and
    // handed over: the two are never in the player at once.
    player.setProcessor (nullptr);
    auto previous = std::move (current);
    current = std::move (next);
    if (current != nullptr)
        player.setProcessor (current.get());
    return previous;
}

juce::String AudioHost::deviceStatus() const
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return "No audio device is open";
    return "Audio: " + device->getName() + ", " + juce::String (juce::roundToInt (device->getCurrentSampleRate())) + " Hz, "
         + juce::String (device->getCurrentBufferSizeSamples()) + " samples";
}

int AudioHost::enabledMidiInputs() const
{
    int count = 0;
    for (const auto& input : juce::MidiInput::getAvailableDevices())
        if (deviceManager.isMidiInputDeviceEnabled (input.identifier))
            ++count;
    return count;
}

void AudioHost::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                                  int numOutputs, int numSamples,
                                                  const juce::AudioIODeviceCallbackContext& context)
{
    // No input channels: the player gives the processor silence instead.
    const bool muted = inputMuted.load (std::memory_order_relaxed);
    player.audioDeviceIOCallbackWithContext (muted ? nullptr : inputs, muted ? 0 : numInputs, outputs, numOutputs,
                                             numSamples, context);
}

void AudioHost::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    player.audioDeviceAboutToStart (device);
}

void AudioHost::audioDeviceStopped()
{
    player.audioDeviceStopped();
}

void AudioHost::audioDeviceError (const juce::String& message)
{
    player.audioDeviceError (message);
}
} // namespace tevsuiteapp
