/*
 * Builds the background in layers on one image: a diagonal gradient, a faint line per pixel row,
 * speckles, scratches, and a light upper and dark lower edge. Grain, speckles and scratches draw
 * from one random sequence in turn, so adding, removing or reordering a draw changes everything
 * after it for the same seed.
 */
#include "gui/panel_texture.h"

namespace tevhardware
{
juce::Image makePanelTexture (int width, int height, uint32_t accentColour, int seed)
{
    width = juce::jmax (1, width); // an image has at least one pixel
    height = juce::jmax (1, height);
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    const auto w = (float) width;
    const auto h = (float) height;
    const juce::Colour accent (accentColour);

    juce::ColourGradient base (accent.brighter (0.24f), 0.0f, 0.0f, accent.darker (0.26f), w, h, false);
    base.addColour (0.4, accent.brighter (0.07f));
    base.addColour (0.65, accent);
    g.setGradientFill (base);
    g.fillAll();

    // Every random draw below happens in a fixed order, so a product keeps its texture.
    juce::Random random (seed);
    const bool light = accent.getPerceivedBrightness() > 0.48f;

    const float grain = light ? 0.035f : 0.018f;
    for (int y = 0; y < height; ++y)
    {
        g.setColour ((y % 2 != 0 ? juce::Colours::white : juce::Colours::black).withAlpha (random.nextFloat() * grain));
        g.drawHorizontalLine (y, 0.0f, w);
    }

    if (width * height > 4)
    {
        // One speckle per five pixels, so the density stays the same at each size.
        const int count = width * height / 5;
        for (int i = 0; i < count; ++i)
        {
            const int x = random.nextInt (width);
            const int y = random.nextInt (height);
            g.setColour ((i % 2 != 0 ? juce::Colours::white : juce::Colours::black).withAlpha (random.nextFloat() * 0.035f));
            // A light accent gets dashes of 1 to 9 pixels and uses one more random draw per
            // speckle than a dark one, so the same seed gives the two different patterns.
            const int length = light ? random.nextInt (9) + 1 : 1;
            g.fillRect (x, y, length, 1);
        }
    }

    g.setColour (juce::Colours::white.withAlpha (0.045f));
    for (int i = 0; i < 65; ++i)
    {
        const auto x = (float) random.nextInt (width);
        const auto y = (float) random.nextInt (height);
        // Scratches are 4 to 28 units long and may run past the right edge, where the image clips
        // them.
        const float length = 4.0f + random.nextFloat() * 24.0f;
        g.drawLine (x, y, x + length, y + 0.3f, 0.45f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.32f));
    g.drawLine (31.0f, 2.0f, w - 31.0f, 2.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawLine (31.0f, h - 3.0f, w - 31.0f, h - 3.0f, 2.0f);
    return image;
}
} // namespace tevhardware
