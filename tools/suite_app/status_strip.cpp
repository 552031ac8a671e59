// The status line above the panel (see status_strip.h).

#include "tools/suite_app/status_strip.h"

namespace tevsuiteapp
{
StatusStrip::StatusStrip()
{
    line.setColour (juce::Label::textColourId, juce::Colour (0xFFEEE7D3));
    line.setFont (juce::Font (14.0f));
    // Lets a long device name squeeze the text to 70 % of its width before it is cut off.
    line.setMinimumHorizontalScale (0.7f);
    addAndMakeVisible (line);
    muteButton.setColour (juce::ToggleButton::textColourId, juce::Colour (0xFFEEE7D3));
    muteButton.setColour (juce::ToggleButton::tickColourId, juce::Colour (0xFFEEE7D3));
    muteButton.setTooltip ("Muted, the effect hears silence: a microphone near the speakers would howl. "
                           "Unmute with headphones on or a line input.");
    muteButton.onClick = [this] {
        // Calling an empty std::function throws, so a strip without a listener needs this test.
        // The toggle state read here is already the new one.
        if (onMuteChanged)
            onMuteChanged (muteButton.getToggleState());
    };
    // Added hidden: whether the button applies is known only once show() is told effect or
    // instrument.
    addChildComponent (muteButton);
}

void StatusStrip::show (bool instrument, const juce::String& deviceText, int midiInputs, bool inputMuted)
{
    juce::String source;
    if (instrument && midiInputs == 0)
        source = "This instrument plays from the keyboard below (no MIDI input is enabled)";
    else if (instrument)
        source = "This instrument plays from " + juce::String (midiInputs) + (midiInputs == 1 ? " MIDI input" : " MIDI inputs")
               + " and the keyboard below";
    else if (inputMuted)
        source = "This effect processes the audio input (muted against feedback)";
    else
        source = "This effect processes the audio input";
    // Recognises the "No audio device is open" of AudioHost::deviceStatus by its start; the other
    // text begins with "Audio: ". Rewording either there can break this test.
    const bool noDevice = deviceText.startsWith ("No ");
    line.setText (deviceText + (noDevice ? ": choose one in Options > Audio/MIDI Settings..." : "") + "   \u2022   " + source,
                  juce::dontSendNotification);
    // Set without notification, so a refresh does not come back through onMuteChanged as if the
    // user had clicked.
    muteButton.setToggleState (inputMuted, juce::dontSendNotification);
    muteButton.setVisible (! instrument);
    // Showing or hiding the button does not lay out its parent, yet the label's width depends on
    // it.
    resized();
}

void StatusStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF1D2221));
    g.setColour (juce::Colour (0xFF3A403E));
    g.drawHorizontalLine (getHeight() - 1, 0.0f, (float) getWidth());
}

void StatusStrip::resized()
{
    auto area = getLocalBounds().reduced (10, 3);
    // The button takes its share first and the label gets the rest: at a width of 600, 580 remain
    // inside the margins, 170 for the button and 410 for the text, or all 580 for an instrument.
    if (muteButton.isVisible())
        muteButton.setBounds (area.removeFromRight (170));
    line.setBounds (area);
}
} // namespace tevsuiteapp
