// Factory presets of the dynamics family (ids 2 to 20): every preset is a valid setting that
// changes the sound, and a sample of them is held to the figure its name promises (gain
// reduction on the drum loop, a limiter's ceiling, an equaliser's gain at its band, a gate's
// depth between hits).

#include "tests/engines/preset_signals.h"

#include <gtest/gtest.h>

#include <string>

using namespace presettest;

namespace
{
bool isEqualiser (int id)
{
    return id >= 11 && id <= 18;
}

// Mean and largest gain reduction and output level on the drum loop, read over one pass of
// the loop, 1 s to 3 s.
struct LoopFigures
{
    double meanReduction, maxReduction, outputRmsDb, inputRmsDb;
};

LoopFigures loopFigures (int id, const char* preset)
{
    const long from = framesOf (1.0), to = framesOf (3.0);
    const Stereo out = render (id, settingOf (id, preset), to, drumLoopFrame);
    std::vector<float> input (static_cast<std::size_t> (to)), right (static_cast<std::size_t> (to));
    for (long n = 0; n < to; ++n)
        drumLoopFrame (n, input[static_cast<std::size_t> (n)], right[static_cast<std::size_t> (n)]);
    return { meanOf (out.reduction, from, to), maxOf (out.reduction, from, to), rmsDb (out.left, from, to), rmsDb (input, from, to) };
}

// Gain reduction at a time (s) of a render.
double reductionAt (const Stereo& out, double seconds)
{
    return out.reduction[static_cast<std::size_t> (framesOf (seconds))];
}
} // namespace

TEST (DynamicsPresets, EveryModelHasNamedValidPresetsThatChangeItsSound)
{
    for (int id = 2; id <= 20; ++id)
        expectValidPresets (id, isEqualiser (id) ? 8 : 6);
}

TEST (DynamicsPresets, CompressorsReduceTheDrumLoopAsTheirNamesSay)
{
    struct Case
    {
        int id;
        const char* preset;
        double meanLow, meanHigh; // mean gain reduction (dB) over one pass of the loop
        double maxLow, maxHigh;   // largest gain reduction (dB)
    };
    const Case cases[] = {
        { 2, "Peak Catcher", 0.3, 2.0, 10.0, 25.0 },    // idles, then catches the hits
        { 2, "Vocal Leveler", 7.0, 12.0, 14.0, 22.0 },
        { 2, "Drum Smash", 22.0, 34.0, 60.0, 72.0 },
        { 3, "Glue Bus", 1.5, 3.0, 3.5, 6.0 },
        { 3, "Master Touch", 0.3, 1.0, 0.5, 1.5 },
        { 3, "Drum Bus Punch", 4.0, 7.0, 10.0, 15.0 },
        { 3, "Bass-Safe Glue", 0.5, 1.6, 3.5, 6.0 },    // the 300 Hz side chain ignores the kick
        { 4, "Mastering Mu", 1.0, 3.0, 1.5, 3.5 },
        { 4, "Tube Crush", 20.0, 32.0, 22.0, 34.0 },
        { 5, "Subtle Weight", 4.0, 8.0, 8.0, 14.0 },
        { 5, "Drum Destroy", 28.0, 40.0, 36.0, 48.0 },
        { 10, "Master Polish", 1.5, 4.0, 5.0, 9.0 },
        { 10, "Heavy Squeeze", 13.0, 21.0, 18.0, 27.0 },
        { 17, "Boomy Bass Control", 2.5, 5.5, 7.0, 8.0 }, // the 120 Hz bell, never beyond its 8 dB
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.preset));
        const auto f = loopFigures (c.id, c.preset);
        EXPECT_GE (f.meanReduction, c.meanLow);
        EXPECT_LE (f.meanReduction, c.meanHigh);
        EXPECT_GE (f.maxReduction, c.maxLow);
        EXPECT_LE (f.maxReduction, c.maxHigh);
    }
    // The Bass-Safe Glue's side chain hears less of the kick than the Glue Bus's.
    EXPECT_LT (loopFigures (3, "Bass-Safe Glue").meanReduction, loopFigures (3, "Glue Bus").meanReduction);
}

