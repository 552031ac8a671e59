/*
 * Paints the knobs, faders, levers, push buttons and the preset name window from gradients,
 * ellipses and lines, with no images. Each method works only from its arguments, the control
 * passed in and fixed colours, and keeps nothing between calls, so the methods do not depend on
 * one another. Within a method the order of the calls does matter, because later shapes cover
 * earlier ones: shadow or bezel first, then the body, then the part that shows the value. The
 * insets are largely fixed numbers, so the sizes left over are held at zero or above for very
 * small controls.
 */
#include "gui/look.h"

#include <cmath>

namespace tevhardware
{
namespace
{
// The point at distance r and angle a (0 up, clockwise) from a centre.
juce::Point<float> polar (float cx, float cy, float r, float a)
{
    // Screen y grows downwards, hence the minus on the cosine: angle 0 gives (cx, cy - r) and a
    // quarter turn gives (cx + r, cy).
    return { cx + r * std::sin (a), cy - r * std::cos (a) };
}

void addRadialLine (juce::Path& path, float cx, float cy, float r0, float r1, float a)
{
    // A new sub-path for each line keeps the lines apart; with lineTo alone the end of one tick
    // would be joined to the start of the next.
    path.startNewSubPath (polar (cx, cy, r0, a));
    path.lineTo (polar (cx, cy, r1, a));
}

// Lines of one colour that never touch are stroked as one path: the same pixels for a
// fraction of the cost of one stroke each.
void strokeLines (juce::Graphics& g, const juce::Path& lines, float thickness)
{
    // Butt ends stop each line exactly at its two radii. The lines must not cross when the colour
    // is translucent: one path blends an overlap once, separate strokes would blend it twice.
    g.strokePath (lines, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

void Look::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                             float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    // The margin of 12 holds what is drawn outside the body: the ticks reach r + 8, and the shadow
    // reaches r + 9 below the centre (offset 4 plus growth 5).
    const float r = (float) juce::jmin (width, height) * 0.5f - 12.0f;
    if (! (r > 0.0f))
        return; // no room for a knob in this rectangle
    const float cx = (float) x + (float) width * 0.5f;
    const float cy = (float) y + (float) height * 0.5f;
    const float d = 2.0f * r;
    const float arc = rotaryEndAngle - rotaryStartAngle;

    // Five translucent discs, largest first, centred 2 right of and 4 below the knob. They
    // overlap, so the shadow is darkest near the body and fades outwards: the outermost has alpha
    // 0.037, the innermost 0.073.
    for (int n = 5; n >= 1; --n)
    {
        const auto nf = (float) n;
        const float size = juce::jmax (0.0f, d + 2.0f * nf);
        g.setColour (juce::Colours::black.withAlpha (0.028f + 0.009f * (float) (6 - n)));
        g.fillEllipse (cx - r - nf + 2.0f, cy - r - nf + 4.0f, size, size);
    }

    juce::Path ticks;
    // Eleven ticks bound ten equal steps, so the first lies on the start angle and the last on the
    // end angle, where the pointer stands at positions 0 and 1.
    for (int i = 0; i <= 10; ++i)
        addRadialLine (ticks, cx, cy, r + 5.0f, r + 8.0f, rotaryStartAngle + (float) i * arc / 10.0f);
    g.setColour (juce::Colour (0xFF817E70));
    strokeLines (g, ticks, 1.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF676962), cx - r, cy - r,
                                             juce::Colour (0xFF070A09), cx + r, cy + r, false));
    g.fillEllipse (cx - r, cy - r, d, d);

    // The knurls on the lit side each have their own alpha; the rest share one.
    juce::Path unlitKnurls;
    for (int k = 0; k < 64; ++k)
    {
        const float a = (float) k * juce::MathConstants<float>::twoPi / 64.0f;
        // Positive on the half turn centred on the upper left, matching the body gradient. The
        // peak is about 1.41 at k = 56, which gives alpha 0.40. At zero the formula below gives
        // 0.12, the alpha of the unlit knurls, so no step shows where the two groups meet.
        const float lit = std::cos (a) - std::sin (a);
        if (lit > 0.0f)
        {
            juce::Path knurl;
            addRadialLine (knurl, cx, cy, r - 1.0f, r - 6.0f, a);
            g.setColour (juce::Colours::white.withAlpha (lit * 0.2f + 0.12f));
            strokeLines (g, knurl, 0.8f);
        }
        else
        {
            addRadialLine (unlitKnurls, cx, cy, r - 1.0f, r - 6.0f, a);
        }
    }
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    strokeLines (g, unlitKnurls, 0.8f);

