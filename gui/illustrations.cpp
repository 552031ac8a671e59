/*
 * Picks a drawing by product id, draws it at fixed canvas coordinates and puts a title above it.
 * drawIllustration sets the line colour and calls drawModel, whose switch hands the id to one
 * drawing function; that function returns its title, which is drawn last. The steps share state
 * through the Graphics object: the helpers use whatever colour and font are current, so a change
 * made in one place carries over to what is drawn next. Ids without a picture of their own become
 * a three-box block diagram labelled from blockNames.
 */
#include "gui/illustrations.h"

#include <array>
#include <cmath>

namespace tev
{
namespace
{
const juce::Colour kLine (0xFFB2C1B8);
const juce::Colour kReel (0xFF9FADA7);
const juce::Colour kPadFill (0xFF344441);
const juce::Colour kPadText (0xFFD3D6C5);
const juce::Colour kTitle (0xFFA9B5AE);

void setFontHeight (juce::Graphics& g, float height)
{
    g.setFont (g.getCurrentFont().withHeight (height));
}

void outline (juce::Graphics& g, float x, float y, float w, float h, float thickness)
{
    g.drawRect (juce::Rectangle<float> (x, y, w, h), thickness);
}

// The stroke is centred on the edge here, so half the thickness falls outside the rectangle, while
// outline keeps its whole thickness inside.
void roundedOutline (juce::Graphics& g, float x, float y, float w, float h, float corner, float thickness)
{
    g.drawRoundedRectangle (x, y, w, h, corner, thickness);
}

void line (juce::Graphics& g, float x0, float y0, float x1, float y1, float thickness = 1.0f)
{
    g.drawLine (x0, y0, x1, y1, thickness);
}

void polyline (juce::Graphics& g, std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    for (const auto& p : points)
    {
        if (path.isEmpty())
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    g.strokePath (path, juce::PathStrokeType (1.0f));
}

void centredText (juce::Graphics& g, const juce::String& text, int x, int y, int w, int h, int lines)
{
    g.drawFittedText (text, x, y, w, h, juce::Justification::centred, lines);
}

// A reel hub: three spokes at 0, 120 and 240 degrees from radius 10 outwards.
void spokes (juce::Graphics& g, float cx, float cy, float outer)
{
    // The spoke at k = 0 points right and, as y grows downwards, the others follow clockwise.
    // outer has to exceed the fixed inner radius of 10; the smallest value passed is 21.25.
    for (int k = 0; k < 3; ++k)
    {
        const float a = (float) k * juce::MathConstants<float>::twoPi / 3.0f;
        line (g, cx + 10.0f * std::cos (a), cy + 10.0f * std::sin (a), cx + outer * std::cos (a), cy + outer * std::sin (a), 6.0f);
    }
}

const char* drawPlate (juce::Graphics& g)
{
    roundedOutline (g, 90, 153, 370, 75, 5, 2);
    outline (g, 120, 166, 310, 48, 1);
    // These lines end on the corners of the inner sheet, which follow from the rectangle above:
    // 120 + 310 = 430 and 166 + 48 = 214. Moving the sheet means moving these ends too.
    line (g, 105, 162, 120, 166, 2);
    line (g, 105, 218, 120, 214, 2);
    line (g, 445, 162, 430, 166, 2);
    line (g, 445, 218, 430, 214, 2);
    return "PLATE / MECHANICAL ILLUSTRATION";
}

const char* drawSprings (juce::Graphics& g)
{
    roundedOutline (g, 90, 153, 370, 75, 5, 2);
    for (const float o : { 0.0f, 21.0f, 42.0f })
    {
        juce::Path spring;
        spring.startNewSubPath (108.0f, 169.0f + o);
        // The zigzag starts on the centre line, then swings 5 units below it at odd j and 5 above
        // at even j. Sixty steps of 5.5 units make 330, so a spring runs from x = 108 to 438,
        // inside the frame that ends at 460.
        for (int j = 1; j <= 60; ++j)
            spring.lineTo (108.0f + 5.5f * (float) j, 169.0f + o + (j % 2 != 0 ? 5.0f : -5.0f));
        g.strokePath (spring, juce::PathStrokeType (1.2f));
    }
    return "SPRINGS / MECHANICAL ILLUSTRATION";
}

// A room in perspective: outer frame, back wall at (b, 167, a, 44), corners joined by lines.
void drawRoom (juce::Graphics& g, float b, float a, float c)
{
    // The corner lines meet the back wall only if b = 88 + c and a = 370 - 2c. For c = 28 this
    // gives 116 and 314, the values used for ids 31 and 40; a new room has to keep all three in
    // step.
    outline (g, 88, 154, 370, 72, 2);
    outline (g, b, 167, a, 44, 1);
    line (g, 88, 154, 88 + c, 167);
    line (g, 458, 154, 458 - c, 167);
    line (g, 88, 226, 88 + c, 211);
    line (g, 458, 226, 458 - c, 211);
}

const char* drawSpace (juce::Graphics& g, int productId)
{
    switch (productId)
    {
        case 31:
            drawRoom (g, 116, 314, 28);
            return "CHAMBER / SPACE ILLUSTRATION";
        case 34:
            drawRoom (g, 133, 280, 45);
            return "ROOM / SPACE ILLUSTRATION";
        case 35:
            drawRoom (g, 100, 346, 12);
            for (int x = 120; x <= 420; x += 60)
                line (g, (float) x, 175, (float) x, 204);
            return "HALL / SPACE ILLUSTRATION";
        default: // 40
            drawRoom (g, 116, 314, 28);
            for (const float o : { 0.0f, 55.0f, 110.0f, 165.0f })
                line (g, 180 + o, 205, 200 + o, 177, 2);
            return "SHIMMER / SPACE ILLUSTRATION";
    }
}

const char* drawTape (juce::Graphics& g, int productId)
{
    const float radius = productId == 22 ? 36.0f : 30.0f;
    g.setColour (kReel);
    for (const float cx : { 155.0f, 385.0f })
    {
        g.drawEllipse (cx - radius, 185.0f - radius, 2.0f * radius, 2.0f * radius, 2.0f);
        const float inner = 0.72f * radius;
        g.drawEllipse (cx - inner, 185.0f - inner, 2.0f * inner, 2.0f * inner, 1.0f);
        g.fillEllipse (cx - 6.0f, 179.0f, 12.0f, 12.0f);
        // Spokes reach 0.85 of the radius, past the inner ring at 0.72: with radius 30 they end at
        // 25.5 and the ring sits at 21.6.
        spokes (g, cx, 185.0f, 0.85f * radius);
    }
    // The reels left kReel current, so the tape path needs its colour set again. It starts at y =
    // 215, the lower rim of a reel of radius 30; the reels of id 22 reach down to 221, so there
    // the ends lie inside the rim.
    g.setColour (kLine);
    line (g, 155, 215, 240, 225, 2);
    line (g, 240, 225, 300, 225, 2);
    line (g, 300, 225, 385, 215, 2);
    outline (g, 247, 210, 46, 20, 1);
    return "TAPE / DECORATIVE REELS";
}

const char* drawCassette (juce::Graphics& g)
{
    roundedOutline (g, 77, 153, 395, 69, 10, 2);
    g.setColour (kReel);
    for (const float cx : { 170.0f, 380.0f })
    {
        // The proportions of the tape reels, written out for a radius of 25 around y = 188: inner
        // ring 0.72 * 25 = 18, spokes 0.85 * 25 = 21.25.
        g.drawEllipse (cx - 25.0f, 163.0f, 50.0f, 50.0f, 2.0f);
        g.drawEllipse (cx - 18.0f, 170.0f, 36.0f, 36.0f, 1.0f);
        g.fillEllipse (cx - 6.0f, 182.0f, 12.0f, 12.0f);
        spokes (g, cx, 188.0f, 21.25f);
    }
    outline (g, 218, 177, 112, 22, 1);
    return "CASSETTE / DECORATIVE TRANSPORT";
}

void drawSpeaker (juce::Graphics& g, float x)
{
    g.drawEllipse (x - 30.0f, 160.0f, 60.0f, 60.0f, 3.0f);
    g.drawEllipse (x - 11.0f, 179.0f, 22.0f, 22.0f, 2.0f);
}

const char* drawCabinet (juce::Graphics& g, int productId)
{
    roundedOutline (g, 85, 150, 380, 80, 5, 2);
    // The grille goes down first, so that speakers and horn are drawn over it: 41 bars, 9 units
    // apart, from x = 93 to 453.
    for (int x = 93; x <= 453; x += 9)
        line (g, (float) x, 155, (float) x, 225);

    switch (productId)
    {
        case 44:
            line (g, 165, 171, 240, 155, 3);
            line (g, 165, 171, 240, 188, 3);
            g.setColour (kReel);
            g.drawEllipse (321.0f, 162.0f, 58.0f, 58.0f, 2.0f);
            // The rotor repeats the reel proportions for a radius of 29 around (350, 191): 0.72 *
            // 29 = 20.88 for the inner ring and 0.85 * 29 = 24.65 for the spokes.
            g.drawEllipse (329.12f, 170.12f, 41.76f, 41.76f, 1.0f);
            g.fillEllipse (344.0f, 185.0f, 12.0f, 12.0f);
            spokes (g, 350.0f, 191.0f, 24.65f);
            return "HORN / ROTOR ILLUSTRATION";
        case 52:
            for (const float x : { 170.0f, 275.0f, 380.0f })
                drawSpeaker (g, x);
            break;
        case 53:
            for (const float x : { 222.5f, 327.5f })
                drawSpeaker (g, x);
            break;
        default: // 54
            drawSpeaker (g, 275.0f);
            break;
    }
    return "CABINET / DECORATIVE GRILLE";
}

const char* drawPads (juce::Graphics& g)
{
    static constexpr const char* names[] = { "KICK", "SNARE", "CLAP", "HAT", "TOM", "METAL" };
    setFontHeight (g, 11.0f);
    for (int j = 0; j < 6; ++j)
    {
        // Fills a row of three, then the next: j = 4 gives x = 78 + 138 * 1 = 216 and y = 151 + 40
        // * 1 = 191, the TOM pad.
        const int x = 78 + 138 * (j % 3);
        const int y = 151 + 40 * (j / 3);
        g.setColour (kPadFill);
        g.fillRoundedRectangle ((float) x, (float) y, 126.0f, 34.0f, 4.0f);
        g.setColour (kPadText);
        centredText (g, names[j], x, y, 126, 34, 1);
    }
    return "GM VOICE MAP / DECORATIVE PADS";
}

const char* drawDetector (juce::Graphics& g, int productId)
{
    // The outer two labels stay fixed and the switch replaces the middle two. Ids 2 to 5 keep the
    // defaults; id 7 reads INPUT, HYSTERESIS, GATE, RETURN.
    std::array<const char*, 4> names { "INPUT", "DETECTOR", "GAIN", "RETURN" };
    switch (productId)
    {
        case 6: names[1] = "FAST / SLOW"; names[2] = "TRANSIENT"; break;
        case 7: names[1] = "HYSTERESIS"; names[2] = "GATE"; break;
        case 8: names[1] = "SIBILANCE"; names[2] = "BAND GAIN"; break;
        case 9: names[1] = "LOOKAHEAD"; names[2] = "LIMIT"; break;
        case 10: names[1] = "3 BANDS"; names[2] = "COMPRESSION"; break;
        default: break;
    }

    setFontHeight (g, 10.0f);
    for (int k = 0; k < 4; ++k)
    {
        const int x = 67 + 110 * k;
        outline (g, (float) x, 174, 102, 35, 1);
        centredText (g, names[(size_t) k], x, 174, 102, 35, 1);
        // Boxes are 102 wide at a pitch of 110, so this line bridges the gap of 8; the last box
        // has no neighbour to reach.
        if (k < 3)
            line (g, (float) x + 102, 191, (float) x + 110, 191);
    }
    if (productId == 2)
        polyline (g, { { 330, 211 }, { 330, 226 }, { 225, 226 }, { 225, 211 } });
    if (productId == 5)
        polyline (g, { { 115, 211 }, { 115, 226 }, { 448, 226 }, { 448, 211 } });
    return "DYNAMICS / DETECTOR ARCHITECTURE";
}

// drawModel decides first, so a case added here has no effect for an id that it sends to another
// drawing, such as 32. The default serves ids without a case, for example 1.
std::array<const char*, 3> blockNames (int productId)
{
    switch (productId)
    {
        case 19: return { "DRIVE", "4-POLE LADDER", "ENVELOPE FOLLOW" };
        case 20: return { "VOWEL MORPH", "3 RESONATORS", "MOTION" };
        case 24: return { "DRIVE", "ASYMMETRY", "TONE" };
        case 25: return { "LOW EMPHASIS", "SATURATION", "DAMPING" };
        case 26: return { "PRE-EMPHASIS", "DRIVE", "OUTPUT" };
        case 27: return { "DRIVE", "DIODE SHAPING", "TONE" };
        case 28: return { "BIAS", "CASCADED FUZZ", "TONE" };
        case 29: return { "OFFSET", "FOLD / SYMMETRY", "OUTPUT" };
        case 30: return { "SAMPLE CLOCK", "QUANTIZATION", "FILTER" };
        case 37: return { "CLOCK", "BUCKET DELAY", "FEEDBACK" };
        case 38: return { "LEFT TIME", "CROSSFEED", "RIGHT TIME" };
        case 39: return { "4 TAP POSITIONS", "GAIN / PAN", "FEEDBACK" };
        case 41: return { "MODULATION", "6 DELAY VOICES", "STEREO SUM" };
        case 42: return { "OFFSET", "ZERO CROSSING", "WET POLARITY" };
        case 43: return { "SWEEP", "ALL-PASS STAGES", "REGENERATION" };
        case 45: return { "RATE / SHAPE", "AMPLITUDE", "STEREO PHASE" };
        case 46: return { "MID / SIDE", "BASS FOLD", "BALANCE" };
        case 47: return { "MICRO PITCH", "GRAIN WINDOW", "VOICE IMAGE" };
        case 48: return { "HILBERT PAIR", "SIDEBAND / RING", "STEREO OFFSET" };
        case 49: return { "FRONT", "CLARITY", "WEIGHT" };
        case 50: return { "KEY / SCALE", "RETUNE", "AMOUNT" };
        case 51: return { "KEY / SCALE", "DUAL HARMONY", "SPREAD" };
        case 55: return { "DUAL OSCILLATOR", "LADDER FILTER", "AMPLITUDE" };
        case 56: return { "OSCILLATOR / SUB", "FILTER / DRIVE", "LEGATO" };
        case 57: return { "4 FM OPERATORS", "CHAIN / PAIRS", "AMPLITUDE" };
        case 58: return { "SPECTRAL TABLE", "SCAN / WARP", "FILTER" };
        case 59: return { "STRUCK TINES", "PICKUP", "TREMOLO" };
        case 60: return { "9 TONEWHEELS", "PERCUSSION", "ROTARY" };
        case 62: return { "PITCH DROP", "DRIVE / CLICK", "AMPLITUDE" };
        default: return { "INPUT", "SHAPING", "RETURN" };
    }
}

const char* drawBlockDiagram (juce::Graphics& g, int productId)
{
    const auto names = blockNames (productId);
    setFontHeight (g, 11.0f);
    for (int k = 0; k < 3; ++k)
    {
        const int x = 72 + 145 * k;
        roundedOutline (g, (float) x, 166, 130, 48, 3, 1);
        centredText (g, names[(size_t) k], x, 166, 130, 48, 2);
        if (k < 2)
            line (g, (float) x + 130, 190, (float) x + 145, 190);
    }
    return "SIGNAL ARCHITECTURE / ILLUSTRATION";
}

// The returned pointer stays valid because it refers to a literal; a title put together in a local
// juce::String would dangle.
const char* drawModel (juce::Graphics& g, int productId)
{
    switch (productId)
    {
        case 32: return drawPlate (g);
        case 33: return drawSprings (g);
        case 31: case 34: case 35: case 40: return drawSpace (g, productId);
        case 21: case 22: case 36: return drawTape (g, productId);
        case 23: return drawCassette (g);
        case 44: case 52: case 53: case 54: return drawCabinet (g, productId);
        case 61: return drawPads (g);
        case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: return drawDetector (g, productId);
        default: return drawBlockDiagram (g, productId);
    }
}
} // namespace

void drawIllustration (juce::Graphics& g, int productId)
{
    // Must precede drawModel: drawings such as the plate and the springs set no colour and rely on
    // this one.
    g.setColour (kLine);
    const char* title = drawModel (g, productId);
    // The drawing may have left another colour and font height in g, so both are set again. The
    // title takes y = 127 to 147, just above the drawings, which start at about 149.
    g.setColour (kTitle);
    setFontHeight (g, 10.0f);
    centredText (g, title, 65, 127, 440, 20, 2);
}
} // namespace tev
