// Equalisers, ids 11 to 18: fixed chains of sections from the bank (equaliser_layout.h), run in
// series with float samples between stages, then the output gain. Tidal Bells (17) sets its
// bell gains every frame from detectors on the dry input; Axis Tint (18) runs its chains on
// mid and side.

#include "engines/dynamics/dynamics_engine.h"
#include "engines/dynamics/equaliser_layout.h"
#include "engines/dynamics/section_pair.h"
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

// A Tidal Bells band's amount (0 to 1) for its detector's level: 0 at or below the threshold,
// 1 from 18 dB above it. Levels that surely read at or below the threshold (quiet), or 18 dB or
// more above it (full), give the amount without the logarithm.
inline float bellAmount (float level, float quiet, float full, float thresholdDb) noexcept
{
    if (level <= quiet)
        return 0.0f;
    if (level >= full)
        return 1.0f;
    return std::clamp ((DynamicsEngine::levelDb (level) - thresholdDb) / 18.0f, 0.0f, 1.0f);
}
// Bands first to first + width (width 1 to 4) of a chain over a piece of frames, in place: band
// first + i runs frame j at step j + i, so the bands' recursions overlap instead of each frame
// waiting on the whole chain; each section sees its frames in order, as frame by frame.
template <int width>
void runChainGroup (SectionPair* bands, float* left, float* right, int count) noexcept
{
    SectionPair local[width];
    for (int i = 0; i < width; ++i)
        local[i] = bands[i];
    for (int step = 0; step < count + width - 1; ++step)
        for (int i = 0; i < width; ++i)
        {
            const int j = step - i;
            if (j >= 0 && j < count)
                local[i].run (left[j], right[j]);
        }
    for (int i = 0; i < width; ++i)
        bands[i] = local[i];
}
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
            bandGains[k] = bellAmount (level, bellQuietLevel, bellFullLevel, p[6]) * p[b];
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
void DynamicsEngine::bellsRun (float* left, float* right, int frames) noexcept
{
    // Frame 0 of the run designed the detectors and every bell for these parameters, so within
    // the run only a bell's gain moves. A piece of the run goes through the detectors, levels
    // and gains first (they do not wait on the chain), then through the designs and the chain,
    // sections held in registers; the records get the states and designs at the end.
    const float* p = params.data();
    const float mix = p[7] * 0.01f;
    const float threshold = p[6];
    constexpr int kPiece = 32;
    const auto band = [this] (int b, int lane) -> BiquadSection& { return sections[static_cast<std::size_t> (2 * b + lane)]; };
    SectionPair detector[4], bell[4];
    double designedGain[4], sinW[4], cosW[4], q[4];
    float level[4];
    const auto load = [&] {
        for (int k = 0; k < 4; ++k)
        {
            const auto i = static_cast<std::size_t> (k);
            detector[i] = SectionPair::of (band (kTidalDetectorBand + k, 0), band (kTidalDetectorBand + k, 1));
            bell[i] = SectionPair::of (band (k, 0), band (k, 1));
            const BiquadSection& designed = band (k, 0);
            designedGain[i] = designed.cachedGain;
            sinW[i] = designed.sinW;
            cosW[i] = designed.cosW;
            q[i] = designed.cachedQ;
            level[i] = followers[i];
        }
    };
    const auto store = [&] {
        for (int k = 0; k < 4; ++k)
        {
            const auto i = static_cast<std::size_t> (k);
            detector[i].storeStates (band (kTidalDetectorBand + k, 0), band (kTidalDetectorBand + k, 1));
            for (int lane = 0; lane < 2; ++lane)
            {
                BiquadSection& s = band (k, lane);
                s.b0 = bell[i].b0[0];
                s.b1 = bell[i].b1[0];
                s.b2 = bell[i].b2[0];
                s.a1 = bell[i].a1[0];
                s.a2 = bell[i].a2[0];
                s.cachedGain = designedGain[i];
            }
            bell[i].storeStates (band (k, 0), band (k, 1));
            followers[i] = level[i];
        }
    };
    load();
    std::array<float, kPiece> inL, inR, wetL, wetR, deepest;
    std::array<std::array<float, 4>, kPiece> gains;
    std::array<std::array<BiquadCoefficients, 4>, kPiece> designs;
    std::array<std::array<double, 4>, kPiece> designGains;
    BiquadCoefficients current[4];
    for (std::size_t k = 0; k < 4; ++k)
        current[k] = { bell[k].b0[0], bell[k].b1[0], bell[k].b2[0], bell[k].a1[0], bell[k].a2[0] };
    for (int start = 0; start < frames;)
    {
        const int count = std::min (kPiece, frames - start);
        for (int j = 0; j < count; ++j)
        {
            const auto n = static_cast<std::size_t> (j);
            const float xL = std::isfinite (left[start + j]) ? left[start + j] : 0.0f;
            const float xR = std::isfinite (right[start + j]) ? right[start + j] : 0.0f;
            inL[n] = xL;
            inR[n] = xR;
            float deepestCut = 0.0f;
            for (std::size_t k = 0; k < 4; ++k)
            {
                float dL = xL, dR = xR;
                detector[k].run (dL, dR);
                const float target = std::max (std::fabs (dL), std::fabs (dR));
                level[k] = followStep (level[k], target, target > level[k] ? bellAttack : bellRelease);
                const float gain = bellAmount (level[k], bellQuietLevel, bellFullLevel, threshold) * p[k];
                gains[n][k] = gain;
                deepestCut = std::max (deepestCut, -gain);
            }
            deepest[n] = deepestCut;
        }
        // The designs of the piece, frame by frame: a bell is designed again where its gain
        // moved, as the design cache does.
        for (int j = 0; j < count; ++j)
        {
            const auto n = static_cast<std::size_t> (j);
            for (std::size_t k = 0; k < 4; ++k)
            {
                const double gain = static_cast<double> (gains[n][k]);
                if (! (gain == designedGain[k]))
                {
                    current[k] = biquadFromAmplitude (BiquadShape::Peak, cosW[k], sinW[k], q[k], biquadAmplitude (gain));
                    designedGain[k] = gain;
                }
                designs[n][k] = current[k];
                designGains[n][k] = designedGain[k];
            }
            wetL[n] = inL[n];
            wetR[n] = inR[n];
        }
        // The chain over the piece: bell i runs frame j at step j + i, so that the four
        // recursions overlap; each bell sees its frames in order with that frame's design.
        for (int step = 0; step < count + 3; ++step)
            for (std::size_t k = 0; k < 4; ++k)
            {
                const int j = step - static_cast<int> (k);
                if (j >= 0 && j < count)
                {
                    const auto n = static_cast<std::size_t> (j);
                    bell[k].setCoefficients (designs[n][k]);
                    bell[k].run (wetL[n], wetR[n]);
                }
            }
        int done = count;
        for (int j = 0; j < count; ++j)
        {
            const auto n = static_cast<std::size_t> (j);
            const float xL = inL[n], xR = inR[n];
            const float l = xL + (wetL[n] - xL) * mix;
            const float r = xR + (wetR[n] - xR) * mix;
            left[start + j] = l;
            right[start + j] = r;
            if (! (std::fabs (l) <= kRunawayLevel && std::fabs (r) <= kRunawayLevel && std::isfinite (deepest[n]))) [[unlikely]]
            {
                // As renderFrame: a runaway restarts the model from silence (the designs of this
                // frame stay), and the frames after it follow from there.
                for (std::size_t k = 0; k < 4; ++k)
                {
                    bell[k].setCoefficients (designs[n][k]);
                    current[k] = designs[n][k];
                    designedGain[k] = designGains[n][k];
                }
                store();
                clearSignalState();
                load();
                left[start + j] = 0.0f;
                right[start + j] = 0.0f;
                reductionDb = 0.0f;
                done = j + 1;
                break;
            }
            bandGains = gains[n];
            reductionDb = deepest[n];
        }
        start += done;
    }
    store();
}
void DynamicsEngine::equaliserRun (float* left, float* right, int frames) noexcept
{
    // Frame 0 of the run designed the chain for these parameters: within the run the chain
    // only filters, so a piece goes through it band by band.
    const int bandCount = id == 13 ? 1 : (id == 14 ? 2 : (id == 15 ? 6 : (id == 16 ? 12 : 4)));
    const float gain = equaliserOutputGain;
    const float mix = equaliserMix;
    constexpr int kPiece = 64;
    std::array<SectionPair, 12> bands;
    const auto load = [&] {
        for (int b = 0; b < bandCount; ++b)
            bands[static_cast<std::size_t> (b)] = SectionPair::of (sections[static_cast<std::size_t> (2 * b)], sections[static_cast<std::size_t> (2 * b + 1)]);
    };
    const auto store = [&] {
        for (int b = 0; b < bandCount; ++b)
            bands[static_cast<std::size_t> (b)].storeStates (sections[static_cast<std::size_t> (2 * b)], sections[static_cast<std::size_t> (2 * b + 1)]);
    };
    load();
    reductionDb = 0.0f;
    std::array<float, kPiece> inL, inR, wetL, wetR;
    for (int start = 0; start < frames;)
    {
        const int count = std::min (kPiece, frames - start);
        for (int j = 0; j < count; ++j)
        {
            const auto n = static_cast<std::size_t> (j);
            inL[n] = wetL[n] = std::isfinite (left[start + j]) ? left[start + j] : 0.0f;
            inR[n] = wetR[n] = std::isfinite (right[start + j]) ? right[start + j] : 0.0f;
        }
        for (int b = 0; b < bandCount; b += 4)
        {
            SectionPair* group = bands.data() + b;
            switch (std::min (4, bandCount - b))
            {
                case 1: runChainGroup<1> (group, wetL.data(), wetR.data(), count); break;
                case 2: runChainGroup<2> (group, wetL.data(), wetR.data(), count); break;
                case 3: runChainGroup<3> (group, wetL.data(), wetR.data(), count); break;
                default: runChainGroup<4> (group, wetL.data(), wetR.data(), count); break;
            }
        }
        int done = count;
        for (int j = 0; j < count; ++j)
        {
            const auto n = static_cast<std::size_t> (j);
            const float l = inL[n] + (wetL[n] * gain - inL[n]) * mix;
            const float r = inR[n] + (wetR[n] * gain - inR[n]) * mix;
            left[start + j] = l;
            right[start + j] = r;
            if (! (std::fabs (l) <= kRunawayLevel && std::fabs (r) <= kRunawayLevel)) [[unlikely]]
            {
                // As renderFrame: a runaway restarts the model from silence; the frames after it
                // run again from there.
                clearSignalState();
                load();
                left[start + j] = 0.0f;
                right[start + j] = 0.0f;
                done = j + 1;
                break;
            }
        }
        start += done;
    }
    store();
}
} // namespace tevsuite
