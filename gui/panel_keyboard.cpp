#include "gui/panel_keyboard.h"

#include <cmath>

namespace tev
{
float keyWidthToFill (const juce::KeyboardComponentBase& keyboard, int lowestNote, int highestNote, float length)
{
    const auto span = [&] (float keyWidth) {
        return keyboard.getKeyPosition (highestNote, keyWidth).getEnd() - keyboard.getKeyPosition (lowestNote, keyWidth).getStart();
    };
    const float unitSpan = span (1.0f);
    if (! (length > 0.0f) || ! (unitSpan > 0.0f))
        return 1.0f;
    // The key positions are sums of products in single precision; step down until the rounded
    // span fits, so that the last key never reaches past the edge.
    float keyWidth = length / unitSpan;
    while (keyWidth > 0.0f && span (keyWidth) > length)
        keyWidth = std::nextafter (keyWidth, 0.0f);
    return keyWidth > 0.0f ? keyWidth : 1.0f;
}

PanelKeyboard::PanelKeyboard (juce::MidiKeyboardState& state)
    : juce::MidiKeyboardComponent (state, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    // The whole range is always in view: nothing to scroll to.
    setScrollButtonsVisible (false);
}

void PanelKeyboard::resized()
{
    // The framework draws the last key's closing line one pixel right of the key, so the keys
    // end one pixel short of the edge and that line is the component's last column.
    const float keyWidth = keyWidthToFill (*this, getRangeStart(), getRangeEnd(), (float) getWidth() - 1.0f);
    if (getWidth() > 1 && keyWidth != getKeyWidth())
        setKeyWidth (keyWidth); // runs this again with the new width in place
    else
        juce::MidiKeyboardComponent::resized();
}
} // namespace tev
