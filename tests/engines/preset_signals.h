#pragma once
// Test programme for the factory presets: a deterministic two-bar drum loop with a bass line,
// noise plus a sine, and the measurements the preset tests read off a model's output (level,
// gain reduction, steady sine gain, harmonic levels). Every model is run through its engine
// behind the Engine interface, with the preset's full slot values.

#include "catalog/factory_presets.h"
#include "engines/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace presettest
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

struct Stereo
{
    std::vector<float> left, right;
    std::vector<float> reduction; // the engine's gain reduction after each frame (dB)
};

// Deterministic white noise in [-1, 1), one stream per seed.
inline float noiseSample (uint32_t seed, long frame)
{
    uint32_t x = static_cast<uint32_t> (frame) * 2654435761u + seed * 40503u + 12345u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float> (static_cast<double> (x) / 2147483648.0 - 1.0);
}

// 120 bpm: kick on beats 1 and 3, snare on 2 and 4, closed hats on eighths, a 55 Hz bass under
// it. Peaks near -3 dBFS, RMS near -17 dBFS; the same on both channels but for the hats, which
// are panned a little so mid/side models see a side signal.
inline void drumLoopFrame (long n, float& left, float& right)
{
    const double t = static_cast<double> (n) / kRate;
    const double beat = 0.5;
    const double inBar = std::fmod (t, 4.0 * beat);
    const double sinceKick = std::fmod (inBar, 2.0 * beat);
    const double sinceSnare = std::fmod (inBar + beat, 2.0 * beat);
    const double sinceHat = std::fmod (t, beat * 0.5);

    // Kick: a 150 Hz to 50 Hz sweep, 120 ms decay; its phase is the integral of the sweep.
    const double sweep = 100.0 * 0.03 * (1.0 - std::exp (-sinceKick / 0.03));
    const double kick = 0.55 * std::exp (-sinceKick / 0.12) * std::sin (kTwoPi * (50.0 * sinceKick + sweep));
    const double snare = std::exp (-sinceSnare / 0.07) * (0.3 * noiseSample (7, n) + 0.2 * std::sin (kTwoPi * 190.0 * sinceSnare));
    const double hatNoise = noiseSample (11, n) - noiseSample (11, n - 1); // a first difference: bright
    const double hat = 0.08 * std::exp (-sinceHat / 0.015) * hatNoise;
    const double bass = 0.12 * std::sin (kTwoPi * 55.0 * t);
    left = static_cast<float> (kick + snare + bass + 1.2 * hat);
    right = static_cast<float> (kick + snare + bass + 0.8 * hat);
}

// The kit alone, without the bass, over a spill floor of noise at -60 dBFS: what a drum gate
// sees on a close microphone.
inline void drumHitsFrame (long n, float& left, float& right)
{
    drumLoopFrame (n, left, right);
    const float bass = 0.12f * static_cast<float> (std::sin (kTwoPi * 55.0 * static_cast<double> (n) / kRate));
    left = left - bass + 0.001f * noiseSample (13, n);
    right = right - bass + 0.001f * noiseSample (17, n);
}

// A tom-like hit each second: a 100 Hz tone from -6 dBFS with a 150 ms decay, over a spill
// floor of noise at -60 dBFS.
inline void tomHitsFrame (long n, float& left, float& right)
{
    const double t = std::fmod (static_cast<double> (n) / kRate, 1.0);
    const double hit = 0.5 * std::exp (-t / 0.15) * std::sin (kTwoPi * 100.0 * t);
    left = static_cast<float> (hit) + 0.001f * noiseSample (19, n);
    right = static_cast<float> (hit) + 0.001f * noiseSample (23, n);
}

// Noise plus a 440 Hz sine, peaks near -8 dBFS, for 0.6 s, then the same 40 dB quieter: the
// render every preset must change. The step lets level-dependent models (gates, limiters)
// show what their thresholds do.
inline void noiseSineFrame (long n, float& left, float& right)
{
    const float level = n < std::lround (0.6 * kRate) ? 1.0f : 0.01f;
    const float sine = 0.25f * static_cast<float> (std::sin (kTwoPi * 440.0 * static_cast<double> (n) / kRate));
    left = level * (sine + 0.15f * noiseSample (3, n));
    right = level * (sine + 0.15f * noiseSample (5, n));
}

using FrameSource = void (*) (long, float&, float&);

