// Factory presets of the colour family (ids 21 to 30, 49 to 54): every preset is a valid
// setting that changes the sound, the driven ones come out at the level they go in, and a
// sample of them is held to the figure its name promises (harmonic levels, a shelf or bump,
// the cabinet's reflections, the note a pitch preset lands on).

#include "tests/engines/preset_signals.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace presettest;

namespace
{
constexpr std::array<int, 16> kColourIds { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 49, 50, 51, 52, 53, 54 };

// A sine on both channels through a preset; the output's left channel.
std::vector<float> sineThrough (int id, const char* preset, double frequency, float amplitude, long frames)
{
    return render (id, settingOf (id, preset), frames, [=] (long n, float& l, float& r) {
        l = r = amplitude * static_cast<float> (std::sin (kTwoPi * frequency * static_cast<double> (n) / kRate));
    }).left;
}

// Level of a component of a sine's output relative to the input sine (dB), read from 0.5 s to 1 s.
double componentDb (const std::vector<float>& out, double frequency, float amplitude)
{
    return dbOf (amplitudeAt (out, frequency, framesOf (0.5), framesOf (1.0)) / amplitude);
}

// Power of a sine's output within [low, high] Hz relative to the input sine (dB): the sum of the
// 2 Hz components there, read from 0.5 s to 1 s.
double bandDb (const std::vector<float>& out, double low, double high, float amplitude)
{
    double power = 0.0;
    for (double f = low; f <= high; f += 2.0)
    {
        const double c = amplitudeAt (out, f, framesOf (0.5), framesOf (1.0));
        power += c * c;
    }
    return 10.0 * std::log10 (std::max (power, 1e-30) / (static_cast<double> (amplitude) * amplitude));
}
} // namespace

TEST (ColourPresets, EveryModelHasNamedValidPresetsThatChangeItsSound)
{
    for (int id : kColourIds)
        expectValidPresets (id, 6);
}

TEST (ColourPresets, DrivenPresetsComeOutAtTheDrumLoopsLevel)
{
    // The output of every saturating, vocal, amplifier and cabinet preset is set so the drum
    // loop leaves as loud as it came (RMS over one pass of the loop, 1 s to 3 s), so that
    // choosing one compares tone rather than level. The radio speaker is the exception: its
    // band is too narrow for the output's +12 dB.
    const long from = framesOf (1.0), to = framesOf (3.0);
    std::vector<float> input (static_cast<std::size_t> (to)), right (static_cast<std::size_t> (to));
    for (long n = 0; n < to; ++n)
        drumLoopFrame (n, input[static_cast<std::size_t> (n)], right[static_cast<std::size_t> (n)]);
    const double inputDb = rmsDb (input, from, to);
    for (int id : kColourIds)
    {
        if (id == 50 || id == 51)
            continue; // pitch models: the level is the voice's own
        const auto list = tev::factoryPresets (id);
        for (int i = 0; i < list.count; ++i)
        {
            const char* name = list.presets[i].name;
            SCOPED_TRACE (std::to_string (id) + " " + name);
            const Stereo out = render (id, settingOf (id, name), to, drumLoopFrame);
            const double level = rmsDb (out.left, from, to) - inputDb;
            if (std::string (name) == "Radio Speaker")
                EXPECT_NEAR (level, -2.7, 0.5);
            else
                EXPECT_NEAR (level, 0.0, 1.0);
        }
    }
}

