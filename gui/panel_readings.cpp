#include "gui/panel_readings.h"

#include <bit>
#include <cstring>

namespace tev
{
namespace
{
bool sameBits (float a, float b) { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b); }

// The reduction as shown: its figure and its bar.
bool sameReduction (float a, float b)
{
    return reductionFigure (a) == reductionFigure (b) && reductionBarWidth (a) == reductionBarWidth (b);
}
} // namespace

juce::RectangleList<int> changedPanelAreas (int productId, int baseHeight, const PanelReadings& before, const PanelReadings& after)
{
    juce::RectangleList<int> areas;
    const bool equaliser = productId >= 11 && productId <= 18;
    const bool dynamics = productId >= 2 && productId <= 10;
    const bool inputMoved = ! sameBits (before.inputDb, after.inputDb);
    const bool outputMoved = ! sameBits (before.outputDb, after.outputDb);

    if (equaliser)
    {
        // The level line under the spectrum view, and 17's reduction beside it.
        if (inputMoved || outputMoved)
            areas.add ({ 55, 370, 650, 22 });
        if (productId == 17 && ! sameReduction (before.reductionDb, after.reductionDb))
            areas.add ({ 705, 370, 340, 22 });
    }
    else
    {
        // The window in the display that holds the scope trace or the reduction meter.
        const bool windowMoved = dynamics ? ! sameReduction (before.reductionDb, after.reductionDb)
                                          : std::memcmp (before.scope.data(), after.scope.data(), sizeof (before.scope)) != 0;
        if (windowMoved)
            areas.add ({ 535, 132, 260, 106 });
        // Each level meter: its figure and, below it, its bar.
        if (inputMoved)
            areas.add ({ 820, 139, 210, 32 });
        if (outputMoved)
            areas.add ({ 820, 192, 210, 32 });
    }

    // The cabinet's line, where a long name is cut short.
    if (productId == 53 && before.cabinetName != after.cabinetName)
        areas.add ({ 55, baseHeight - 47, 990, 18 });
    return areas;
}
} // namespace tev