TEST (DynamicsPresets, FullyWetCompressorPresetsComeOutNearTheInputLevel)
{
    const std::pair<int, const char*> presets[] = {
        { 2, "Vocal Leveler" }, { 2, "Drum Smash" }, { 2, "Snare Snap" }, { 2, "Bass Grip" }, { 2, "Room Mic Crush" },
        { 3, "Glue Bus" }, { 3, "Drum Bus Punch" }, { 3, "Vocal Bus" },
        { 4, "Mastering Mu" }, { 4, "Vocal Velvet" }, { 4, "Warm Bus" }, { 4, "Tube Crush" },
        { 5, "Drum Destroy" }, { 10, "Low End Control" }, { 10, "Drum Bus Density" },
    };
    for (const auto& [id, name] : presets)
    {
        SCOPED_TRACE (std::string (name));
        const auto f = loopFigures (id, name);
        EXPECT_NEAR (f.outputRmsDb, f.inputRmsDb, 2.0);
    }
}

TEST (DynamicsPresets, LimiterPresetsHoldTheirCeilings)
{
    struct Case
    {
        const char* preset;
        double ceilingDb;
        double rmsGainLow; // output RMS minus input RMS on the drum loop (dB), at least
    };
    const Case cases[] = {
        { "Brickwall -1 dB", -1.0, 2.0 }, { "Ceiling -0.3 dB", -0.3, 2.0 }, { "Broadcast -2 dB", -2.0, 2.0 },
        { "Loud Master", -0.5, 5.5 }, { "Drum Peak Shave", -4.0, 1.5 }, { "Podcast -3 dB", -3.0, 2.0 },
        { "Fast Clip Edge", -6.0, 3.5 },
    };
    const long to = framesOf (3.0), from = framesOf (1.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.preset));
        const Stereo out = render (9, settingOf (9, c.preset), to, drumLoopFrame);
        const double peak = std::max (peakDb (out.left, 0, to), peakDb (out.right, 0, to));
        EXPECT_LE (peak, c.ceilingDb + 1e-4);
        EXPECT_GE (peak, c.ceilingDb - 0.05); // each pushes the loop's -2.3 dBFS peaks into the ceiling
        const auto f = loopFigures (9, c.preset);
        EXPECT_GE (f.outputRmsDb - f.inputRmsDb, c.rmsGainLow);
        EXPECT_GT (maxOf (out.reduction, from, to), 1.0);
    }
}

TEST (DynamicsPresets, GatesOpenOnTheHitAndCloseToTheirRangeBetween)
{
    // A tom hit each second over a -60 dBFS floor: open 50 ms after the hit, closed at the end.
    struct Case
    {
        const char* preset;
        double closedLow, closedHigh; // gain reduction 10 ms before the next hit (dB)
    };
    const Case cases[] = { { "Tom Gate", 30.0, 40.0 }, { "Snare Tight Gate", 55.0, 60.0 }, { "Kick Hard Gate", 79.0, 80.0 }, { "Gated Chop", 89.0, 90.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.preset));
        const Stereo out = render (7, settingOf (7, c.preset), framesOf (3.0), tomHitsFrame);
        EXPECT_LT (reductionAt (out, 2.05), 0.01);
        EXPECT_GE (reductionAt (out, 2.99), c.closedLow);
        EXPECT_LE (reductionAt (out, 2.99), c.closedHigh);
    }
    // The expander turns a -65 dBFS floor down by (threshold - level) x (ratio - 1), about 10 dB.
    const Stereo floor = render (7, settingOf (7, "Noise Floor Expander"), framesOf (1.0), [] (long n, float& l, float& r) {
        l = 0.00056f * noiseSample (29, n);
        r = 0.00056f * noiseSample (31, n);
    });
    EXPECT_NEAR (meanOf (floor.reduction, framesOf (0.5), framesOf (1.0)), 9.0, 2.0);
}

