/*
 * Paints the front panel in two passes: a face that depends only on the model and its canvas
 * height, and readings that follow the signal. The face takes its frames from computePanelLayout
 * and adds the display window; the readings then go over it as meters, a scope trace or a line of
 * text. The product id picks the branch in both passes, so they have to agree on it. No state is
 * kept here: each pass saves the graphics state, narrows the clip to the panel and restores it on
 * return.
 */
#include "gui/panel_drawing.h"

#include "gui/illustrations.h"
#include "gui/panel_layout.h"

#include <cmath>

namespace tev
{
namespace
{
// Equalisers have no display window, dynamics models show the reduction meter in it, and other
// ids, instruments included, show the scope. changedPanelAreas repeats the first two ranges, so a
// change here must be made there too.
bool isEqualiser (int productId) { return productId >= 11 && productId <= 18; }
bool isDynamics (int productId) { return productId >= 2 && productId <= 10; }
bool isInstrument (int productId) { return productId >= 55 && productId <= 62; }

void setFontHeight (juce::Graphics& g, float height)
{
    g.setFont (g.getCurrentFont().withHeight (height));
}

// Both the figure and the bar go through this, so they agree. Infinity counts as no reduction, not
// as a full bar.
float shownReduction (float reductionDb)
{
    return std::isfinite (reductionDb) && reductionDb > 0.0f ? reductionDb : 0.0f;
}

// Nothing of the panel pass reaches the title band, the footer or the keyboard.
void clipToPanel (juce::Graphics& g, int productId, int baseHeight)
{
    // The clip ends 25 units above the canvas bottom, or 105 for instruments: with a base height
    // of 700 that is 675 or 595. It stays in force until the caller's saved state is restored.
    g.reduceClipRegion (50, 120, 1000, juce::jmax (0, baseHeight - (isInstrument (productId) ? 225 : 145)));
}

float levelOrSilence (float levelDb)
{
    return std::isfinite (levelDb) ? levelDb : -90.0f;
}

void drawSection (juce::Graphics& g, const PanelSection& section, juce::Colour text, juce::Colour fill, bool divider)
{
    const auto b = section.bounds.toFloat();
    {
        // The opaque frame fill covers the shadow's middle, so only its rim is blended: the
        // same pixels for a fraction of the cost.
        juce::Graphics::ScopedSaveState rimOnly (g);
        // The cut-out begins 7 units in from the top and bottom, past the corner radius of 6, so
        // the shadow still shows around the rounded corners. It relies on an opaque fill, and the
        // scope must close before the fill is drawn or the frame would keep a hole.
        g.excludeClipRegion (section.bounds.reduced (1, 7));
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.fillRoundedRectangle (b.translated (0.0f, 3.0f), 6.0f);
    }
    g.setColour (fill);
    g.fillRoundedRectangle (b, 6.0f);
    g.setColour (text.withAlpha (0.32f));
    // Inset by half a unit so that the 1-unit outline lies wholly inside the frame.
    g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (0.0f, b.getWidth() - 1.0f),
                            juce::jmax (0.0f, b.getHeight() - 1.0f), 6.0f, 1.0f);
    g.setColour (text.withAlpha (0.12f));
    g.fillRect (b.getX() + 1.0f, b.getY() + 1.0f, b.getWidth() - 2.0f, 27.0f);

    const auto& r = section.bounds;
    g.setColour (text);
    setFontHeight (g, 11.0f);
    g.drawFittedText (section.caption, r.getX() + 7, r.getY() + 3, r.getWidth() - 14, 23, juce::Justification::centred, 2);

    if (divider)
    {
        g.setColour (text.withAlpha (0.22f));
        g.fillRect (b.getX() + 3.0f, b.getY() + 32.0f, 3.0f, b.getHeight() - 40.0f);
    }
}

// Maps -1 to 1 onto 218.92 to 151.08, so 0.5 lands at 168.04. The finite test comes first: NaN and
// both infinities go to the centre line, which keeps bad coordinates out of the path.
float scopeY (float v)
{
    if (! std::isfinite (v))
        return 185.0f;
    if (v < -1.0f)
        return 218.92f;
    if (v > 1.0f)
        return 151.08f;
    return 185.0f - 33.92f * v;
}

// The scope's window and centre line, which never change.
void drawScopeFace (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xFF0E1C20));
    g.fillRoundedRectangle (535.0f, 132.0f, 260.0f, 106.0f, 5.0f);
    g.setColour (juce::Colour (0xFF34464A));
    g.drawLine (543.0f, 185.0f, 787.0f, 185.0f, 1.0f);
}

