/*
 * Builds a slow, plain model of equaliser ids 11 to 18 for the tests to hold the engine against.
 * referenceChain turns parameters into a list of stages plus output gain and mix, and a design
 * function turns each stage into coefficients. ReferenceEqualiser repeats both steps on every
 * frame, keeping only filter memory, detector levels and bell gains between frames. Frames must
 * therefore be fed in order, one object per signal.
 */
#pragma once
// Helpers for the dynamics family tests: catalog defaults and slots, and a straightforward
// evaluation of the equalisers (one section at a time, scalar, written out from the model
// descriptions rather than from the engine's layout) to compare the engine with.

#include "engines/dynamics/biquad.h"
#include "engines/dynamics/dynamics_engine.h"
#include "tests/engines/catalog_params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace dyntest
{
using tevsuite::BiquadCoefficients;
using tevsuite::BiquadSection;
using tevsuite::BiquadShape;
using tevsuite::DynamicsEngine;
using catalogtest::Params;

inline tev::ModelDescriptor descriptorOf (int productId)
{
    tev::ModelDescriptor d {};
    tev::describeDynamicsModel (productId, d);
    return d;
}

using catalogtest::defaultsOf;
using catalogtest::paramsOf;
using catalogtest::slotOf;

struct Stage
{
    BiquadShape shape;
    double frequency, q, gainDb;
};

// A chain of equaliser id for parameters p; bells are Tidal Bells' current band gains. For
// Axis Tint the mid chain, then the side chain.
struct Chain
{
    // Run in series, except for id 18, where the first two stages belong to mid and the last two
    // to side.
    std::vector<Stage> stages;
    float outputDb = 0.0f;
    float mix = 1.0f;
};

// An id without a branch gets no stages, 0 dB and full mix, which passes the input through. Scaled
// frequencies are multiplied in float before widening to double; the exact comparison depends on
// that rounding.
inline Chain referenceChain (int id, const Params& p, const float* bells = nullptr)
{
    using S = BiquadShape;
    Chain c;
    // The cuts sit above the boosts they oppose and take negated gains: p[2] = 120 and p[1] = 4
    // give a -4 dB shelf at 216 Hz.
    if (id == 11)
        c = { { { S::LowShelf, p[2], 0.7, p[0] },
                { S::LowShelf, 1.8f * p[2], 0.55, -p[1] },
                { S::Peak, p[5], p[6], p[3] },
                { S::HighShelf, 1.3f * p[5], 0.65, -p[4] } },
              p[7], 1.0f };
    if (id == 12)
        c = { { { S::HighPass, p[0], 0.707, 0.0 },
                { S::LowShelf, 110.0, 0.7, p[1] },
                { S::Peak, p[2], p[4], p[3] },
                { S::HighShelf, 9000.0, 0.7, p[5] } },
              p[6], p[7] * 0.01f };
    if (id == 13)
        c = { { { S::HighShelf, p[0], p[2], p[1] } }, p[3], p[4] * 0.01f };
    if (id == 14)
        c = { { { S::HighPass, p[0], p[3], 0.0 }, { S::LowShelf, p[1], 0.8, p[2] } }, p[4], p[5] * 0.01f };
    if (id == 15)
    {
        // With p[6] = 1.5 the last band asks for 18000 Hz; limiting against the sample rate is
        // left to the design function.
        const float base[] = { 60, 180, 540, 1600, 4800, 12000 };
        for (int k = 0; k < 6; ++k)
            c.stages.push_back ({ S::Peak, base[k] * p[6], p[7], p[k] });
    }
    if (id == 16)
    {
        const float centre[] = { 31, 63, 125, 250, 500, 1000, 2000, 3000, 4000, 6000, 8000, 16000 };
        // Q grows with the size of the gain, whatever its sign: 0 dB gives 1.1, and 15 or -15 dB
        // gives 2.45.
        for (int k = 0; k < 12; ++k)
            c.stages.push_back ({ S::Peak, centre[k], std::fabs (p[k]) * 0.09f + 1.1f, p[k] });
        c.outputDb = p[12];
    }
    if (id == 17)
    {
        const float base[] = { 120, 600, 2800, 9000 };
        // Without bells every band is a flat 0 dB peak; p[0] to p[3] are ranges, not gains, so
        // they can't stand in here.
        for (int k = 0; k < 4; ++k)
            c.stages.push_back ({ S::Peak, p[4] * base[k], p[5], bells != nullptr ? bells[k] : 0.0f });
        c.mix = p[7] * 0.01f;
    }
    if (id == 18)
    {
        c = { { { S::LowShelf, p[4], 0.7, p[0] },
                { S::HighShelf, p[5], 0.7, p[1] },
                { S::LowShelf, p[4], 0.7, p[2] },
                { S::HighShelf, p[5], 0.7, p[3] } },
              p[6], p[7] * 0.01f };
    }
    return c;
}

// The section design written out as the model descriptions give it, with the library's pow,
// cos and sin and every coefficient divided by a0: what the engine's faster arrangement of the
// same formulas is held to within a tolerance.
inline BiquadCoefficients libraryBiquad (BiquadShape shape, double frequency, double q, double gainDb, double rate)
{
    // Keeps the corner between 5 Hz and 0.45 of the rate: 18000 Hz at a rate of 32000 becomes
    // 14400 Hz.
    const double f = std::min (0.45 * rate, std::max (5.0, frequency));
    q = std::min (20.0, std::max (0.2, q));
    const double w = 2.0 * 3.14159265358979323846 * f / rate;
    const double c = std::cos (w), sn = std::sin (w);
    const double alpha = sn / (2.0 * q);
    // Dividing by 40 makes A the square root of the linear gain; a peak reaches A * A at its
    // centre, so 12 dB gives A of about 1.995 and a gain of about 3.98.
    const double A = std::pow (10.0, gainDb / 40.0);
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    // For shelves q acts as a slope, effectively held to 0.25..1: 0.5 gives E = 1, anything above
    // 1 gives 0, and anything below 0.25 gives 3.
    const double E = q < 0.25 ? 3.0 : (q > 1.0 ? 0.0 : 1.0 / q - 1.0);
    const double beta = 2.0 * std::sqrt (A) * (sn / 2.0) * std::sqrt ((A + 1.0 / A) * E + 2.0);
    switch (shape)
    {
        case BiquadShape::LowPass: b0 = b2 = (1.0 - c) / 2.0; b1 = 1.0 - c; a0 = 1.0 + alpha; a1 = -2.0 * c; a2 = 1.0 - alpha; break;
        case BiquadShape::HighPass: b0 = b2 = (1.0 + c) / 2.0; b1 = -(1.0 + c); a0 = 1.0 + alpha; a1 = -2.0 * c; a2 = 1.0 - alpha; break;
        // Gain at the centre is 1 whatever the q, so a detector's output can be compared with the
        // threshold directly.
        case BiquadShape::BandPass: b0 = alpha; b2 = -alpha; a0 = 1.0 + alpha; a1 = -2.0 * c; a2 = 1.0 - alpha; break;
        // At 0 dB A is 1 and numerator equals denominator, which makes the section exactly
        // transparent.
        case BiquadShape::Peak: b0 = 1.0 + alpha * A; b1 = -2.0 * c; b2 = 1.0 - alpha * A; a0 = 1.0 + alpha / A; a1 = -2.0 * c; a2 = 1.0 - alpha / A; break;
        case BiquadShape::LowShelf:
            b0 = A * ((A + 1.0) - (A - 1.0) * c + beta);
            b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
            b2 = A * ((A + 1.0) - (A - 1.0) * c - beta);
            a0 = (A + 1.0) + (A - 1.0) * c + beta;
            a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
            a2 = (A + 1.0) + (A - 1.0) * c - beta;
            break;
        case BiquadShape::HighShelf:
            b0 = A * ((A + 1.0) + (A - 1.0) * c + beta);
            b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
            b2 = A * ((A + 1.0) + (A - 1.0) * c - beta);
            a0 = (A + 1.0) - (A - 1.0) * c + beta;
            a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
            a2 = (A + 1.0) - (A - 1.0) * c - beta;
            break;
    }
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

using BiquadDesign = BiquadCoefficients (*) (BiquadShape, double, double, double, double);

// Copies coefficients only; the rest of the section keeps its initial values.
inline BiquadSection sectionOf (const Stage& s, double rate, BiquadDesign design = tevsuite::designBiquad)
{
    const BiquadCoefficients k = design (s.shape, s.frequency, s.q, s.gainDb, rate);
    BiquadSection section;
    section.b0 = k.b0;
    section.b1 = k.b1;
    section.b2 = k.b2;
    section.a1 = k.a1;
    section.a2 = k.a2;
    return section;
}

// Product of the designed sections' magnitudes at a frequency.
inline double chainMagnitude (const std::vector<Stage>& stages, double frequency, double rate)
{
    // Leaves out output gain and mix. Phase is lost in the product, so a partial mix can't be
    // worked out from the result.
    double m = 1.0;
    for (const Stage& s : stages)
        m *= tevsuite::biquadMagnitude (tevsuite::designBiquad (s.shape, s.frequency, s.q, s.gainDb, rate), frequency, rate);
    return m;
}

// The equaliser evaluated one section at a time in scalar code, with its own sections and,
// for Tidal Bells, its own detectors and followers. Parameters must already be in range.
class ReferenceEqualiser
{
public:
    ReferenceEqualiser (int productId, double sampleRate) : id (productId), rate (sampleRate) {}

    void process (float& left, float& right, const Params& p)
    {
        const float xL = left, xR = right;
        // Must precede referenceChain, which reads the bells; the detectors hear the dry input.
        if (id == 17)
            updateBells (p, xL, xR);
        const Chain chain = referenceChain (id, p, bells.data());
        // Two sections per stage, left at even indices and right at odd. The stage count is fixed
        // for an id, so this happens on the first frame and doesn't clear filter memory later.
        if (sections.size() != 2 * chain.stages.size())
            sections.assign (2 * chain.stages.size(), BiquadSection {});
        for (std::size_t k = 0; k < sections.size(); ++k)
            designKeepingState (sections[k], chain.stages[k / 2]);

        float l = xL, r = xR;
        if (id == 18)
        {
            const float h = 0.70710677f;
            float mid = (xL + xR) * h, side = (xL - xR) * h;
            // Only even sections run here: 0 and 2 are the mid stages, 4 and 6 the side stages.
            mid = DynamicsEngine::runSection (sections[0], mid);
            mid = DynamicsEngine::runSection (sections[2], mid);
            side = DynamicsEngine::runSection (sections[4], side);
            side = DynamicsEngine::runSection (sections[6], side);
            l = (mid + side) * h;
            r = (mid - side) * h;
        }
        else
        {
            for (std::size_t k = 0; k < chain.stages.size(); ++k)
            {
                l = DynamicsEngine::runSection (sections[2 * k], l);
                r = DynamicsEngine::runSection (sections[2 * k + 1], r);
            }
        }
        // The gain follows the chosen design: tenToThe for bit-exact comparison, the library's pow
        // for comparison within a tolerance.
        const float g = design == tevsuite::designBiquad ? static_cast<float> (tevsuite::tenToThe (chain.outputDb * 0.05f))
                                                         : std::pow (10.0f, chain.outputDb * 0.05f);
        left = xL + (l * g - xL) * chain.mix;
        right = xR + (r * g - xR) * chain.mix;
    }

    std::array<float, 4> bells {};
    float reduction = 0.0f;
    // The engine's design, or libraryBiquad (with powf for the output gain) for the comparison
    // within a tolerance.
    BiquadDesign design = tevsuite::designBiquad;

private:
    // Replaces just the five coefficients; assigning the whole section would wipe its filter
    // memory on every frame.
    void designKeepingState (BiquadSection& s, const Stage& stage)
    {
        const BiquadSection fresh = sectionOf (stage, rate, design);
        s.b0 = fresh.b0;
        s.b1 = fresh.b1;
        s.b2 = fresh.b2;
        s.a1 = fresh.a1;
        s.a2 = fresh.a2;
    }

    void updateBells (const Params& p, float xL, float xR)
    {
        const float base[] = { 120, 600, 2800, 9000 };
        const float attack = DynamicsEngine::followerCoefficient (5.0, rate);
        const float release = DynamicsEngine::followerCoefficient (100.0, rate);
        reduction = 0.0f;
        for (std::size_t b = 0; b < 4; ++b)
        {
            designKeepingState (detectors[2 * b], { BiquadShape::BandPass, p[4] * base[b], p[5], 0.0 });
            designKeepingState (detectors[2 * b + 1], { BiquadShape::BandPass, p[4] * base[b], p[5], 0.0 });
            const float dL = DynamicsEngine::runSection (detectors[2 * b], xL);
            const float dR = DynamicsEngine::runSection (detectors[2 * b + 1], xR);
            // The louder side drives one shared level, so both channels get the same bell.
            const float target = std::max (std::fabs (dL), std::fabs (dR));
            levels[b] = DynamicsEngine::followStep (levels[b], target, target > levels[b] ? attack : release);
            // The floor keeps log10 away from zero and bottoms out at -240 dB.
            const float dB = 20.0f * std::log10 (std::max (levels[b], 1e-12f));
            // The bell opens linearly over the 18 dB above the threshold: a level of -15 dB
            // against -24 is halfway, so a range of -9 gives -4.5 dB.
            bells[b] = std::clamp ((dB - p[6]) / 18.0f, 0.0f, 1.0f) * p[b];
            // Reports the deepest cut as a positive number; boosting bells don't count.
            reduction = std::max (reduction, -bells[b]);
        }
    }

    int id;
    double rate;
    std::vector<BiquadSection> sections;
    // A left and right band-pass for each of the four bands, at 2 * b and 2 * b + 1.
    std::array<BiquadSection, 8> detectors {};
    // Linear follower levels, not dB, carried from frame to frame.
    std::array<float, 4> levels {};
};
} // namespace dyntest
