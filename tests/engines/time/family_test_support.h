#pragma once
// Helpers for the tests of the reverb, echo and modulation models: catalog ranges, renders of
// impulses and noise, parameter motion within (and beyond) the catalog range, and the check
// against the straightforward evaluation of family_reference.h.

#include "engines/time/time_engine.h"
#include "tests/engines/catalog_params.h"
#include "family_reference.h"
#include "time_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace timetest
{
inline tev::ModelDescriptor descriptorOf (int productId)
{
    tev::ModelDescriptor d {};
    tev::describeTimeModel (productId, d);
    return d;
}

inline int parameterCountOf (int productId) { return descriptorOf (productId).parameterCount; }

// Every slot at its minimum or maximum, zeros after the last.
inline Params extremesOf (int productId, bool maximum)
{
    const tev::ModelDescriptor d = descriptorOf (productId);
    Params p {};
    for (int k = 0; k < d.parameterCount; ++k)
        p[static_cast<std::size_t> (k)] = maximum ? d.parameters[k].maximum : d.parameters[k].minimum;
    return p;
}

using catalogtest::paramsOf;
using catalogtest::slotOf;

struct Stereo
{
    std::vector<float> left, right;
};

// Renders given input through a freshly prepared engine with fixed parameters.
inline Stereo renderModel (int productId, double rate, const Params& p, const std::vector<float>& inL, const std::vector<float>& inR)
{
    tevsuite::TimeEngine engine (productId);
    engine.prepare (rate);
    Stereo out;
    out.left.resize (inL.size());
    out.right.resize (inL.size());
    for (std::size_t n = 0; n < inL.size(); ++n)
    {
        float l = inL[n], r = inR[n];
        engine.processFrame (l, r, p.data());
        out.left[n] = l;
        out.right[n] = r;
    }
    return out;
}

// A unit-height impulse (of the given height) at frame 0 on the left, right or both inputs.
inline Stereo impulseOf (int productId, double rate, const Params& p, int frames, float heightL, float heightR)
{
    std::vector<float> inL (static_cast<std::size_t> (frames), 0.0f), inR (static_cast<std::size_t> (frames), 0.0f);
    inL[0] = heightL;
    inR[0] = heightR;
    return renderModel (productId, rate, p, inL, inR);
}

inline std::vector<float> noiseOf (int frames, uint32_t seed, float gain = 1.0f)
{
    TestNoise noise (seed);
    std::vector<float> v (static_cast<std::size_t> (frames));
    for (float& x : v)
        x = noise.next() * gain;
    return v;
}

// A sine of `hz` at `rate`, `frames` long.
inline std::vector<float> sineOf (int frames, double hz, double rate, float amplitude = 1.0f)
{
    std::vector<float> v (static_cast<std::size_t> (frames));
    for (int n = 0; n < frames; ++n)
        v[static_cast<std::size_t> (n)] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * hz * n / rate));
    return v;
}

// Power of one frequency in a stretch of signal (mean square amplitude of that component).
inline double powerAt (const std::vector<float>& x, std::size_t from, std::size_t count, double hz, double rate)
{
    double re = 0.0, im = 0.0;
    for (std::size_t n = from; n < from + count; ++n)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * static_cast<double> (n - from) / static_cast<double> (count)); // Hann
        re += w * x[n] * std::cos (2.0 * M_PI * hz * static_cast<double> (n) / rate);
        im += w * x[n] * std::sin (2.0 * M_PI * hz * static_cast<double> (n) / rate);
    }
    // Under the Hann window a sine of amplitude A correlates to A N / 4: this gives A^2 / 2.
    const double scale = static_cast<double> (count) * 0.25;
    return (re * re + im * im) / (scale * scale) * 0.5;
}

// Largest difference between two renders of one length.
inline float maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0.0f;
    for (std::size_t n = 0; n < std::min (a.size(), b.size()); ++n)
        worst = std::max (worst, std::fabs (a[n] - b[n]));
    return worst;
}

// Linear interpolation weight of a read at delay d samples at frame n, of a line whose only
// non-zero sample was written at frame 0: 1 - |n - d| when the line is read before it is written
// in each frame, 1 - |n + 1 - d| when it is written first (a delay of 1 then returns this frame's
// sample).
inline double readWeight (int n, double d, bool writtenFirst = false)
{
    return std::max (0.0, 1.0 - std::fabs ((writtenFirst ? n + 1 : n) - d));
}