inline const tev::FactoryPreset* presetNamed (int productId, const char* name)
{
    const int index = tev::findFactoryPreset (productId, name);
    if (index < 0)
        return nullptr;
    return &tev::factoryPresets (productId).presets[index];
}

// A model's parameter slots: the defaults, or a preset's full setting.
struct Setting
{
    float values[tev::kMaxParameters] {};
};

inline Setting defaultsOf (int productId)
{
    const tev::ModelDescriptor d = tev::describeModel (productId);
    Setting s;
    for (int k = 0; k < d.parameterCount; ++k)
        s.values[k] = d.parameters[k].defaultValue;
    return s;
}

inline Setting settingOf (int productId, const char* presetName)
{
    const tev::FactoryPreset* preset = presetNamed (productId, presetName);
    Setting s = defaultsOf (productId);
    if (preset == nullptr)
    {
        ADD_FAILURE() << "model " << productId << " has no preset \"" << presetName << "\"";
        return s;
    }
    const tev::ModelDescriptor d = tev::describeModel (productId);
    EXPECT_TRUE (tev::presetSlotValues (d, *preset, s.values)) << presetName;
    return s;
}

// Renders frames of a source through a fresh engine of the model prepared at kRate.
template <typename Source>
Stereo render (int productId, const Setting& setting, long frames, Source source)
{
    auto engine = tev::createEngine (productId);
    engine->prepare (kRate);
    Stereo out;
    out.left.resize (static_cast<std::size_t> (frames));
    out.right.resize (static_cast<std::size_t> (frames));
    out.reduction.resize (static_cast<std::size_t> (frames));
    for (long n = 0; n < frames; ++n)
    {
        float l = 0.0f, r = 0.0f;
        source (n, l, r);
        engine->processFrame (l, r, setting.values);
        out.left[static_cast<std::size_t> (n)] = l;
        out.right[static_cast<std::size_t> (n)] = r;
        out.reduction[static_cast<std::size_t> (n)] = engine->gainReduction();
    }
    return out;
}

inline long framesOf (double seconds)
{
    return std::lround (seconds * kRate);
}

inline double dbOf (double linear)
{
    return 20.0 * std::log10 (std::max (linear, 1e-12));
}

// RMS of a channel over [from, to) frames, in dB.
inline double rmsDb (const std::vector<float>& v, long from, long to)
{
    double sum = 0.0;
    for (long n = from; n < to; ++n)
        sum += static_cast<double> (v[static_cast<std::size_t> (n)]) * v[static_cast<std::size_t> (n)];
    return dbOf (std::sqrt (sum / static_cast<double> (std::max (1L, to - from))));
}

inline double peakDb (const std::vector<float>& v, long from, long to)
{
    float m = 0.0f;
    for (long n = from; n < to; ++n)
        m = std::max (m, std::fabs (v[static_cast<std::size_t> (n)]));
    return dbOf (m);
}

inline double meanOf (const std::vector<float>& v, long from, long to)
{
    double sum = 0.0;
    for (long n = from; n < to; ++n)
        sum += v[static_cast<std::size_t> (n)];
    return sum / static_cast<double> (std::max (1L, to - from));
}

inline double maxOf (const std::vector<float>& v, long from, long to)
{
    float m = 0.0f;
    for (long n = from; n < to; ++n)
        m = std::max (m, v[static_cast<std::size_t> (n)]);
    return m;
}

// Amplitude of the component at a frequency over [from, to) (a whole number of its periods
// keeps the leakage from other components small), by correlation with a sine and a cosine.
inline double amplitudeAt (const std::vector<float>& v, double frequency, long from, long to)
{
    double s = 0.0, c = 0.0;
    for (long n = from; n < to; ++n)
    {
        const double phase = kTwoPi * frequency * static_cast<double> (n) / kRate;
        s += v[static_cast<std::size_t> (n)] * std::sin (phase);
        c += v[static_cast<std::size_t> (n)] * std::cos (phase);
    }
    return 2.0 * std::sqrt (s * s + c * c) / static_cast<double> (to - from);
}

// Steady gain in dB of a model for a sine on both channels (mid) or in opposite phase (side),
// read over the last 0.25 s of 0.5 s.
inline double sineGainDb (int productId, const Setting& setting, double frequency, float amplitude = 0.1f, bool side = false)
{
    const long frames = framesOf (0.5);
    const auto out = render (productId, setting, frames, [&] (long n, float& l, float& r) {
        l = amplitude * static_cast<float> (std::sin (kTwoPi * frequency * static_cast<double> (n) / kRate));
        r = side ? -l : l;
    });
    return dbOf (amplitudeAt (out.left, frequency, frames / 2, frames) / amplitude);
}