TEST (ColourPresets, SaturatorsHaveTheirHarmonics)
{
    // Second and third harmonic of a 1 kHz sine at -12 dBFS (100 Hz for the low-end models),
    // relative to the output's fundamental.
    struct Case
    {
        int id;
        const char* preset;
        double frequency;
        double secondDb, thirdDb; // below -100: none at all
    };
    const Case cases[] = {
        { 21, "Bias Grit", 1000.0, -27.7, -32.1 },          // off-bias: the second leads
        { 21, "Parallel Tape Glue", 1000.0, -200.0, -25.8 },
        { 21, "Drum Tape Slam", 1000.0, -39.0, -12.7 },
        { 21, "30 ips Hi-Fi", 1000.0, -83.5, -40.4 },
        { 22, "Gentle Glue", 1000.0, -200.0, -51.7 },
        { 22, "Saturated Bus", 1000.0, -200.0, -12.7 },
        { 23, "Fresh Chrome", 1000.0, -84.8, -39.6 },
        { 23, "Saturated Cassette", 1000.0, -72.6, -19.0 },
        { 24, "Even Harmonic Glow", 1000.0, -16.6, -33.3 },
        { 24, "Push-Pull", 1000.0, -200.0, -23.7 },          // symmetric: odd only
        { 24, "Clean Sweetener", 1000.0, -28.7, -44.8 },
        { 25, "Gentle Iron", 100.0, -200.0, -36.3 },
        { 25, "Heavy Iron", 100.0, -200.0, -9.3 },
        { 26, "Clean Console", 1000.0, -200.0, -42.9 },
        { 26, "Driven Drum Channel", 1000.0, -200.0, -12.4 },
        { 27, "Soft Diode Edge", 1000.0, -200.0, -28.1 },
        { 27, "Warm Bass Clip", 1000.0, -19.2, -20.2 },
        { 28, "Mild Hair", 1000.0, -25.2, -22.0 },
        { 28, "Smooth Sustain", 1000.0, -200.0, -13.9 },
        { 29, "Gentle Fold", 1000.0, -200.0, -200.0 },      // -12 dBFS stays below the first fold
        { 29, "Deep Fold", 1000.0, -200.0, 9.0 },           // folded: the third above the fundamental
        { 29, "Maximum Fold", 1000.0, -0.8, -25.3 },
        { 52, "Clean Sparkle", 1000.0, -41.5, -36.3 },
        { 52, "Lead Scream", 1000.0, -70.8, -10.2 },
        { 54, "Clean DI Warmth", 100.0, -200.0, -35.5 },
        { 54, "Fuzz Bass", 100.0, -200.0, -9.4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.id) + " " + c.preset);
        const Harmonics h = harmonicsOf (c.id, settingOf (c.id, c.preset), c.frequency, 0.25f);
        if (c.secondDb < -100.0)
            EXPECT_LT (h.secondDb, -100.0);
        else
            EXPECT_NEAR (h.secondDb, c.secondDb, 1.5);
        if (c.thirdDb < -100.0)
            EXPECT_LT (h.thirdDb, -100.0);
        else
            EXPECT_NEAR (h.thirdDb, c.thirdDb, 1.5);
    }
}

TEST (ColourPresets, ToneShapingPresetsTiltTheSpectrum)
{
    // Small sines (-40 dBFS) so the shapers stay nearly linear: gain at one frequency minus the
    // gain at another (dB).
    struct Case
    {
        int id;
        const char* preset;
        double frequency, reference;
        double low, high;
    };
    const Case cases[] = {
        { 22, "Low End Bloom", 80.0, 1000.0, 3.5, 5.5 },        // the head bump
        { 22, "Vintage Dark Reel", 12000.0, 1000.0, -8.0, -5.0 },
        { 49, "Airy Female", 10000.0, 1000.0, 4.0, 7.0 },       // clarity above 3.5 kHz
        { 49, "Warm Male", 60.0, 1000.0, 3.0, 5.5 },            // weight below 130 Hz
        { 53, "Radio Speaker", 2000.0, 100.0, 10.0, 40.0 },
        { 54, "Motown Thump", 100.0, 4000.0, 5.0, 9.0 },
        { 54, "Slap Bright", 4000.0, 700.0, 6.0, 16.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.id) + " " + c.preset);
        const Setting s = settingOf (c.id, c.preset);
        const double tilt = sineGainDb (c.id, s, c.frequency, 0.01f) - sineGainDb (c.id, s, c.reference, 0.01f);
        EXPECT_GE (tilt, c.low);
        EXPECT_LE (tilt, c.high);
    }
}

