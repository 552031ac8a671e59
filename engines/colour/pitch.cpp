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
// Indexed by semitones above the key; true marks a note of the scale.
constexpr std::array<bool, 12> kMajor { true, false, true, false, true, true, false, true, false, true, false, true };
constexpr std::array<bool, 12> kMinor { true, false, true, true, false, true, false, true, true, false, true, false };

// v - floor (v); a phase pushed out of range by a runaway ratio restarts at 0.
double fractionOf (double v) noexcept
{
    // The negated comparison also catches NaN, for which every ordering test is false.
    if (! (std::fabs (v) < 1.0e15)) [[unlikely]]
        return 0.0;
    return v - floorOf (v);
}

// 2^(semitones / 12).
float semitoneRatio (double semitones) noexcept
{
    return static_cast<float> (exponential (semitones * (0.69314718055994530942 / 12.0)));
}

// One shifter voice at one frame, located on lines of one length and write index (`at`): two
// taps half a window apart, each faded out where its delay jumps; the taps and the fade are the
// same for both channels.
struct ShifterTaps
{
    DelayLine::ReadPoint first, second;
    float weight; // of the first tap

    ShifterTaps (const DelayLine& line, int32_t at, double phase, double window, double minimumDelay) noexcept
    {
        const float delay1 = static_cast<float> (phase * window + minimumDelay);
        const float delay2 = static_cast<float> (fractionOf (phase + 0.5) * window + minimumDelay);
        weight = static_cast<float> (0.5 - 0.5 * sinCycle (phase + 0.25));
        // The line reads one behind its write index.
        first = line.locateFrom (at, line.clampDelay (static_cast<double> (delay1) + 1.0));
        second = line.locateFrom (at, line.clampDelay (static_cast<double> (delay2) + 1.0));
    }

    ShifterTaps() = default;