    // The skirt has radius r - 5 while the knurls run from r - 1 in to r - 6, so it hides their
    // inner ends and must be drawn after them.
    const float skirt = juce::jmax (0.0f, d - 10.0f);
    const float sx = cx - r + 5.0f, sy = cy - r + 5.0f;
    juce::ColourGradient skirtFill (juce::Colour (0xFF41423D), sx, sy, juce::Colour (0xFF101411), sx + skirt, sy + skirt, false);
    skirtFill.addColour (0.4, juce::Colour (0xFF292C26));
    g.setGradientFill (skirtFill);
    g.fillEllipse (sx, sy, skirt, skirt);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (sx, sy, skirt, skirt, 1.0f);

    // The cap is inset by 0.39 r, which leaves it a radius of 0.61 r: for r = 50, k is 19.5 and
    // capSize is 61.
    const float k = 0.39f * r;
    const float capSize = juce::jmax (0.0f, d - 2.0f * k);
    const juce::Rectangle<float> cap (cx - r + k, cy - r + k, capSize, capSize);
    juce::ColourGradient capFill (juce::Colour (0xFFD8D5C7), cap.getX(), cap.getY(),
                                  juce::Colour (0xFF5C6058), cap.getRight(), cap.getBottom(), false);
    // The stops go darker, lighter, then darker again, which puts a second bright band across the
    // middle as on turned metal.
    capFill.addColour (0.34, juce::Colour (0xFFA3A69A));
    capFill.addColour (0.51, juce::Colour (0xFFC9C9BA));
    capFill.addColour (0.7, juce::Colour (0xFF858A7F));
    g.setGradientFill (capFill);
    g.fillEllipse (cap);

    juce::Path lightRings, darkRings;
    // Thirteen rings 0.65 apart, the last 8.45 inside the cap's edge. Odd ones go to the light
    // path and even ones to the dark, so two strokes draw them all; on a cap under 16.9 across the
    // innermost sizes are held at zero.
    for (int i = 1; i <= 13; ++i)
    {
        const float o = 0.65f * (float) i;
        const float ring = juce::jmax (0.0f, capSize - 2.0f * o);
        (i % 2 == 1 ? lightRings : darkRings).addEllipse (cap.getX() + o, cap.getY() + o, ring, ring);
    }
    g.setColour (juce::Colours::white.withAlpha (0.045f));
    g.strokePath (lightRings, juce::PathStrokeType (0.4f));
    g.setColour (juce::Colours::black.withAlpha (0.045f));
    g.strokePath (darkRings, juce::PathStrokeType (0.4f));

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (cap, 0.8f);

    // Position 0 gives the start angle and 1 the end angle; with angles of -2.4 and 2.4, position
    // 0.5 gives 0, straight up.
    const float p = rotaryStartAngle + sliderPosProportional * arc;
    // The pointer starts on the cap, which ends at 0.61 r, and runs out beyond it, so it has to be
    // drawn after both cap and skirt.
    const juce::Line<float> pointer (polar (cx, cy, 0.48f * r, p), polar (cx, cy, 0.85f * r, p));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawLine ({ pointer.getStart().translated (1.0f, 1.0f), pointer.getEnd().translated (1.0f, 1.0f) }, 3.0f);
    g.setColour (juce::Colour (0xFFEEE5CB));
    g.drawLine (pointer, 2.0f);
}

void Look::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                             float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    const float cx = (float) x + (float) width * 0.5f;
    const float top = (float) y;
    // Used directly as the y coordinate of the cap's centre, not as a proportion, and the style is
    // ignored: the drawing assumes a vertical fader. With p on an end of the slot the cap extends
    // 9 units past it.
    const float p = sliderPos;

    g.setColour (juce::Colour (0xFF151A16));
    g.fillRoundedRectangle (cx - 4.0f, top, 8.0f, (float) height, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawLine (cx + 5.0f, top, cx + 5.0f, top + (float) height, 1.0f);

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (cx - 18.0f, p - 8.0f, 38.0f, 22.0f, 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFD1D0C1), cx, p - 9.0f, juce::Colour (0xFF656C60), cx, p + 9.0f, false));
    g.fillRoundedRectangle (cx - 17.0f, p - 9.0f, 34.0f, 18.0f, 2.0f);
    g.setColour (juce::Colour (0xFF272E25));
    g.drawLine (cx - 14.0f, p, cx + 14.0f, p, 2.0f);
}

