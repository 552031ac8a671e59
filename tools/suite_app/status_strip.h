#pragma once
// The line above the model's panel: which audio device plays (or that none is open), where the
// sound comes from (the audio input for an effect, MIDI and the on-screen keyboard for an
// instrument) and, for an effect, the input mute against feedback.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tevsuiteapp
{
class StatusStrip final : public juce::Component
{
public:
    static constexpr int kHeight = 30;

    StatusStrip();

    // `deviceText` as AudioHost::deviceStatus gives it; `midiInputs` enabled MIDI inputs.
    void show (bool instrument, const juce::String& deviceText, int midiInputs, bool inputMuted);

    // Called with the new state when the mute toggle is clicked.
    std::function<void (bool)> onMuteChanged;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::String text() const { return line.getText(); }

private:
    juce::Label line;
    juce::ToggleButton muteButton { "Mute audio input" };
};
} // namespace tevsuiteapp
