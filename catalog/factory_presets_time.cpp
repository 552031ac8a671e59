// Factory presets of the time family: reverbs (31 to 35, 40), echoes (36 to 39) and the
// modulation, filter, amplitude and sideband effects (41 to 48).
//
// Reverb decay times are the tank's design time; its damping shortens the high end further, so
// a bright preset rings close to its "decay" value and a dark one a little shorter. Echo times
// written as a tempo are 60000 / BPM ms per quarter note (dotted eighth = 0.75 of it, eighth
// triplet = 1/3). Effects whose whole sound is the wet path (rotor, tremolo, width) run at full
// mix; the others blend as a send would.

#include "catalog/factory_presets.h"

namespace tev
{
namespace
{
// Each row is a name, a description and a list of key and value pairs. The keys are plain strings,
// so a misspelt one still compiles. A row lists what it wants to set and may leave keys out:
// "Large Chamber" gives no mix, and "Dark Cellar" no predelay. A written zero is a setting, not an
// omission, as with the predelay and diffusion of "Flutter Chamber". Judge decay together with
// damping: at 15000 "Bright Tile Chamber" rings close to its 1.9 s, while at 1800 "Dark Cellar"
// loses its highs well before 2.8 s.
const FactoryPreset vaultAmber[] = {
    { "Vocal Chamber", "A smooth, mid-sized chamber with a gap before the tail to keep words clear",
      { { "size", 1.1f }, { "decay", 1.6f }, { "predelay", 40.0f }, { "damping", 8000.0f }, { "diffusion", 0.72f },
        { "mix", 0.25f } } },
    { "Snare Chamber", "A short, bright, dense chamber that thickens a snare without smearing it",
      { { "size", 0.7f }, { "decay", 1.0f }, { "predelay", 6.0f }, { "damping", 10000.0f }, { "diffusion", 0.78f },
        { "mix", 0.3f } } },
    { "Large Chamber", "A big stone chamber with a long, even tail for strings and choirs",
      { { "size", 1.8f }, { "decay", 3.8f }, { "predelay", 25.0f }, { "damping", 5500.0f }, { "diffusion", 0.7f } } },
    { "Small Echo Room", "A tiny live room: a short splash of early energy around dry sources",
      { { "size", 0.45f }, { "decay", 0.55f }, { "predelay", 2.0f }, { "damping", 7500.0f }, { "diffusion", 0.5f },
        { "mix", 0.25f } } },
    { "Dark Cellar", "A low, heavy cellar that blooms under the source and stays out of the top end",
      { { "size", 1.4f }, { "decay", 2.8f }, { "damping", 1800.0f }, { "diffusion", 0.78f }, { "width", 0.7f },
        { "mix", 0.3f } } },
    { "Bright Tile Chamber", "A hard, tiled chamber with a sparkling, wide tail",
      { { "size", 0.9f }, { "decay", 1.9f }, { "damping", 15000.0f }, { "diffusion", 0.55f }, { "width", 1.5f },
        { "mix", 0.3f } } },
    { "Flutter Chamber", "No input diffusion: the chamber's separate echoes flutter audibly",
      { { "size", 1.6f }, { "decay", 1.3f }, { "predelay", 0.0f }, { "diffusion", 0.0f }, { "damping", 9000.0f },
        { "mix", 0.3f } } },
};

// Decay, damping and mix appear in every row, so these three carry the character and the rest
// refine it. Predelay moves the tail away from the source without shortening it: "Tight Vocal
// Plate" starts its 1.0 s tail 60 ms late, which leaves the consonants clear. The mixes lie
// between 0.18 and 0.4 except for "Infinite Wash", whose 1.0 passes no dry signal. That suits a
// send and return; inserted directly on a track, it would replace the source with its 12 s tail.
const FactoryPreset quartzVeil[] = {
    { "Vocal Plate", "A bright, smooth plate that sits behind a lead vocal",
      { { "decay", 1.8f }, { "predelay", 35.0f }, { "damping", 9000.0f }, { "modulation", 0.3f }, { "mix", 0.22f } } },
    { "Snare Plate", "Short, dense and bright: the classic crack and tail on a snare",
      { { "decay", 0.9f }, { "diffusion", 0.8f }, { "predelay", 5.0f }, { "damping", 11000.0f }, { "mix", 0.3f } } },
    { "Dark Plate", "A long, dark wash that stays out of the way of the mix",
      { { "decay", 4.5f }, { "damping", 2500.0f }, { "predelay", 20.0f }, { "mix", 0.3f } } },
    { "Drum Room Plate", "A tight, low-diffusion plate for a whole drum bus",
      { { "decay", 0.6f }, { "diffusion", 0.45f }, { "predelay", 0.0f }, { "damping", 7000.0f }, { "mix", 0.2f } } },
    { "Shimmer Wide", "A very wide, gently moving tail for pads and guitars",
      { { "decay", 6.0f }, { "modulation", 0.8f }, { "width", 2.0f }, { "damping", 8000.0f }, { "mix", 0.4f } } },
    { "Large Plate", "A big, smooth plate with a long, even tail for ballads and strings",
      { { "decay", 3.2f }, { "predelay", 25.0f }, { "damping", 7500.0f }, { "modulation", 0.35f }, { "mix", 0.3f } } },
    { "Tight Vocal Plate", "A short, very bright plate set back by 60 ms: presence without wash",
      { { "decay", 1.0f }, { "predelay", 60.0f }, { "damping", 12000.0f }, { "mix", 0.18f } } },
    { "Infinite Wash", "An almost endless tail, fully wet, for an effect return",
      { { "decay", 12.0f }, { "diffusion", 0.75f }, { "damping", 5000.0f }, { "modulation", 0.5f }, { "mix", 1.0f } } },
};

// Tension runs from loose to stiff: 0.2 for "Dark Tank", 0.9 for "Tight Short Spring". Dispersion
// governs the chirp, from 0.5 for a little boing up to 0.85 for the strong chirps of "Bright
// Boing". Drive is listed in just two rows, 1.6 in "Surf Spring" and 4.0 in "Spring Crash", where
// pushing the tank into its clipper is part of the sound. The others depend on the value in force
// when drive is left out, so a change to that value would alter how clean they are.
const FactoryPreset willowLantern[] = {
    { "Surf Spring", "Loose, splashy and dripping: the guitar amp tank pushed hard",
      { { "tension", 0.3f }, { "decay", 3.2f }, { "tone", 5500.0f }, { "dispersion", 0.82f }, { "drive", 1.6f },
        { "mix", 0.45f } } },
    { "Amp Spring", "The everyday spring of a combo amp, behind a clean guitar",
      { { "tension", 0.55f }, { "decay", 1.8f }, { "tone", 3500.0f }, { "dispersion", 0.7f }, { "mix", 0.28f } } },
    { "Tight Short Spring", "A stiff, short tank: a little boing around percussive parts",
      { { "tension", 0.9f }, { "decay", 0.8f }, { "tone", 6000.0f }, { "dispersion", 0.5f }, { "mix", 0.25f } } },
    { "Dark Tank", "A long, dull spring that thickens without adding fizz",
      { { "tension", 0.2f }, { "decay", 2.8f }, { "tone", 1500.0f }, { "dispersion", 0.75f } } },
    { "Spring Crash", "The tank driven into its clipper: kicked-amp crashes on loud hits",
      { { "tension", 0.45f }, { "decay", 2.2f }, { "tone", 7000.0f }, { "drive", 4.0f }, { "mix", 0.5f } } },
    { "Dub Spring", "A long, wide, slapping spring for dub snares and stabs",
      { { "tension", 0.35f }, { "decay", 5.0f }, { "tone", 2500.0f }, { "dispersion", 0.84f }, { "width", 1.6f },
        { "mix", 0.5f } } },
    { "Bright Boing", "A taut, bright spring with strong chirps for vocals and keys",
      { { "tension", 0.72f }, { "decay", 2.0f }, { "tone", 9500.0f }, { "dispersion", 0.85f }, { "mix", 0.3f } } },
};

// Size, decay and predelay grow together to keep a room believable: 0.3, 0.25 s and 0 ms for
// "Vocal Booth", 1.4, 1.3 s and 8 ms for "Live Room", 2.0, 2.0 s and 10 ms for "Big Garage". When
// resizing a room, move all three. Earlylate at 0.0 leaves just the first reflections, and higher
// values bring in more of the tail. "Early Reflections" depends on that zero, and with no tail to
// shape it lists neither decay nor damping.
const FactoryPreset cedarNook[] = {
    { "Snare Room", "A lively medium room that puts a snare in a space without a long tail",
      { { "size", 0.8f }, { "earlylate", 0.6f }, { "damping", 9000.0f }, { "decay", 0.9f }, { "predelay", 3.0f },
        { "mix", 0.3f } } },
    { "Drum Booth", "A small, dead booth: close ambience for a dry kit",
      { { "size", 0.4f }, { "earlylate", 0.3f }, { "damping", 6000.0f }, { "decay", 0.35f }, { "predelay", 0.0f },
        { "mix", 0.25f } } },
    { "Vocal Booth", "The faint, narrow reflections of a treated booth around a voice",
      { { "size", 0.3f }, { "earlylate", 0.25f }, { "damping", 5000.0f }, { "decay", 0.25f }, { "predelay", 0.0f },
        { "width", 0.6f }, { "mix", 0.15f } } },
    { "Live Room", "A large tracking room with strong early reflections and a short tail",
      { { "size", 1.4f }, { "earlylate", 0.55f }, { "damping", 8000.0f }, { "decay", 1.3f }, { "predelay", 8.0f },
        { "mix", 0.3f } } },
    { "Wooden Studio", "A warm, wood-panelled room for acoustic instruments",
      { { "earlylate", 0.45f }, { "damping", 4500.0f }, { "decay", 0.7f }, { "predelay", 4.0f }, { "mix", 0.25f } } },
    { "Early Reflections", "Only the room's first reflections: depth and width with no tail",
      { { "size", 1.2f }, { "earlylate", 0.0f }, { "predelay", 5.0f }, { "width", 1.3f }, { "mix", 0.3f } } },
    { "Big Garage", "A large, hard, bright concrete space for drums and amps",
      { { "size", 2.0f }, { "earlylate", 0.7f }, { "damping", 11000.0f }, { "decay", 2.0f }, { "predelay", 10.0f } } },
};

// Modulation keeps a long tail from settling into fixed, metallic resonances, so it broadly rises
// with decay: 0.2 at 1.4 s, 0.35 at 4.0 s, 0.5 at 8.0 s and 0.8 at 12.0 s. "Lush String Hall"
// breaks the pattern on purpose, with 0.75 at 3.0 s, because there the movement is the effect.
// "Cathedral" pairs its 8.0 s with damping at 3800, so the lows outlast the highs by far. "Frozen
// Hall" has mix 1.0 and so belongs on a return, where the dry signal arrives by another route.
const FactoryPreset opalCanopy[] = {
    { "Large Hall", "A big concert hall with a long, softly moving tail",
      { { "size", 1.8f }, { "decay", 4.0f }, { "modulation", 0.35f }, { "damping", 6000.0f }, { "predelay", 30.0f } } },
    { "Concert Hall", "A classic mid-sized hall for orchestral and piano material",
      { { "size", 1.5f }, { "decay", 2.2f }, { "modulation", 0.25f }, { "damping", 7500.0f }, { "predelay", 22.0f },
        { "mix", 0.3f } } },
    { "Small Hall", "A short, clear hall that adds space without washing out the mix",
      { { "size", 0.8f }, { "decay", 1.4f }, { "modulation", 0.2f }, { "damping", 8500.0f }, { "predelay", 12.0f },
        { "mix", 0.28f } } },
    { "Vocal Hall", "A bright hall with a long predelay, so the voice stays in front",
      { { "size", 1.2f }, { "decay", 2.0f }, { "modulation", 0.3f }, { "damping", 9500.0f }, { "predelay", 70.0f },
        { "mix", 0.22f } } },
    { "Cathedral", "A vast stone nave: a very long, dark, wide decay",
      { { "size", 2.0f }, { "decay", 8.0f }, { "modulation", 0.5f }, { "width", 1.3f }, { "damping", 3800.0f },
        { "predelay", 45.0f }, { "mix", 0.4f } } },
    { "Dark Hall", "A warm hall with a rolled-off tail that sits under the mix",
      { { "size", 1.6f }, { "decay", 3.2f }, { "modulation", 0.3f }, { "damping", 2200.0f }, { "mix", 0.3f } } },
    { "Lush String Hall", "A wide, strongly modulated hall that makes pads and strings bloom",
      { { "size", 1.4f }, { "decay", 3.0f }, { "modulation", 0.75f }, { "width", 1.8f }, { "damping", 7000.0f },
        { "predelay", 20.0f }, { "mix", 0.4f } } },
    { "Frozen Hall", "A near-endless, fully wet hall for ambient returns",
      { { "size", 1.8f }, { "decay", 12.0f }, { "modulation", 0.8f }, { "damping", 5000.0f }, { "mix", 1.0f } } },
};

// Times are fixed in milliseconds, so a tempo in a name holds for that tempo alone: 375 ms is a
// dotted eighth at 120 BPM, but at 100 BPM it would have to be 450 ms. Change the value, the name
// and the description together. Feedback sets how many repeats are heard. At 0.08 the second slap
// is about 22 dB below the first, so "Slapback" reads as one echo; at 0.0 "Tape Doubler" has
// exactly one. At 0.6 and 1200 ms, "Ambient Tape Trails" loses about 4.4 dB per repeat and rings
// for many seconds.
const FactoryPreset russetWheel[] = {
    { "Slapback", "A single quick tape repeat: the rockabilly vocal and guitar slap",
      { { "time", 110.0f }, { "feedback", 0.08f }, { "age", 0.25f }, { "tone", 5500.0f }, { "wow", 0.15f }, { "mix", 0.3f } } },
    { "Dotted Eighth 120", "Dotted-eighth repeats at 120 BPM (375 ms) for rhythmic guitar",
      { { "time", 375.0f }, { "feedback", 0.38f }, { "age", 0.15f }, { "tone", 4500.0f }, { "wow", 0.1f }, { "mix", 0.25f } } },
    { "Quarter Note 120", "Clean quarter-note repeats at 120 BPM (500 ms) on nearly new tape",
      { { "time", 500.0f }, { "feedback", 0.35f }, { "age", 0.05f }, { "tone", 9000.0f }, { "wow", 0.05f },
        { "mix", 0.25f } } },
    { "Dub Delay", "Long, dark, saturating repeats at 140 BPM (428.571 ms) for dub throws",
      { { "time", 428.571f }, { "feedback", 0.72f }, { "age", 0.6f }, { "tone", 2500.0f }, { "wow", 0.4f },
        { "mix", 0.45f } } },
    { "Worn Tape", "A tired machine: heavy wow, warm saturation and dull repeats",
      { { "time", 320.0f }, { "feedback", 0.45f }, { "age", 0.95f }, { "tone", 3200.0f }, { "wow", 0.85f },
        { "mix", 0.38f } } },
    { "Runaway Tape", "Feedback at the edge: repeats build up and saturate into a drone",
      { { "time", 280.0f }, { "feedback", 0.95f }, { "age", 0.7f }, { "tone", 3500.0f }, { "mix", 0.5f } } },
    { "Tape Doubler", "A very short, wobbling repeat that doubles a part",
      { { "time", 35.0f }, { "feedback", 0.0f }, { "age", 0.2f }, { "wow", 0.6f }, { "tone", 7000.0f }, { "mix", 0.4f } } },
    { "Ambient Tape Trails", "Long, wide, slowly fading repeats for pads and leads",
      { { "time", 1200.0f }, { "feedback", 0.6f }, { "age", 0.4f }, { "tone", 4000.0f }, { "width", 1.6f }, { "mix", 0.3f } } },
};

// Every row sets time, feedback, colour, tone and mix; noise is listed just where hiss belongs to
// the sound, from 0.002 in "Warm Repeats" to 0.01 in "Lo-Fi Crunch". Time decides whether repeats
// are heard as rhythm or as pitch. "Eighth Note 120" uses half of a 500 ms quarter, 250 ms, while
// the 12 ms of "Metallic Comb" repeats about 83 times a second and fuses into a tone near 83 Hz.
// Lengthening that time lowers the pitch. The 0.95 in "Oscillating Relay" is already the top of
// the feedback range.
const FactoryPreset pebbleRelay[] = {
    { "Analog Slap", "A short, warm bucket-brigade slap behind vocals and guitars",
      { { "time", 90.0f }, { "feedback", 0.1f }, { "colour", 0.3f }, { "tone", 5000.0f }, { "mix", 0.3f } } },
    { "Eighth Note 120", "Clear eighth-note repeats at 120 BPM (250 ms)",
      { { "time", 250.0f }, { "feedback", 0.3f }, { "colour", 0.15f }, { "tone", 8000.0f }, { "mix", 0.25f } } },
    { "Warm Repeats", "Soft, rounded repeats that fade politely, wider than the source",
      { { "time", 420.0f }, { "feedback", 0.6f }, { "colour", 0.6f }, { "tone", 3000.0f }, { "noise", 0.002f },
        { "width", 1.4f }, { "mix", 0.3f } } },
    { "Murky Bucket", "A long, dark, noisy delay: the chips stretched to their limit",
      { { "time", 600.0f }, { "feedback", 0.55f }, { "colour", 0.9f }, { "tone", 2200.0f }, { "noise", 0.004f },
        { "mix", 0.33f } } },
    { "Lo-Fi Crunch", "Stair-stepped, noisy, gritty repeats for lo-fi beats",
      { { "time", 350.0f }, { "feedback", 0.45f }, { "colour", 1.0f }, { "tone", 6000.0f }, { "noise", 0.01f },
        { "mix", 0.4f } } },
    { "Metallic Comb", "A very short delay with strong feedback: a ringing, pitched comb",
      { { "time", 12.0f }, { "feedback", 0.75f }, { "colour", 0.2f }, { "tone", 9000.0f }, { "mix", 0.4f } } },
    { "Oscillating Relay", "Feedback at the top of its range: the repeats sustain and howl",
      { { "time", 300.0f }, { "feedback", 0.95f }, { "colour", 0.4f }, { "tone", 4000.0f }, { "mix", 0.45f } } },
};

// Crossfeed decides how much of the recirculation changes sides: 0.0 keeps left and right apart,
// 1.0 sends it across. "Ping Pong 120" needs a panned source, because with equal times a centred
// one feeds both sides alike and nothing bounces. "Polyrhythm 3:4" lists timeR alone, so its 300
// ms left side comes from the value timeL has when a row leaves it out; at 300 and 400 ms the
// sides meet every 1200 ms. "Short Widener" needs feedback at 0.0, since recirculating 7 and 13 ms
// taps would ring like a comb.
const FactoryPreset crossFjord[] = {
    { "Ping Pong 120", "Eighth notes at 120 BPM that bounce a panned source from side to side",
      { { "timeL", 250.0f }, { "timeR", 250.0f }, { "feedback", 0.55f }, { "crossfeed", 1.0f }, { "damping", 6000.0f },
        { "width", 1.6f }, { "mix", 0.3f } } },
    { "Stereo Slap", "Two short, uneven slaps that widen a dry mono part",
      { { "timeL", 85.0f }, { "timeR", 120.0f }, { "feedback", 0.1f }, { "crossfeed", 0.0f }, { "damping", 9000.0f },
        { "mix", 0.3f } } },
    { "Polyrhythm 3:4", "300 ms on the left against 400 ms on the right: interlocking repeats",
      { { "timeR", 400.0f }, { "feedback", 0.5f }, { "crossfeed", 0.2f }, { "damping", 7000.0f }, { "mix", 0.3f } } },
    { "Dotted and Quarter 100", "A dotted eighth left (450 ms) and a quarter right (600 ms) at 100 BPM",
      { { "timeL", 450.0f }, { "timeR", 600.0f }, { "feedback", 0.45f }, { "crossfeed", 0.4f }, { "damping", 5000.0f },
        { "mix", 0.28f } } },
    { "Dark Canyon", "Long, crossing, dark repeats that echo like a valley",
      { { "timeL", 900.0f }, { "timeR", 1300.0f }, { "feedback", 0.7f }, { "crossfeed", 0.8f }, { "damping", 1800.0f },
        { "width", 1.8f }, { "mix", 0.32f } } },
    { "Short Widener", "7 and 13 ms taps without feedback: width with no audible echo",
      { { "timeL", 7.0f }, { "timeR", 13.0f }, { "feedback", 0.0f }, { "crossfeed", 0.0f }, { "damping", 16000.0f },
        { "width", 2.0f }, { "mix", 0.4f } } },
    { "Crossed Wash", "Dense, crossing feedback that smears into a dark, echoing cloud",
      { { "timeL", 180.0f }, { "timeR", 270.0f }, { "feedback", 0.85f }, { "crossfeed", 0.5f }, { "damping", 3500.0f },
        { "mix", 0.4f } } },
};

// The digit in a key ties a time, gain and pan to one tap, so edit them as a set. At 120 BPM a 500
// ms quarter gives 125 ms sixteenths and 166.667 ms triplets. "Golden Spiral" multiplies by about
// 1.618: 100, 162, 262, 424, each from the third on being the sum of the two before it. The 7, 11,
// 17 and 23 ms of "Reflection Cluster" are primes, which keeps their multiples from coinciding
// early. A negative gain inverts a tap; "Inverted Taps" does this to the second and fourth, and
// positive values there would lose the hollow sound.
const FactoryPreset jasperLattice[] = {
    { "Sixteenth Cascade 120", "Four sixteenths at 120 BPM (125 to 500 ms), fading and panning across",
      { { "time1", 125.0f }, { "gain1", 0.8f }, { "pan1", -0.7f }, { "time2", 250.0f }, { "gain2", 0.6f }, { "pan2", -0.25f },
        { "time3", 375.0f }, { "gain3", 0.45f }, { "pan3", 0.25f }, { "time4", 500.0f }, { "gain4", 0.35f }, { "pan4", 0.7f },
        { "feedback", 0.2f }, { "mix", 0.3f } } },
    { "Eighth Triplets 120", "Eighth-note triplets at 120 BPM (166.667 ms apart), alternating sides",
      { { "time1", 166.667f }, { "time2", 333.333f }, { "gain2", 0.55f }, { "time3", 500.0f }, { "gain3", 0.45f },
        { "pan3", -0.5f }, { "time4", 666.667f }, { "gain4", 0.35f }, { "pan4", 0.5f }, { "feedback", 0.25f },
        { "mix", 0.3f } } },
    { "Rhythmic Stereo 120", "Eighth, dotted eighth, quarter and dotted quarter at 120 BPM",
      { { "time1", 250.0f }, { "gain1", 0.75f }, { "pan1", -1.0f }, { "time2", 375.0f }, { "gain2", 0.6f }, { "pan2", 1.0f },
        { "time3", 500.0f }, { "gain3", 0.5f }, { "pan3", -0.6f }, { "time4", 750.0f }, { "gain4", 0.4f }, { "pan4", 0.6f },
        { "feedback", 0.15f }, { "damping", 5000.0f }, { "mix", 0.28f } } },
    { "Reflection Cluster", "Four early reflections (7 to 23 ms): a sense of room with no echo",
      { { "time1", 7.0f }, { "pan1", -0.6f }, { "time2", 11.0f }, { "gain2", 0.55f }, { "pan2", 0.7f }, { "time3", 17.0f },
        { "gain3", 0.45f }, { "time4", 23.0f }, { "gain4", 0.35f }, { "pan4", 0.4f }, { "feedback", 0.0f },
        { "damping", 9000.0f }, { "mix", 0.3f } } },
    { "Multi Slap", "A burst of four quick slaps (60 to 170 ms) for drums and vocals",
      { { "time1", 60.0f }, { "gain1", 0.8f }, { "pan1", -0.4f }, { "time2", 95.0f }, { "gain2", 0.6f }, { "pan2", 0.4f },
        { "time3", 130.0f }, { "gain3", 0.45f }, { "pan3", -0.2f }, { "time4", 170.0f }, { "gain4", 0.3f }, { "pan4", 0.2f },
        { "feedback", 0.05f }, { "damping", 8000.0f }, { "mix", 0.3f } } },
    { "Golden Spiral", "Tap times in golden-ratio steps (100 to 424 ms): echoes that never line up",
      { { "time1", 100.0f }, { "pan1", 0.5f }, { "time2", 162.0f }, { "gain2", 0.6f }, { "pan2", -0.5f }, { "time3", 262.0f },
        { "gain3", 0.5f }, { "pan3", 0.9f }, { "time4", 424.0f }, { "gain4", 0.4f }, { "pan4", -0.9f }, { "feedback", 0.45f },
        { "damping", 4500.0f }, { "mix", 0.3f } } },
    { "Inverted Taps", "Alternating tap polarity: a hollow, phasey spread of echoes",
      { { "time1", 40.0f }, { "pan1", -0.9f }, { "time2", 80.0f }, { "gain2", -0.7f }, { "pan2", 0.9f }, { "time3", 120.0f },
        { "gain3", 0.5f }, { "pan3", -0.5f }, { "time4", 160.0f }, { "gain4", -0.5f }, { "pan4", 0.5f }, { "feedback", 0.3f },
        { "mix", 0.33f } } },
};

// The shimmer path takes its share of every pass from the network's own recirculation, so the
// more of the pitch-shifted signal a preset feeds back, the shorter its tail. Measured on a
// chord of forty partials (200 to 880 Hz), the tail's octave band against its source band:
// 0 (the plain network) -43 dB on a 4.5 s tail; 0.16 -35 dB on 2.8 s; 0.3 -19 dB on 1.5 s;
// 0.8 -5 dB on 0.75 s.
const FactoryPreset nimbusChoir[] = {
    { "Octave Shimmer", "A bright, blooming tail with a clear octave ringing above the note",
      { { "decay", 12.0f }, { "feedback", 0.3f }, { "damping", 9000.0f }, { "size", 1.6f }, { "width", 1.3f },
        { "mix", 0.45f } } },
    { "Octave Halo", "A long tail with a faint octave sparkle above it",
      { { "decay", 12.0f }, { "feedback", 0.16f }, { "damping", 10000.0f }, { "size", 1.8f } } },
    { "Fifth Shimmer", "A tail that rises by fifths for open, bright chords",
      { { "shift", 7.0f }, { "decay", 12.0f }, { "feedback", 0.3f }, { "damping", 8000.0f }, { "size", 1.3f },
        { "mix", 0.4f } } },
    { "Fourth Choir", "A wide, choral tail rising in fourths",
      { { "shift", 5.0f }, { "decay", 12.0f }, { "feedback", 0.2f }, { "width", 1.6f }, { "size", 1.6f }, { "mix", 0.4f } } },
    { "Sub Octave Cloud", "A dark tail that sinks an octave under the source",
      { { "shift", -12.0f }, { "decay", 12.0f }, { "feedback", 0.3f }, { "damping", 3000.0f } } },
    { "Vocal Shimmer", "A subtle octave sparkle on a short tail behind a lead vocal",
      { { "decay", 4.0f }, { "feedback", 0.1f }, { "damping", 10000.0f }, { "size", 0.9f }, { "mix", 0.2f } } },
    { "Rising Spiral", "Each pass a semitone higher: a short, upward-curling glissando",
      { { "shift", 1.0f }, { "decay", 12.0f }, { "damping", 7000.0f }, { "size", 1.2f }, { "mix", 0.45f } } },
    { "Falling Spiral", "Each pass a semitone lower: a tail that slides down into darkness",
      { { "shift", -1.0f }, { "decay", 12.0f }, { "damping", 5000.0f }, { "size", 1.2f }, { "mix", 0.45f } } },
    { "Shimmer Burst", "All feedback through the octave shifter, fully wet: a short, glassy bloom",
      { { "decay", 12.0f }, { "feedback", 0.8f }, { "damping", 12000.0f }, { "size", 2.0f }, { "width", 1.5f },
        { "mix", 1.0f } } },
    { "Plain Scatter", "The shimmer path off: a clean eight-line reverb of about four seconds",
      { { "feedback", 0.0f }, { "decay", 5.0f }, { "size", 1.4f }, { "damping", 7000.0f }, { "mix", 0.3f } } },
};

// A voice's pitch swings by 2 pi x rate x depth: Vibrato (5 Hz, 0.6 ms) by 1.9 %, about a third
// of a semitone; String Ensemble by 1.4 %; Seasick by 7.9 %.
const FactoryPreset hazelThrong[] = {
    { "Subtle Chorus", "Two slow voices: gentle movement that thickens without warble",
      { { "rate", 0.6f }, { "depth", 1.2f }, { "voices", 2.0f }, { "delay", 14.0f }, { "mix", 0.25f } } },
    { "Lush Ensemble", "Six slow, deep, wide voices for pads and clean guitars",
      { { "rate", 0.25f }, { "depth", 4.5f }, { "width", 1.8f }, { "delay", 22.0f }, { "mix", 0.5f } } },
    { "String Ensemble", "Six fast, shallow voices: the shimmer of a string machine",
      { { "rate", 5.5f }, { "depth", 0.4f }, { "width", 1.4f }, { "delay", 12.0f }, { "mix", 0.5f } } },
    { "Vibrato", "One fully wet voice swinging the pitch, as a vibrato pedal does",
      { { "rate", 5.0f }, { "depth", 0.6f }, { "voices", 1.0f }, { "delay", 12.0f }, { "mix", 1.0f } } },
    { "Slow Detune", "Four voices drifting very slowly for a wide, detuned bed",
      { { "rate", 0.08f }, { "depth", 6.0f }, { "voices", 4.0f }, { "width", 1.5f }, { "delay", 30.0f }, { "mix", 0.4f } } },
    { "Mono Chorus", "Three voices summed to the centre: chorus that stays mono-safe",
      { { "rate", 0.9f }, { "depth", 2.0f }, { "voices", 3.0f }, { "width", 0.0f }, { "delay", 16.0f }, { "mix", 0.4f } } },
    { "Seasick", "Deep, quick pitch swings for a deliberately unsteady, warped sound",
      { { "rate", 2.5f }, { "depth", 5.0f }, { "voices", 3.0f }, { "delay", 25.0f }, { "mix", 0.5f } } },
};

// Delay is an offset, not the delay heard. With throughzero at 0.0 the times in two descriptions
// fit 11 ms plus the offset: "Jet Flanger" has -5 and depth 5, so 6 ms plus or minus 5 gives 1 to
// 11 ms, and "Static Comb" has -4, so 7 ms and teeth about 143 Hz apart. "Through-Zero Tape" and
// "Slow Zero Sweep" leave throughzero out and need it to be on. The full cancel also needs
// polarity -1 and an equal mix: 0.5 of dry minus 0.5 of wet is silence as they meet, and other
// mixes leave a remainder.
const FactoryPreset cometSweep[] = {
    { "Jet Flanger", "A deep, slow, strongly resonant sweep from 1 to 11 ms: the jet take-off",
      { { "delay", -5.0f }, { "depth", 5.0f }, { "feedback", 0.8f }, { "throughzero", 0.0f }, { "rate", 0.12f },
        { "mix", 0.5f } } },
    { "Through-Zero Tape", "Wet crosses the dry in time with inverted polarity: the full tape-flange cancel",
      { { "feedback", 0.0f }, { "rate", 0.15f }, { "polarity", -1.0f }, { "mix", 0.5f } } },
    { "Subtle Flange", "A light, slow sweep that adds motion to cymbals and guitars",
      { { "delay", -3.0f }, { "depth", 1.5f }, { "feedback", 0.2f }, { "throughzero", 0.0f }, { "rate", 0.25f },
        { "mix", 0.25f } } },
    { "Negative Metal", "Negative feedback at a short delay: a hollow, metallic resonance",
      { { "delay", -2.0f }, { "depth", 1.0f }, { "feedback", -0.8f }, { "throughzero", 0.0f }, { "rate", 0.6f },
        { "mix", 0.5f } } },
    { "Fast Wobble", "A quick, moderately resonant flutter for synth leads",
      { { "delay", -3.0f }, { "depth", 2.0f }, { "feedback", 0.5f }, { "throughzero", 0.0f }, { "rate", 4.0f },
        { "mix", 0.45f } } },
    { "Static Comb", "No sweep: a fixed, ringing comb tuned by the 7 ms delay",
      { { "delay", -4.0f }, { "depth", 0.0f }, { "feedback", 0.75f }, { "throughzero", 0.0f }, { "mix", 0.5f } } },
    { "Slow Zero Sweep", "A very slow, deep through-zero sweep with feedback for pads",
      { { "depth", 5.0f }, { "feedback", 0.6f }, { "rate", 0.05f }, { "mix", 0.5f } } },
};

// Two all-pass stages make one notch, so 12 stages give six, 4 give two, and the 2 of "Vocal
// Phase" a single one. The listed counts are even for this reason, and are written as floats
// because every value in a preset is one. "Deep Twelve" lists no stages, so its name holds only
// while the value used for a missing key is 12. Mix 0.5 gives the deepest notches, as wet and dry
// must be equally strong to cancel. A spread of 180 degrees sets the two sides in opposition; 0
// moves them together.
const FactoryPreset indigoSpiral[] = {
    { "Classic Four Stage", "The four-stage pedal phaser: one broad, gentle swirl",
      { { "stages", 4.0f }, { "rate", 0.5f }, { "depth", 0.6f }, { "feedback", 0.2f }, { "centre", 800.0f }, { "spread", 0.0f },
        { "mix", 0.5f } } },
    { "Deep Twelve", "Twelve stages with strong feedback: six deep, resonant notches sweeping slowly",
      { { "rate", 0.15f }, { "depth", 1.0f }, { "feedback", 0.7f }, { "centre", 600.0f }, { "mix", 0.5f } } },
    { "Stereo Swirl", "Eight stages sweeping in opposition left and right",
      { { "stages", 8.0f }, { "rate", 0.3f }, { "depth", 0.8f }, { "feedback", 0.3f }, { "spread", 180.0f },
        { "mix", 0.5f } } },
    { "Fast Warble", "A quick, shallow six-stage phaser for keys and rhythm guitar",
      { { "stages", 6.0f }, { "rate", 6.0f }, { "depth", 0.4f }, { "feedback", 0.3f }, { "centre", 1000.0f },
        { "mix", 0.5f } } },
    { "Vocal Phase", "Two stages high up: a faint, airy sweep on a voice",
      { { "stages", 2.0f }, { "rate", 0.3f }, { "depth", 0.5f }, { "feedback", 0.0f }, { "centre", 1500.0f } } },
    { "Negative Resonance", "Ten stages with negative feedback: nasal peaks between the notches",
      { { "stages", 10.0f }, { "rate", 0.2f }, { "depth", 0.75f }, { "feedback", -0.8f }, { "centre", 1200.0f },
        { "mix", 0.5f } } },
    { "Glacial Sweep", "An eight-stage sweep so slow it reads as a changing tone colour",
      { { "stages", 8.0f }, { "rate", 0.03f }, { "depth", 0.9f }, { "feedback", 0.5f }, { "centre", 500.0f },
        { "mix", 0.5f } } },
};

const FactoryPreset whirlChest[] = {
    { "Chorale Slow", "The slow rotor: a broad, gentle swirl for sustained organ chords",
      { { "acceleration", 1.5f }, { "mic", 0.5f }, { "mix", 1.0f } } },
    { "Tremolo Fast", "The fast rotor: throbbing Doppler and pulsing level for solos",
      { { "fast", 1.0f }, { "acceleration", 0.8f }, { "mix", 1.0f } } },
    { "Driven Cabinet", "The fast rotor with the amplifier pushed into warm overdrive",
      { { "fast", 1.0f }, { "acceleration", 0.6f }, { "drive", 3.0f }, { "mic", 0.65f }, { "mix", 1.0f } } },
    { "Close Mics", "Microphones close in: the deepest Doppler and level swing of the rotors",
      { { "acceleration", 1.2f }, { "balance", 0.7f }, { "mic", 1.0f }, { "mix", 0.85f } } },
    { "Distant Rotor", "Microphones far back: a soft, blended spin behind the dry sound",
      { { "fast", 1.0f }, { "balance", 0.5f }, { "mic", 0.2f }, { "mix", 0.7f } } },
    { "Guitar Rotor", "A higher crossover and more horn, lightly driven, for guitar parts",
      { { "fast", 1.0f }, { "acceleration", 0.9f }, { "balance", 0.8f }, { "crossover", 1200.0f }, { "drive", 1.8f },
        { "mix", 0.6f } } },
    { "Slow Spin-Up", "The rotors take five seconds to reach speed: a long, dramatic ramp",
      { { "fast", 1.0f }, { "acceleration", 5.0f }, { "mic", 0.7f }, { "mix", 1.0f } } },
};

// The shaped wave is normalised by the sum of its harmonics' amplitudes, so squaring it off also
// narrows the swing: at shape 0.75 (the squarest) full depth moves the gain from 0.18 to 0.82.
const FactoryPreset shiverLamp[] = {
    { "Vintage Tremolo", "A smooth sine tremolo at a medium speed, as in an old combo amp",
      { { "rate", 5.5f }, { "depth", 0.6f }, { "mix", 1.0f } } },
    { "Square Tremolo", "A squared-off tremolo: the level steps between loud and quiet in time",
      { { "rate", 8.0f }, { "shape", 0.75f }, { "depth", 1.0f }, { "mix", 1.0f } } },
    { "Slow Auto-Pan", "A slow sine pan from side to side for pads and keys",
      { { "rate", 0.25f }, { "depth", 1.0f }, { "pan", 1.0f }, { "mix", 1.0f } } },
    { "Fast Auto-Pan", "A quick, rounded-square pan that throws the sound across",
      { { "rate", 4.0f }, { "shape", 0.5f }, { "depth", 0.9f }, { "pan", 1.0f }, { "mix", 1.0f } } },
    { "Stereo Tremolo", "A tremolo whose right channel runs a quarter cycle ahead",
      { { "rate", 3.5f }, { "shape", 0.5f }, { "depth", 0.7f }, { "phase", 90.0f }, { "mix", 1.0f } } },
    { "Gentle Swell", "A slow, shallow level motion that makes sustained parts breathe",
      { { "rate", 0.5f }, { "depth", 0.4f }, { "mix", 1.0f } } },
    { "Helicopter", "The fastest squared-off tremolo: a stuttering, rotor-like effect",
      { { "rate", 10.0f }, { "shape", 0.75f }, { "depth", 1.0f }, { "mix", 1.0f } } },
};

// No row sets a mix, since width works on the whole signal. Width scales the side signal: with
// left as mid plus side and right as mid minus side, 0 leaves both equal to the mid. Frequency
// matters just while bassmono is on, which the rows listing frequency take for granted; two others
// write bassmono 0.0 to leave the lows alone. Output is in decibels, so -3.0 is a gain of about
// 0.71. The rotation of -0.29 fits a right side scaled by 1 - 0.29 = 0.71, also about 3 dB down.
const FactoryPreset broadMeadow[] = {
    { "Mono Check", "Width 0: both sides carry the mid, to check the mix in mono",
      { { "width", 0.0f } } },
    { "Gentle Widen", "A little more side signal with a mono low end, for a whole mix",
      { { "width", 1.3f }, { "frequency", 120.0f } } },
    { "Extra Wide", "1.8 times the side signal above 200 Hz, trimmed 1.5 dB for the louder sides",
      { { "width", 1.8f }, { "frequency", 200.0f }, { "output", -1.5f } } },
    { "Tight Low End", "Folds the side content below 300 Hz to mono for cutting and clubs",
      { { "frequency", 300.0f } } },
    { "Narrow Overheads", "Narrows a wide pair to 60 % of its width, bass untouched",
      { { "width", 0.6f }, { "bassmono", 0.0f } } },
    { "Balance Left 3 dB", "Pulls the image 3 dB to the left by lowering the right side, nothing else changed",
      { { "rotation", -0.29f }, { "bassmono", 0.0f } } },
    { "Wide Pad Bed", "The widest setting for pads, 3 dB down to keep the level in check",
      { { "width", 2.0f }, { "frequency", 250.0f }, { "output", -3.0f } } },
};

// Detune is in cents and applies both ways, one voice up and one down: at 6 cents a 440 Hz note
// gives about 441.5 and 438.5 Hz. Delay decides how the voices are heard. The 3 ms of "Micro
// Shift" fuses with the source and just widens it, about 30 ms reads as a double, and 75 ms as a
// separate performance. Window is the grain length: long grains are smoother, while the 10 ms of
// "Grainy Warble" flutters on purpose. Spread 0.0 puts both voices in the centre, so a mono sum
// loses no width.
const FactoryPreset twinWhisper[] = {
    { "Vocal Doubler", "A gentle double: a few cents either way, a short delay",
      { { "detune", 6.0f }, { "delay", 28.0f }, { "window", 45.0f }, { "mix", 0.45f } } },
    { "Wide Guitar Double", "A wider double for rhythm guitars, hard left and right",
      { { "detune", 14.0f }, { "delay", 30.0f }, { "window", 50.0f }, { "mix", 0.5f } } },
    { "Micro Shift", "A tight, short micro-pitch spread that widens without doubling",
      { { "detune", 4.0f }, { "delay", 3.0f }, { "window", 20.0f } } },
    { "Big Detune", "A strong, obvious detune for a thick, chorused lead",
      { { "detune", 25.0f }, { "delay", 12.0f }, { "window", 30.0f }, { "mix", 0.5f } } },
    { "Mono Thickener", "Both voices folded to the centre: thicker, but mono-safe",
      { { "detune", 10.0f }, { "delay", 15.0f }, { "spread", 0.0f }, { "mix", 0.4f } } },
    { "Slap Double", "A late double (75 ms) that reads as a second performance",
      { { "detune", 5.0f }, { "delay", 75.0f }, { "window", 60.0f }, { "mix", 0.4f } } },
    { "Grainy Warble", "The widest detune through the shortest grains: a fluttering texture",
      { { "detune", 30.0f }, { "delay", 1.0f }, { "window", 10.0f }, { "mix", 0.5f } } },
};

// Shift and fine add up in hertz, so rows that want a tiny shift write shift 0.0 explicitly and do
// not depend on its usual value. Stereo offsets one side: fine 1.5 with stereo -3.0 gives +1.5 and
// -1.5 Hz. A shift adds the same amount to every partial, so 200, 400 and 600 Hz become 450, 650
// and 850 at +250 and are no longer harmonic. With ring at 1.0 both sidebands remain: 1000 Hz at
// 440 gives 560 and 1440. "Ring Tremolo" at 6 Hz passes zero twice a cycle, so it pulses 12 times
// a second.
const FactoryPreset zephyrDrift[] = {
    { "Barber Pole", "A half-hertz shift against the dry: an endlessly moving phaser",
      { { "shift", 0.0f }, { "fine", 0.5f }, { "mix", 0.5f } } },
    { "Stereo Barber Pole", "The two sides shift in opposite directions: a wide, turning swirl",
      { { "shift", 0.0f }, { "fine", 1.5f }, { "stereo", -3.0f }, { "mix", 0.5f } } },
    { "Slow Beat Detune", "A 3 Hz shift blended in: chorus-like beating without delay",
      { { "shift", 3.0f }, { "mix", 0.45f } } },
    { "Inharmonic Up", "Every partial 250 Hz higher: metallic, bell-like clang",
      { { "shift", 250.0f }, { "mix", 0.6f } } },
    { "Down Shift Dark", "Every partial 300 Hz lower: a grinding, detuned undertone",
      { { "shift", -300.0f }, { "mix", 0.5f } } },
    { "Ring Bell 440", "Ring modulation at 440 Hz: both sidebands, no dry, a clangorous bell",
      { { "shift", 440.0f }, { "ring", 1.0f }, { "mix", 1.0f } } },
    { "Robot Voice", "Ring modulation at 50 Hz on a voice: the buzzy robot",
      { { "shift", 50.0f }, { "ring", 1.0f }, { "mix", 0.9f } } },
    { "Ring Tremolo", "A 6 Hz ring modulator: a deep tremolo with polarity flips",
      { { "shift", 0.0f }, { "fine", 6.0f }, { "ring", 1.0f }, { "mix", 1.0f } } },
    { "Sci-Fi Drop", "A large downward shift, a little different per side, for effects and risers",
      { { "shift", -1200.0f }, { "stereo", 80.0f }, { "mix", 0.6f } } },
};
} // namespace

// Selects the table for one product id and hands it over as a list, touching no changing state, so
// calls may come in any order and repeat. The tables are constants of static storage duration and
// outlive every call. They are private to this source, which makes this function the way to reach
// them from elsewhere.
FactoryPresetList timePresets (int productId)
{
    // The id is a plain int, so the compiler cannot point out a product without a case; such an id
    // falls through to the default. A new table therefore needs its own case here. A duplicate id,
    // by contrast, is a compile error.
    switch (productId)
    {
        case 31: return listOf (vaultAmber);
        case 32: return listOf (quartzVeil);
        case 33: return listOf (willowLantern);
        case 34: return listOf (cedarNook);
        case 35: return listOf (opalCanopy);
        case 36: return listOf (russetWheel);
        case 37: return listOf (pebbleRelay);
        case 38: return listOf (crossFjord);
        case 39: return listOf (jasperLattice);
        // "Octave Shimmer", "Octave Halo", "Vocal Shimmer" and "Shimmer Burst" list no shift, so
        // their octave comes from the value in force when the key is absent. Shift counts
        // semitones, 7 for the fifth and 5 for the fourth, so that value has to be 12 for their
        // descriptions to hold.
        case 40: return listOf (nimbusChoir);
        // In every row of this table depth is smaller than delay, 6.0 against 30.0 at the closest
        // to the limit in "Slow Detune" and "Lush Ensemble" at 4.5 against 22.0. Keep that when
        // editing, because a swing larger than the base delay would ask for sound that has not yet
        // arrived.
        case 41: return listOf (hazelThrong);
        case 42: return listOf (cometSweep);
        case 43: return listOf (indigoSpiral);
        case 44: return listOf (whirlChest);
        // The gain limits of 0.18 and 0.82 mean that "Square Tremolo" and "Helicopter" swing by
        // about 13 dB and do not reach silence, even at depth 1.0. In "Stereo Tremolo" the phase
        // is in degrees, so 90 is the quarter cycle its description names.
        case 45: return listOf (shiverLamp);
        case 46: return listOf (broadMeadow);
        case 47: return listOf (twinWhisper);
        case 48: return listOf (zephyrDrift);
        // An id outside this family yields an empty list rather than an error, so a caller can ask
        // about any id and must be ready for no presets.
        default: return {};
    }
}
} // namespace tev
