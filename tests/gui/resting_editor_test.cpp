// The editor at rest: its face comes from an image made once per size, a tick repaints only
// what moved, and whatever was repainted, the window holds the pixels of a full paint.
#include "gui/editor.h"
#include "tests/gui/pixels.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Readings
{
    float inputPeak = 0.0f, outputPeak = 0.0f, reduction = 0.0f;
    float scopeAmplitude = 0.0f;
    const char* cabinetName = "Original procedural cabinet";
};

void feed (tev::Processor& processor, const Readings& r)
{
    processor.inputPeak = r.inputPeak;
    processor.outputPeak = r.outputPeak;
    processor.meterGainReduction = r.reduction;
    for (size_t i = 0; i < processor.scopeRing.size(); ++i)
        processor.scopeRing[i] = r.scopeAmplitude * std::sin (0.11f * (float) i);
    processor.cabinetName = r.cabinetName;
}

void sizeTo (tev::Editor& editor, int width)
{
    editor.setSize (width, (int) std::lround (width * editor.getBaseHeight() / 1100.0));
}

// The window as the editor and its controls draw it, within `area` only when one is given.
void paintWindow (tev::Editor& editor, juce::Image& window, const juce::RectangleList<int>* area = nullptr)
{
    juce::Graphics g (window);
    if (area != nullptr)
        g.reduceClipRegion (*area);
    editor.paintEntireComponent (g, true);
}

juce::Image freshWindow (tev::Editor& editor)
{
    juce::Image window (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    paintWindow (editor, window);
    return window;
}

// The plate, a compressor, the equalisers with a line of figures and with a reduction too, the
// cabinet with its name line, a wood-cheeked effect and an instrument.
const int kProducts[] = { 32, 2, 12, 17, 53, 44, 55 };

TEST (RestingEditor, ItsFaceImageGivesThePixelsOfAFullPaintAtEverySize)
{
    for (const int id : kProducts)
    {
        tev::Processor processor (id);
        feed (processor, { 0.5f, 0.25f, 7.0f, 0.8f, "A cabinet" });
        tev::Editor editor (processor);
        editor.updateReadings();
        for (const int width : { 990, 1100, 1650 }) // the canvas size draws its texture unscaled
        {
            SCOPED_TRACE (juce::String (id) + " at " + juce::String (width));
            sizeTo (editor, width);
            juce::Image direct (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
            {
                juce::Graphics g (direct);
                editor.paintWithoutCache (g);
            }
            juce::Image cached (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
            for (int paint = 0; paint < 2; ++paint) // the first makes the face, the second reuses it
            {
                juce::Graphics g (cached);
                editor.paint (g);
                EXPECT_TRUE (tevtest::identical (cached, direct)) << "paint " << paint;
            }
        }
    }
}

TEST (RestingEditor, OnADisplayScaledTwiceItsFaceImageHoldsTwiceThePixels)
{
    for (const int id : { 32, 55 })
    {
        SCOPED_TRACE (id);
        tev::Processor processor (id);
        feed (processor, { 0.5f, 0.25f, 7.0f, 0.8f, "A cabinet" });
        tev::Editor editor (processor);
        editor.updateReadings();
        const auto paintScaled = [&] (bool cached) {
            juce::Image image (juce::Image::RGB, 2 * editor.getWidth(), 2 * editor.getHeight(), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            if (cached)
                editor.paint (g);
            else
                editor.paintWithoutCache (g);
            return image;
        };
        EXPECT_TRUE (tevtest::identical (paintScaled (true), paintScaled (false)));
    }
}

TEST (RestingEditor, ATickRepaintsOnlyWhatMovedAndLeavesTheWindowAsAFullPaintWould)
{
    const Readings start { 0.5f, 0.25f, 7.0f, 0.8f, "A cabinet" };
    struct Move
    {
        const char* what;
        Readings to;
    };
    const Move moves[] = {
        { "scope", { 0.5f, 0.25f, 7.0f, -0.3f, "A cabinet" } },
        { "input", { 0.01f, 0.25f, 7.0f, 0.8f, "A cabinet" } },
        { "output", { 0.5f, 1.5f, 7.0f, 0.8f, "A cabinet" } },
        { "reduction", { 0.5f, 0.25f, 30.0f, 0.8f, "A cabinet" } },
        { "cabinet", { 0.5f, 0.25f, 7.0f, 0.8f, "Another cabinet, with a name far longer than the line it is written on, running on past the end of its box and on towards the edge of the window and beyond it" } },
        { "everything", { 0.0f, 0.0f, 0.0f, 0.0f, "" } },
    };
    for (const int id : kProducts)
    {
        tev::Processor processor (id);
        tev::Editor editor (processor);
        for (const int width : { 990, 1237 }) // scales below and above one, neither a round figure
        {
            sizeTo (editor, width);
            for (const auto& move : moves)
            {
                SCOPED_TRACE (juce::String (id) + " at " + juce::String (width) + ", " + move.what);
                // The smoothed reduction settles before the move, so that only the move moves it.
                feed (processor, start);
                for (int tick = 0; tick < 300 && ! editor.updateReadings().isEmpty(); ++tick)
                {
                }
                auto window = freshWindow (editor);

                feed (processor, move.to);
                const auto repainted = editor.updateReadings();
                paintWindow (editor, window, &repainted);
                EXPECT_TRUE (tevtest::identical (window, freshWindow (editor)));
                // A small part of the window, not all of it.
                for (const auto& area : repainted)
                    EXPECT_LT (area.getWidth() * area.getHeight(), editor.getWidth() * editor.getHeight() / 4) << area.toString();
            }
        }
    }
}

TEST (RestingEditor, AMovedControlIsDrawnOverTheFaceImage)
{
    for (const int id : { 32, 55 })
    {
        SCOPED_TRACE (id);
        tev::Processor processor (id);
        tev::Editor editor (processor);
        sizeTo (editor, 1237);
        auto window = freshWindow (editor);

        auto& slider = editor.slider (0);
        slider.setValue (slider.getMinimum() + 0.9 * (slider.getMaximum() - slider.getMinimum()), juce::sendNotificationSync);
        // What the control asks to repaint when it moves: its own place in the window.
        const juce::RectangleList<int> moved (slider.getBounds());
        paintWindow (editor, window, &moved);
        EXPECT_TRUE (tevtest::identical (window, freshWindow (editor)));
    }
}

TEST (RestingEditor, WithNothingNewATickRepaintsNothing)
{
    for (const int id : { 32, 2, 12, 17, 53, 55, 0 })
    {
        SCOPED_TRACE (id);
        tev::Processor processor (id);
        tev::Editor editor (processor);
        for (int tick = 0; tick < 60; ++tick)
            EXPECT_TRUE (editor.updateReadings().isEmpty()) << tick;

        // A non-finite level that stays so is no news either, once shown.
        processor.inputPeak = std::numeric_limits<float>::quiet_NaN();
        processor.scopeRing[3] = std::numeric_limits<float>::quiet_NaN();
        editor.updateReadings();
        EXPECT_TRUE (editor.updateReadings().isEmpty());
    }
}
} // namespace
