// Panel layout: the plate's figures, the height of every model, fallback rows, text colour.
#include "gui/panel_drawing.h"
#include "gui/panel_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace juce
{
// Checks where tev::computePanelLayout puts knobs, captions and section frames, and the editor
// height that follows from it, without drawing anything. The layout is built from sections:
// placeSection sets one frame and the cells of its slots, and slots that no section takes get
// full-width rows underneath. The tests go from one model in full detail, over the catalogue as a
// whole, to the fallback rows and placeSection on its own. The expected numbers are written out,
// so a changed margin or row height shows up here. This printer sits in namespace juce because
// GoogleTest finds PrintTo through the argument's namespace; with it a failed comparison shows
// readable coordinates.
inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
} // namespace juce

namespace
{
using Rect = juce::Rectangle<int>;

TEST (PlateLayout, KnobsCaptionsAndSectionsSitWhereThePanelPutsThem)
{
    const auto layout = tev::computePanelLayout (32, tev::describeModel (32));

    struct Expected
    {
        int slot;
        Rect knob;
    };
    // Listed from left to right, which is not slot order. A section loses 8 units on each side,
    // splits the rest into columns, and a knob takes its cell less 3 on either side. "PLATE TAIL"
    // has 420 - 16 = 404 for three columns with edges at 373, 507, 642 and 777, hence the knob
    // widths 128, 129 and 129.
    const Expected expected[] = {
        { 2, { 61, 338, 136, 108 } },  { 1, { 203, 338, 136, 108 } }, { 0, { 376, 418, 128, 108 } }, { 3, { 510, 418, 129, 108 } },
        { 4, { 645, 418, 129, 108 } }, { 5, { 811, 338, 111, 108 } }, { 6, { 928, 338, 111, 108 } },
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.slot);
        EXPECT_EQ (layout.knobBounds[(size_t) e.slot], e.knob);
        // Caption: 36 above its knob, 3 further left, 6 wider, 34 high.
        EXPECT_EQ (layout.captionBounds[(size_t) e.slot], Rect (e.knob.getX() - 3, e.knob.getY() - 36, e.knob.getWidth() + 6, 34));
    }
    // The model has seven parameters; an empty rectangle is how the layout marks a slot without a
    // knob.
    for (size_t slot = 7; slot < layout.knobBounds.size(); ++slot)
        EXPECT_TRUE (layout.knobBounds[slot].isEmpty());

    // Asserted so that the indexed checks below do not run on sections that were never filled.
    ASSERT_EQ (layout.sectionCount, 3);
    EXPECT_EQ (layout.sections[0].bounds, Rect (50, 270, 300, 186));
    EXPECT_STREQ (layout.sections[0].caption, "PLATE EXCITATION");
    EXPECT_EQ (layout.sections[1].bounds, Rect (365, 350, 420, 186));
    EXPECT_STREQ (layout.sections[1].caption, "PLATE TAIL");
    EXPECT_EQ (layout.sections[2].bounds, Rect (800, 270, 250, 186));
    EXPECT_STREQ (layout.sections[2].caption, "RETURN");
    // The lowest section edge decides, here 350 + 186; the editor adds 45 below it.
    EXPECT_EQ (layout.bottom, 536);
    EXPECT_EQ (tev::editorBaseHeight (32, tev::describeModel (32)), 581);
}

TEST (ModelLayouts, BaseHeightOfEveryModelMatchesTheSectionTable)
{
    struct Height
    {
        int productId;
        int baseHeight;
    };
    // Lists each id from 2 to 62 once. The common values follow from the section measures: 501 is
    // 270 + 186 + 45 for one row of knobs, 649 is 270 + 334 + 45 for two, and equalisers, which
    // start at 400, reach 631 and 779 the same way.
    static constexpr Height heights[] = {
        { 2, 501 }, { 3, 649 }, { 4, 649 }, { 5, 581 }, { 6, 601 }, { 7, 649 }, { 8, 649 }, { 9, 571 },
        { 10, 649 }, { 11, 779 }, { 12, 779 }, { 13, 631 }, { 14, 671 }, { 15, 779 }, { 16, 831 }, { 17, 779 },
        { 18, 631 }, { 19, 571 }, { 20, 649 }, { 21, 566 }, { 22, 581 }, { 23, 561 }, { 24, 586 }, { 25, 571 },
        { 26, 501 }, { 27, 566 }, { 28, 649 }, { 29, 601 }, { 30, 649 }, { 31, 561 }, { 32, 581 }, { 33, 581 },
        { 34, 501 }, { 35, 649 }, { 36, 601 }, { 37, 581 }, { 38, 797 }, { 39, 797 }, { 40, 551 }, { 41, 561 },
        { 42, 591 }, { 43, 561 }, { 44, 571 }, { 45, 551 }, { 46, 591 }, { 47, 561 }, { 48, 591 }, { 49, 591 },
        { 50, 576 }, { 51, 797 }, { 52, 571 }, { 53, 591 }, { 54, 561 }, { 55, 931 }, { 56, 931 }, { 57, 1081 },
        { 58, 781 }, { 59, 851 }, { 60, 981 }, { 61, 781 }, { 62, 851 },
    };
    for (const auto& h : heights)
    {
        SCOPED_TRACE (h.productId);
        EXPECT_EQ (tev::editorBaseHeight (h.productId, tev::describeModel (h.productId)), h.baseHeight);
    }
}

