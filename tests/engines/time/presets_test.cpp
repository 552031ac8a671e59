// The time family's factory presets do what their names say, measured through the engine:
// reverb decay times from the energy decay of an impulse response, echo times from the first
// echo, and the level, image and frequency figures of the modulation effects.

#include "family_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace timetest;

namespace
{
constexpr double kRate = 48000.0;

using catalogtest::presetOf;

// The preset with its wet path alone: mix is the last slot of every time model.
Params wetOf (int productId, const char* name)
{
    Params p = presetOf (productId, name);
    p[static_cast<std::size_t> (parameterCountOf (productId) - 1)] = 1.0f;
    return p;
}

// RT60 of a stereo impulse response: Schroeder's backward-integrated energy of both channels,
// a least-squares line through its -5 to -35 dB stretch, extrapolated to 60 dB.
double rt60Of (const Stereo& response)
{
    const std::size_t n = response.left.size();
    std::vector<double> remaining (n);
    double sum = 0.0;
    for (std::size_t i = n; i-- > 0;)
    {
        sum += static_cast<double> (response.left[i]) * response.left[i] + static_cast<double> (response.right[i]) * response.right[i];
        remaining[i] = sum;
    }
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    int points = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double level = 10.0 * std::log10 (remaining[i] / remaining[0] + 1e-300);
        if (level > -5.0)
            continue;
        if (level < -35.0)
            break;
        const double t = static_cast<double> (i) / kRate;
        sx += t;
        sy += level;
        sxx += t * t;
        sxy += t * level;
        ++points;
    }
    if (points < 2 || remaining[n - 1] > remaining[0] * 1e-4)
        return -1.0; // the render ended before the energy had fallen 40 dB
    const double slope = (points * sxy - sx * sy) / (points * sxx - sx * sx);
    return -60.0 / slope;
}

double rt60OfPreset (int productId, const char* name, double seconds)
{
    return rt60Of (impulseOf (productId, kRate, wetOf (productId, name), static_cast<int> (seconds * kRate), 1.0f, 1.0f));
}

// Frame of the first sample above half the largest one, from frame 1 on (frame 0 is the dry).
int firstPeakFrame (const std::vector<float>& x)
{
    float peak = 0.0f;
    for (std::size_t i = 1; i < x.size(); ++i)
        peak = std::max (peak, std::fabs (x[i]));
    for (std::size_t i = 1; i < x.size(); ++i)
        if (std::fabs (x[i]) > 0.5f * peak)
            return static_cast<int> (i);
    return -1;
}

double rms (const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double s = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        s += static_cast<double> (x[i]) * x[i];
    return std::sqrt (s / static_cast<double> (end - begin));
}

double decibels (double ratio) { return 20.0 * std::log10 (ratio); }
double powerDecibels (double ratio) { return 10.0 * std::log10 (ratio); }
} // namespace

TEST (TimePresets, ReverbDecayTimesMatchTheirNames)
{
    struct Case
    {
        int id;
        const char* name;
        double lowest, highest; // RT60 in seconds
        double seconds;         // render length
    };
    const Case cases[] = {
        { 31, "Small Echo Room", 0.3, 0.8, 3.0 },
        { 31, "Large Chamber", 3.0, 4.5, 12.0 },
        { 32, "Vocal Plate", 1.5, 2.5, 6.0 },
        { 32, "Snare Plate", 1.0, 1.6, 5.0 },
        { 32, "Large Plate", 2.8, 4.0, 10.0 },
        { 32, "Drum Room Plate", 0.3, 0.9, 3.0 },
        { 32, "Infinite Wash", 10.0, 16.0, 30.0 },
        { 33, "Tight Short Spring", 0.5, 1.2, 4.0 },
        { 33, "Dub Spring", 4.0, 6.5, 15.0 },
        { 34, "Vocal Booth", 0.05, 0.3, 2.0 },
        { 34, "Snare Room", 0.5, 1.1, 4.0 },
        { 34, "Big Garage", 1.4, 2.4, 6.0 },
        { 35, "Small Hall", 1.0, 1.6, 5.0 },
        { 35, "Large Hall", 3.0, 5.0, 12.0 },
        { 35, "Cathedral", 6.0, 9.0, 20.0 },
        { 40, "Plain Scatter", 3.5, 5.5, 14.0 },
        { 40, "Shimmer Burst", 0.3, 1.2, 5.0 },
    };
    for (const auto& c : cases)
    {
        const double rt = rt60OfPreset (c.id, c.name, c.seconds);
        EXPECT_GE (rt, c.lowest) << c.id << " " << c.name;
        EXPECT_LE (rt, c.highest) << c.id << " " << c.name;
    }
}

