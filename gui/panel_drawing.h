#pragma once
// The panel pass of the editor's paint: section frames and captions, the display window with
// the model drawing, the output scope or the reduction meter, and the two level meters.
// Everything in canvas units.

#include "catalog/catalog.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <span>

namespace tev
{
constexpr int kScopePoints = 256;

// 0xFF1C2524 on light accents (perceived brightness above 0.6), ivory on dark ones.
juce::Colour panelTextColour (uint32_t accentColour);

// Length of a level bar (210 units at 0 dBFS, empty at -60 and below or when not finite).
int meterBarWidth (float levelDb);

// Length of the reduction bar (230 units at 36 dB and more, empty for no or negative reduction).
int reductionBarWidth (float reductionDb);

// The reduction figure the meter and the equaliser line show: "3.2 dB", "0.0 dB" for none.
juce::String reductionFigure (float reductionDb);

// Draws the panel pass. Levels and reduction in dB; `scope` oldest sample first. It is the
// face and then the readings below, so that a caller may keep the face as an image.
void drawPanel (juce::Graphics& g, int productId, const ModelDescriptor& descriptor, int baseHeight,
                float inputDb, float outputDb, float reductionDb, std::span<const float, kScopePoints> scope);

// What never moves: section frames and captions, the display window with the model drawing and
// the scope's window.
void drawPanelFace (juce::Graphics& g, int productId, const ModelDescriptor& descriptor, int baseHeight);

// What the meters and the scope show, over the face: the scope trace or the reduction meter and
// the level meters, or the equalisers' level line.
void drawPanelReadings (juce::Graphics& g, int productId, const ModelDescriptor& descriptor, int baseHeight,
                        float inputDb, float outputDb, float reductionDb, std::span<const float, kScopePoints> scope);
} // namespace tev
