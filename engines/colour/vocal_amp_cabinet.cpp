// Lark Porch (vocal enhancer), Kiln Roar and Onyx Bellows (preamps) and Lichen Alcove
// (convolution cabinet with early reflections).

#include "engines/colour/colour_engine.h"
#include "engines/colour/shaper_curves.h"

#include <algorithm>
#include <cmath>

namespace tevsuite
{
using colour::coefficientOf;
using colour::gainOf;
using colour::kFlush;
using colour::lowPass;

void ColourEngine::vocalRun (const float* p, const Frames& f) noexcept
{
    // The filters and band gains follow the parameters alone.
    const std::array<float, 3> inputs { p[1], p[2], p[3] };
    if (! vocalControls.valid || vocalControls.inputs != inputs) [[unlikely]]
        vocalControls = { inputs, true, coefficientOf (p[3], fs), coefficientOf (3500.0, fs), gainOf (p[2]) - 1.0f, gainOf (p[1]) - 1.0f };
    const float bodyCoefficient = vocalControls.body;
    const float clarityCoefficient = vocalControls.clarityCorner;
    const float weight = vocalControls.weight;
    const float clarity = vocalControls.clarity;

    // The envelope and the gain it sets, frame by frame, then the bands.
    const float front = p[0];
    float gains[kRunFrames];
    for (int j = 0; j < f.count; ++j)
    {
        // One envelope for both channels: 6 ms up, 180 ms down.
        const float target = std::max (std::fabs (f.x[0][j]), std::fabs (f.x[1][j]));
        envelope += (envelope < target ? envelopeAttack : envelopeRelease) * (target - envelope);
        // Below 1e-9 the level is floored anyway: the flush only keeps silence off denormals.
        if (envelope < kFlush)
            envelope = 0.0f;
        // Without front the level weighs nothing: the gain is that of 0 dB.
        if (front == 0.0f)
        {
            gains[j] = gainOf (0.0f);
            continue;
        }
        const float level = 20.0f * std::log10 (std::max (envelope, 1e-9f)) + 24.0f * front;
        gains[j] = gainOf (3.0f * front - 0.6f * std::max (level, 0.0f) * front);
    }
    for (int j = 0; j < f.count; ++j)
        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[static_cast<std::size_t> (c)];
            const float x = f.x[c][j];
            const float body = lowPass (ch.first, x, bodyCoefficient);
            const float low = lowPass (ch.second, x, clarityCoefficient);
            f.wet[c][j] = (x + weight * body + clarity * (x - low)) * gains[j];
        }
}

void ColourEngine::preampRun (const float* p, const Frames& f) noexcept
{
    const bool kiln = id == 52;
    const auto curve = colour::ShaperCurve::of (id, p);
    const float lowCoefficient = coefficientOf (kiln ? 180.0 : 120.0, fs);
    const float midCoefficient = coefficientOf (2200.0, fs);
    const float lowGain = gainOf (p[1]);
    const float midGain = gainOf (p[2]);
    const float highGain = gainOf (p[3]);
    const float presenceCoefficient = kiln ? coefficientOf (5000.0 * p[4] + 4500.0, fs) : 0.0f;

    // The tone stack before the shaper, the presence filter and the DC blocker after it, inside
    // the shaper's loops.
    float d[2][kRunFrames];
    const auto enter = [&] (int j) {
        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[static_cast<std::size_t> (c)];
            const float x = f.x[c][j];
            const float low = lowPass (ch.first, x, lowCoefficient);
            const float mid = lowPass (ch.second, x, midCoefficient);
            d[c][j] = (x - mid) * highGain + (mid - low) * midGain + low * lowGain;
        }
    };
    const auto leave = [&] (int j, float shapedLeft, float shapedRight) {
        const float shaped[2] = { shapedLeft, shapedRight };
        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[static_cast<std::size_t> (c)];
            float v = shaped[c];
            if (kiln)
                v = lowPass (ch.post, v, presenceCoefficient);
            f.wet[c][j] = ch.dc.process (v, kFlush);
        }
    };
    colour::shapeRun (curve, channels[0].shaper, channels[1].shaper, d[0], d[1], f.count, enter, leave);
}

bool ColourEngine::cabinetIsSilent() const noexcept
{
    if (! convolution.isSilent())
        return false;
    for (const Channel& c : channels)
        if (c.first != 0.0f || c.post != 0.0f || ! c.reflections.isSilent())
            return false;
    return true;
}

void ColourEngine::cabinetRun (const float* p, const Frames& f) noexcept
{
    float s[2][kRunFrames];
    for (int j = 0; j < f.count; ++j)
    {
        s[0][j] = f.x[0][j];
        s[1][j] = f.x[1][j];
    }
    convolution.processRun (s[0], s[1], f.count);

    const float lowCut = coefficientOf (p[0], fs);
    const float highCut = coefficientOf (p[1], fs);
    const float room = p[2];
    // The filtered signal k, then the reflections it feeds: the reads sit further back than a
    // run is long, so the run's writes go first.
    float k[2][kRunFrames];
    for (int j = 0; j < f.count; ++j)
        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[static_cast<std::size_t> (c)];
            const float q = s[c][j] - lowPass (ch.first, s[c][j], lowCut);
            k[c][j] = lowPass (ch.post, q, highCut);
        }
    // Delays formed as float products; the line reads one behind its write index.
    const double firstDelay[2] = { static_cast<double> (0.023f * static_cast<float> (fs)),
                                   static_cast<double> (0.031f * static_cast<float> (fs)) };
    const double secondDelay = static_cast<double> (0.047f * static_cast<float> (fs));
    for (int c = 0; c < 2; ++c)
    {
        DelayLine& line = channels[static_cast<std::size_t> (c)].reflections;
        const int32_t firstWrite = line.writeIndex();
        line.writeRun (k[c], f.count);
        const int32_t firstRead = firstWrite + 1 == line.size() ? 0 : firstWrite + 1;
        float r1[kRunFrames], r2[kRunFrames];
        line.readRun (firstRead, line.clampDelay (firstDelay[c] + 1.0), f.count, r1);
        line.readRun (firstRead, line.clampDelay (secondDelay + 1.0), f.count, r2);
        for (int j = 0; j < f.count; ++j)
            f.wet[c][j] = k[c][j] + room * (0.4f * r1[j] + 0.2f * r2[j]);
    }
}
} // namespace tevsuite