// Parameter automation for any model: each slot glides towards a target redrawn every `hold`
// frames, drawn from 10 % below the minimum to 10 % above the maximum; a glide of 1 jumps.
class ModelMotion
{
public:
    ModelMotion (int productId, int holdFrames, float glideCoefficient, uint32_t seed = 99u)
        : hold (holdFrames), glide (glideCoefficient), noise (seed)
    {
        const tev::ModelDescriptor d = descriptorOf (productId);
        count = d.parameterCount;
        for (int k = 0; k < count; ++k)
        {
            lo[static_cast<std::size_t> (k)] = d.parameters[k].minimum;
            hi[static_cast<std::size_t> (k)] = d.parameters[k].maximum;
        }
        current = defaultsOf (productId);
        target = current;
    }

    const Params& next()
    {
        if (frame++ % hold == 0)
            for (std::size_t k = 0; k < static_cast<std::size_t> (count); ++k)
                target[k] = lo[k] + (hi[k] - lo[k]) * (noise.next() * 0.6f + 0.5f);
        for (std::size_t k = 0; k < static_cast<std::size_t> (count); ++k)
            current[k] += (target[k] - current[k]) * glide;
        return current;
    }

    Params current {}, target {};

private:
    int hold;
    float glide;
    int count = 0;
    int frame = 0;
    Params lo {}, hi {};
    TestNoise noise;
};

enum class Motion
{
    fixed,
    gliding,
    stepped
};

// Largest difference between the engine and the straightforward evaluation over a render of
// noise; `bitwise` asserts every sample equal.
inline float worstDifferenceFromReference (int productId, double rate, double seconds, Motion motion, const Params& fixed, bool bitwise = false)
{
    tevsuite::TimeEngine engine (productId);
    engine.prepare (rate);
    ReferenceTimeModel reference (productId);
    reference.prepare (rate);
    ModelMotion moving (productId, static_cast<int> (rate / 5), motion == Motion::stepped ? 1.0f : 0.0014f);
    TestNoise noise (static_cast<uint32_t> (productId));
    float worst = 0.0f;
    const int frames = static_cast<int> (rate * seconds);
    for (int n = 0; n < frames; ++n)
    {
        const Params& p = motion == Motion::fixed ? fixed : moving.next();
        const float inL = noise.next(), inR = noise.next();
        float l = inL, r = inR, rl = inL, rr = inR;
        engine.processFrame (l, r, p.data());
        reference.process (rl, rr, p.data());
        if (! std::isfinite (l) || ! std::isfinite (r))
            return kInf;
        worst = std::max (worst, std::max (std::fabs (l - rl), std::fabs (r - rr)));
        if (bitwise && (l != rl || r != rr))
        {
            ADD_FAILURE() << "model " << productId << " frame " << n << ": " << l << ", " << r << " vs " << rl << ", " << rr;
            return worst;
        }
    }
    return worst;
}

// One render of the tables that check each model against the straightforward evaluation.
struct ReferenceCase
{
    int productId;
    double rate, seconds;
    Motion motion;
    Params fixed;
};

// Every case stays within 1e-6 of the reference; its worst difference is recorded as a test
// property.
inline void expectMatchesReference (const std::vector<ReferenceCase>& cases)
{
    for (const ReferenceCase& c : cases)
    {
        const float worst = worstDifferenceFromReference (c.productId, c.rate, c.seconds, c.motion, c.fixed);
        EXPECT_LE (worst, 1e-6f) << "model " << c.productId << " at " << c.rate << " motion " << static_cast<int> (c.motion);
        ::testing::Test::RecordProperty ("worst difference, model " + std::to_string (c.productId) + " at " + std::to_string (static_cast<int> (c.rate)),
                                         ::testing::PrintToString (worst));
    }
}

// Decay in dB per second of the output energy between two windows after a burst.
inline double measuredDecayDbPerSecond (int productId, const Params& p, double rate, double fromSeconds, double toSeconds)
{
    tevsuite::TimeEngine engine (productId);
    engine.prepare (rate);
    TestNoise noise (5u);
    const int burst = static_cast<int> (rate * 0.2);
    const int total = static_cast<int> (rate * (toSeconds + 0.25)) + burst;
    const int window = static_cast<int> (rate * 0.1);
    const int a0 = burst + static_cast<int> (rate * fromSeconds), b0 = burst + static_cast<int> (rate * toSeconds);
    double ea = 0.0, eb = 0.0;
    for (int n = 0; n < total; ++n)
    {
        float l = n < burst ? noise.next() : 0.0f;
        float r = n < burst ? noise.next() : 0.0f;
        engine.processFrame (l, r, p.data());
        const double e = static_cast<double> (l) * l + static_cast<double> (r) * r;
        if (n >= a0 && n < a0 + window)
            ea += e;
        if (n >= b0 && n < b0 + window)
            eb += e;
    }
    return 10.0 * std::log10 (ea / eb) / (toSeconds - fromSeconds);
}
} // namespace timetest
