#pragma once
// The instruments' on-screen keyboard: the framework's keyboard with its keys sized so that
// the whole available range fills the component's width, whatever the window size.

#include <juce_audio_utils/juce_audio_utils.h>

namespace tev
{
// The widest key width at which the keys from `lowestNote` to `highestNote` of `keyboard` span
// no more than `length` pixels.
float keyWidthToFill (const juce::KeyboardComponentBase& keyboard, int lowestNote, int highestNote, float length);

class PanelKeyboard final : public juce::MidiKeyboardComponent
{
public:
    explicit PanelKeyboard (juce::MidiKeyboardState& state);

    // Resizes the keys to the new width, then lays the keyboard out as the framework does.
    void resized() override;
};
} // namespace tev