TEST (ColourPresets, CabinetRoomAndCassetteHissAndSamplerAliases)
{
    // Room Mic puts reflections 23 and 47 ms after an impulse; the tight cabinet has none.
    auto lateEnergyDb = [] (const char* preset) {
        const Stereo out = render (53, settingOf (53, preset), framesOf (0.1), [] (long n, float& l, float& r) { l = r = n == 0 ? 1.0f : 0.0f; });
        return rmsDb (out.left, framesOf (0.02), framesOf (0.05)) - rmsDb (out.left, 0, framesOf (0.01));
    };
    EXPECT_GT (lateEnergyDb ("Room Mic"), -25.0);
    EXPECT_LT (lateEnergyDb ("Tight Metal Cab"), -45.0);

    // Hiss Bed: tape hiss at about -55 dBFS RMS on silence; a fresh chrome tape is far quieter.
    auto hissDb = [] (const char* preset) {
        const Stereo out = render (23, settingOf (23, preset), framesOf (1.0), [] (long, float& l, float& r) { l = r = 0.0f; });
        return rmsDb (out.left, framesOf (0.5), framesOf (1.0));
    };
    EXPECT_NEAR (hissDb ("Hiss Bed"), -55.0, 2.0);
    EXPECT_LT (hissDb ("Fresh Chrome"), -85.0);

    // Aliased Shimmer samples at 6 kHz: a 4 kHz sine comes back with an alias at 2 kHz.
    const auto aliased = sineThrough (30, "Aliased Shimmer", 4000.0, 0.25f, framesOf (1.0));
    EXPECT_GT (componentDb (aliased, 2000.0, 0.25f), -12.0);
    const auto clean = sineThrough (30, "Vintage 12-Bit Sampler", 4000.0, 0.25f, framesOf (1.0));
    EXPECT_LT (componentDb (clean, 2000.0, 0.25f), -45.0);
}

TEST (ColourPresets, PitchPresetsLandOnTheirKeysNotes)
{
    // 347.83 Hz (48 kHz / 6 / 23, a lag the detector reads exactly) is note 64.93: the
    // chromatic snap takes it to F (349.23 Hz), E minor to E (329.63 Hz).
    const float a = 0.25f;
    const auto chromatic = sineThrough (50, "Robot Snap", 8000.0 / 23.0, a, framesOf (1.0));
    EXPECT_GT (componentDb (chromatic, 349.23, a), -3.0);
    EXPECT_LT (componentDb (chromatic, 329.63, a), -30.0);
    const auto eMinor = sineThrough (50, "E Minor Hard", 8000.0 / 23.0, a, framesOf (1.0));
    EXPECT_GT (componentDb (eMinor, 329.63, a), -3.0);
    EXPECT_LT (componentDb (eMinor, 349.23, a), -20.0);

    // Octave Doubler over 444.44 Hz (lag 18, note 69.17): voices on the A an octave above and
    // below (880 and 220 Hz), nothing around the fifth. The shifter's crossfade spreads a voice
    // over sidebands, so the power of a band around each is read.
    const auto doubled = sineThrough (51, "Octave Doubler", 8000.0 / 18.0, a, framesOf (1.0));
    EXPECT_GT (bandDb (doubled, 850.0, 910.0, a), -16.0);
    EXPECT_GT (bandDb (doubled, 200.0, 240.0, a), -22.0);
    EXPECT_LT (bandDb (doubled, 640.0, 690.0, a), -40.0);
    // The defaults (a third and a fifth in C major) put nothing on either octave.
    const auto thirds = render (51, defaultsOf (51), framesOf (1.0), [a] (long n, float& l, float& r) {
        l = r = a * static_cast<float> (std::sin (kTwoPi * 8000.0 / 18.0 * static_cast<double> (n) / kRate));
    }).left;
    EXPECT_LT (bandDb (thirds, 850.0, 910.0, a), -40.0);
}
