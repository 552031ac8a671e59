// Sorrel Warden (pitch correction) and Chord Spire (dual harmony): one autocorrelation pitch
// detector on a decimated mono ring, and a two-tap delay-line pitch shifter.

#include "engines/colour/colour_engine.h"
#include "engines/dsp/frame_runs.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tevsuite
{
namespace
{
constexpr std::array<bool, 12> kMajor { true, false, true, false, true, true, false, true, false, true, false, true };
constexpr std::array<bool, 12> kMinor { true, false, true, true, false, true, false, true, true, false, true, false };

// v - floor (v); a phase pushed out of range by a runaway ratio restarts at 0.
double fractionOf (double v) noexcept
{
    if (! (std::fabs (v) < 1.0e15)) [[unlikely]]
        return 0.0;
    return v - floorOf (v);
}

// 2^(semitones / 12).
float semitoneRatio (double semitones) noexcept
{
    return static_cast<float> (exponential (semitones * (0.69314718055994530942 / 12.0)));
}

// One shifter voice on both channels' lines (the same length and write index): two taps half a
// window apart, each faded out where its delay jumps; the taps and the fade are the same for both
// channels.
void shifted (const DelayLine& left, const DelayLine& right, double phase, double window, double minimumDelay, float out[2]) noexcept
{
    const float delay1 = static_cast<float> (phase * window + minimumDelay);
    const float delay2 = static_cast<float> (fractionOf (phase + 0.5) * window + minimumDelay);
    const float w = static_cast<float> (0.5 - 0.5 * sinCycle (phase + 0.25));
    // The line reads one behind its write index.
    float first[2], second[2];
    readPair (left, right, splatPair (delay1 + 1.0), first[0], first[1]);
    readPair (left, right, splatPair (delay2 + 1.0), second[0], second[1]);
    for (int c = 0; c < 2; ++c)
        out[c] = first[c] * w + second[c] * (1.0f - w);
}
} // namespace

double ColourEngine::quantiseNote (double note, float key, float scale) noexcept
{
    // Far outside the keyboard the grid no longer matters; the limits keep the integer
    // conversions defined.
    note = std::clamp (note, -1.0e6, 1.0e6);
    const double n = std::round (note);
    const double k = std::round (std::clamp (static_cast<double> (key), -1.0e6, 1.0e6));
    const double s = std::round (std::clamp (static_cast<double> (scale), -1.0e6, 1.0e6));
    if (s == 0.0)
        return n;
    const auto& degrees = s == 1.0 ? kMajor : kMinor;
    double best = n;
    double bestDistance = 1.0e300;
    const auto first = static_cast<long> (n - k) - 7;
    for (long j = first; j <= first + 14; ++j)
    {
        if (! degrees[static_cast<std::size_t> (((j % 12) + 12) % 12)])
            continue;
        const double candidate = k + static_cast<double> (j);
        const double distance = std::fabs (candidate - note);
        if (distance < bestDistance)
        {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

void ColourEngine::analysePitch() noexcept
{
    // The newest 512 decimated samples, oldest first, contiguous in the doubled ring.
    const int newest = (analysisWrite + kAnalysisRing - 1) & (kAnalysisRing - 1);
    const float* a = analysisRing.data() + newest + kAnalysisRing - (kAnalysisWindow - 1);
    const double energy = dotProduct (a, a, kAnalysisWindow);
    detected = 0.0f;
    if (energy < 1e-4)
        return;

    const double rate = fs / decimation;
    const int lagMin = std::max (2, static_cast<int> (rate / 1000.0));
    const int lagMax = std::min (400, static_cast<int> (rate / 65.0));
    if (lagMax < lagMin)
        return;

    const auto correlation = [&] (int lag, double older) {
        const double product = energy * older;
        return dotProduct (a, a - lag, kAnalysisWindow) / (product > 1e-20 ? std::sqrt (product) : 1e-10);
    };

    // The energy of the older window slides with the lag: one sample enters, one leaves.
    double older = dotProduct (a - lagMin, a - lagMin, kAnalysisWindow);
    double previous2 = 0.0, previous1 = 0.0;
    double best = -2.0;
    int bestLag = 0;
    for (int lag = lagMin; lag <= lagMax; ++lag)
    {
        if (lag > lagMin)
        {
            const double entering = a[-lag];
            const double leaving = a[kAnalysisWindow - lag];
            older = std::max (0.0, older + entering * entering - leaving * leaving);
        }
        const double c = correlation (lag, older);
        if (lag >= lagMin + 2 && previous2 < previous1 && previous1 > c && previous1 > 0.88)
        {
            detected = static_cast<float> (rate / (lag - 1));
            break;
        }
        if (c > best)
        {
            best = c;
            bestLag = lag;
        }
        previous2 = previous1;
        previous1 = c;
    }
    if (detected == 0.0f && best > 0.7)
        detected = static_cast<float> (rate / bestLag);
    if (detected > 0.0f)
        detectedNote = 69.0 + 12.0 * std::log2 (static_cast<double> (detected) / 440.0);
}

void ColourEngine::pitchFrame (const float* p, const float x[2], float dry[2], float wet[2]) noexcept
{
    if (++decimationCounter >= decimation)
    {
        decimationCounter = 0;
        analysisRing[static_cast<std::size_t> (analysisWrite)] = analysisRing[static_cast<std::size_t> (analysisWrite + kAnalysisRing)]
            = (x[0] + x[1]) * 0.5f;
        analysisWrite = (analysisWrite + 1) & (kAnalysisRing - 1);
        if (++hopCounter >= 128)
        {
            hopCounter = 0;
            analysePitch();
        }
    }

    for (int c = 0; c < 2; ++c)
    {
        auto& line = channels[static_cast<std::size_t> (c)].pitch;
        line.write (x[c]);
        dry[c] = line.read (latency + 1.0);
    }

    const double window = 0.04 * fs;
    const double minimumDelay = 0.01 * fs;
    const bool pitched = detected > 0.0f;

    // The snapped target of a note changes only with the detection or the controls.
    const auto targetOf = [&] (int slot, double note, float third, auto ratioFor) {
        auto& memo = targets[static_cast<std::size_t> (slot)];
        const std::array<float, 3> inputs { p[0], p[1], third };
        if (! memo.valid || memo.note != note || memo.inputs != inputs)
            memo = { note, inputs, ratioFor(), true };
        return memo.ratio;
    };

    if (id == 50)
    {
        const float target = pitched ? targetOf (0, detectedNote, p[3], [&] {
            return semitoneRatio ((quantiseNote (detectedNote, p[0], p[1]) - detectedNote) * p[3]);
        })
                                     : 1.0f;
        if (p[2] != retuneMs)
        {
            retuneMs = p[2];
            retuneCoefficient = static_cast<float> (1.0 - exponential (-1.0 / (p[2] * 0.001 * fs)));
        }
        ratio += retuneCoefficient * (target - ratio);
        shifterPhase = fractionOf (shifterPhase + (1.0 - ratio) / window);
        if (std::fabs (ratio - 1.0f) < 1e-4f)
        {
            wet[0] = dry[0];
            wet[1] = dry[1];
        }
        else
            shifted (channels[0].pitch, channels[1].pitch, shifterPhase, window, minimumDelay, wet);
        return;
    }

    const double base = pitched ? detectedNote : 60.0;
    const float voiceCoefficient = voiceGlide;
    for (int v = 0; v < 2; ++v)
    {
        const float interval = p[2 + v];
        const float target = targetOf (1 + v, base, interval, [&] {
            return semitoneRatio (quantiseNote (base + interval, p[0], p[1]) - base);
        });
        voiceRatios[static_cast<std::size_t> (v)] += voiceCoefficient * (target - voiceRatios[static_cast<std::size_t> (v)]);
        voicePhases[static_cast<std::size_t> (v)] = fractionOf (voicePhases[static_cast<std::size_t> (v)]
                                                                + (1.0 - voiceRatios[static_cast<std::size_t> (v)]) / window);
    }
    const float across = 1.0f - p[4];
    float voice1[2], voice2[2];
    shifted (channels[0].pitch, channels[1].pitch, voicePhases[0], window, minimumDelay, voice1);
    shifted (channels[0].pitch, channels[1].pitch, voicePhases[1], window, minimumDelay, voice2);
    wet[0] = 0.6f * (voice1[0] + across * voice2[0]);
    wet[1] = 0.6f * (across * voice1[1] + voice2[1]);
}
} // namespace tevsuite
