// Tape (Umber Spool, Sable Spindle, Pocket Dusk), the saturators (Glow Thistle, Anvil Hum,
// Desk Saffron, Flint Spark, Bramble Wire, Myrtle Core) and the degrader Grit Atelier.

#include "engines/colour/colour_engine.h"
#include "engines/colour/shaper_curves.h"

#include <cmath>

namespace tevsuite
{
using colour::coefficientOf;
using colour::gainOf;
using colour::kFlush;
using colour::lowPass;

void ColourEngine::tapeRun (const float* p, const Frames& f) noexcept
{
    const bool umber = id == 21;
    const double depth = umber ? static_cast<double> (p[3]) : (static_cast<double> (p[1]) + 0.3) * p[3];
    const double aligned = latency;

    const auto curve = colour::ShaperCurve::of (id, p);
    const float toneCoefficient = umber ? coefficientOf (7000.0 + 250.0 * p[1], fs)
                                        : coefficientOf ((1.0 - 0.4 * p[1]) * p[4], fs);
    const float trim = gainOf (p[4]) - 1.0f;

    DelayLine& leftLine = channels[0].tape;
    DelayLine& rightLine = channels[1].tape;
    const int lineLength = leftLine.size();
    const int32_t firstRead = writeLines (leftLine, rightLine, f, aligned + 1.0);

    float d[2][kRunFrames];
    int32_t at = firstRead;
    for (int j = 0; j < f.count; ++j)
    {
        // 0.8 Hz wow and 7.3 Hz flutter; the running time wraps at 1000 s, a whole number of
        // cycles of both. The line reads one sample behind its write index: a delay of d reads
        // at d + 1.
        const double time = f.time[j];
        const float m = std::sin (static_cast<float> (kTwoPi * time * 0.8))
                        + 0.15f * std::sin (static_cast<float> (kTwoPi * time * 7.3));
        const double modulated = aligned + 0.001 * fs * depth * m;
        const DelayLine::ReadPoint point = leftLine.locateFrom (at, leftLine.clampDelay (modulated + 1.0));
        d[0][j] = leftLine.readAt (point);
        d[1][j] = rightLine.readAt (point);
        if (++at == lineLength)
            at = 0;
    }
    // The shaper, then the tone filter and the DC blocker inside its last loop.
    const auto leave = [&] (int j, float shapedLeft, float shapedRight) {
        const float shaped[2] = { shapedLeft, shapedRight };
        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[static_cast<std::size_t> (c)];
            float v = shaped[c];
            const float low = lowPass (ch.post, v, toneCoefficient);
            if (umber)
                v = low + trim * (v - low);
            else
                v = low + noise.next() * p[2] * 0.003f;
            f.wet[c][j] = ch.dc.process (v, kFlush);
        }
    };
    colour::shapeRun (curve, channels[0].shaper, channels[1].shaper, d[0], d[1], f.count, [] (int) {}, leave);
}

void ColourEngine::saturationRun (const float* p, const Frames& f) noexcept
{
    const auto curve = colour::ShaperCurve::of (id, p);

    // Per model: the pre-emphasis or post-filter cut-offs and gains.
    float preCoefficient = 0.0f, postCoefficient = 0.0f, preGain = 0.0f, postGain = 0.0f, inputGain = 1.0f;
    switch (id)
    {
        case 22:
            preCoefficient = coefficientOf (90.0, fs);
            postCoefficient = coefficientOf (6500.0, fs);
            preGain = gainOf (p[1]) - 1.0f;  // head bump
            postGain = gainOf (p[2]) - 1.0f; // high trim
            break;
        case 24:
            postCoefficient = coefficientOf (3000.0, fs);
            postGain = 0.75f * p[2];
            break;
        case 25:
            preCoefficient = coefficientOf (180.0, fs);
            preGain = gainOf (p[1]) - 1.0f;
            postCoefficient = coefficientOf (p[2], fs);
            break;
        case 26:
            inputGain = gainOf (p[0]);
            preCoefficient = coefficientOf (1500.0, fs);
            preGain = gainOf (p[1]) - 1.0f;
            break;
        case 27:
        case 28: postCoefficient = coefficientOf (p[2], fs); break;
        default: break;
    }

    // What enters the shaper: the input, or its pre-emphasised form; after it the post-filters
    // and the DC blocker. Both run inside the shaper's loops.
    float d[2][kRunFrames];
    const auto enter = [&] (int j) {
        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[static_cast<std::size_t> (c)];
            const float x = f.x[c][j];
            d[c][j] = x;
            if (id == 25)
                d[c][j] = x + preGain * lowPass (ch.first, x, preCoefficient);
            else if (id == 26)
            {
                const float k = x * inputGain;
                d[c][j] = k + preGain * (k - lowPass (ch.first, k, preCoefficient));
            }
        }
    };
    const auto leave = [&] (int j, float shapedLeft, float shapedRight) {
        const float shaped[2] = { shapedLeft, shapedRight };
        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[static_cast<std::size_t> (c)];
            float v = shaped[c];
            switch (id)
            {
                case 22:
                {
                    const float bump = lowPass (ch.first, v, preCoefficient);
                    const float low = lowPass (ch.post, v, postCoefficient);
                    v = v + (v - low) * postGain + preGain * bump;
                    break;
                }
                case 24: v = v + postGain * (v - lowPass (ch.post, v, postCoefficient)); break;
                case 25:
                case 27:
                case 28: v = lowPass (ch.post, v, postCoefficient); break;
                default: break; // 26, 29
            }
            f.wet[c][j] = ch.dc.process (v, kFlush);
        }
    };
    colour::shapeRun (curve, channels[0].shaper, channels[1].shaper, d[0], d[1], f.count, enter, leave);
}

void ColourEngine::degradationRun (const float* p, const Frames& f) noexcept
{
    const double step = std::min (fs, static_cast<double> (p[1])) / fs;
    // Steps of 2^-(bits - 1); halves round away from zero, for the bits and the samples.
    const double steps = std::exp2 (std::round (static_cast<double> (p[0])) - 1.0);
    const float coefficient = coefficientOf (p[3], fs);
    for (int j = 0; j < f.count; ++j)
    {
        holdPhase += step;
        if (holdPhase >= 1.0)
        {
            const float n = noise.next();
            holdPhase = (holdPhase - 1.0) + static_cast<double> (n * p[2] * 0.05f);
            for (int c = 0; c < 2; ++c)
                channels[static_cast<std::size_t> (c)].held = static_cast<float> (std::round (f.x[c][j] * steps) / steps);
        }
        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[static_cast<std::size_t> (c)];
            f.wet[c][j] = lowPass (ch.post, ch.held, coefficient);
        }
    }
}
} // namespace tevsuite
