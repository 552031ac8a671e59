#pragma once
// What tev-suite keeps between sessions, in one juce::PropertiesFile: the last model, the audio
// and MIDI device setup, whether the audio input is muted, and each model's state (its
// getStateInformation blob in base 64). A missing file, or one that cannot be read safely, gives
// the defaults; a damaged file is kept beside the new one as "<name>.damaged" instead of being
// overwritten.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tevsuiteapp
{
class SuiteSettings
{
public:
    static constexpr int kDefaultProduct = 32;

    explicit SuiteSettings (const juce::File& file);

    // $XDG_CONFIG_HOME/Tev Suite/tev-suite.settings (the user's application data folder).
    static juce::File defaultFile();

    // A catalog model: the last one stored, else the plate.
    int lastProduct() const;
    void setLastProduct (int productId);

    // The AudioDeviceManager's XML, or null when none is stored or it cannot be read.
    std::unique_ptr<juce::XmlElement> deviceSetup() const;
    void setDeviceSetup (const juce::XmlElement* setup);

    bool inputMuted() const;
    void setInputMuted (bool muted);

    // False (and `state` left empty) when no state is stored for the model, or the stored one
    // is not a state blob that Processor::setStateInformation reads.
    bool productState (int productId, juce::MemoryBlock& state) const;
    void setProductState (int productId, const juce::MemoryBlock& state);

    // Writes the file if anything changed; false if it could not be written (the values stay).
    bool save();

    const juce::File& file() const noexcept { return location; }

private:
    juce::File location;
    std::unique_ptr<juce::PropertiesFile> properties;
};
} // namespace tevsuiteapp