TEST (TimePresets, ReverbsOrderByDecayWithinAModel)
{
    // Within one model the names promise an order: booth < snare room < live room < garage.
    const char* rooms[] = { "Vocal Booth", "Drum Booth", "Snare Room", "Live Room", "Big Garage" };
    double previous = 0.0;
    for (const char* name : rooms)
    {
        const double rt = rt60OfPreset (34, name, 6.0);
        EXPECT_GT (rt, previous) << name;
        previous = rt;
    }
}

TEST (TimePresets, ShimmerPresetsRingAnOctaveAboveTheSource)
{
    // A chord of forty partials from 200 to 882 Hz for half a second, then the tail from 0.6
    // to 1.1 s: the energy an octave above the chord's upper half (1020 to 1765 Hz, above
    // every source partial) against the energy at the source partials. So many partials average
    // out the network's comb, which lets single tones through the shifter very unevenly.
    const int frames = static_cast<int> (1.2 * kRate);
    std::vector<float> chord (static_cast<std::size_t> (frames), 0.0f);
    for (int k = 0; k < 40; ++k)
        for (int n = 0; n < static_cast<int> (0.5 * kRate); ++n)
            chord[static_cast<std::size_t> (n)] += 0.05f * static_cast<float> (std::sin (2.0 * M_PI * (200.0 + 17.5 * k) * n / kRate + 0.7 * k * k));
    auto octaveAgainstSource = [&] (const char* name) {
        const Stereo out = renderModel (40, kRate, wetOf (40, name), chord, chord);
        const auto begin = static_cast<std::size_t> (0.6 * kRate), count = static_cast<std::size_t> (0.5 * kRate);
        double octave = 0.0, source = 0.0;
        for (int k = 0; k < 40; ++k)
        {
            const double f = 200.0 + 17.5 * k;
            source += powerAt (out.left, begin, count, f, kRate);
            if (f >= 510.0)
                octave += powerAt (out.left, begin, count, 2.0 * f, kRate);
        }
        return powerDecibels (octave / source);
    };
    const double plain = octaveAgainstSource ("Plain Scatter"), halo = octaveAgainstSource ("Octave Halo");
    const double shimmer = octaveAgainstSource ("Octave Shimmer"), burst = octaveAgainstSource ("Shimmer Burst");
    EXPECT_LT (plain, -38.0);
    EXPECT_GT (halo, plain + 4.0);
    EXPECT_GT (shimmer, halo + 10.0);
    EXPECT_GT (shimmer, -24.0);
    EXPECT_GT (burst, -10.0);
}

TEST (TimePresets, EchoTimesLandOnTheirTempo)
{
    struct Case
    {
        int id;
        const char* name;
        double leftMs, rightMs;
        double toleranceMs; // the tape's wow moves its first echo a little
    };
    const Case cases[] = {
        { 36, "Slapback", 110.0, 110.0, 0.1 },
        { 36, "Dotted Eighth 120", 375.0, 375.0, 0.1 },
        { 36, "Quarter Note 120", 500.0, 500.0, 0.1 },
        { 36, "Dub Delay", 60000.0 / 140.0, 60000.0 / 140.0, 0.5 },
        { 37, "Eighth Note 120", 250.0, 250.0, 0.1 },
        { 37, "Analog Slap", 90.0, 90.0, 0.1 },
        { 38, "Polyrhythm 3:4", 300.0, 400.0, 0.05 },
        { 38, "Dotted and Quarter 100", 450.0, 600.0, 0.05 },
        { 39, "Sixteenth Cascade 120", 125.0, 125.0, 0.05 },
        { 39, "Eighth Triplets 120", 60000.0 / 360.0, 60000.0 / 180.0, 0.05 }, // first tap left, second right
    };
    for (const auto& c : cases)
    {
        // Crossfeed off and width 1, so that each side shows its own line's first echo.
        Params p = wetOf (c.id, c.name);
        if (c.id == 38)
            p[slotOf (38, "crossfeed")] = 0.0f;
        if (c.id != 39)
            p[slotOf (c.id, "width")] = 1.0f;
        const Stereo out = impulseOf (c.id, kRate, p, static_cast<int> (0.8 * kRate), 1.0f, 1.0f);
        EXPECT_NEAR (firstPeakFrame (out.left) / kRate * 1000.0, c.leftMs, c.toleranceMs) << c.id << " " << c.name;
        EXPECT_NEAR (firstPeakFrame (out.right) / kRate * 1000.0, c.rightMs, c.toleranceMs) << c.id << " " << c.name;
    }
}

