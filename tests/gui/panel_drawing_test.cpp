// The panel pass on rendered pixels: frames, level meters, reduction meter, scope, and
// robustness against bad values and models without a layout row.
#include "gui/illustrations.h"
#include "gui/panel_drawing.h"
#include "gui/panel_layout.h"
#include "tests/gui/pixels.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace
{
// Draws panels and illustrations into in-memory images and compares chosen pixels with fixed
// colours, positions and counts. Most panel tests go through renderPanel, which describes the
// model, calls tev::drawPanel on a black canvas and hands back the image; tests that need another
// canvas size or background call tevtest::render themselves. Coordinates are absolute canvas units
// drawn at one pixel per unit, so moving anything in the panel means moving the probes here. The
// two meter tests also check the width function on its own, which tells a wrong calculation from a
// wrong drawing. No state is shared between tests.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::array<float, tev::kScopePoints> flatScope (float v)
{
    std::array<float, tev::kScopePoints> scope {};
    scope.fill (v);
    return scope;
}

juce::Image renderPanel (int productId, float inputDb, float outputDb, float reductionDb,
                         const std::array<float, tev::kScopePoints>& scope = flatScope (0.0f))
{
    // The panel height passed below stays at 581, the base height of model 32, whichever product
    // is drawn, so tests using this helper should probe places that do not depend on a model's own
    // height.
    const auto d = tev::describeModel (productId);
    return tevtest::render (1100, 600, [&] (juce::Graphics& g) { tev::drawPanel (g, productId, d, 581, inputDb, outputDb, reductionDb, scope); });
}

// Compared without tolerance in the meter tests, so a bar edge that fell between two pixels and
// blended would be counted neither as bar nor as track.
const juce::Colour kBarNormal (0xFF9BCDB0), kBarHot (0xFFF18863), kBarTrack (0xFF35433E);
const juce::Colour kReductionBar (0xFF835335), kReductionTrack (0xFFADA388);

TEST (LevelMeters, BarLengthAndColourFollowTheLevel)
{
    struct Case
    {
        float db;
        int width;
        juce::Colour colour;
    };
    // The track is 210 wide for the range -60 to 0 dB: -12 dB gives 48 / 60 * 210 = 168, and -0.5
    // dB gives 208.25, cut to 208. The hot colour begins at 0 dB, not just below it. Positive
    // infinity must give an empty bar, although a finite level above 0 dB fills it.
    const Case cases[] = {
        { -12.0f, 168, kBarNormal }, { 0.0f, 210, kBarHot },    { 3.0f, 210, kBarHot },    { -0.5f, 208, kBarNormal },
        { -60.0f, 0, kBarNormal },   { -90.0f, 0, kBarNormal }, { -1.0e30f, 0, kBarNormal }, { kNaN, 0, kBarNormal },
        { kInf, 0, kBarNormal },     { -kInf, 0, kBarNormal },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.db);
        EXPECT_EQ (tev::meterBarWidth (c.db), c.width);

        // The input bar (row 163 to 170) carries the level, the output bar (216 to 223) -90.
        const auto image = renderPanel (32, c.db, -90.0f, 0.0f);
        // The end column is exclusive, so 820 to 1030 is exactly the 210 columns of the track. Bar
        // and track counts together have to fill it, which leaves no room for a gap or a blended
        // column.
        EXPECT_EQ (tevtest::countInRow (image, 166, 820, 1030, c.colour), c.width);
        EXPECT_EQ (tevtest::countInRow (image, 166, 820, 1030, kBarTrack), 210 - c.width);
        // The output level is below -60 dB, so its row must be all track; this catches an input
        // level that is drawn into both bars.
        EXPECT_EQ (tevtest::countInRow (image, 219, 820, 1030, kBarTrack), 210);
        if (c.width > 0)
        {
            // Row 170 is the bar's last row, so this pins its height. An empty bar is left out
            // because column 820 then shows the track.
            EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt (820, 170), c.colour));
        }
        EXPECT_FALSE (tevtest::sameRgb (image.getPixelAt (1030, 166), c.colour)); // nothing beyond the track
    }
}

