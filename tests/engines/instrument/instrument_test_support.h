#pragma once
// What the instrument tests share: an engine on the heap (it carries about 300 KB of tables),
// a model's default parameters, frame rendering and a frequency estimate from a DFT peak.

#include "catalog/catalog.h"
#include "engines/instrument/instrument_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace insttest
{
using Parameters = std::array<float, tev::kMaxParameters>;

inline std::unique_ptr<tevsuite::InstrumentEngine> makeEngine (int id, double rate = 48000.0)
{
    auto engine = std::make_unique<tevsuite::InstrumentEngine> (id);
    engine->prepare (rate);
    return engine;
}

inline Parameters defaultsOf (int id)
{
    tev::ModelDescriptor d {};
    tev::describeInstrumentModel (id, d);
    Parameters p {};
    for (int k = 0; k < d.parameterCount; ++k)
        p[static_cast<std::size_t> (k)] = d.parameters[k].defaultValue;
    return p;
}

inline int slotOf (int id, const std::string& name)
{
    tev::ModelDescriptor d {};
    tev::describeInstrumentModel (id, d);
    for (int k = 0; k < d.parameterCount; ++k)
        if (name == d.parameters[k].id)
            return k;
    ADD_FAILURE() << "no parameter " << name << " in model " << id;
    return 0;
}

inline void set (Parameters& p, int id, const std::string& name, float value)
{
    p[static_cast<std::size_t> (slotOf (id, name))] = value;
}

struct Stereo
{
    std::vector<float> left, right;
};

inline Stereo render (tevsuite::InstrumentEngine& engine, const Parameters& p, int frames)
{
    Stereo out;
    out.left.resize (static_cast<std::size_t> (frames));
    out.right.resize (static_cast<std::size_t> (frames));
    for (int i = 0; i < frames; ++i)
    {
        float l = 0.0f, r = 0.0f;
        engine.processFrame (l, r, p.data());
        out.left[static_cast<std::size_t> (i)] = l;
        out.right[static_cast<std::size_t> (i)] = r;
    }
    return out;
}

inline double midiFrequency (double note)
{
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

// Magnitude of the Hann-windowed DFT of x[begin, end) at frequency f.
inline double dftMagnitude (const std::vector<float>& x, std::size_t begin, std::size_t end, double f, double rate)
{
    const std::size_t n = end - begin;
    std::complex<double> sum = 0.0;
    const std::complex<double> turn = std::polar (1.0, -2.0 * M_PI * f / rate);
    std::complex<double> phasor = 1.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (static_cast<double> (i) + 0.5) / static_cast<double> (n));
        sum += w * static_cast<double> (x[begin + i]) * phasor;
        phasor *= turn;
        if ((i & 1023) == 1023)
            phasor /= std::abs (phasor);
    }
    return std::abs (sum);
}

// The frequency of the strongest component within `band` (relative) of `expected`: a grid of
// quarter bins, then a parabola through the top three on a log scale.
inline double peakFrequency (const std::vector<float>& x, std::size_t begin, std::size_t end, double expected, double rate,
                             double band = 0.03)
{
    const double step = rate / static_cast<double> (end - begin) / 4.0;
    double bestF = expected, best = -1.0;
    for (double f = expected * (1.0 - band); f <= expected * (1.0 + band); f += step)
    {
        const double m = dftMagnitude (x, begin, end, f, rate);
        if (m > best)
        {
            best = m;
            bestF = f;
        }
    }
    const double a = std::log (dftMagnitude (x, begin, end, bestF - step, rate) + 1e-30);
    const double b = std::log (best + 1e-30);
    const double c = std::log (dftMagnitude (x, begin, end, bestF + step, rate) + 1e-30);
    const double denominator = a - 2.0 * b + c;
    const double offset = denominator < 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return bestF + offset * step;
}
} // namespace insttest