void drawScopeTrace (juce::Graphics& g, std::span<const float, kScopePoints> scope)
{
    juce::Path wave;
    for (int i = 0; i < kScopePoints; ++i)
    {
        // The 256 points span 255 gaps, from x = 543 to 787, the ends of the centre line. The 255
        // is written out, so it has to follow any change to kScopePoints.
        const juce::Point<float> p (543.0f + (float) i * 244.0f / 255.0f, scopeY (scope[(size_t) i]));
        if (i == 0)
            wave.startNewSubPath (p);
        else
            wave.lineTo (p);
    }
    g.setColour (juce::Colour (0xFFA9D9CD));
    g.strokePath (wave, juce::PathStrokeType (1.3f));
    setFontHeight (g, 10.0f);
    g.drawFittedText ("OUTPUT WAVEFORM", 543, 218, 244, 16, juce::Justification::centred, 2);
}

void drawReductionMeter (juce::Graphics& g, float reductionDb)
{
    const float r = shownReduction (reductionDb);
    g.setColour (juce::Colour (0xFFE3D2A8));
    // The window's background is painted here with the reading, because drawPanelFace draws none
    // for dynamics models. It also covers the previous figure and bar.
    g.fillRoundedRectangle (535.0f, 132.0f, 260.0f, 106.0f, 5.0f);
    g.setColour (juce::Colour (0xFF29322F));
    setFontHeight (g, 11.0f);
    g.drawFittedText ("AGGREGATE REDUCTION", 545, 138, 240, 20, juce::Justification::centred, 2);
    setFontHeight (g, 24.0f);
    g.drawFittedText (reductionFigure (r), 545, 160, 240, 34, juce::Justification::centred, 2);
    g.setColour (juce::Colour (0xFFADA388));
    g.fillRect (550, 209, 230, 8);
    g.setColour (juce::Colour (0xFF835335));
    g.fillRect (550, 209, reductionBarWidth (r), 8);
    g.setColour (juce::Colour (0xFF29322F));
    setFontHeight (g, 9.0f);
    g.drawFittedText ("0                 18                 36 dB", 545, 220, 240, 14, juce::Justification::centred, 2);
}

void drawLevelMeter (juce::Graphics& g, const char* name, float levelDb, int textY, int barY)
{
    // A level that is not finite shows as "--" with an empty bar.
    const juce::String figure = std::isfinite (levelDb) ? juce::String (levelDb, 1) + " dBFS" : juce::String ("--");
    g.setColour (juce::Colour (0xFFDCE9DF));
    setFontHeight (g, 12.0f);
    g.drawFittedText (juce::String (name) + "  " + figure, 820, textY, 210, 20, juce::Justification::centred, 1);
    g.setColour (juce::Colour (0xFF35433E));
    g.fillRect (820, barY, 210, 8);
    // The colour changes at 0 dBFS, the level at which the bar becomes full. Going through
    // levelOrSilence keeps positive infinity from selecting the overload colour.
    g.setColour (juce::Colour (levelOrSilence (levelDb) >= 0.0f ? 0xFFF18863 : 0xFF9BCDB0));
    g.fillRect (820, barY, meterBarWidth (levelDb), 8);
}
} // namespace

juce::Colour panelTextColour (uint32_t accentColour)
{
    // drawPanelFace applies the same 0.6 threshold to choose the fill, so the two must change
    // together to keep the text readable.
    return juce::Colour (accentColour).getPerceivedBrightness() > 0.6f ? juce::Colour (0xFF1C2524) : juce::Colours::ivory;
}

int meterBarWidth (float levelDb)
{
    const float level = levelOrSilence (levelDb);
    if (level >= 0.0f)
        return 210;
    if (level <= -60.0f)
        return 0;
    // The cast rounds down: -30 gives 105 units and -0.1 gives 209, so the full 210 appears only
    // from 0 dBFS up.
    return (int) ((level + 60.0f) / 60.0f * 210.0f);
}

