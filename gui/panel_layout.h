#pragma once
// Where every section frame, knob and caption of a model's front panel goes, in canvas units
// (1100 wide). A pure function of the product id and its catalog record.

#include "catalog/catalog.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <span>

namespace tev
{
struct PanelSection
{
    juce::Rectangle<int> bounds;
    const char* caption = "";
};

struct PanelLayout
{
    // Sixteen frames cover every table row; the rest is room for one fallback row per slot.
    static constexpr int kMaxSections = 16 + kMaxParameters;

    std::array<juce::Rectangle<int>, kMaxParameters> knobBounds {};    // empty when unplaced
    std::array<juce::Rectangle<int>, kMaxParameters> captionBounds {};
    std::array<PanelSection, kMaxSections> sections {};                // in the order added
    int sectionCount = 0;
    int bottom = 260;                                                  // lowest section edge
};

// The model's sections from its row of the section table, then one full-width
// "ADDITIONAL CONTROL" row for every parameter the table leaves unplaced.
PanelLayout computePanelLayout (int productId, const ModelDescriptor& descriptor);

// Adds one captioned frame at (x + 50, y + top) holding `slots` in a grid of `columns`
// columns, 148 units per row.
void placeSection (PanelLayout& layout, const char* caption, int x, int y, int width, int columns,
                   std::span<const int> slots, int top);

// The preset bar's place in the title band: on the subtitle's line, right of the longest
// subtitle and left of "LOAD IR" (740) and "BYPASS" (905), below the title and the
// SAVE / LOAD / DEFAULT row. The same for every model.
inline juce::Rectangle<int> presetBarBounds() { return { 395, 79, 335, 28 }; }

// The height of the editor's canvas: the layout's bottom plus the footer band, and for the
// instruments (55 to 62) the on-screen keyboard too.
int editorBaseHeight (int productId, const ModelDescriptor& descriptor);
} // namespace tev