TEST (DynamicsPresets, DeEssersWorkOnTheirBandAndLeaveTheVoiceAlone)
{
    // Mean gain reduction of a -20 dBFS tone, read over its second quarter second.
    auto toneReduction = [] (const char* preset, double frequency) {
        const Stereo out = render (8, settingOf (8, preset), framesOf (0.5), [frequency] (long n, float& l, float& r) {
            l = r = 0.1f * static_cast<float> (std::sin (kTwoPi * frequency * static_cast<double> (n) / kRate));
        });
        return meanOf (out.reduction, framesOf (0.25), framesOf (0.5));
    };
    EXPECT_NEAR (toneReduction ("Female Vocal S", 7500.0), 8.0, 0.05);
    EXPECT_LT (toneReduction ("Female Vocal S", 1000.0), 0.05);
    EXPECT_NEAR (toneReduction ("Male Vocal S", 5500.0), 8.0, 0.05);
    EXPECT_LT (toneReduction ("Male Vocal S", 1000.0), 0.05);
    EXPECT_NEAR (toneReduction ("Hard Sibilance Kill", 6500.0), 18.0, 0.05);
    EXPECT_NEAR (toneReduction ("Gentle Sheen Control", 9000.0), 4.0, 0.05);
}

TEST (DynamicsPresets, TransientPresetsMoveAttackAgainstTail)
{
    // Change of the hit's first 10 ms against its tail 200 to 300 ms later, relative to the
    // input (dB): positive when the attack gains on the tail.
    auto attackAgainstTail = [] (const char* preset) {
        const long frames = framesOf (3.0);
        const Stereo out = render (6, settingOf (6, preset), frames, tomHitsFrame);
        std::vector<float> in (static_cast<std::size_t> (frames)), unused (static_cast<std::size_t> (frames));
        for (long n = 0; n < frames; ++n)
            tomHitsFrame (n, in[static_cast<std::size_t> (n)], unused[static_cast<std::size_t> (n)]);
        const long hit = framesOf (2.0), attackEnd = framesOf (2.01), tailFrom = framesOf (2.2), tailTo = framesOf (2.3);
        const double attack = peakDb (out.left, hit, attackEnd) - peakDb (in, hit, attackEnd);
        const double tail = rmsDb (out.left, tailFrom, tailTo) - rmsDb (in, tailFrom, tailTo);
        return attack - tail;
    };
    EXPECT_GT (attackAgainstTail ("Kick Punch"), 6.0);
    EXPECT_GT (attackAgainstTail ("Snare Crack"), 6.0);
    EXPECT_LT (attackAgainstTail ("Soften Attack"), -4.0);
    EXPECT_LT (attackAgainstTail ("Long Sustain"), -4.0);
    EXPECT_GT (attackAgainstTail ("Tighten Room"), 4.0);

    // Tighten Room pulls the tails of the kit down by several dB between the hits.
    const Stereo hits = render (6, settingOf (6, "Tighten Room"), framesOf (3.0), drumHitsFrame);
    EXPECT_GT (reductionAt (hits, 2.4), 5.0);
}

TEST (DynamicsPresets, EqualiserPresetsHaveTheirGainsAtTheirBands)
{
    struct Case
    {
        int id;
        const char* preset;
        double frequency;
        double gainDb, tolerance;
        bool side = false;
    };
    const Case cases[] = {
        { 11, "Air Lift", 12000.0, 5.0, 0.3 },
        { 11, "Thin Out", 60.0, -7.6, 0.5 },
        { 11, "Kick Low Trick", 30.0, 2.6, 0.6 },       // the boost wins low down
        { 11, "Kick Low Trick", 100.0, -1.8, 0.6 },     // the cut above it
        { 12, "Honk Notch", 1000.0, -12.0, 0.1 },
        { 12, "Vocal Channel", 3000.0, 3.1, 0.4 },
        { 12, "Vocal Channel", 50.0, -12.4, 1.0 },      // the 90 Hz high-pass
        { 12, "Telephone", 100.0, -34.0, 3.0 },
        { 13, "Air Lift", 16000.0, 3.1, 0.3 },
        { 13, "De-Harsh", 12000.0, -3.4, 0.3 },
        { 13, "Dark Tape", 8000.0, -5.6, 0.3 },
        { 14, "Rumble Cleanup", 30.0, -17.1, 1.0 },
        { 14, "Kick 50 Hz Thump", 50.0, 4.8, 0.5 },
        { 15, "Hum Notch 60 Hz", 60.0, -18.0, 0.3 },
        { 15, "Hum Notch 60 Hz", 1000.0, 0.0, 0.2 },
        { 15, "Hum Notch 50 Hz", 50.0, -18.0, 0.3 },
        { 16, "AM Radio", 31.0, -14.0, 1.5 },
        { 16, "AM Radio", 1000.0, 7.1, 0.8 },
        { 16, "Midrange Scoop", 1000.0, -7.9, 0.5 },
        { 18, "Mono Bass", 30.0, -17.4, 0.5, true },
        { 18, "Mono Bass", 30.0, 0.0, 0.1 },            // the centre keeps its lows
        { 18, "Wide Air", 16000.0, 3.8, 0.3, true },
        { 18, "Wide Air", 16000.0, 0.0, 0.1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.id) + " " + c.preset + " at " + std::to_string (c.frequency) + (c.side ? " side" : ""));
        EXPECT_NEAR (sineGainDb (c.id, settingOf (c.id, c.preset), c.frequency, 0.1f, c.side), c.gainDb, c.tolerance);
    }
}

