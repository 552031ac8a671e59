#pragma once
// Small helpers to check drawing on rendered pixels.
#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <functional>

namespace tevtest
{
// Renders `draw` into a width x height RGB image filled with `background` first.
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw,
                           juce::Colour background = juce::Colours::black)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

inline bool sameRgb (juce::Colour a, juce::Colour b, int tolerance = 0)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
        && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
        && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

// Number of pixels of row y, from x0 to x1 - 1, that have the colour c.
inline int countInRow (const juce::Image& image, int y, int x0, int x1, juce::Colour c, int tolerance = 0)
{
    int n = 0;
    for (int x = x0; x < x1; ++x)
        n += sameRgb (image.getPixelAt (x, y), c, tolerance) ? 1 : 0;
    return n;
}

inline float brightness (juce::Colour c)
{
    return (float) c.getRed() + (float) c.getGreen() + (float) c.getBlue();
}

// The row between y0 and y1 - 1 whose pixel in column x is the brightest (the first on ties).
inline int brightestRow (const juce::Image& image, int x, int y0, int y1)
{
    int best = y0;
    for (int y = y0; y < y1; ++y)
        if (brightness (image.getPixelAt (x, y)) > brightness (image.getPixelAt (x, best)))
            best = y;
    return best;
}

// True when both images have the same size and identical pixels.
inline bool identical (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    if (a.getFormat() != b.getFormat())
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
    // Row by row in memory: the same bytes are the same pixels.
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (a.getWidth() * pa.pixelStride);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), rowBytes) != 0)
            return false;
    return true;
}
} // namespace tevtest