TEST (LevelMeters, OutputBarIsDrawnLikeTheInputBar)
{
    // The levels are swapped against the test above: the same -12 dB must give the same 168
    // columns in the other row, and none in the input row.
    const auto image = renderPanel (32, -90.0f, -12.0f, 0.0f);
    EXPECT_EQ (tevtest::countInRow (image, 219, 820, 1030, kBarNormal), 168);
    EXPECT_EQ (tevtest::countInRow (image, 166, 820, 1030, kBarNormal), 0);
}

TEST (LevelMeters, NonFiniteLevelShowsDashesInsteadOfAFigure)
{
    // The text row above the bar: "IN  --" is much narrower than "IN  -12.0 dBFS".
    const auto textWidth = [] (float db) {
        const auto image = renderPanel (32, db, -90.0f, 0.0f);
        int lit = 0;
        // Counts bright pixels instead of reading text. The brightness is the sum of three
        // channels, so the limit means an average above 0x60 per channel.
        for (int y = 139; y < 159; ++y)
            for (int x = 820; x < 1030; ++x)
                lit += tevtest::brightness (image.getPixelAt (x, y)) > 3.0f * 0x60 ? 1 : 0;
        return lit;
    };
    const int dashes = textWidth (kNaN);
    // Without this lower bound the comparison with infinity would also hold if no text were drawn
    // at all.
    EXPECT_GT (dashes, 10);
    EXPECT_EQ (textWidth (kInf), dashes);
    EXPECT_GT (textWidth (-12.0f), dashes * 2);
}

TEST (ReductionMeter, BarFillsTo36DecibelsAndShowsNothingForNoReduction)
{
    struct Case
    {
        float db;
        int width;
    };
    // The track is 230 wide for 0 to 36 dB: 18 dB gives 115, and 9 dB gives 57.5, cut to 57. 40 dB
    // is held at full width, but infinity gives 0, so the finite check has to come before any
    // clamping.
    const Case cases[] = { { 40.0f, 230 }, { 36.0f, 230 }, { 18.0f, 115 }, { 9.0f, 57 }, { 0.0f, 0 }, { -6.0f, 0 }, { kNaN, 0 }, { kInf, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.db);
        EXPECT_EQ (tev::reductionBarWidth (c.db), c.width);
        // Product 2 is one of the models that show the reduction meter in place of the scope.
        const auto image = renderPanel (2, -90.0f, -90.0f, c.db);
        EXPECT_EQ (tevtest::countInRow (image, 212, 550, 780, kReductionBar), c.width);
        EXPECT_EQ (tevtest::countInRow (image, 212, 550, 780, kReductionTrack), 230 - c.width);
    }
}

TEST (ReductionMeter, NegativeReductionShowsTheSameFigureAsNone)
{
    // The cut-out covers rows 160 to 193, above the bar at row 212, so it compares the printed
    // figure and not the bar. A clipped image still refers to the full image's pixels; createCopy
    // makes it independent.
    const auto figure = [] (float db) { return renderPanel (2, -90.0f, -90.0f, db).getClippedImage ({ 545, 160, 240, 34 }).createCopy(); };
    EXPECT_TRUE (tevtest::identical (figure (-6.0f), figure (0.0f)));
    // Shows that the cut-out really contains the figure; otherwise the equality above would hold
    // for any reduction.
    EXPECT_FALSE (tevtest::identical (figure (12.0f), figure (0.0f)));
}

