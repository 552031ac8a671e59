#pragma once
// The section chains of the eight equalisers (ids 11 to 18) as a pure function of their
// sanitised parameters: the engine designs its sections from it and the editor draws the
// responses from the same stages, through designBiquad.

#include "engines/dynamics/biquad.h"

#include <array>
#include <cmath>

namespace tevsuite
{
struct EqualiserStage
{
    BiquadShape shape;
    double frequency; // Hz, before the design limits
    double q;         // Q, or the slope S of a shelf
    double gainDb;
};

struct EqualiserLayout
{
    static constexpr int kMaxStages = 12;
    std::array<EqualiserStage, kMaxStages> stages {};
    int count = 0;
    float outputDb = 0.0f; // gain after the chain
    float mix = 1.0f;      // mix fraction
};

// Base frequencies of the banks (Hz).
inline constexpr std::array<float, 6> kNeedleFrequencies { 60.0f, 180.0f, 540.0f, 1600.0f, 4800.0f, 12000.0f };
inline constexpr std::array<float, 12> kMosaicFrequencies { 31.0f, 63.0f, 125.0f, 250.0f, 500.0f, 1000.0f,
                                                            2000.0f, 3000.0f, 4000.0f, 6000.0f, 8000.0f, 16000.0f };
inline constexpr std::array<float, 4> kTidalFrequencies { 120.0f, 600.0f, 2800.0f, 9000.0f };

// Proportional Q of a Mosaic Rows band: 1.1 flat, 2.45 at +-15 dB (float arithmetic).
inline float mosaicQ (float gainDb) noexcept
{
    return std::fabs (gainDb) * 0.09f + 1.1f;
}

// The chain of equaliser id for its sanitised parameters p, in processing order; count 0 for
// other ids. Tidal Bells gives its four bells with the gains bellGainsDb (the dynamic band
// gains, 0 dB when null; its detectors filter the input beside the chain and are not part of it). Axis Tint
// gives its mid chain (low shelf, high shelf) then its side chain, which it runs on mid and
// side rather than left and right.
inline EqualiserLayout equaliserLayout (int productId, const float* p, const float* bellGainsDb) noexcept
{
    EqualiserLayout e;
    auto add = [&e] (BiquadShape shape, double frequency, double q, double gainDb) {
        e.stages[static_cast<std::size_t> (e.count++)] = { shape, frequency, q, gainDb };
    };
    using S = BiquadShape;
    switch (productId)
    {
        case 11: // Umbra Curve: boost and cut of a region turn over at different frequencies
            add (S::LowShelf, p[2], 0.7, p[0]);
            add (S::LowShelf, 1.8f * p[2], 0.55, -p[1]);
            add (S::Peak, p[5], p[6], p[3]);
            add (S::HighShelf, 1.3f * p[5], 0.65, -p[4]);
            e.outputDb = p[7];
            break;
        case 12: // Ivory Panel
            add (S::HighPass, p[0], 0.707, 0.0);
            add (S::LowShelf, 110.0, 0.7, p[1]);
            add (S::Peak, p[2], p[4], p[3]);
            add (S::HighShelf, 9000.0, 0.7, p[5]);
            e.outputDb = p[6];
            e.mix = p[7] * 0.01f;
            break;
        case 13: // Zenith Ledge
            add (S::HighShelf, p[0], p[2], p[1]);
            e.outputDb = p[3];
            e.mix = p[4] * 0.01f;
            break;
        case 14: // Bedrock Cellar: the resonance is the high-pass Q
            add (S::HighPass, p[0], p[3], 0.0);
            add (S::LowShelf, p[1], 0.8, p[2]);
            e.outputDb = p[4];
            e.mix = p[5] * 0.01f;
            break;
        case 15: // Needle Array: one frequency scale for the six bands
            for (std::size_t k = 0; k < kNeedleFrequencies.size(); ++k)
                add (S::Peak, kNeedleFrequencies[k] * p[6], p[7], p[k]);
            break;
        case 16: // Mosaic Rows
            for (std::size_t k = 0; k < kMosaicFrequencies.size(); ++k)
                add (S::Peak, kMosaicFrequencies[k], mosaicQ (p[k]), p[k]);
            e.outputDb = p[12];
            break;
        case 17: // Tidal Bells
            for (std::size_t k = 0; k < kTidalFrequencies.size(); ++k)
                add (S::Peak, p[4] * kTidalFrequencies[k], p[5], bellGainsDb != nullptr ? bellGainsDb[k] : 0.0f);
            e.mix = p[7] * 0.01f;
            break;
        case 18: // Axis Tint: mid, then side
            add (S::LowShelf, p[4], 0.7, p[0]);
            add (S::HighShelf, p[5], 0.7, p[1]);
            add (S::LowShelf, p[4], 0.7, p[2]);
            add (S::HighShelf, p[5], 0.7, p[3]);
            e.outputDb = p[6];
            e.mix = p[7] * 0.01f;
            break;
        default: break;
    }
    return e;
}
} // namespace tevsuite