// Harmonic levels of a sine through a model, relative to the fundamental (dB), read over the
// last 0.5 s of 1 s.
struct Harmonics
{
    double fundamentalDb; // output fundamental relative to the input sine
    double secondDb, thirdDb;
};

inline Harmonics harmonicsOf (int productId, const Setting& setting, double frequency, float amplitude)
{
    const long frames = framesOf (1.0);
    const auto out = render (productId, setting, frames, [&] (long n, float& l, float& r) {
        l = r = amplitude * static_cast<float> (std::sin (kTwoPi * frequency * static_cast<double> (n) / kRate));
    });
    const double h1 = amplitudeAt (out.left, frequency, frames / 2, frames);
    return { dbOf (h1 / amplitude), dbOf (amplitudeAt (out.left, 2.0 * frequency, frames / 2, frames) / h1),
             dbOf (amplitudeAt (out.left, 3.0 * frequency, frames / 2, frames) / h1) };
}

// RMS of the difference between two renders over [from, to) frames relative to the first
// one's RMS there, in dB.
inline double differenceDb (const Stereo& a, const Stereo& b, long from, long to)
{
    double diff = 0.0, ref = 0.0;
    for (long i = from; i < to; ++i)
    {
        const auto n = static_cast<std::size_t> (i);
        const double dl = a.left[n] - b.left[n], dr = a.right[n] - b.right[n];
        diff += dl * dl + dr * dr;
        ref += static_cast<double> (a.left[n]) * a.left[n] + static_cast<double> (a.right[n]) * a.right[n];
    }
    return dbOf (std::sqrt (diff / std::max (ref, 1e-30)));
}

// How far a preset's render of the noise and sine is from the defaults' render: the larger of
// the relative differences in the loud part and in the quiet part (dB).
inline Stereo noiseSineRender (int productId, const Setting& setting)
{
    return render (productId, setting, framesOf (1.0), noiseSineFrame);
}

inline double renderChangeDb (const Stereo& defaults, const Stereo& preset)
{
    const long frames = static_cast<long> (defaults.left.size()), step = framesOf (0.6);
    return std::max (differenceDb (defaults, preset, 0, step), differenceDb (defaults, preset, step, frames));
}

// A model's preset list as the factory data promises it: at least `minimumCount` presets,
// names unique within the model (ignoring case, as the lookup does) and found again by name,
// a one-line purpose, only the model's ids, each once, with values inside their ranges and
// away from their defaults, and a render of the noise and sine that differs from the
// defaults' by at least 1 % in one of its parts.
inline void expectValidPresets (int productId, int minimumCount)
{
    SCOPED_TRACE (productId);
    const auto list = tev::factoryPresets (productId);
    EXPECT_GE (list.count, minimumCount);
    const tev::ModelDescriptor d = tev::describeModel (productId);
    const Stereo defaults = noiseSineRender (productId, defaultsOf (productId));
    std::set<std::string> names;
    for (int i = 0; i < list.count; ++i)
    {
        const tev::FactoryPreset& preset = list.presets[i];
        SCOPED_TRACE (preset.name);
        std::string lower (preset.name);
        for (char& c : lower)
            c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
        EXPECT_TRUE (names.insert (lower).second) << "name used twice";
        EXPECT_EQ (tev::findFactoryPreset (productId, preset.name), i);
        EXPECT_GT (std::string (preset.purpose).size(), 10u);
        EXPECT_GE (tev::presetValueCount (preset), 1);
        std::set<std::string> moved;
        for (int k = 0; k < tev::presetValueCount (preset); ++k)
        {
            const tev::PresetValue& v = preset.values[k];
            EXPECT_TRUE (moved.insert (v.id).second) << v.id << " named twice";
            for (int slot = 0; slot < d.parameterCount; ++slot)
            {
                if (std::string (v.id) == d.parameters[slot].id)
                {
                    EXPECT_NE (v.value, d.parameters[slot].defaultValue) << v.id << " names its default";
                }
            }
        }
        Setting s;
        EXPECT_TRUE (tev::presetSlotValues (d, preset, s.values)) << "an unknown id or a value outside its range";
        EXPECT_GT (renderChangeDb (defaults, noiseSineRender (productId, s)), -40.0);
    }
}
} // namespace presettest