TEST (DisplayWindow, DynamicsShowTheReductionMeterOthersTheScopeEqualisersNeither)
{
    const juce::Colour meterFace (0xFFE3D2A8), scopeFace (0xFF0E1C20), window (0xFF182326);
    struct Case
    {
        int productId;
        bool reduction, scope, window;
    };
    // Ids 11 and 18 are the two ends of the equaliser range, which gets no display window here,
    // with 10 and 19 as their neighbours. Id 0 has no layout row and still gets the scope.
    const Case cases[] = {
        { 2, true, false, true },   { 10, true, false, true },   { 11, false, false, false }, { 18, false, false, false },
        { 19, false, true, true },  { 32, false, true, true },   { 55, false, true, true },   { 0, false, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.productId);
        const auto image = renderPanel (c.productId, -90.0f, -90.0f, 0.0f);
        // The same pixel is tested against both face colours, so a model cannot pass as showing
        // the meter and the scope at once.
        EXPECT_EQ (tevtest::sameRgb (image.getPixelAt (540, 200), meterFace), c.reduction);
        EXPECT_EQ (tevtest::sameRgb (image.getPixelAt (540, 200), scopeFace), c.scope);
        EXPECT_EQ (tevtest::sameRgb (image.getPixelAt (810, 240), window), c.window);
    }
}

TEST (Scope, SamplesBeyondFullScaleSitOnTheClipLinesAndNonFiniteOnesOnTheCentreLine)
{
    struct Case
    {
        float sample;
        int row; // the row the trace crosses column 560 at
    };
    // Full scale is 34 rows from the centre row 185: 0.5 lies 17 rows up at 168, 1.0 at 151 and
    // -1.0 at 219. Samples of 5 and -5 stay on those outer rows, while infinities go to the centre
    // instead of to the clip line on their side.
    const Case cases[] = { { 0.0f, 185 }, { 0.5f, 168 }, { 1.0f, 151 }, { 5.0f, 151 },  { -1.0f, 219 },
                           { -5.0f, 219 }, { kNaN, 185 }, { kInf, 185 }, { -kInf, 185 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sample);
        const auto image = renderPanel (32, -90.0f, -90.0f, 0.0f, flatScope (c.sample));
        // brightestRow returns the upper row when two are equally bright, so a line covering two
        // rows can read one off; hence the tolerance of one.
        EXPECT_NEAR (tevtest::brightestRow (image, 560, 133, 237), c.row, 1);
    }
}

TEST (Scope, DrawsTheOldestSampleOnTheLeft)
{
    // Full-scale samples at the low indices, silence in the rest. A trace drawn in reverse would
    // swap the two rows expected below.
    auto scope = flatScope (0.0f);
    for (int i = 0; i < 128; ++i)
        scope[(size_t) i] = 1.0f;
    const auto image = renderPanel (32, -90.0f, -90.0f, 0.0f, scope);
    EXPECT_NEAR (tevtest::brightestRow (image, 560, 133, 237), 151, 1);
    EXPECT_NEAR (tevtest::brightestRow (image, 760, 133, 237), 185, 1);
}

TEST (Sections, FramesUseTheAccentLightenedOnLightPanelsAndDarkenedOnDarkOnes)
{
    struct Case
    {
        int productId;
        juce::Point<int> inside; // inside a frame, away from the caption
        juce::Colour fill;
    };
    // The light accent moves 22 % towards white, the dark one 35 % towards a near-black. In the
    // red channel 0xB6 (182) becomes about 198, and 0x72 (114) becomes about 80. The check allows
    // one step per channel for rounding.
    const Case cases[] = {
        { 32, { 200, 440 }, juce::Colour (0xFFB6BBBE).interpolatedWith (juce::Colours::white, 0.22f) },
        { 34, { 200, 440 }, juce::Colour (0xFF727C7B).interpolatedWith (juce::Colour (0xFF111C20), 0.35f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.productId);
        const auto image = renderPanel (c.productId, -90.0f, -90.0f, 0.0f);
        EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt (c.inside.x, c.inside.y), c.fill, 1))
            << image.getPixelAt (c.inside.x, c.inside.y).toDisplayString (false);
    }
}