TEST (ModelLayouts, EveryCatalogModelPlacesEachParameterOnceInsideItsSectionsWithoutFallbackRows)
{
    for (int id = 2; id <= 62; ++id)
    {
        SCOPED_TRACE (id);
        const auto d = tev::describeModel (id);
        const auto layout = tev::computePanelLayout (id, d);
        ASSERT_GE (layout.sectionCount, 2);
        ASSERT_LE (layout.sectionCount, 16);

        // Top-left corners already used; insert reports false when a second knob lands on the same
        // spot.
        std::set<std::pair<int, int>> corners;
        for (int i = 0; i < d.parameterCount; ++i)
        {
            const auto knob = layout.knobBounds[(size_t) i];
            const auto caption = layout.captionBounds[(size_t) i];
            // Stops here because an empty rectangle would make the position checks below
            // meaningless.
            ASSERT_FALSE (knob.isEmpty()) << "slot " << i;
            EXPECT_TRUE (corners.insert ({ knob.getX(), knob.getY() }).second) << "slot " << i << " shares its place";

            bool inside = false;
            for (int s = 0; s < layout.sectionCount; ++s)
            {
                // This caption is given to fallback rows, so its absence shows that the model's
                // own sections placed all of its slots.
                EXPECT_STRNE (layout.sections[(size_t) s].caption, "ADDITIONAL CONTROL");
                // Knob and caption have to lie in the same section; a caption reaching into a
                // neighbouring frame does not count.
                inside = inside || (layout.sections[(size_t) s].bounds.contains (knob) && layout.sections[(size_t) s].bounds.contains (caption));
            }
            EXPECT_TRUE (inside) << "slot " << i;
            EXPECT_LE (knob.getRight(), 1050);
            // Equalisers keep the space down to 400 for the spectrum view, other models start at
            // 270.
            EXPECT_GE (knob.getY(), (id >= 11 && id <= 18) ? 400 : 270);
        }
        for (int i = d.parameterCount; i < tev::kMaxParameters; ++i)
            EXPECT_TRUE (layout.knobBounds[(size_t) i].isEmpty());
    }
}

TEST (ModelLayouts, EqualisersStartBelowTheSpectrumView)
{
    const auto layout = tev::computePanelLayout (12, tev::describeModel (12));
    EXPECT_EQ (layout.sections[0].bounds, Rect (50, 400, 260, 186));
    // Two columns share 260 - 16 = 244, so a cell is 122 wide and the knob 116; its top is 400 +
    // 68.
    EXPECT_EQ (layout.knobBounds[0], Rect (61, 468, 116, 108));
}

TEST (FallbackRows, AModelWithoutARowGetsOneFullWidthRowPerParameterEvery202Units)
{
    // Id 0 has no row; give it the colour family's fallback record with its two parameters.
    tev::ModelDescriptor d {};
    tev::describeColourModel (31, d);
    ASSERT_EQ (d.parameterCount, 2);

    const auto layout = tev::computePanelLayout (0, d);
    ASSERT_EQ (layout.sectionCount, 2);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        // An empty layout ends at 260 and each row keeps a gap of 16: the first starts at 276, the
        // next 186 + 16 = 202 further down.
        const int top = 276 + 202 * i;
        EXPECT_EQ (layout.sections[(size_t) i].bounds, Rect (50, top, 1000, 186));
        EXPECT_STREQ (layout.sections[(size_t) i].caption, "ADDITIONAL CONTROL");
        EXPECT_EQ (layout.captionBounds[(size_t) i], Rect (58, top + 32, 984, 34));
        // One column takes the whole inner width of 984, less 3 on each side for the knob.
        EXPECT_EQ (layout.knobBounds[(size_t) i], Rect (61, top + 68, 978, 108));
    }
    // The second row starts at 478 and is 186 high; the base height again adds 45.
    EXPECT_EQ (layout.bottom, 664);
    EXPECT_EQ (tev::editorBaseHeight (0, d), 709);
}

TEST (FallbackRows, ASlotTheTableLeavesOutGetsARowBelowTheModelsSections)
{
    auto d = tev::describeModel (32);
    // An eighth parameter that model 32's sections do not mention; the count must be raised too
    // for the layout to consider it.
    d.parameters[7] = { "extra", "Extra", 0.0f, 1.0f, 0.5f, "" };
    d.parameterCount = 8;

    const auto layout = tev::computePanelLayout (32, d);
    ASSERT_EQ (layout.sectionCount, 4);
    // The new row starts 16 below the model's lowest section, which ends at 536.
    EXPECT_EQ (layout.sections[3].bounds, Rect (50, 552, 1000, 186));
    EXPECT_STREQ (layout.sections[3].caption, "ADDITIONAL CONTROL");
    EXPECT_EQ (layout.knobBounds[7], Rect (61, 620, 978, 108));
    EXPECT_EQ (layout.knobBounds[6], Rect (928, 338, 111, 108)); // the table's slots stay put
    EXPECT_EQ (tev::editorBaseHeight (32, d), 738 + 45);
}

