// Equalisers, ids 11 to 18: fixed chains of sections from the bank (equaliser_layout.h), run in
// series with float samples between stages, then the output gain. Tidal Bells (17) sets its
// bell gains every frame from detectors on the dry input; Axis Tint (18) runs its chains on
// mid and side.

#include "engines/dynamics/dynamics_engine.h"
#include "engines/dynamics/equaliser_layout.h"
#include "engines/dsp/fast_math.h"
#include "engines/dsp/primitives.h"

#include <algorithm>
#include <cmath>

namespace tevsuite
{
namespace
{
constexpr float kMidSide = 0.70710677f;
constexpr int kTidalDetectorBand = 4; // detector bands 4 to 7 sit apart from bells 0 to 3
} // namespace

DynamicsEngine::WetFrame DynamicsEngine::equaliserFrame (const float* p, float xL, float xR) noexcept
{
    float l = xL;
    float r = xR;

    if (id == 17)
    {
        if (! parametersUnchanged && bellThresholdMemo.changed (p[6]))
        {
            // Levels that certainly read at or below the threshold, or 18 dB or more above it
            // (a margin of 1e-4 keeps the float logarithm's rounding out of the decision), give
            // the amount 0 or 1 without the logarithm.
            bellQuietLevel = static_cast<float> (tenToThe (p[6] * 0.05) * (1.0 - 1e-4));
            bellFullLevel = static_cast<float> (tenToThe ((p[6] + 18.0) * 0.05) * (1.0 + 1e-4));
        }
        // The detectors' designs (they follow the parameters), then each band's detector, level
        // and gain, then the four bell designs, then the chain: each group's independent work
        // overlaps instead of waiting on the chain.
        EqualiserStage detectors[4];
        for (std::size_t k = 0; k < 4; ++k)
            detectors[k] = { BiquadShape::BandPass, p[4] * kTidalFrequencies[k], p[5], 0.0 };
        if (! parametersUnchanged)
            designStages (detectors, 4, true, kTidalDetectorBand);
        EqualiserStage bells[4];
        float deepestCut = 0.0f;
        for (int b = 0; b < 4; ++b)
        {
            const auto k = static_cast<std::size_t> (b);
            float dL = xL;
            float dR = xR;
            filterStereoBand (kTidalDetectorBand + b, dL, dR);

            float& level = followers[k];
            const float target = std::max (std::fabs (dL), std::fabs (dR));
            level = followStep (level, target, target > level ? bellAttack : bellRelease);
            float amount;
            if (level <= bellQuietLevel)
                amount = 0.0f;
            else if (level >= bellFullLevel)
                amount = 1.0f;
            else
                amount = std::clamp ((levelDb (level) - p[6]) / 18.0f, 0.0f, 1.0f);
            bandGains[k] = amount * p[b];
            deepestCut = std::max (deepestCut, -bandGains[k]);
            bells[k] = { BiquadShape::Peak, detectors[k].frequency, p[5], bandGains[k] };
        }
        // The design cache redesigns a bell only when its gain moved; a bell sits at its
        // detector's frequency, so it takes the detector's angle terms. The chain runs through
        // each bell as it is designed.
        designPeakChain (bells, 4, kTidalDetectorBand, l, r);
        return { l, r, p[7] * 0.01f, deepestCut };
    }

    bool chainDone = false;
    if (! parametersUnchanged)
    {
        const EqualiserLayout layout = equaliserLayout (id, p, nullptr);
        if (id == 18)
        {
            // Mid on the left sections, side on the right: mid low, side low, mid high, side high.
            const EqualiserStage order[4] { layout.stages[0], layout.stages[2], layout.stages[1], layout.stages[3] };
            designStages (order, 4, false);
        }
        else
        {
            // Designs and runs the chain.
            if (id == 15 || id == 16)
                designPeakChain (layout.stages.data(), layout.count, -1, l, r);
            else
                designStages (layout.stages.data(), layout.count, true, 0, -1, &l, &r);
            chainDone = true;
        }
        // 10^(dB / 20) in double, rounded once: within an ulp of powf, without its call.
        if (outputGainMemo.changed (layout.outputDb))
            equaliserOutputGain = static_cast<float> (tenToThe (static_cast<double> (layout.outputDb * 0.05f)));
        equaliserMix = layout.mix;
    }

    switch (chainDone ? 0 : id)
    {
        case 11:
        case 12:
            for (int band = 0; band < 4; ++band)
                filterStereoBand (band, l, r);
            break;
        case 13: filterStereoBand (0, l, r); break;
        case 14:
            filterStereoBand (0, l, r);
            filterStereoBand (1, l, r);
            break;
        case 15:
            for (int band = 0; band < 6; ++band)
                filterStereoBand (band, l, r);
            break;
        case 16:
            for (int band = 0; band < 12; ++band)
                filterStereoBand (band, l, r);
            break;
        case 18:
        {
            float mid = (xL + xR) * kMidSide;
            float side = (xL - xR) * kMidSide;
            filterStereoBand (0, mid, side); // low shelves
            filterStereoBand (1, mid, side); // high shelves
            l = (mid + side) * kMidSide;
            r = (mid - side) * kMidSide;
            break;
        }
        default: break;
    }
    return { l * equaliserOutputGain, r * equaliserOutputGain, equaliserMix, 0.0f };
}
} // namespace tevsuite