TEST (TimePresets, PingPongAlternatesSides)
{
    // A left-only impulse at width 1: left at 250 and 750 ms, right at 500 and 1000 ms, each
    // side silent while the other repeats.
    Params p = wetOf (38, "Ping Pong 120");
    p[slotOf (38, "width")] = 1.0f;
    const Stereo out = impulseOf (38, kRate, p, static_cast<int> (1.1 * kRate), 1.0f, 0.0f);
    auto near = [] (const std::vector<float>& x, double ms) {
        const auto centre = static_cast<std::size_t> (ms * 48.0);
        float peak = 0.0f;
        for (std::size_t i = centre - 48; i <= centre + 48; ++i)
            peak = std::max (peak, std::fabs (x[i]));
        return peak;
    };
    for (double ms : { 250.0, 750.0 })
    {
        EXPECT_GT (near (out.left, ms), 0.02f) << ms;
        EXPECT_EQ (near (out.right, ms), 0.0f) << ms;
    }
    for (double ms : { 500.0, 1000.0 })
    {
        EXPECT_GT (near (out.right, ms), 0.02f) << ms;
        EXPECT_EQ (near (out.left, ms), 0.0f) << ms;
    }
}

TEST (TimePresets, SixteenthCascadePlacesFourTapsOnTheGrid)
{
    // No feedback, so the four taps alone: peaks at 125, 250, 375 and 500 ms, each quieter.
    Params p = wetOf (39, "Sixteenth Cascade 120");
    p[slotOf (39, "feedback")] = 0.0f;
    const Stereo out = impulseOf (39, kRate, p, static_cast<int> (0.6 * kRate), 1.0f, 1.0f);
    double previous = 1e9;
    for (int tap = 1; tap <= 4; ++tap)
    {
        const auto frame = static_cast<std::size_t> (tap * 0.125 * kRate);
        const double height = std::fabs (out.left[frame]) + std::fabs (out.right[frame]);
        EXPECT_GT (height, 0.1) << "tap " << tap;
        EXPECT_LT (height, previous) << "tap " << tap;
        EXPECT_LT (std::fabs (out.left[frame - 2]) + std::fabs (out.right[frame - 2]), 1e-6) << "tap " << tap;
        previous = height;
    }
}

TEST (TimePresets, RotorPresetsReachTheirSpeeds)
{
    // The rotor glides to 6.3 Hz (fast) or 0.75 Hz (slow) with the acceleration as its time
    // constant: Slow Spin-Up's five seconds leave it at 1 - 1/e of the way after five seconds.
    auto speedAfter = [] (const char* name, double seconds) {
        tevsuite::TimeEngine engine (44);
        engine.prepare (kRate);
        const Params p = presetOf (44, name);
        for (int n = 0; n < static_cast<int> (seconds * kRate); ++n)
        {
            float l = 0.0f, r = 0.0f;
            engine.processFrame (l, r, p.data());
        }
        return engine.rotorSpeedHz();
    };
    EXPECT_NEAR (speedAfter ("Tremolo Fast", 5.0), 6.3 * (1.0 - std::exp (-5.0 / 0.8)), 0.001);
    EXPECT_NEAR (speedAfter ("Chorale Slow", 10.0), 0.75 * (1.0 - std::exp (-10.0 / 1.5)), 0.001);
    EXPECT_NEAR (speedAfter ("Slow Spin-Up", 5.0), 6.3 * (1.0 - std::exp (-1.0)), 0.001);
}

TEST (TimePresets, ThroughZeroFlangeCancelsAtTheCrossing)
{
    // Wet polarity -1 at mix 0.5: where the swept delay meets the delayed dry, a 200 Hz tone
    // vanishes. Over one 0.15 Hz sweep the quietest 10 ms fall more than 40 dB below the tone.
    const int frames = static_cast<int> (7.0 * kRate);
    const auto tone = sineOf (frames, 200.0, kRate, 0.5f);
    auto quietest = [&] (const char* name) {
        const Stereo out = renderModel (42, kRate, presetOf (42, name), tone, tone);
        double lowest = 1e9;
        for (std::size_t i = 4800; i + 480 < out.left.size(); i += 120)
            lowest = std::min (lowest, rms (out.left, i, i + 480));
        return decibels (lowest / rms (tone, 0, tone.size()));
    };
    EXPECT_LT (quietest ("Through-Zero Tape"), -40.0);
    // Without the crossing (the subtle flange stays 6.5 to 9.5 ms behind) the tone stays well up.
    EXPECT_GT (quietest ("Subtle Flange"), -20.0);
}

