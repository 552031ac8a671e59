#pragma once
// The line drawing in the left half of the display window that tells what kind of machine a
// model is: a plate, springs, reels, a room, a grille, pads or a block diagram.

#include <juce_graphics/juce_graphics.h>

namespace tev
{
// Draws the model's illustration and its title in canvas units.
void drawIllustration (juce::Graphics& g, int productId);
} // namespace tev
