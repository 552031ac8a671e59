/*
 * Turns a product id and its catalog record into the frames, caption boxes and knob cells of a
 * panel. computePanelLayout looks up the model's table rows and hands each to placeSection, which
 * records a frame and fills the cells of its slots; then it scans the parameters for knobs whose
 * rectangle is still empty and stacks a full-width frame for each below the rest. The two stages
 * share the layout object: the knob rectangles and the bottom edge left by the table decide what
 * the fallback adds, so the table has to be placed first. editorBaseHeight runs the same
 * computation to find the bottom edge.
 */
#include "gui/panel_layout.h"

namespace tev
{
namespace
{
// One frame of the table. x counts from 0 to 1000 and y from the top of the knob area;
// placeSection adds the 50-unit side margin and the model's top offset, so neither belongs in
// these numbers.
struct SectionRow
{
    // placeSection passes on this pointer, not a copy of the text, so a caption has to outlive the
    // layout. The string literals of the table do.
    const char* caption;
    int x, y, width, columns;
    // Nine entries fit the widest frame, the drawbars of Gear Chapel. Shorter lists are filled up
    // with 0, which is itself a real slot, so nothing past slotCount may be read.
    int slots[9];
    // Has to equal the number of slots listed. One too many gives slot 0 a second cell in this
    // frame, and the cell placed later wins; one too few leaves the last slot to the fallback
    // rows.
    int slotCount;
};

// The section table: per model, its frames in drawing order with their slots row by row.
// Ids without a row (0, 1 and anything outside the catalog) get no sections.
std::span<const SectionRow> sectionRowsOf (int productId)
{
    // The rows of each case have static storage, so the returned span stays valid after the call;
    // with an ordinary local array it would dangle. The braces let each case declare its own
    // `rows`.
    switch (productId)
    {
    case 2: // Basalt Sprint
    {
        // Neighbouring frames are 15 units apart: 0 + 250 + 15 = 265, then 265 + 420 + 15 = 700.
        // One row of knobs makes a frame 148 + 38 = 186 high, so this panel ends at 270 + 186 =
        // 456.
        static constexpr SectionRow rows[] = {
            { "INPUT / IRON", 0, 0, 250, 2, { 0, 5 }, 2 },
            { "FEEDBACK TIMING", 265, 0, 420, 3, { 1, 2, 3 }, 3 },
            { "OUTPUT / PARALLEL", 700, 0, 300, 2, { 4, 6 }, 2 },
        };
        return rows;
    }
    case 3: // Marble Bus
    {
        // Slots fill the grid row by row: { 0, 4, 1, 5 } in two columns puts 0 and 4 on top, with
        // 1 and 5 under them. Two rows make this frame 2 * 148 + 38 = 334 high against 186 for its
        // neighbours, so it alone sets the bottom, 604.
        static constexpr SectionRow rows[] = {
            { "DETECTOR", 0, 0, 320, 2, { 0, 4, 1, 5 }, 4 },
            { "BUS TIMING", 335, 0, 320, 2, { 2, 3 }, 2 },
            { "MAKEUP / BLEND", 670, 0, 330, 2, { 6, 7 }, 2 },
        };
        return rows;
    }
    case 4: // Cobalt Arch
    {
        // The middle frame is lowered by 80 and spans 350 to 536. The first frame reaches 604, so
        // the shift costs no panel height.
        static constexpr SectionRow rows[] = {
            { "VALVE INPUT", 0, 0, 300, 2, { 0, 3, 1, 5 }, 4 },
            { "PROGRAM TIMING", 315, 80, 360, 2, { 4, 2 }, 2 },
            { "RETURN", 690, 0, 310, 2, { 6, 7 }, 2 },
        };
        return rows;
    }
    case 5: // Gravel Tandem
    {
        // Here the lowered frame does set the height: it ends at 270 + 80 + 186 = 536, the other
        // one at 456.
        static constexpr SectionRow rows[] = {
            { "CRUSH ENGINE", 0, 0, 540, 3, { 0, 1, 2 }, 3 },
            { "PARALLEL RETURN", 555, 80, 445, 3, { 4, 3, 5 }, 3 },
        };
        return rows;
    }
    case 6: // Kestrel Thump
    {
        // The frames step down by 50 units each, and the last one ends the panel at 270 + 100 +
        // 186 = 556.
        static constexpr SectionRow rows[] = {
            { "ATTACK / SUSTAIN", 0, 0, 370, 2, { 0, 1 }, 2 },
            { "ENVELOPE DETECTION", 385, 50, 330, 2, { 2, 3 }, 2 },
            { "RETURN", 730, 100, 270, 2, { 4, 5 }, 2 },
        };
        return rows;
    }
    case 7: // Sluice Keeper
    {
        static constexpr SectionRow rows[] = {
            { "OPEN / CLOSE", 0, 0, 350, 2, { 0, 5, 1, 6 }, 4 },
            { "GATE TIMING", 365, 0, 450, 3, { 4, 2, 3 }, 3 },
            { "BLEND", 830, 0, 170, 1, { 7 }, 1 },
        };
        return rows;
    }
    case 8: // Hush Orchid
    {
        // These frames stop at 435 + 365 = 800 and leave the last 200 units empty. Widths are
        // taken as written; no step stretches a row of frames to the full 1000.
        static constexpr SectionRow rows[] = {
            { "SIBILANCE BAND", 0, 0, 420, 3, { 0, 4, 3 }, 3 },
            { "ATTENUATION", 435, 0, 365, 2, { 1, 2, 5, 6 }, 4 },
        };
        return rows;
    }
    case 9: // Rampart Cap
    {
        static constexpr SectionRow rows[] = {
            { "INPUT / CEILING", 0, 0, 340, 2, { 3, 0 }, 2 },
            { "LOOKAHEAD", 355, 0, 200, 1, { 1 }, 1 },
            { "RECOVERY / MIX", 570, 70, 430, 2, { 2, 4 }, 2 },
        };
        return rows;
    }
    case 10: // Prism Tiers
    {
        // The third frame has three slots in two columns, which needs two rows: slot 7 stands
        // alone at the lower left and the cell beside it stays empty.
        static constexpr SectionRow rows[] = {
            { "CROSSOVERS", 0, 0, 280, 2, { 0, 1 }, 2 },
            { "LOW / MID / HIGH THRESHOLDS", 295, 0, 420, 3, { 2, 3, 4 }, 3 },
            { "LINKED RESPONSE", 730, 0, 270, 2, { 5, 6, 7 }, 3 },
        };
        return rows;
    }
    case 11: // Umbra Curve
    {
        // y is still counted from the model's own top, which is 400 for this id. Four slots in
        // three columns take two rows, so the middle frame ends at 400 + 334 = 734.
        static constexpr SectionRow rows[] = {
            { "LOW BOOST / CUT", 0, 0, 360, 3, { 0, 1, 2 }, 3 },
            { "HIGH BOOST / CUT", 375, 0, 450, 3, { 3, 4, 5, 6 }, 4 },
            { "TRIM", 840, 0, 160, 1, { 7 }, 1 },
        };
        return rows;
    }
    case 12: // Ivory Panel
    {
        // Slot numbers are indexes into the descriptor's parameters, and the spectrum view relies
        // on the same ones: its third node for this model takes frequency, gain and Q from slots
        // 2, 3 and 4. A new parameter order has to be carried into both places.
        static constexpr SectionRow rows[] = {
            { "LOW END", 0, 0, 260, 2, { 0, 1 }, 2 },
            { "MID BELL", 275, 0, 420, 3, { 2, 3, 4 }, 3 },
            { "HIGH / RETURN", 710, 0, 290, 2, { 5, 6, 7 }, 3 },
        };
        return rows;
    }
    case 13: // Zenith Ledge
    {
        static constexpr SectionRow rows[] = {
            { "SHELF TURNOVER", 0, 0, 420, 2, { 0, 2 }, 2 },
            { "AIR GAIN", 435, 0, 220, 1, { 1 }, 1 },
            { "OUTPUT / MIX", 670, 0, 330, 2, { 3, 4 }, 2 },
        };
        return rows;
    }
    case 14: // Bedrock Cellar
    {
        static constexpr SectionRow rows[] = {
            { "SUBSONIC / RESONANCE", 0, 0, 330, 2, { 0, 3 }, 2 },
            { "FOUNDATION", 345, 40, 330, 2, { 1, 2 }, 2 },
            { "RETURN", 690, 0, 310, 2, { 4, 5 }, 2 },
        };
        return rows;
    }
    case 15: // Needle Array
    {
        static constexpr SectionRow rows[] = {
            { "SIX GAIN BANDS", 0, 0, 760, 6, { 0, 1, 2, 3, 4, 5 }, 6 },
            { "BAND GEOMETRY", 775, 0, 225, 1, { 6, 7 }, 2 },
        };
        return rows;
    }
    case 16: // Mosaic Rows
    {
        // The second band starts at 200, 14 units below the first, which is 186 high. The master
        // frame is centred under the two others: 380 + 240 / 2 = 500. Six columns in a width of
        // 490 give cells of (490 - 16) / 6 = 79 units and knobs of 73, so a seventh column would
        // get tight.
        static constexpr SectionRow rows[] = {
            { "LOW OCTAVES", 0, 0, 490, 6, { 0, 1, 2, 3, 4, 5 }, 6 },
            { "HIGH OCTAVES", 505, 0, 495, 6, { 6, 7, 8, 9, 10, 11 }, 6 },
            { "MASTER GAIN", 380, 200, 240, 1, { 12 }, 1 },
        };
        return rows;
    }
    case 17: // Tidal Bells
    {
        static constexpr SectionRow rows[] = {
            { "FOUR DYNAMIC RANGES", 0, 0, 560, 4, { 0, 1, 2, 3 }, 4 },
            { "BELL DETECTION", 575, 0, 425, 2, { 4, 5, 6, 7 }, 4 },
        };
        return rows;
    }
    case 18: // Axis Tint
    {
        static constexpr SectionRow rows[] = {
            { "MID SHELVES", 0, 0, 240, 2, { 0, 1 }, 2 },
            { "SIDE SHELVES", 255, 0, 240, 2, { 2, 3 }, 2 },
            { "TURNOVERS", 510, 0, 240, 2, { 4, 5 }, 2 },
            { "RETURN", 765, 0, 235, 2, { 6, 7 }, 2 },
        };
        return rows;
    }
    case 19: // Juniper Climb
    {
        static constexpr SectionRow rows[] = {
            { "LADDER CORE", 0, 0, 470, 3, { 2, 0, 1 }, 3 },
            { "ENVELOPE FOLLOWER", 485, 70, 270, 2, { 3, 4 }, 2 },
            { "RETURN", 770, 0, 230, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 20: // Yarrow Mouth
    {
        static constexpr SectionRow rows[] = {
            { "VOWEL / MORPH", 0, 0, 280, 2, { 0, 1 }, 2 },
            { "MOTION", 295, 75, 280, 2, { 2, 3 }, 2 },
            { "RESONATORS / RETURN", 590, 0, 410, 2, { 4, 5, 6, 7 }, 4 },
        };
        return rows;
    }
    case 21: // Umber Spool
    {
        static constexpr SectionRow rows[] = {
            { "RECORD / TRANSPORT", 0, 0, 420, 3, { 0, 1, 2 }, 3 },
            { "TAPE CHARACTER", 435, 65, 280, 2, { 3, 4 }, 2 },
            { "REPRO RETURN", 730, 0, 270, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 22: // Sable Spindle
    {
        static constexpr SectionRow rows[] = {
            { "MASTER RECORD", 0, 0, 290, 2, { 0, 3 }, 2 },
            { "HEAD / HIGH TRIM", 305, 0, 380, 2, { 1, 2 }, 2 },
            { "MASTER RETURN", 700, 80, 300, 2, { 4, 5 }, 2 },
        };
        return rows;
    }
    case 23: // Pocket Dusk
    {
        static constexpr SectionRow rows[] = {
            { "CASSETTE CONDITION", 0, 0, 440, 3, { 1, 2, 3 }, 3 },
            { "RECORD / BANDWIDTH", 455, 60, 300, 2, { 0, 4 }, 2 },
            { "PLAYBACK", 770, 0, 230, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 24: // Glow Thistle
    {
        static constexpr SectionRow rows[] = {
            { "VALVE DRIVE", 0, 0, 250, 1, { 0 }, 1 },
            { "BIAS / TONE", 265, 85, 400, 2, { 1, 2 }, 2 },
            { "RETURN", 680, 0, 320, 2, { 3, 4 }, 2 },
        };
        return rows;
    }
    case 25: // Anvil Hum
    {
        // The outer frames are the lowered ones here, and both end at 270 + 70 + 186 = 526, which
        // sets the panel's bottom.
        static constexpr SectionRow rows[] = {
            { "CORE EXCITATION", 0, 70, 330, 2, { 0, 1 }, 2 },
            { "HF DAMPING", 345, 0, 260, 1, { 2 }, 1 },
            { "OUTPUT / MIX", 620, 70, 380, 2, { 3, 4 }, 2 },
        };
        return rows;
    }
    case 26: // Desk Saffron
    {
        static constexpr SectionRow rows[] = {
            { "INPUT / EMPHASIS", 0, 0, 400, 2, { 0, 1 }, 2 },
            { "DESK SAFFRON", 415, 0, 180, 1, { 2 }, 1 },
            { "BUS RETURN", 610, 0, 390, 2, { 3, 4 }, 2 },
        };
        return rows;
    }
    case 27: // Flint Spark
    {
        static constexpr SectionRow rows[] = {
            { "DIODE PAIR", 0, 0, 480, 2, { 0, 1 }, 2 },
            { "TONE", 495, 65, 200, 1, { 2 }, 1 },
            { "CLIPPER RETURN", 710, 0, 290, 2, { 3, 4 }, 2 },
        };
        return rows;
    }
    case 28: // Bramble Wire
    {
        // One column stacks its slots and gives each knob the full inner width: 360 - 16 - 6 = 338
        // units.
        static constexpr SectionRow rows[] = {
            { "FUZZ / BIAS", 0, 0, 360, 1, { 0, 1 }, 2 },
            { "TONE SHAPING", 375, 80, 260, 1, { 2 }, 1 },
            { "RETURN", 650, 0, 350, 2, { 3, 4 }, 2 },
        };
        return rows;
    }
    case 29: // Myrtle Core
    {
        static constexpr SectionRow rows[] = {
            { "FOLD DEPTH", 0, 0, 300, 1, { 0 }, 1 },
            { "SYMMETRY / OFFSET", 315, 0, 420, 2, { 1, 2 }, 2 },
            { "RETURN", 750, 100, 250, 2, { 3, 4 }, 2 },
        };
        return rows;
    }
    case 30: // Grit Atelier
    {
        static constexpr SectionRow rows[] = {
            { "QUANTIZATION", 0, 0, 250, 1, { 0 }, 1 },
            { "SAMPLE CLOCK", 265, 0, 400, 2, { 1, 2 }, 2 },
            { "FILTER / RETURN", 680, 0, 320, 2, { 3, 4, 5 }, 3 },
        };
        return rows;
    }
    case 31: // Vault Amber
    {
        static constexpr SectionRow rows[] = {
            { "CHAMBER GEOMETRY", 0, 0, 320, 2, { 0, 4 }, 2 },
            { "ARRIVAL / TAIL", 335, 0, 400, 3, { 2, 1, 3 }, 3 },
            { "STEREO RETURN", 750, 60, 250, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 32: // Quartz Veil
    {
        static constexpr SectionRow rows[] = {
            { "PLATE EXCITATION", 0, 0, 300, 2, { 2, 1 }, 2 },
            { "PLATE TAIL", 315, 80, 420, 3, { 0, 3, 4 }, 3 },
            { "RETURN", 750, 0, 250, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 33: // Willow Lantern
    {
        static constexpr SectionRow rows[] = {
            { "SPRING ASSEMBLY", 0, 0, 490, 3, { 0, 3, 4 }, 3 },
            { "DECAY / TONE", 505, 0, 250, 2, { 1, 2 }, 2 },
            { "RETURN", 770, 80, 230, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 34: // Cedar Nook
    {
        static constexpr SectionRow rows[] = {
            { "ROOM ARRIVAL", 0, 0, 320, 2, { 0, 4 }, 2 },
            { "EARLY / LATE FIELD", 335, 0, 420, 3, { 1, 3, 2 }, 3 },
            { "RETURN", 770, 0, 230, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 35: // Opal Canopy
    {
        static constexpr SectionRow rows[] = {
            { "HALL SCALE", 0, 0, 250, 1, { 0 }, 1 },
            { "DIFFUSE TAIL", 265, 0, 470, 3, { 1, 2, 4, 5 }, 4 },
            { "STEREO RETURN", 750, 0, 250, 2, { 3, 6 }, 2 },
        };
        return rows;
    }
    case 36: // Russet Wheel
    {
        static constexpr SectionRow rows[] = {
            { "ECHO LOOP", 0, 0, 300, 2, { 0, 1 }, 2 },
            { "TAPE PATH", 315, 0, 430, 3, { 2, 4, 3 }, 3 },
            { "RETURN", 760, 100, 240, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 37: // Pebble Relay
    {
        static constexpr SectionRow rows[] = {
            { "BUCKET CLOCK", 0, 0, 450, 3, { 0, 2, 4 }, 3 },
            { "REGENERATION", 465, 80, 290, 2, { 1, 3 }, 2 },
            { "RETURN", 770, 0, 230, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 38: // Cross Fjord
    {
        // Frames are listed from left to right, not by slot number: slots 2 and 3 sit between the
        // delays at slots 0 and 1. The last frame stacks three slots, is 3 * 148 + 38 = 482 high
        // and sets the bottom at 752.
        static constexpr SectionRow rows[] = {
            { "LEFT DELAY", 0, 0, 220, 1, { 0 }, 1 },
            { "CROSSED FEEDBACK", 235, 60, 310, 2, { 2, 3 }, 2 },
            { "RIGHT DELAY", 560, 0, 220, 1, { 1 }, 1 },
            { "TONE / RETURN", 795, 0, 205, 1, { 4, 5, 6 }, 3 },
        };
        return rows;
    }
    case 39: // Jasper Lattice
    {
        // Five frames fit by using gaps of 12 instead of 15: 4 * (190 + 12) = 808, and the last
        // frame takes the remaining 192.
        static constexpr SectionRow rows[] = {
            { "TAP 1", 0, 0, 190, 1, { 0, 1, 2 }, 3 },
            { "TAP 2", 202, 0, 190, 1, { 3, 4, 5 }, 3 },
            { "TAP 3", 404, 0, 190, 1, { 6, 7, 8 }, 3 },
            { "TAP 4", 606, 0, 190, 1, { 9, 10, 11 }, 3 },
            { "LOOP / RETURN", 808, 0, 192, 1, { 12, 13, 14 }, 3 },
        };
        return rows;
    }
    case 40: // Nimbus Choir
    {
        static constexpr SectionRow rows[] = {
            { "PITCH FEEDBACK", 0, 0, 360, 2, { 0, 2 }, 2 },
            { "SCATTERING SPACE", 375, 0, 380, 3, { 4, 1, 3 }, 3 },
            { "RETURN", 770, 50, 230, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 41: // Hazel Throng
    {
        static constexpr SectionRow rows[] = {
            { "VOICE BANK", 0, 0, 370, 2, { 2, 4 }, 2 },
            { "MODULATION", 385, 60, 320, 2, { 0, 1 }, 2 },
            { "ENSEMBLE RETURN", 720, 0, 280, 2, { 3, 5 }, 2 },
        };
        return rows;
    }
    case 42: // Comet Sweep
    {
        static constexpr SectionRow rows[] = {
            { "ZERO CROSSING", 0, 0, 390, 3, { 0, 3, 5 }, 3 },
            { "SWEEP / FEEDBACK", 405, 0, 400, 3, { 4, 1, 2 }, 3 },
            { "MIX", 820, 90, 180, 1, { 6 }, 1 },
        };
        return rows;
    }
    case 43: // Indigo Spiral
    {
        static constexpr SectionRow rows[] = {
            { "ALL-PASS BANK", 0, 0, 330, 2, { 0, 4 }, 2 },
            { "SWEEP", 345, 0, 270, 2, { 1, 2 }, 2 },
            { "REGEN / STEREO", 630, 60, 370, 3, { 3, 5, 6 }, 3 },
        };
        return rows;
    }
    case 44: // Whirl Chest
    {
        static constexpr SectionRow rows[] = {
            { "MOTOR", 0, 0, 280, 2, { 0, 1 }, 2 },
            { "HORN / BASS ROTOR", 295, 70, 430, 3, { 2, 4, 3 }, 3 },
            { "DRIVE / MIX", 740, 0, 260, 2, { 5, 6 }, 2 },
        };
        return rows;
    }
    case 45: // Shiver Lamp
    {
        static constexpr SectionRow rows[] = {
            { "MOTION SHAPE", 0, 0, 450, 3, { 0, 1, 2 }, 3 },
            { "STEREO MOTION", 465, 0, 300, 2, { 3, 4 }, 2 },
            { "RETURN", 780, 50, 220, 1, { 5 }, 1 },
        };
        return rows;
    }
    case 46: // Broad Meadow
    {
        static constexpr SectionRow rows[] = {
            { "MID / SIDE", 0, 0, 340, 2, { 0, 3 }, 2 },
            { "BASS FOLD", 355, 90, 300, 2, { 1, 2 }, 2 },
            { "OUTPUT / MIX", 670, 0, 330, 2, { 4, 5 }, 2 },
        };
        return rows;
    }
    case 47: // Twin Whisper
    {
        static constexpr SectionRow rows[] = {
            { "MICRO PITCH", 0, 0, 330, 2, { 0, 1 }, 2 },
            { "GRAIN WINDOW", 345, 60, 230, 1, { 3 }, 1 },
            { "VOICE IMAGE", 590, 0, 410, 3, { 2, 4, 5 }, 3 },
        };
        return rows;
    }
    case 48: // Zephyr Drift
    {
        static constexpr SectionRow rows[] = {
            { "SIDEBAND TUNING", 0, 0, 440, 3, { 0, 1, 3 }, 3 },
            { "RING BLEND", 455, 90, 230, 1, { 2 }, 1 },
            { "RETURN", 700, 0, 300, 2, { 4, 5 }, 2 },
        };
        return rows;
    }
    case 49: // Lark Porch
    {
        static constexpr SectionRow rows[] = {
            { "FRONT", 0, 0, 210, 1, { 0 }, 1 },
            { "CLARITY", 225, 45, 210, 1, { 1 }, 1 },
            { "WEIGHT / BODY", 450, 90, 280, 2, { 2, 3 }, 2 },
            { "RETURN", 745, 0, 255, 2, { 4, 5 }, 2 },
        };
        return rows;
    }
    case 50: // Sorrel Warden
    {
        static constexpr SectionRow rows[] = {
            { "TONAL TARGET", 0, 0, 460, 2, { 0, 1 }, 2 },
            { "CORRECTION", 475, 75, 280, 2, { 2, 3 }, 2 },
            { "RETURN", 770, 0, 230, 2, { 4, 5 }, 2 },
        };
        return rows;
    }
    case 51: // Chord Spire
    {
        static constexpr SectionRow rows[] = {
            { "TONAL TARGET", 0, 0, 340, 1, { 0, 1 }, 2 },
            { "HARMONY VOICES", 355, 0, 400, 2, { 2, 3 }, 2 },
            { "IMAGE / RETURN", 770, 0, 230, 1, { 4, 5, 6 }, 3 },
        };
        return rows;
    }
    case 52: // Kiln Roar
    {
        static constexpr SectionRow rows[] = {
            { "PREAMP GAIN", 0, 0, 180, 1, { 0 }, 1 },
            { "TONE STACK", 195, 0, 420, 3, { 1, 2, 3 }, 3 },
            { "POWER / RETURN", 630, 70, 370, 3, { 4, 5, 6 }, 3 },
        };
        return rows;
    }
    case 53: // Lichen Alcove
    {
        static constexpr SectionRow rows[] = {
            { "CABINET BAND LIMITS", 0, 0, 380, 2, { 0, 1 }, 2 },
            { "ROOM REFLECTIONS", 395, 90, 260, 1, { 2 }, 1 },
            { "RETURN", 670, 0, 330, 2, { 3, 4 }, 2 },
        };
        return rows;
    }
    case 54: // Onyx Bellows
    {
        static constexpr SectionRow rows[] = {
            { "BASS DRIVE", 0, 60, 260, 1, { 0 }, 1 },
            { "THREE-BAND TONE", 275, 0, 440, 3, { 1, 2, 3 }, 3 },
            { "RETURN", 730, 60, 270, 2, { 4, 5 }, 2 },
        };
        return rows;
    }
    case 55: // Garnet Regent
    {
        // The lower band starts at 350 because the two-row frames above it end at 334. Its width
        // of 735 lines up with the right edge of the ladder frame, 375 + 360, and it ends the
        // panel at 270 + 350 + 186 = 806.
        static constexpr SectionRow rows[] = {
            { "DUAL OSCILLATOR", 0, 0, 360, 3, { 5, 6, 7 }, 3 },
            { "LADDER / KEY", 375, 0, 360, 2, { 8, 9, 10, 11 }, 4 },
            { "VIBRATO / IMAGE", 750, 0, 250, 2, { 12, 13, 14, 0 }, 4 },
            { "AMPLITUDE ENVELOPE", 0, 350, 735, 4, { 1, 2, 3, 4 }, 4 },
        };
        return rows;
    }
    case 56: // Lone Thread
    {
        static constexpr SectionRow rows[] = {
            { "OSCILLATOR / SUB", 0, 0, 400, 3, { 5, 6, 7 }, 3 },
            { "FILTER", 415, 0, 400, 3, { 8, 9, 10 }, 3 },
            { "LEGATO", 830, 0, 170, 1, { 11, 12 }, 2 },
            { "AMPLITUDE / OUTPUT", 0, 350, 1000, 5, { 1, 2, 3, 4, 0 }, 5 },
        };
        return rows;
    }
    case 57: // Pewter Weave
    {
        // The tallest operator column holds three slots and ends at 482, so the lower band starts
        // at 500. Adding a slot to such a column means moving the band down by 148, since
        // placeSection does not look for overlaps.
        static constexpr SectionRow rows[] = {
            { "OPERATOR 1", 0, 0, 180, 1, { 5 }, 1 },
            { "OPERATOR 2", 195, 0, 180, 1, { 6, 9 }, 2 },
            { "OPERATOR 3", 390, 0, 180, 1, { 7, 10 }, 2 },
            { "OPERATOR 4", 585, 0, 180, 1, { 8, 11, 12 }, 3 },
            { "FM STRUCTURE", 780, 0, 220, 1, { 13, 14, 15 }, 3 },
            { "AMPLITUDE / OUTPUT", 0, 500, 1000, 5, { 1, 2, 3, 4, 0 }, 5 },
        };
        return rows;
    }
    case 58: // Skyline Atlas
    {
        // The lower frame starts at 160 so that its 840 units end at the right edge, 1000.
        static constexpr SectionRow rows[] = {
            { "SPECTRAL TABLE", 0, 0, 430, 3, { 5, 6, 7 }, 3 },
            { "SCAN", 445, 0, 270, 2, { 10, 11 }, 2 },
            { "FILTER", 730, 0, 270, 2, { 8, 9 }, 2 },
            { "AMPLITUDE / OUTPUT", 160, 200, 840, 5, { 1, 2, 3, 4, 0 }, 5 },
        };
        return rows;
    }
    case 59: // Glass Bloom
    {
        // The lowered pickup frame ends at 65 + 186 = 251, which pushes the lower band from the
        // usual 200 to 270.
        static constexpr SectionRow rows[] = {
            { "TINE MODES", 0, 0, 440, 3, { 5, 6, 7 }, 3 },
            { "PICKUP", 455, 65, 200, 1, { 10 }, 1 },
            { "TREMOLO", 670, 0, 330, 2, { 8, 9 }, 2 },
            { "AMPLITUDE / OUTPUT", 0, 270, 1000, 5, { 1, 2, 3, 4, 0 }, 5 },
        };
        return rows;
    }
    case 60: // Gear Chapel
    {
        // On the right, two frames are stacked beside the taller percussion frame: one spans 200
        // to 386, the other 400 to 586, while percussion ends at 534. The nine drawbars fill the
        // slots array; a tenth would not compile until the array grows.
        static constexpr SectionRow rows[] = {
            { "NINE HARMONIC DRAWBARS", 0, 0, 1000, 9, { 5, 6, 7, 8, 9, 10, 11, 12, 13 }, 9 },
            { "PERCUSSION / LEAKAGE", 0, 200, 480, 2, { 14, 15, 16, 17 }, 4 },
            { "ROTARY / OUTPUT", 495, 200, 505, 3, { 18, 19, 0 }, 3 },
            { "AMPLITUDE ENVELOPE", 495, 400, 505, 4, { 1, 2, 3, 4 }, 4 },
        };
        return rows;
    }
    case 61: // Beat Quarry
    {
        static constexpr SectionRow rows[] = {
            { "KICK / SNARE / CLAP", 0, 0, 490, 3, { 7, 8, 10 }, 3 },
            { "HAT / TOM / METAL", 505, 0, 495, 3, { 9, 11, 12 }, 3 },
            { "KIT / OUTPUT", 0, 200, 400, 3, { 5, 6, 0 }, 3 },
            { "ATTACK / BODY / TAIL", 415, 200, 585, 4, { 1, 2, 3, 4 }, 4 },
        };
        return rows;
    }
    case 62: // Root Tremor
    {
        static constexpr SectionRow rows[] = {
            { "PITCH DROP", 0, 0, 430, 3, { 5, 6, 7 }, 3 },
            { "GLIDE", 445, 70, 200, 1, { 8 }, 1 },
            { "DRIVE / CLICK", 660, 0, 340, 2, { 9, 10 }, 2 },
            { "AMPLITUDE / OUTPUT", 0, 270, 840, 5, { 1, 2, 3, 4, 0 }, 5 },
        };
        return rows;
    }
    // An empty span is not an error: computePanelLayout then gives the parameters fallback rows
    // from kFallbackTop down.
    default:
        return {};
    }
}

// Applies to the fallback rows. Gaps between table frames are part of the table's own coordinates.
constexpr int kSectionGap = 16;
// Start of the fallback rows when a model has no table rows. It does not follow the lower start of
// ids 11 to 18, so those depend on having table rows.
constexpr int kFallbackTop = 276;
} // namespace

// Writes by slot, so a slot that appears in two frames keeps the cell it was given last. Calls add
// to the same layout and do not check that frames stay clear of each other.
void placeSection (PanelLayout& layout, const char* caption, int x, int y, int width, int columns,
                   std::span<const int> slots, int top)
{
    // Columns divide several values below; zero or a negative count becomes one.
    columns = juce::jmax (1, columns);
    const int n = (int) slots.size();
    // Rounds up: 4 slots in 3 columns give (3 + 4 - 1) / 3 = 2 rows. Without slots it gives 0 rows
    // and a frame of just 38 units.
    const int rows = (columns + n - 1) / columns;
    const juce::Rectangle<int> frame (x + 50, y + top, width, rows * 148 + 38);

    // When the section array is full the frame is dropped, but its knobs are still placed and the
    // bottom still grows, so the controls stay reachable.
    if (layout.sectionCount < PanelLayout::kMaxSections)
        layout.sections[(size_t) layout.sectionCount++] = { frame, caption };

    for (int j = 0; j < n; ++j)
    {
        const int slot = slots[(size_t) j];
        // A slot outside the arrays is skipped before it can index them. Its position j is used up
        // all the same, so the slots after it keep their cells and a hole remains.
        if (slot < 0 || slot >= kMaxParameters)
            continue;
        const int c = j % columns;
        const int r = j / columns;
        // The columns split the inner width (width - 16) without gaps or rounding drift.
        const int m = (width - 16) * c;
        // Each edge is rounded from the left side, and a cell's width is the distance to the next
        // edge. For x 265, width 420 and 3 columns the inner 404 units split at 0, 134, 269 and
        // 404: cells start at 323, 457 and 592 with widths 134, 135 and 135, and end at 727, 8
        // units inside the frame.
        const int cellLeft = x + m / columns + 58;
        const int cellWidth = (width + m - 16) / columns - m / columns;
        // A caption sits 32 to 66 units below its row's top and the knob 68 to 176. The next
        // caption starts at 148 + 32 = 180, so a taller knob area would run into it.
        const int rowTop = y + top + 148 * r;
        layout.captionBounds[(size_t) slot] = { cellLeft, rowTop + 32, cellWidth, 34 };
        layout.knobBounds[(size_t) slot] = { cellLeft + 3, rowTop + 68, cellWidth - 6, 108 };
    }

    // Frames of one band differ in height and offset, so the lowest edge so far is kept rather
    // than that of the last frame.
    layout.bottom = juce::jmax (layout.bottom, frame.getBottom());
}

PanelLayout computePanelLayout (int productId, const ModelDescriptor& descriptor)
{
    PanelLayout layout;
    // Passed to placeSection as the offset of each table frame; the table itself stays independent
    // of it.
    const int top = (productId >= 11 && productId <= 18) ? 400 : 270; // the spectrum view sits above

    const auto rows = sectionRowsOf (productId);
    for (const auto& row : rows)
        placeSection (layout, row.caption, row.x, row.y, row.width, row.columns,
                      std::span<const int> (row.slots, (size_t) row.slotCount), top);

    // Has to come after the table loop, which moves bottom. Without table rows bottom is still its
    // initial 260, so the fixed start is used instead.
    int next = rows.empty() ? kFallbackTop : layout.bottom + kSectionGap;
    const int count = juce::jlimit (0, kMaxParameters, (int) descriptor.parameterCount);
    for (int i = 0; i < count; ++i)
    {
        // An empty rectangle is the mark of an unplaced slot. The knobs the table placed are
        // passed over, so a parameter added to the catalog shows up here without a table change.
        const auto knob = layout.knobBounds[(size_t) i];
        if (knob.getWidth() > 0 && knob.getHeight() > 0)
            continue;
        // The same numbers placeSection gives one slot in one column at x 0 and width 1000: a
        // frame of 186, a cell of 984 from 58, a knob of 978 from 61. A change to the cell metrics
        // there has to be repeated here.
        const juce::Rectangle<int> frame (50, next, 1000, 186);
        if (layout.sectionCount < PanelLayout::kMaxSections)
            layout.sections[(size_t) layout.sectionCount++] = { frame, "ADDITIONAL CONTROL" };
        layout.captionBounds[(size_t) i] = { 58, next + 32, 984, 34 };
        layout.knobBounds[(size_t) i] = { 61, next + 68, 978, 108 };
        // The next row starts from the updated bottom. For a model without table rows the frames
        // start at 276, 478 and 680, which is 186 + 16 apart.
        layout.bottom = juce::jmax (next + 186, layout.bottom);
        next = layout.bottom + kSectionGap;
    }
    return layout;
}

int editorBaseHeight (int productId, const ModelDescriptor& descriptor)
{
    // Added below the lowest frame: a panel ending at 456 gives 456 + 45 = 501 units, or 581 with
    // the keyboard. With no frames at all the initial bottom of 260 gives 305.
    const int keyboardBand = (productId >= 55 && productId <= 62) ? 125 : 45;
    return computePanelLayout (productId, descriptor).bottom + keyboardBand;
}
} // namespace tev