TEST (TimePresets, TremoloAndPanPresetsSwingAsNamed)
{
    // A steady input of 1 on both sides shows the gains directly.
    const int frames = static_cast<int> (2.0 * kRate);
    const std::vector<float> one (static_cast<std::size_t> (frames), 1.0f);
    auto range = [] (const std::vector<float>& x, std::size_t begin) {
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t i = begin; i < x.size(); ++i)
        {
            lo = std::min (lo, x[i]);
            hi = std::max (hi, x[i]);
        }
        return std::pair<float, float> { lo, hi };
    };

    // The share of time the gain spends in the outer fifth of its swing at each end: 0.41 for
    // a sine, 0.77 for the squarest shape.
    auto outerShare = [] (const std::vector<float>& g, float lo, float hi) {
        const float mid = 0.5f * (lo + hi), half = 0.5f * (hi - lo);
        int outer = 0;
        for (float x : g)
            outer += std::fabs (x - mid) > 0.8f * half ? 1 : 0;
        return static_cast<double> (outer) / static_cast<double> (g.size());
    };

    const Stereo square = renderModel (45, kRate, presetOf (45, "Square Tremolo"), one, one);
    const auto [squareLo, squareHi] = range (square.left, 0);
    EXPECT_NEAR (squareLo, 0.1786f, 0.002f);
    EXPECT_NEAR (squareHi, 0.8214f, 0.002f);
    EXPECT_GT (outerShare (square.left, squareLo, squareHi), 0.74);
    // 8 Hz: the gain is back at the same value every 6000 frames.
    EXPECT_NEAR (square.left[12345], square.left[12345 + 6000], 1e-4);

    const Stereo gentle = renderModel (45, kRate, presetOf (45, "Vintage Tremolo"), one, one);
    const auto [gentleLo, gentleHi] = range (gentle.left, 0);
    EXPECT_NEAR (gentleLo, 0.4f, 0.001f); // depth 0.6
    EXPECT_NEAR (gentleHi, 1.0f, 0.001f);
    EXPECT_LT (outerShare (gentle.left, gentleLo, gentleHi), 0.45);

    // Auto-pan: when one side is silent the other is at full level, all the way round.
    const Stereo pan = renderModel (45, kRate, presetOf (45, "Slow Auto-Pan"), one, one);
    for (std::size_t i = 0; i < pan.left.size(); i += 97)
        ASSERT_NEAR (pan.left[i] + pan.right[i], 1.0f, 1e-5f) << i;
}

TEST (TimePresets, WidthPresetsShapeTheImage)
{
    const int frames = 24000;
    const auto l = noiseOf (frames, 3u), r = noiseOf (frames, 4u);

    const Stereo mono = renderModel (46, kRate, presetOf (46, "Mono Check"), l, r);
    EXPECT_EQ (maxDifference (mono.left, mono.right), 0.0f);

    const Stereo lean = renderModel (46, kRate, presetOf (46, "Balance Left 3 dB"), l, r);
    EXPECT_NEAR (decibels (rms (lean.right, 0, frames) / rms (r, 0, frames)), -3.0, 0.05);
    EXPECT_NEAR (decibels (rms (lean.left, 0, frames) / rms (l, 0, frames)), 0.0, 0.01);

    // Side level against the source's: wider presets, more side.
    auto sideGain = [&] (const char* name) {
        const Stereo out = renderModel (46, kRate, presetOf (46, name), l, r);
        std::vector<float> side (static_cast<std::size_t> (frames)), inSide (static_cast<std::size_t> (frames));
        for (std::size_t i = 0; i < side.size(); ++i)
        {
            side[i] = out.left[i] - out.right[i];
            inSide[i] = l[i] - r[i];
        }
        return rms (side, 0, side.size()) / rms (inSide, 0, inSide.size());
    };
    EXPECT_NEAR (sideGain ("Narrow Overheads"), 0.6, 0.01);
    EXPECT_GT (sideGain ("Gentle Widen"), 1.2);
    EXPECT_LT (sideGain ("Gentle Widen"), 1.31);
    EXPECT_GT (sideGain ("Extra Wide"), 1.4); // 1.8 wide, 1.5 dB down
}

TEST (TimePresets, SidebandPresetsMoveAToneWhereTheirNamesSay)
{
    // A 1 kHz tone through the wet path: the shifter moves it up or down by the preset's
    // shift, the ring modulator splits it into two sidebands.
    const int frames = 48000;
    const auto tone = sineOf (frames, 1000.0, kRate, 0.5f);
    auto spectrumAt = [&] (const char* name, double f) {
        const Stereo out = renderModel (48, kRate, wetOf (48, name), tone, tone);
        return powerAt (out.left, 4800, 38400, f, kRate);
    };
    EXPECT_GT (powerDecibels (spectrumAt ("Inharmonic Up", 1250.0) / spectrumAt ("Inharmonic Up", 1000.0)), 40.0);
    EXPECT_GT (powerDecibels (spectrumAt ("Down Shift Dark", 700.0) / spectrumAt ("Down Shift Dark", 1000.0)), 40.0);
    const double lower = spectrumAt ("Ring Bell 440", 560.0), upper = spectrumAt ("Ring Bell 440", 1440.0);
    EXPECT_NEAR (powerDecibels (lower / upper), 0.0, 0.5);
    EXPECT_GT (powerDecibels (lower / spectrumAt ("Ring Bell 440", 1000.0)), 40.0);
}