    float read (const DelayLine& line) const noexcept { return line.readAt (first) * weight + line.readAt (second) * (1.0f - weight); }
};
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
    // Scans the 15 semitones around the rounded note, counted from the key. Neighbouring scale
    // notes are at most two semitones apart, so a candidate is always found.
    const auto first = static_cast<long> (n - k) - 7;
    for (long j = first; j <= first + 14; ++j)
    {
        // The remainder of a negative j is negative in C++; adding 12 brings it into 0..11, so j =
        // -1 becomes 11.
        if (! degrees[static_cast<std::size_t> (((j % 12) + 12) % 12)])
            continue;
        const double candidate = k + static_cast<double> (j);
        const double distance = std::fabs (candidate - note);
        // Candidates rise, and the strict comparison keeps the first of two equals: note 61 in C
        // major (key 0) lies between 60 and 62 and gives 60.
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

    // The products at two lags at a time; the one ahead waits for its turn.
    double ahead = 0.0;
    const auto correlation = [&] (int lag, double older) {
        const double product = energy * older;
        double together = ahead;
        if ((lag - lagMin) % 2 == 0)
        {
            if (lag < lagMax)
                dotProductPair (a, a - lag, a - lag - 1, kAnalysisWindow, together, ahead);
            else
                together = dotProduct (a, a - lag, kAnalysisWindow);
        }
        return together / (product > 1e-20 ? std::sqrt (product) : 1e-10);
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

void ColourEngine::pitchRun (const float* p, const Frames& f) noexcept
{
    DelayLine& leftLine = channels[0].pitch;
    DelayLine& rightLine = channels[1].pitch;
    const int lineLength = leftLine.size();
    const int32_t firstRead = writeLines (leftLine, rightLine, f, latency + 1.0);

    const double window = 0.04 * fs;
    const double minimumDelay = 0.01 * fs;
    const bool correction = id == 50;

    // The snapped target of a note changes only with the detection or the controls.
    const auto targetOf = [&] (int slot, double note, float third, auto ratioFor) {
        auto& memo = targets[static_cast<std::size_t> (slot)];
        const std::array<float, 3> inputs { p[0], p[1], third };
        if (! memo.valid || memo.note != note || memo.inputs != inputs)
            memo = { note, inputs, ratioFor(), true };
        return memo.ratio;
    };
    // The targets of the correction or of both voices for the present detection.
    float goals[2] {};
    const auto aim = [&] {
        const bool pitched = detected > 0.0f;
        if (correction)
        {
            goals[0] = pitched ? targetOf (0, detectedNote, p[3], [&] {
                return semitoneRatio ((quantiseNote (detectedNote, p[0], p[1]) - detectedNote) * p[3]);
            })
                               : 1.0f;
            return;
        }
        const double base = pitched ? detectedNote : 60.0;
        for (int v = 0; v < 2; ++v)
        {
            const float interval = p[2 + v];
            goals[v] = targetOf (1 + v, base, interval, [&] { return semitoneRatio (quantiseNote (base + interval, p[0], p[1]) - base); });
        }
    };
    aim();
    if (correction && p[2] != retuneMs)
    {
        retuneMs = p[2];
        retuneCoefficient = static_cast<float> (1.0 - exponential (-1.0 / (p[2] * 0.001 * fs)));
    }

    // First the chain of states frame by frame: the analysis, the ratios gliding to their
    // targets and the shifter phases they turn; then the reads.
    double phases[2][kRunFrames];
    bool unshifted[kRunFrames];
    for (int j = 0; j < f.count; ++j)
    {
        if (++decimationCounter >= decimation)
        {
            decimationCounter = 0;
            analysisRing[static_cast<std::size_t> (analysisWrite)] = analysisRing[static_cast<std::size_t> (analysisWrite + kAnalysisRing)]
                = (f.x[0][j] + f.x[1][j]) * 0.5f;
            analysisWrite = (analysisWrite + 1) & (kAnalysisRing - 1);
            if (++hopCounter >= 128)
            {
                hopCounter = 0;
                analysePitch();
                aim();
            }
        }
        if (correction)
        {
            ratio += retuneCoefficient * (goals[0] - ratio);
            shifterPhase = fractionOf (shifterPhase + (1.0 - ratio) / window);
            phases[0][j] = shifterPhase;
            unshifted[j] = std::fabs (ratio - 1.0f) < 1e-4f;
            continue;
        }
        for (int v = 0; v < 2; ++v)
        {
            auto& voiceRatio = voiceRatios[static_cast<std::size_t> (v)];
            auto& phase = voicePhases[static_cast<std::size_t> (v)];
            voiceRatio += voiceGlide * (goals[v] - voiceRatio);
            phase = fractionOf (phase + (1.0 - voiceRatio) / window);
            phases[v][j] = phase;
        }
    }

    // Where each voice's taps land, frame by frame, then the reads.
    const int voices = correction ? 1 : 2;
    ShifterTaps taps[2][kRunFrames];
    int32_t at = firstRead;
    for (int j = 0; j < f.count; ++j)
    {
        // The correction reads nothing while its ratio stays at 1.
        if (! correction || ! unshifted[j])
            for (int v = 0; v < voices; ++v)
                taps[v][j] = ShifterTaps (leftLine, at, phases[v][j], window, minimumDelay);
        if (++at == lineLength)
            at = 0;
    }
    if (correction)
    {
        for (int j = 0; j < f.count; ++j)
        {
            f.wet[0][j] = unshifted[j] ? f.dry[0][j] : taps[0][j].read (leftLine);
            f.wet[1][j] = unshifted[j] ? f.dry[1][j] : taps[0][j].read (rightLine);
        }
        return;
    }
    const float across = 1.0f - p[4];
    for (int j = 0; j < f.count; ++j)
    {
        f.wet[0][j] = 0.6f * (taps[0][j].read (leftLine) + across * taps[1][j].read (leftLine));
        f.wet[1][j] = 0.6f * (across * taps[0][j].read (rightLine) + taps[1][j].read (rightLine));
    }
}
} // namespace tevsuite