void Look::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    // Height of the lever plate, which leaves 5 units free above and below.
    const float h = (float) button.getHeight() - 10.0f;

    g.setColour (juce::Colours::black.withAlpha (0.65f));
    g.fillRoundedRectangle (1.0f, 3.0f, 34.0f, juce::jmax (0.0f, h + 4.0f), 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFA7A99C), 3.0f, 5.0f, juce::Colour (0xFF353D36), 33.0f, h + 5.0f, false));
    g.fillRoundedRectangle (3.0f, 5.0f, 30.0f, juce::jmax (0.0f, h), 2.0f);

    // The lever sits 5 units inside the plate's top when on and 5 inside its bottom when off. A
    // button 40 high has h = 30, a plate from 5 to 35 and the lever at 10 or 30. The height must
    // exceed 20, where the two positions coincide.
    const float e = button.getToggleState() ? 10.0f : h;
    g.setColour (juce::Colour (0xFF111610));
    g.fillEllipse (12.0f, e - 4.0f, 12.0f, 8.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFFF0F0DD), 13.0f, e - 3.0f, juce::Colour (0xFF616A60), 23.0f, e + 3.0f, false));
    g.fillRoundedRectangle (13.0f, e - 3.0f, 11.0f, 6.0f, 2.0f);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (g.getCurrentFont().withHeight (12.0f));
    // The label begins at 40, clear of the bezel that ends at 35, and is shortened with an
    // ellipsis when it does not fit.
    g.drawText (button.getButtonText(), juce::Rectangle<int> (40, 0, button.getWidth() - 40, button.getHeight()),
                juce::Justification::centredLeft, true);
}

void Look::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    const auto bounds = button.getLocalBounds().toFloat();
    const float bx = bounds.getX(), by = bounds.getY(), bw = bounds.getWidth(), bh = bounds.getHeight();

    g.setColour (juce::Colour (0xFF111512));
    g.fillRoundedRectangle (bx + 2.0f, by + 2.0f, juce::jmax (0.0f, bw - 4.0f), juce::jmax (0.0f, bh - 4.0f), 3.0f);

    const float fx = bx + 4.0f;
    // The face starts at 3 when up and 5 when down, and stays within the bezel either way: at
    // height 28 the bezel spans 2 to 26 and the face 3 to 23 or 5 to 25. The background colour
    // passed in is not used.
    const float fy = by + 4.0f + (down ? 1.0f : -1.0f);
    const float fw = juce::jmax (0.0f, bw - 8.0f);
    const float fh = juce::jmax (0.0f, bh - 8.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (highlighted ? 0xFF54584Fu : 0xFF454940u), fx, fy,
                                             juce::Colour (0xFF1C201C), fx, fy + fh, false));
    g.fillRoundedRectangle (fx, fy, fw, fh, 2.0f);

    g.setColour (juce::Colours::white.withAlpha (down ? 0.08f : 0.22f));
    g.drawLine (fx + 2.0f, fy + 1.0f, fx + fw - 2.0f, fy + 1.0f, 1.0f);
}

void Look::drawNameWindow (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& name, bool modified)
{
    g.setColour (juce::Colour (0xFF111512));
    g.fillRoundedRectangle (bounds, 3.0f);
    const auto glass = bounds.reduced (2.0f);
    g.setColour (juce::Colour (0xFF182326));
    g.fillRoundedRectangle (glass, 2.0f);
    // A dark line along the top and a light one along the bottom, the reverse of a raised button,
    // make the glass look sunken.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawLine (glass.getX() + 1.0f, glass.getY() + 0.5f, glass.getRight() - 1.0f, glass.getY() + 0.5f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawLine (glass.getX() + 1.0f, glass.getBottom() - 0.5f, glass.getRight() - 1.0f, glass.getBottom() - 0.5f, 1.0f);

    // The mark is centred half this width from the right edge. The name gives up that half plus
    // its 6 units of padding whether or not the mark shows, so it does not reflow when an edit
    // begins. In a 28-unit bar the glass is 24 high: the name ends 18 from the edge and the dot
    // starts 15.6 from it. Beyond a glass height of 40 the two would overlap.
    const float markSpace = glass.getHeight();
    auto text = glass.reduced (6.0f, 0.0f).withTrimmedRight (markSpace * 0.5f);
    g.setColour (juce::Colour (kNameText));
    g.setFont (juce::Font (glass.getHeight() * 0.58f, juce::Font::bold));
    g.drawText (name, text, juce::Justification::centredLeft, true);
    if (modified)
    {
        const float d = glass.getHeight() * 0.3f;
        g.setColour (juce::Colour (kModifiedMark));
        g.fillEllipse (glass.getRight() - markSpace * 0.5f - d * 0.5f, glass.getCentreY() - d * 0.5f, d, d);
    }
}
} // namespace tevhardware
