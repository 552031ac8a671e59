// The hardware look: lever, push buttons, knob pointer, fader cap and the panel texture,
// checked on rendered pixels.
#include "gui/look.h"
#include "gui/panel_texture.h"
#include "tests/gui/pixels.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using tevtest::render;

// Calls the look's drawing method directly instead of painting the button, so the highlighted and
// pressed states can be passed in without a mouse. Only the on state is read from the button
// itself.
juce::Image renderLever (bool on, bool highlighted, bool down)
{
    tevhardware::Look look;
    juce::ToggleButton lever ("BYPASS");
    lever.setSize (130, 28);
    lever.setToggleState (on, juce::dontSendNotification);
    return render (130, 28, [&] (juce::Graphics& g) { look.drawToggleButton (g, lever, highlighted, down); });
}

TEST (Lever, SitsAtTheTopWhenOnAndAtTheBottomWhenOffWhateverTheMouseDoes)
{
    // Button height 28: the lever's bright cap is centred on row 10 when on, row 18 when off.
    for (const bool highlighted : { false, true })
        for (const bool down : { false, true })
        {
            SCOPED_TRACE (juce::String ("highlighted ") + (highlighted ? "yes" : "no") + ", down " + (down ? "yes" : "no"));
            const int onRow = tevtest::brightestRow (renderLever (true, highlighted, down), 15, 0, 28);
            const int offRow = tevtest::brightestRow (renderLever (false, highlighted, down), 15, 0, 28);
            // The brightest row may lie up to four rows above the cap's centre but not below it.
            // The two windows, 6 to 10 and 14 to 18, do not meet, so the lever's state can be told
            // from the row alone.
            EXPECT_GE (onRow, 6);
            EXPECT_LE (onRow, 10);
            EXPECT_GE (offRow, 14);
            EXPECT_LE (offRow, 18);
        }
}

TEST (Lever, DrawsItsTextInTheButtonTextColourRightOfTheLever)
{
    tevhardware::Look look;
    juce::ToggleButton lever ("BYPASS");
    lever.setSize (130, 28);
    // Red stands out from the lever, so a red pixel can only come from the text, and the count
    // shows that the button's own colour was used.
    lever.setColour (juce::ToggleButton::textColourId, juce::Colours::red);
    const auto image = render (130, 28, [&] (juce::Graphics& g) { look.drawToggleButton (g, lever, false, false); });

    int red = 0, redLeftOfText = 0;
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 130; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // The limits are loose enough to keep partly blended edge pixels of the letters, yet a
            // grey or white pixel fails on green and blue.
            const bool isRed = c.getRed() > 120 && c.getGreen() < 60 && c.getBlue() < 60;
            red += isRed ? 1 : 0;
            redLeftOfText += isRed && x < 40 ? 1 : 0;
        }
    // More than 30 red pixels means that letters were drawn and not just a stray dot; none left of
    // column 40 means that they stay clear of the lever.
    EXPECT_GT (red, 30);
    EXPECT_EQ (redLeftOfText, 0);
}

// First row, from the top of column x, that is clearly lighter than the button's dark bezel.
int faceTop (const juce::Image& image, int x)
{
    // Brightness limits in these tests are written as three times a channel level; here that level
    // is 0x30.
    for (int y = 0; y < image.getHeight(); ++y)
        if (tevtest::brightness (image.getPixelAt (x, y)) > 3.0f * 0x30)
            return y;
    // No row was light enough. Callers must rule this out before using the result as a row.
    return -1;
}