TEST (Sections, CastAShadowThreeUnitsBelowTheirFrame)
{
    const auto d = tev::describeModel (32);
    const auto scope = flatScope (0.0f);
    // The white canvas is needed because a black shadow would not show on the default black one.
    const auto image = tevtest::render (1100, 581, [&] (juce::Graphics& g) { tev::drawPanel (g, 32, d, 581, -90.0f, -90.0f, 0.0f, scope); },
                                        juce::Colours::white);
    // "PLATE EXCITATION" spans rows 270 to 455; its shadow (black at 0.2) shows on rows 456 to 458.
    const juce::Colour shadow = juce::Colours::white.overlaidWith (juce::Colours::black.withAlpha (0.2f));
    // Black at 0.2 over white leaves about 204 in each channel. Three separate rows are checked so
    // that a shadow of another depth fails.
    for (const int y : { 456, 457, 458 })
        EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt (200, y), shadow, 1)) << y << " " << image.getPixelAt (200, y).toDisplayString (false);
    // Rows 460 and 268 lie just outside shadow and frame. They must keep the canvas colour, which
    // also shows that drawPanel does not paint a background between the sections.
    EXPECT_EQ (image.getPixelAt (200, 460), juce::Colour (0xFFFFFFFF));
    EXPECT_EQ (image.getPixelAt (200, 268), juce::Colour (0xFFFFFFFF));
}

TEST (Sections, NothingIsDrawnOutsideThePanelArea)
{
    for (const int id : { 32, 2, 12, 55, 61, 0 })
    {
        SCOPED_TRACE (id);
        const auto d = tev::describeModel (id);
        const int height = tev::editorBaseHeight (id, d);
        const auto image = tevtest::render (1100, height, [&] (juce::Graphics& g) {
            // Levels at 0 dB, a reduction beyond 36 dB and scope samples beyond full scale push
            // each display to its limit, where it would be most likely to spill over.
            tev::drawPanel (g, id, d, height, 0.0f, 0.0f, 50.0f, flatScope (2.0f));
        });
        // The first row below the panel area. The area starts at row 120 and is the height less
        // 145, or less 225 for ids 55 to 62. For model 32 that is 581 - 145 + 120 = 556.
        const int bottom = height - (id >= 55 && id <= 62 ? 225 : 145) + 120;
        // Row 119 and row `bottom` are the first ones outside the area, sampled at every seventh
        // column to keep the test quick.
        for (int x = 0; x < 1100; x += 7)
        {
            EXPECT_EQ (image.getPixelAt (x, 119), juce::Colour (0xFF000000));
            EXPECT_EQ (image.getPixelAt (x, bottom), juce::Colour (0xFF000000));
        }
        for (int y = 0; y < height; y += 7)
        {
            // The area covers columns 50 to 1049, so these are its direct neighbours on both
            // sides.
            EXPECT_EQ (image.getPixelAt (49, y), juce::Colour (0xFF000000));
            EXPECT_EQ (image.getPixelAt (1050, y), juce::Colour (0xFF000000));
        }
    }
}

TEST (BadInput, EveryIdDrawsWithNonFiniteMetersAndWildScopeSamples)
{
    auto scope = flatScope (kNaN);
    // Repeats infinity, a huge negative value and NaN, so each stretch of the trace joins two
    // different kinds of bad sample.
    for (size_t i = 0; i < scope.size(); ++i)
        scope[i] = i % 3 == 0 ? kInf : (i % 3 == 1 ? -1.0e30f : kNaN);

    // Runs past both ends of the catalogue ids 2 to 62, so models without a layout row are drawn
    // with the same bad values.
    for (int id = -2; id <= 66; ++id)
    {
        SCOPED_TRACE (id);
        const auto d = tev::describeModel (id);
        const int height = tev::editorBaseHeight (id, d);
        const auto image = tevtest::render (1100, height, [&] (juce::Graphics& g) { tev::drawPanel (g, id, d, height, kNaN, kInf, -kInf, scope); });
        EXPECT_TRUE (image.isValid());
    }
    // A degenerate canvas height still draws.
    const auto image = tevtest::render (1100, 100, [&] (juce::Graphics& g) { tev::drawPanel (g, 32, tev::describeModel (32), 0, 0.0f, 0.0f, 0.0f, scope); });
    // With height 0 the formula of the previous test puts the lower edge at 0 - 145 + 120 = -25,
    // above the top at 120. Row 50 lies between the two and must stay untouched.
    EXPECT_EQ (image.getPixelAt (500, 50), juce::Colour (0xFF000000));
}

