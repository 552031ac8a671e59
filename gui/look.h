#pragma once
// The hardware look of every control on the front panel: machined knobs, fader caps, the
// bypass lever and dark push buttons. Pure drawing on top of LookAndFeel_V4.

#include <juce_gui_basics/juce_gui_basics.h>

namespace tevhardware
{
class Look final : public juce::LookAndFeel_V4
{
public:
    // A push button: dark bezel, a face that sinks 2 units while held down.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;

    // The lever switch: up when on, down when off, label to the right.
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

    // The fader: a slot with a cap centred on sliderPos.
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;

    // The knob: shadow, scale, knurled body, skirt, turned cap and pointer.
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // The preset bar's name window: a dark recessed glass like the display window, the name in
    // its light text, and an amber dot at the right when the values no longer match it.
    static void drawNameWindow (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& name, bool modified);

    static constexpr juce::uint32 kNameText = 0xFFDCE9DF;
    static constexpr juce::uint32 kModifiedMark = 0xFFF1A94E;
};
} // namespace tevhardware