TEST (PushButton, FaceSinksTwoUnitsAndItsHighlightDimsWhenPressed)
{
    tevhardware::Look look;
    juce::TextButton button ("SAVE");
    button.setSize (75, 28);
    for (const bool highlighted : { false, true })
    {
        SCOPED_TRACE (highlighted ? "highlighted" : "plain");
        // Only the background is drawn, without the caption, so no letter can cross column 37, the
        // middle of the button, where the face is probed.
        const auto up = render (75, 28, [&] (juce::Graphics& g) { look.drawButtonBackground (g, button, juce::Colours::red, highlighted, false); });
        const auto down = render (75, 28, [&] (juce::Graphics& g) { look.drawButtonBackground (g, button, juce::Colours::red, highlighted, true); });

        const int upTop = faceTop (up, 37);
        // Stops the test if no face was found, since -1 would make the pixel reads below
        // meaningless.
        ASSERT_GE (upTop, 0);
        // The pressed face starts two rows lower, so the comparison after this reads each image at
        // its own top row and not both at the same one.
        EXPECT_EQ (faceTop (down, 37), upTop + 2);
        // The highlight line lies on the face's second row in both states.
        EXPECT_GT (tevtest::brightness (up.getPixelAt (37, upTop)), tevtest::brightness (down.getPixelAt (37, upTop + 2)) + 20.0f);
        // The button's background colour plays no part.
        const auto blue = render (75, 28, [&] (juce::Graphics& g) { look.drawButtonBackground (g, button, juce::Colours::blue, highlighted, false); });
        // The images must match pixel for pixel although one was drawn with red and the other with
        // blue.
        EXPECT_TRUE (tevtest::identical (up, blue));
    }
}

TEST (Knob, PointerFollowsTheSliderPositionAlongTheDefaultArc)
{
    tevhardware::Look look;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    const auto rotary = slider.getRotaryParameters();
    const int w = 136, h = 83;
    // Here r is 83 / 2 - 12 = 29.5, so the probe at 0.665 r sits about 19.6 pixels from the centre
    // at 68, 41.5.
    const float cx = w * 0.5f, cy = h * 0.5f, r = std::min (w, h) * 0.5f - 12.0f;
    const juce::Colour pointer (0xFFEEE5CB);

    struct Case
    {
        float position;
        float angle;
    };
    // Both ends and the middle of the arc. JUCE's default arc runs from 1.2 pi to 2.8 pi, so its
    // middle is 2 pi, straight up, and the probe lands on pixel 68, 22.
    for (const auto& c : { Case { 0.0f, rotary.startAngleRadians }, Case { 0.5f, (rotary.startAngleRadians + rotary.endAngleRadians) * 0.5f },
                           Case { 1.0f, rotary.endAngleRadians } })
    {
        SCOPED_TRACE (c.position);
        const auto image = render (w, h, [&] (juce::Graphics& g) {
            look.drawRotarySlider (g, 0, 0, w, h, c.position, rotary.startAngleRadians, rotary.endAngleRadians, slider);
        });
        // Half way along the pointer (0.665 r from the centre), 0 points up, angles grow clockwise.
        const auto onPointer = image.getPixelAt ((int) std::lround (cx + 0.665f * r * std::sin (c.angle)),
                                                 (int) std::lround (cy - 0.665f * r * std::cos (c.angle)));
        // The wide tolerance allows for blending where the pointer lies at a slant across the
        // pixel grid.
        EXPECT_TRUE (tevtest::sameRgb (onPointer, pointer, 40)) << onPointer.toDisplayString (false);
        const auto opposite = image.getPixelAt ((int) std::lround (cx - 0.665f * r * std::sin (c.angle)),
                                                (int) std::lround (cy + 0.665f * r * std::cos (c.angle)));
        // The mirror point across the centre must not have the pointer's colour. Without this a
        // knob face of that colour, or a line right across the knob, would pass.
        EXPECT_FALSE (tevtest::sameRgb (opposite, pointer, 40));
    }
}

TEST (Knob, DrawsNothingWhereThereIsNoRoomForIt)
{
    tevhardware::Look look;
    juce::Slider slider;
    // By the radius formula of the test above, a square of 20 leaves 10 - 12 = -2. The image must
    // stay black throughout, as it was before drawing.
    const auto image = render (20, 20, [&] (juce::Graphics& g) { look.drawRotarySlider (g, 0, 0, 20, 20, 0.5f, 0.0f, 5.0f, slider); });
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ (tevtest::countInRow (image, y, 0, 20, juce::Colours::black), 20);
}