TEST (FallbackRows, IdsWithoutARowAndWithoutParametersHaveNoSections)
{
    // Both direct neighbours of the catalogue range 2 to 62, plus ids far outside it.
    for (const int id : { -5, 0, 1, 63, 1000 })
    {
        SCOPED_TRACE (id);
        const auto layout = tev::computePanelLayout (id, tev::describeModel (id));
        EXPECT_EQ (layout.sectionCount, 0);
        // With no section placed, the layout keeps its starting bottom of 260, from which fallback
        // rows are also measured.
        EXPECT_EQ (layout.bottom, 260);
        EXPECT_EQ (tev::editorBaseHeight (id, tev::describeModel (id)), 305);
    }
}

TEST (FallbackRows, ThirtyTwoUnplacedSlotsAllGetTheirFrame)
{
    tev::ModelDescriptor d {};
    d.parameterCount = tev::kMaxParameters;
    // All records share one id and name, so the slots can be told apart by index alone.
    for (auto& p : d.parameters)
        p = { "p", "P", 0.0f, 1.0f, 0.0f, "" };

    const auto layout = tev::computePanelLayout (0, d);
    // The worst case for the section list: one section per parameter, so it needs room for
    // kMaxParameters entries.
    EXPECT_EQ (layout.sectionCount, tev::kMaxParameters);
    EXPECT_EQ (layout.knobBounds[31], Rect (61, 276 + 31 * 202 + 68, 978, 108));
    EXPECT_EQ (layout.bottom, 276 + 31 * 202 + 186);
}

TEST (PlaceSection, SplitsTheInnerWidthIntoColumnsWithoutDrift)
{
    tev::PanelLayout layout;
    const int slots[] = { 4, 5, 6, 7, 8, 9, 10 };
    // The position is relative to the panel: x counts from its left edge at 50 and y from the last
    // argument, so 10 and 20 become 60 and 290.
    tev::placeSection (layout, "GRID", 10, 20, 1000, 3, slots, 270);

    // Seven slots in three columns need three rows, the last holding a single knob. Each row adds
    // 148 to a fixed 38.
    EXPECT_EQ (layout.sections[0].bounds, Rect (60, 290, 1000, 3 * 148 + 38));
    // Columns cover 68 .. 1052 (the inner width 984) in cells of 328.
    EXPECT_EQ (layout.captionBounds[4], Rect (68, 322, 328, 34));
    EXPECT_EQ (layout.captionBounds[5], Rect (396, 322, 328, 34));
    EXPECT_EQ (layout.captionBounds[6], Rect (724, 322, 328, 34));
    // Slots fill row by row, so the fourth entry, slot 7, starts the second row, and slot 10
    // stands alone in the third.
    EXPECT_EQ (layout.knobBounds[7], Rect (71, 290 + 148 + 68, 322, 108));
    EXPECT_EQ (layout.knobBounds[10], Rect (71, 290 + 296 + 68, 322, 108));
    EXPECT_EQ (layout.bottom, 290 + 482);
}

TEST (PlaceSection, IgnoresSlotsOutsideTheRecordAndNonPositiveColumnCounts)
{
    tev::PanelLayout layout;
    // -1 and 32 lie just outside the valid slots 0 to 31; slot 3 after them must still be placed.
    const int slots[] = { -1, 32, 3 };
    // Zero columns has to be replaced before the width is divided by it.
    tev::placeSection (layout, "ODD", 0, 0, 300, 0, slots, 270);
    EXPECT_EQ (layout.sectionCount, 1);
    EXPECT_FALSE (layout.knobBounds[3].isEmpty());
}

TEST (PanelTextColour, DarkTextOnAccentsBrighterThanSixTenthsElseIvory)
{
    struct Case
    {
        uint32_t accent;
        uint32_t text;
    };
    // The greys 0x9A and 0x98 sit closely on both sides of the limit: 154 / 255 is 0.604 and 152 /
    // 255 is 0.596. Grey 0x99 would be 0.6 itself, where rounding could decide, and is not listed.
    const Case cases[] = {
        { 0xFFB6BBBE, 0xFF1C2524 }, // the plate, brightness 0.729
        { 0xFF9A9A9A, 0xFF1C2524 }, // grey 0.604
        { 0xFF989898, 0xFFFFFFF0 }, // grey 0.596
        { 0xFF777777, 0xFFFFFFF0 }, // the instrument fallback
        { 0xFF44494E, 0xFFFFFFF0 },
        { 0xFFFFFFFF, 0xFF1C2524 },
        { 0xFF000000, 0xFFFFFFF0 },
    };
    // The full ARGB value is compared, so the text colour must also be opaque. A failure prints
    // the accent in hexadecimal, as the table writes it.
    for (const auto& c : cases)
        EXPECT_EQ (tev::panelTextColour (c.accent).getARGB(), c.text) << std::hex << c.accent;
}
} // namespace