juce::String reductionFigure (float reductionDb)
{
    // changedPanelAreas compares this text and the bar width to decide whether the reduction needs
    // repainting, so smaller changes than these show are not redrawn.
    return juce::String (shownReduction (reductionDb), 1) + " dB";
}

int reductionBarWidth (float reductionDb)
{
    const float fraction = shownReduction (reductionDb) / 36.0f;
    if (fraction > 1.0f)
        return 230;
    // 9 dB is a quarter of the scale, 57.5 units, which is cut to 57.
    return (int) (fraction * 230.0f);
}

void drawPanelFace (juce::Graphics& g, int productId, const ModelDescriptor& descriptor, int baseHeight)
{
    juce::Graphics::ScopedSaveState saved (g);
    clipToPanel (g, productId, baseHeight);

    const auto layout = computePanelLayout (productId, descriptor);
    const juce::Colour accent (descriptor.accentColour);
    const bool light = accent.getPerceivedBrightness() > 0.6f;
    const juce::Colour text = panelTextColour (descriptor.accentColour);
    // Light accents move 22 % towards white and dark ones 35 % towards a near-black, which widens
    // the contrast with the text colour chosen above.
    const juce::Colour fill = light ? accent.interpolatedWith (juce::Colours::white, 0.22f)
                                    : accent.interpolatedWith (juce::Colour (0xFF111C20), 0.35f);

    // On products 39 and 57 the first four sections, in the order the layout added them, get a bar
    // at their left edge.
    for (int i = 0; i < layout.sectionCount; ++i)
        drawSection (g, layout.sections[(size_t) i], text, fill, (productId == 39 || productId == 57) && i < 4);

    if (! isEqualiser (productId))
    {
        g.setColour (juce::Colour (0xFF182326));
        g.fillRoundedRectangle (50.0f, 120.0f, 1000.0f, 132.0f, 7.0f);
        drawIllustration (g, productId);
        if (! isDynamics (productId))
            drawScopeFace (g);
    }
}

void drawPanelReadings (juce::Graphics& g, int productId, const ModelDescriptor& descriptor, int baseHeight,
                        float inputDb, float outputDb, float reductionDb, std::span<const float, kScopePoints> scope)
{
    juce::Graphics::ScopedSaveState saved (g);
    clipToPanel (g, productId, baseHeight);

    if (! isEqualiser (productId))
    {
        if (isDynamics (productId))
            drawReductionMeter (g, reductionDb);
        else
            drawScopeTrace (g, scope);
        // changedPanelAreas covers each meter with a rectangle 32 high, here 139 to 171 and 192 to
        // 224, so moving a figure or bar means moving its rectangle too.
        drawLevelMeter (g, "IN", inputDb, 139, 163);
        drawLevelMeter (g, "OUT", outputDb, 192, 216);
        return;
    }

    g.setColour (panelTextColour (descriptor.accentColour));
    setFontHeight (g, 11.0f);
    // Unlike the meters, this line shows a level that is not finite as -90.0 dBFS.
    g.drawFittedText ("INPUT " + juce::String (levelOrSilence (inputDb), 1) + " dBFS    /    OUTPUT "
                          + juce::String (levelOrSilence (outputDb), 1) + " dBFS",
                      55, 370, 650, 22, juce::Justification::centred, 1);
    // Only this equaliser shows a reduction; its box starts at 705, where the level line's box
    // ends.
    if (productId == 17)
        g.drawFittedText ("AGGREGATE REDUCTION " + reductionFigure (reductionDb),
                          705, 370, 340, 22, juce::Justification::centred, 1);
}

void drawPanel (juce::Graphics& g, int productId, const ModelDescriptor& descriptor, int baseHeight,
                float inputDb, float outputDb, float reductionDb, std::span<const float, kScopePoints> scope)
{
    // The face has to come first: its fills wipe the old trace and text, which the readings draw
    // with no background of their own except in the reduction meter.
    drawPanelFace (g, productId, descriptor, baseHeight);
    drawPanelReadings (g, productId, descriptor, baseHeight, inputDb, outputDb, reductionDb, scope);
}
} // namespace tev
