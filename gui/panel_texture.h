#pragma once
// The brushed-metal background of a front panel, rendered once per editor.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace tevhardware
{
// A width x height RGB image in the accent colour (ARGB) with row grain, speckles and
// scratches drawn from a juce::Random seeded with `seed`: the same arguments always give the
// same pixels.
juce::Image makePanelTexture (int width, int height, uint32_t accentColour, int seed);
} // namespace tevhardware
