#pragma once
// Helpers of the colour family tests: catalog defaults, driving an engine over a signal, and
// reference pieces written straight from the model descriptions (libm, double coefficients).

#include "catalog/catalog.h"
#include "engines/colour/colour_engine.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace colourtest
{
constexpr std::array<int, 16> kColourIds { 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 49, 50, 51, 52, 53, 54 };

using Parameters = std::array<float, tev::kMaxParameters>;

// Tape models report 4 ms, pitch models 30 ms, truncated to whole samples; the others none.
inline int expectedLatency (int id, double fs)
{
    if (id == 21 || id == 23)
        return (int) (0.004 * fs);
    if (id == 50 || id == 51)
        return (int) (0.03 * fs);
    return 0;
}

inline Parameters defaultsOf (int id)
{
    tev::ModelDescriptor d {};
    tev::describeColourModel (id, d);
    Parameters p {};
    for (int n = 0; n < d.parameterCount; ++n)
        p[(std::size_t) n] = d.parameters[n].defaultValue;
    return p;
}

inline int parameterCountOf (int id)
{
    tev::ModelDescriptor d {};
    tev::describeColourModel (id, d);
    return d.parameterCount;
}

inline int slotOf (int id, const char* name)
{
    tev::ModelDescriptor d {};
    tev::describeColourModel (id, d);
    for (int n = 0; n < d.parameterCount; ++n)
        if (std::string (d.parameters[n].id) == name)
            return n;
    return -1;
}

inline Parameters with (int id, std::initializer_list<std::pair<const char*, float>> changes)
{
    auto p = defaultsOf (id);
    for (const auto& [name, value] : changes)
        p[(std::size_t) slotOf (id, name)] = value;
    return p;
}

struct Stereo
{
    std::vector<float> left, right;
};

// Runs the engine over frames of the signal (per channel, per frame).
inline Stereo run (tevsuite::ColourEngine& engine, const Parameters& p, int frames,
                   const std::function<float (int channel, int frame)>& signal)
{
    Stereo out;
    out.left.resize ((std::size_t) frames);
    out.right.resize ((std::size_t) frames);
    for (int i = 0; i < frames; ++i)
    {
        float l = signal (0, i), r = signal (1, i);
        engine.processFrame (l, r, p.data());
        out.left[(std::size_t) i] = l;
        out.right[(std::size_t) i] = r;
    }
    return out;
}

// Deterministic test noise in [-1, 1).
inline float noiseAt (int channel, int frame)
{
    uint32_t x = (uint32_t) frame * 2654435761u + (uint32_t) channel * 40503u + 12345u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return (float) ((double) x / 2147483648.0 - 1.0);
}

// The one-pole low-pass with its 1e-20 flush; the cut-off raised to 5 Hz, kept below 0.45 fs.
struct ReferenceLowPass
{
    float state = 0.0f;
    float c = 0.0f;
    ReferenceLowPass (double cutoff, double fs)
        : c ((float) (1.0 - std::exp (-2.0 * M_PI * std::min (0.45 * fs, std::max (5.0, cutoff)) / fs)))
    {
    }
    float operator() (float x)
    {
        state = state + c * (x - state);
        if (std::fabs (state) < 1e-20f)
            state = 0.0f;
        return state;
    }
};

// The four-times oversampled shaper around a scalar curve.
struct ReferenceShaper
{
    std::function<float (float)> curve;
    float previous = 0.0f, r = 0.0f, s = 0.0f;
    float operator() (float x)
    {
        const float c = (float) (1.0 - std::exp (-2.0 * M_PI * 0.105));
        for (int i = 1; i <= 4; ++i)
        {
            const float b = previous + (x - previous) * (float) i * 0.25f;
            const float y = curve (b);
            r = r + c * (y - r);
            if (std::fabs (r) < 1e-20f)
                r = 0.0f;
            s = s + c * (r - s);
            if (std::fabs (s) < 1e-20f)
                s = 0.0f;
        }
        previous = x;
        return s;
    }
};

struct ReferenceDcBlocker
{
    float previousInput = 0.0f, previousOutput = 0.0f;
    float operator() (float d)
    {
        const float y = d - previousInput + 0.995f * previousOutput;
        previousInput = d;
        previousOutput = y;
        return y;
    }
};

// The cabinet chain written out: direct convolution in double, the high-pass as the input
// minus a one-pole, the one-pole low-pass, and no reflections (room 0).
inline std::vector<float> cabinetReference (const std::vector<float>& h, const std::vector<float>& x, float lowCut, float highCut, double fs)
{
    ReferenceLowPass low (lowCut, fs), high (highCut, fs);
    std::vector<float> y (x.size());
    for (size_t n = 0; n < x.size(); ++n)
    {
        double s = 0.0;
        for (size_t j = 0; j < h.size() && j <= n; ++j)
            s += (double) x[n - j] * h[j];
        const float sf = (float) s;
        y[n] = high (sf - low (sf));
    }
    return y;
}
} // namespace colourtest