TEST (Fader, CapIsCentredOnTheSliderPosition)
{
    tevhardware::Look look;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    for (const float position : { 30.0f, 100.0f, 170.0f })
    {
        SCOPED_TRACE (position);
        const auto image = render (60, 200, [&] (juce::Graphics& g) {
            // The two zeros are the minimum and maximum thumb positions, which matter only to
            // sliders with two or three values.
            look.drawLinearSlider (g, 0, 0, 60, 200, position, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
        });
        // The positions are whole numbers, so the cast loses nothing and p is the row of the index
        // line.
        const int p = (int) position;
        // The dark index line across the light cap: cap above and below, line on the position.
        EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt (40, p), juce::Colour (0xFF272E25), 12)) << image.getPixelAt (40, p).toDisplayString (false);
        EXPECT_GT (tevtest::brightness (image.getPixelAt (40, p - 5)), 3.0f * 140);
        // A lower limit than the one above the line, which lets the cap shade darker towards its
        // bottom.
        EXPECT_GT (tevtest::brightness (image.getPixelAt (40, p + 4)), 3.0f * 90);
        // For position 30 this is row 0, the top of the image, so a smaller position in the list
        // would read outside it.
        EXPECT_LT (tevtest::brightness (image.getPixelAt (40, p - 30)), 3.0f * 60); // slot, no cap
    }
}

TEST (PanelTexture, SameSeedAndAccentGiveTheSamePixelsAnotherSeedOrAccentDoesNot)
{
    const auto plate = tevhardware::makePanelTexture (1100, 581, 0xFFB6BBBE, 32 * 1249);
    EXPECT_EQ (plate.getWidth(), 1100);
    EXPECT_EQ (plate.getHeight(), 581);
    // Built again from the same arguments, so the pixels may not depend on the clock or on a
    // shared random generator. The two checks after it change one argument each, first the seed
    // and then the accent.
    EXPECT_TRUE (tevtest::identical (plate, tevhardware::makePanelTexture (1100, 581, 0xFFB6BBBE, 32 * 1249)));
    EXPECT_FALSE (tevtest::identical (plate, tevhardware::makePanelTexture (1100, 581, 0xFFB6BBBE, 33 * 1249)));
    EXPECT_FALSE (tevtest::identical (plate, tevhardware::makePanelTexture (1100, 581, 0xFF727C7B, 32 * 1249)));
}

TEST (PanelTexture, FollowsTheAccentFromLighterTopLeftToDarkerBottomRight)
{
    const juce::Colour accent (0xFF4E695F);
    const auto texture = tevhardware::makePanelTexture (400, 300, accent.getARGB(), 7);
    // Averages a patch of 20 x 20, 400 pixels, so that the texture's grain cancels out and the
    // slow change of shade remains.
    const auto mean = [&] (int x0, int y0) {
        float sum = 0.0f;
        for (int y = y0; y < y0 + 20; ++y)
            for (int x = x0; x < x0 + 20; ++x)
                sum += tevtest::brightness (texture.getPixelAt (x, y));
        return sum / 400.0f;
    };
    // Both patches are compared with the accent itself and not with each other, so the shading has
    // to pass through the accent on its way from lighter to darker.
    EXPECT_GT (mean (40, 10), tevtest::brightness (accent));
    EXPECT_LT (mean (360, 270), tevtest::brightness (accent));
}

TEST (PanelTexture, DegenerateSizesGiveAnImage)
{
    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (-3, -3), juce::Point<int> (1, 1), juce::Point<int> (2, 2) })
    {
        const auto texture = tevhardware::makePanelTexture (size.x, size.y, 0xFFB6BBBE, 1);
        // Only validity is checked; what size comes back for a request of 0 or -3 is left open.
        EXPECT_TRUE (texture.isValid());
    }
}
} // namespace