TEST (DynamicsPresets, DynamicBellsActOnlyOnLoudBands)
{
    // Harsh Vocal Tamer: a loud 2.8 kHz tone gets the full 6 dB cut, a quiet one none.
    auto reductionOf = [] (float amplitude) {
        const Stereo out = render (17, settingOf (17, "Harsh Vocal Tamer"), framesOf (0.5), [amplitude] (long n, float& l, float& r) {
            l = r = amplitude * static_cast<float> (std::sin (kTwoPi * 2800.0 * static_cast<double> (n) / kRate));
        });
        return meanOf (out.reduction, framesOf (0.25), framesOf (0.5));
    };
    EXPECT_NEAR (reductionOf (0.25f), 6.0, 0.01);
    EXPECT_EQ (reductionOf (0.003f), 0.0);
}

TEST (DynamicsPresets, FilterPresetsShapeTheSpectrum)
{
    // Next Room: a low-pass at 350 Hz, four poles: 1 kHz far down, 100 Hz kept.
    const Setting nextRoom = settingOf (19, "Next Room");
    EXPECT_LT (sineGainDb (19, nextRoom, 1000.0), -30.0);
    EXPECT_NEAR (sineGainDb (19, nextRoom, 100.0), 0.5, 1.0);
    // Resonant Peak: the resonance stands above the passband.
    const Setting peak = settingOf (19, "Resonant Peak");
    EXPECT_GT (sineGainDb (19, peak, 1000.0) - sineGainDb (19, peak, 200.0), 8.0);
    // The envelope moves the cut-off: Auto-Wah Funk opens for a loud 2 kHz tone and stays shut
    // for a quiet one; Inverse Sweep closes for a loud 5 kHz tone and passes a quiet one.
    const Setting wah = settingOf (19, "Auto-Wah Funk");
    EXPECT_GT (sineGainDb (19, wah, 2000.0, 0.8f) - sineGainDb (19, wah, 2000.0, 0.01f), 30.0);
    const Setting inverse = settingOf (19, "Inverse Sweep");
    EXPECT_LT (sineGainDb (19, inverse, 5000.0, 0.8f) - sineGainDb (19, inverse, 5000.0, 0.01f), -25.0);

    // The vowel presets come out near the level of a 110 Hz sawtooth, a little below it.
    const long frames = framesOf (2.0);
    auto saw = [] (long n, float& l, float& r) {
        const double phase = std::fmod (110.0 * static_cast<double> (n) / kRate, 1.0);
        l = r = static_cast<float> (0.3 * (2.0 * phase - 1.0));
    };
    std::vector<float> sawIn (static_cast<std::size_t> (frames)), unused (static_cast<std::size_t> (frames));
    for (long n = 0; n < frames; ++n)
        saw (n, sawIn[static_cast<std::size_t> (n)], unused[static_cast<std::size_t> (n)]);
    const auto vowels = tev::factoryPresets (20);
    for (int i = 0; i < vowels.count; ++i)
    {
        SCOPED_TRACE (vowels.presets[i].name);
        const Stereo out = render (20, settingOf (20, vowels.presets[i].name), frames, saw);
        const double level = rmsDb (out.left, framesOf (0.5), frames) - rmsDb (sawIn, framesOf (0.5), frames);
        EXPECT_GE (level, -3.5);
        EXPECT_LE (level, 0.5);
    }

    // Static Ooh: the 'oo' formants (350, 650, 2400 Hz) pass, the 'ah' region between is low.
    const Setting ooh = settingOf (20, "Static Ooh");
    EXPECT_GT (sineGainDb (20, ooh, 350.0) - sineGainDb (20, ooh, 1200.0), 10.0);
}
