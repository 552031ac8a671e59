#pragma once
// What an editor's panel shows that moves while the editor rests: the two levels, the
// reduction, the scope samples and the cabinet's name; and the canvas areas where two sets of
// readings can draw differently, so that a tick repaints only those.

#include "gui/panel_drawing.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace tev
{
struct PanelReadings
{
    float inputDb = -90.0f;
    float outputDb = -90.0f;
    float reductionDb = 0.0f;
    std::array<float, kScopePoints> scope {};
    juce::String cabinetName;
};

// Canvas rectangles (1100 units wide, `baseHeight` high) covering every pixel that drawing
// `after` instead of `before` can change on product `productId`'s panel; empty when both draw
// alike. A value counts as changed when its bits do, so a NaN that stays a NaN is no change.
juce::RectangleList<int> changedPanelAreas (int productId, int baseHeight, const PanelReadings& before, const PanelReadings& after);
} // namespace tev
