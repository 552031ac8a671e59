#pragma once
// Drives one dynamics model frame by frame for the model tests: parameters by id, a signal as a
// function of the frame, and what came out (both channels and the gain reduction per frame).

#include "engines/dynamics/dynamics_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace dynmodel
{
using Params = std::array<float, 32>;

inline float gainOfDb (double dB)
{
    return static_cast<float> (std::pow (10.0, dB / 20.0));
}

inline double dbOf (double linear)
{
    return 20.0 * std::log10 (linear);
}

// A model's defaults with some parameters set by id.
inline Params paramsOf (int productId, std::initializer_list<std::pair<const char*, float>> settings = {})
{
    tev::ModelDescriptor d {};
    tev::describeDynamicsModel (productId, d);
    Params p {};
    for (int k = 0; k < d.parameterCount; ++k)
        p[static_cast<std::size_t> (k)] = d.parameters[k].defaultValue;
    for (const auto& [id, value] : settings)
    {
        int slot = -1;
        for (int k = 0; k < d.parameterCount; ++k)
            if (std::string (id) == d.parameters[k].id)
                slot = k;
        if (slot < 0)
            ADD_FAILURE() << "model " << productId << " has no parameter " << id;
        else
            p[static_cast<std::size_t> (slot)] = value;
    }
    return p;
}

struct Output
{
    std::vector<float> left, right, reduction;
};

// The same signal on both channels unless a right-channel signal is given.
using Signal = std::function<float (long frame)>;

class ModelRun
{
public:
    ModelRun (int productId, double rate, Params parameters) : engine (productId), p (parameters), sampleRate (rate)
    {
        engine.prepare (rate);
    }

    Output run (long frames, const Signal& left, const Signal& right = {})
    {
        Output out;
        out.left.reserve (static_cast<std::size_t> (frames));
        out.right.reserve (static_cast<std::size_t> (frames));
        out.reduction.reserve (static_cast<std::size_t> (frames));
        for (long n = 0; n < frames; ++n, ++clock)
        {
            float l = left (clock);
            float r = right ? right (clock) : l;
            engine.processFrame (l, r, p.data());
            out.left.push_back (l);
            out.right.push_back (r);
            out.reduction.push_back (engine.gainReduction());
        }
        return out;
    }

    long seconds (double s) const { return std::lround (s * sampleRate); }

    tevsuite::DynamicsEngine engine;
    Params p;
    double sampleRate;
    long clock = 0; // frames processed, the signals' time base
};

inline Signal constant (float value)
{
    return [value] (long) { return value; };
}

// Full-scale alternating samples times an amplitude: a tone at half the rate, which a high-pass
// side chain passes at exactly unity gain and a peak detector reads as a steady level.
inline Signal alternating (float amplitude)
{
    return [amplitude] (long n) { return (n & 1) != 0 ? -amplitude : amplitude; };
}

inline Signal sine (float amplitude, double frequency, double rate)
{
    return [=] (long n) { return amplitude * static_cast<float> (std::sin (6.283185307179586 * frequency * static_cast<double> (n) / rate)); };
}

// Largest magnitude of a span of one output channel.
inline float peakOf (const std::vector<float>& v, std::size_t from, std::size_t to)
{
    float m = 0.0f;
    for (std::size_t i = from; i < to && i < v.size(); ++i)
        m = std::max (m, std::fabs (v[i]));
    return m;
}
} // namespace dynmodel