// Illustrations: lit pixels inside the left half of the display window.
int litPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int lit = 0;
    // The area's right and bottom edges are exclusive. A pixel counts as lit when its channels
    // average above 0x50, so dim shades are ignored.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            lit += tevtest::brightness (image.getPixelAt (x, y)) > 3.0f * 0x50 ? 1 : 0;
    return lit;
}

TEST (Illustrations, ThePlateIsAFrameAPlateAndFourSuspensionLines)
{
    const auto image = tevtest::render (1100, 300, [] (juce::Graphics& g) { tev::drawIllustration (g, 32); });
    const juce::Colour line (0xFFB2C1B8);
    // Frame edges (line width 2), plate outline (width 1, drawn inside its rectangle).
    EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt (275, 153), line, 8));
    EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt (275, 227), line, 8));
    // The plate's outline lies inside a rectangle from row 166 to 214, the end exclusive, so its
    // lower line is on row 213.
    EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt (275, 166), line, 8));
    EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt (275, 213), line, 8));
    EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt (120, 190), line, 8));
    // Inside the plate, and between plate and frame away from the suspension lines, is empty.
    EXPECT_EQ (litPixels (image, { 125, 171, 300, 38 }), 0);
    EXPECT_EQ (litPixels (image, { 93, 172, 24, 36 }), 0);
    // A suspension line half way from (105, 162) to (120, 166).
    EXPECT_GT (tevtest::brightness (image.getPixelAt (112, 164)), 3.0f * 0x70);
    // The title is drawn in the band above.
    EXPECT_GT (litPixels (image, { 65, 127, 440, 20 }), 50);
}

TEST (Illustrations, EveryModelDrawsSomethingInTheLeftHalfOfTheWindowAndNothingRightOfIt)
{
    for (int id = -1; id <= 64; ++id)
    {
        // These ids would break the checks below that the right half stays dark.
        if (id >= 11 && id <= 18)
            continue; // the spectrum view covers the window
        SCOPED_TRACE (id);
        const auto image = tevtest::render (1100, 300, [id] (juce::Graphics& g) { tev::drawIllustration (g, id); });
        EXPECT_GT (litPixels (image, { 60, 148, 420, 85 }), 300);
        EXPECT_GT (litPixels (image, { 65, 127, 440, 20 }), 50);
        EXPECT_EQ (litPixels (image, { 520, 0, 580, 300 }), 0);
        // Columns from 520 on and rows from 240 on must stay dark; ids just outside the catalogue
        // are held to this as well.
        EXPECT_EQ (litPixels (image, { 0, 240, 1100, 60 }), 0);
    }
}

TEST (Illustrations, ModelsOfOneKindDifferOnlyWhereTheirDrawingsDo)
{
    // The canvas holds just the part where illustrations appear, as identical compares it pixel by
    // pixel.
    const auto draw = [] (int id) { return tevtest::render (560, 260, [id] (juce::Graphics& g) { tev::drawIllustration (g, id); }); };
    // The two tape machines differ in reel size; 21 and 36 share reels and title.
    EXPECT_TRUE (tevtest::identical (draw (21), draw (36)));
    EXPECT_FALSE (tevtest::identical (draw (21), draw (22)));
    // Block diagrams differ by their box names; unknown ids share the generic one.
    EXPECT_FALSE (tevtest::identical (draw (19), draw (20)));
    EXPECT_TRUE (tevtest::identical (draw (0), draw (63)));
    EXPECT_FALSE (tevtest::identical (draw (52), draw (53)));
}
} // namespace
