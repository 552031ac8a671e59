// Filter, amplitude and sideband models: 43 (phaser), 45 (tremolo and auto-pan), 46 (mid/side
// width with bass fold) and 48 (single-sideband shifter and ring modulator, 64 frames late).
// None of them passes the width stage.

#include "engines/time/time_engine.h"
#include "engines/time/time_runs.h"
#include "engines/dsp/frame_runs.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace tevsuite
{
// Model 43: a chain of 2 to 12 first-order all-passes per channel whose corner sweeps +-3
// octaves (at depth 1) around the centre, the right channel's LFO leading by "spread" degrees;
// the chain output feeds back into its input. The notches appear only in the mix with the dry
// signal. Stages beyond the count keep their states until the count grows again.
//
// The chain is stable for any fixed or smoothly moving corner, but corners that jump between
// the extremes from one frame to the next can pump energy into the feedback loop without end.
// The fed-back value is therefore held within kPhaserHeadroom times a peak envelope of the
// channel's input (2 s release): in normal use the loop stays below about 10 times the input
// peak, so the limit never acts and the output is the plain recurrence.
namespace
{
constexpr float kPhaserHeadroom = 32.0f;

// The two channels' all-pass coefficients at an LFO phase: the right channel's LFO leads by
// "spread" degrees, the corner sweeps 2^(3 depth lfo) around the centre within [20, 0.4 fs].
// The two channels' all-pass coefficients at the LFO phases of two frames: the right channel's
// LFO leads by "spread" degrees, the corner sweeps 2^(3 depth lfo) around the centre within
// [20, 0.4 fs]. The channels side by side (lane c with channel c's arithmetic) and the two
// frames step by step beside each other, so that their latencies overlap.
[[gnu::always_inline]] inline void phaserCoefficientsOfTwo (const double* phase, float depth, float centre, float spread, double fs,
                                                            float (*a)[2]) noexcept
{
    // sin ((c spread) pi / 180 + 2 pi phase), in cycles.
    const Double2 offsets = Double2 { static_cast<double> (0.0f * spread), static_cast<double> (1.0f * spread) } / 360.0;
    const double scale = static_cast<double> (static_cast<float> (depth * 3.0));
    Double2 lfo[2], f[2], sine[2], cosine[2];
    for (int u = 0; u < 2; ++u)
        lfo[u] = sinCyclePair (offsets + phase[u]);
    // 2^(lfo depth 3) centre, the power of two as e^(y ln 2).
    for (int u = 0; u < 2; ++u)
        f[u] = exponentialPair (lfo[u] * scale * 0.69314718055994530942) * static_cast<double> (centre);
    for (int u = 0; u < 2; ++u)
        f[u] = clampPair (f[u], 20.0, 0.4 * fs);
    // tan (pi f / fs) as sine over cosine of the angle; the corner stays below 0.4 fs, so
    // the cosine stays above 0.3.
    for (int u = 0; u < 2; ++u)
        sinCosCyclePair (f[u] / (2.0 * fs), sine[u], cosine[u]);
    for (int u = 0; u < 2; ++u)
    {
        const Double2 t = sine[u] / cosine[u];
        const Double2 coefficient = (1.0 - t) / (t + 1.0);
        a[u][0] = static_cast<float> (coefficient[0]);
        a[u][1] = static_cast<float> (coefficient[1]);
    }
}

// The chains of `Stages` all-passes over a run, both channels side by side in the lanes of
// one vector (lane c with channel c's arithmetic, the other lanes idle): the states in
// registers, the fed-back value bounded by the input envelope as each frame leaves it.
// The coefficients of frames j + kPhaserLead and the one after are worked out (by
// `coefficients`, at even j) beside frame j's chains, so that the two overlap.
constexpr int kPhaserLead = 4;

template <int Stages, typename Coefficients>
inline void phaserChains (std::array<std::array<float, 12>, 2>& states, std::array<float, 2>& fedBack, std::array<float, 2>& envelope,
                          float (*a)[2], Coefficients&& coefficients, const float* dryL, const float* dryR, int count, float feedback,
                          float release, float mix, float* left, float* right) noexcept
{
    for (int j = 0; j < std::min (kPhaserLead, count); j += 2)
        coefficients (j);
    Float4 s[Stages];
    for (int k = 0; k < Stages; ++k)
        s[k] = Float4 { states[0][static_cast<std::size_t> (k)], states[1][static_cast<std::size_t> (k)], 0.0f, 0.0f };
    float back[2] = { fedBack[0], fedBack[1] };
    float peak[2] = { envelope[0], envelope[1] };
    for (int j = 0; j < count; ++j)
    {
        if (j % 2 == 0 && j + kPhaserLead < count)
            coefficients (j + kPhaserLead);
        const float dry[2] = { dryL[j], dryR[j] };
        const Float4 coefficient { a[j][0], a[j][1], 0.0f, 0.0f };
        const Float4 negated { -a[j][0], -a[j][1], 0.0f, 0.0f };
        Float4 x { feedback * back[0] + dry[0], feedback * back[1] + dry[1], 0.0f, 0.0f };
        for (int k = 0; k < Stages; ++k)
        {
            const Float4 y = x * negated + s[k];
            s[k] = x + coefficient * y;
            x = y;
        }
        float out[2];
        for (int c = 0; c < 2; ++c)
        {
            peak[c] = std::max (std::fabs (dry[c]), flushTiny (peak[c] * release));
            const float limit = kPhaserHeadroom * peak[c];
            back[c] = std::min (limit, std::max (-limit, flushTiny (x[c])));
            out[c] = dry[c] + (x[c] - dry[c]) * mix;
        }
        left[j] = out[0];
        right[j] = out[1];
    }
    for (int k = 0; k < Stages; ++k)
    {
        states[0][static_cast<std::size_t> (k)] = s[k][0];
        states[1][static_cast<std::size_t> (k)] = s[k][1];
    }
    fedBack = { back[0], back[1] };
    envelope = { peak[0], peak[1] };
}
} // namespace

// Model 43 over frames at one set of values: the LFO phases first, the coefficients of every
// frame (a pure function of its phase and the parameters; independent evaluations, which
// overlap), then both chains frame by frame with the stage count fixed for the loop. Stages
// beyond the count keep their states.
void TimeEngine::phaserRun (float* left, float* right, int count) noexcept
{
    constexpr int kStretch = 128;
    const std::array<float, tev::kMaxParameters> values = params;
    const float* p = values.data();
    const float mix = values[static_cast<std::size_t> (descriptor.parameterCount - 1)];
    const float depth = p[2], feedback = p[3], centre = p[4], spread = p[5];
    const double fs = rate;
    const int n = static_cast<int> (std::round (p[0]));
    if (parametersChanged()) [[unlikely]]
        derived.release = static_cast<float> (exponential (-1.0 / (2.0 * fs)));

    for (int start = 0; start < count; start += kStretch)
    {
        const int m = std::min (kStretch, count - start);
        float dryL[kStretch], dryR[kStretch];
        float a[kStretch + 1][2];
        for (int j = 0; j < m; ++j)
        {
            dryL[j] = std::isfinite (left[start + j]) ? left[start + j] : 0.0f;
            dryR[j] = std::isfinite (right[start + j]) ? right[start + j] : 0.0f;
        }
        double phase[kStretch + 1];
        for (int j = 0; j < m; ++j)
        {
            stepPhase (phaseA, p[1], fs);
            phase[j] = phaseA;
        }
        phase[m] = phase[m - 1]; // the partner of an odd last frame
        const auto coefficients = [&] (int j) { phaserCoefficientsOfTwo (phase + j, depth, centre, spread, fs, a + j); };
        const auto chains = [&] (auto stages) {
            phaserChains<decltype (stages)::value> (phaserStates, phaserFeedback, phaserEnvelope, a, coefficients, dryL, dryR, m, feedback,
                                                    derived.release, mix, left + start, right + start);
        };
        switch (n)
        {
            case 2: chains (std::integral_constant<int, 2> {}); break;
            case 3: chains (std::integral_constant<int, 3> {}); break;
            case 4: chains (std::integral_constant<int, 4> {}); break;
            case 5: chains (std::integral_constant<int, 5> {}); break;
            case 6: chains (std::integral_constant<int, 6> {}); break;
            case 7: chains (std::integral_constant<int, 7> {}); break;
            case 8: chains (std::integral_constant<int, 8> {}); break;
            case 9: chains (std::integral_constant<int, 9> {}); break;
            case 10: chains (std::integral_constant<int, 10> {}); break;
            case 11: chains (std::integral_constant<int, 11> {}); break;
            default: chains (std::integral_constant<int, 12> {}); break;
        }
    }
}

// Model 45: gain 1 - depth (w + 1) / 2, where w is a sine squared off towards shape 1 by its
// third and fifth harmonics (divided by 1 + shape (1/3 + 1/5), so it never leaves [-1, 1]). The right channel is offset by
// "phase" degrees, or by half a cycle in pan mode.
inline void TimeEngine::tremoloFrame (const float* p, bool, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    const double shape = p[1];
    const float depth = p[2];
    stepPhase (phaseA, p[0], rate);

    // Offsets in cycles: pi is half a cycle, "phase" degrees are phase / 360 of one.
    const double offset = p[4] >= 0.5f ? 0.5 : p[3] / 360.0;
    const double norm = shape * 0.5333333333333333 + 1.0;
    // The two channels side by side, lane c with channel c's arithmetic.
    const Double2 cycles { phaseA + offset * 0.0, phaseA + offset };
    const Double2 w = ((shape * sinCyclePair (3.0 * cycles)) / 3.0 + sinCyclePair (cycles) + (shape * sinCyclePair (5.0 * cycles)) / 5.0) / norm;
    const Double2 half = (w + 1.0) * 0.5;
    wetL = (1.0f - static_cast<float> (half[0]) * depth) * dryL;
    wetR = (1.0f - static_cast<float> (half[1]) * depth) * dryR;
}

// Model 46: the low part of the side signal (below "frequency") is removed by "bassmono", the
// rest scaled by "width"; then the output gain and the balance.
inline void TimeEngine::midSideFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    const float width = p[0], bassMono = p[1];
    if (changed) [[unlikely]]
    {
        derived.coefficient = onePoleCoefficient (p[2], rate);
        derived.level = decibelGain (p[4]);
    }

    const float side = (dryL - dryR) * 0.5f;
    const float mid = (dryL + dryR) * 0.5f;
    const float low = onePole (filters[0], side, derived.coefficient);
    const float gain = derived.level;
    const float folded = (side - low * bassMono) * width;

    wetL = (mid + folded) * gain;
    wetR = (mid - folded) * gain;
    balance (wetL, wetR, p[3]);
}

// Model 48: the 129-tap Hilbert transformer gives the quadrature part of each input; the input
// delayed to the transformer's centre (64 frames) is the in-phase part. Rotating the pair by an
// oscillator at the shift frequency moves the spectrum (the upper sideband); the in-phase part
// times the cosine alone is the ring modulation. The mix takes the delayed dry.
//
// Frames go in chunks: the chunk's inputs after the 128 frames before them in one contiguous
// stretch, the transformer's sums of two frames of both channels in one vector (each lane adds
// its taps in increasing order, as the frame alone would), then the oscillators frame by frame.
void TimeEngine::sidebandRun (float* left, float* right, int count) noexcept
{
    constexpr int kChunk = 64;
    constexpr int kPast = kHilbertTaps - 1;
    constexpr int kCentre = (kHilbertTaps - 1) / 2;
    const std::array<float, tev::kMaxParameters> values = params;
    const float* p = values.data();
    const float mix = values[static_cast<std::size_t> (descriptor.parameterCount - 1)];
    if (parametersChanged()) [[unlikely]]
        derived.level = decibelGain (p[4]);
    const float level = derived.level;
    const float ring = p[2];
    const float shift = p[0] + p[1];
    const float frequency[2] = { shift, p[3] + shift };
    const double fs = rate;
    const double step0 = frequency[0] / fs;
    const double step1 = frequency[1] / fs;
    double v0 = voicePhase[0];
    double v1 = voicePhase[1];
    float taps[kHilbertTaps];
    std::copy (hilbert.begin(), hilbert.end(), taps);

    for (int start = 0; start < count; start += kChunk)
    {
        const int m = std::min (kChunk, count - start);
        // Frames 128 to 1 before the chunk, the chunk, and room for the last group of 8.
        alignas (16) float x[2 * (kPast + kChunk + 8)];
        int32_t i = hilbertIndex;
        std::copy_n (hilbertHistory.data() + 2 * (i + 1), 2 * kPast, x);
        float* chunk = x + 2 * kPast;
        for (int f = 0; f < m; ++f)
        {
            const float l = left[start + f];
            const float r = right[start + f];
            const float dryL = std::isfinite (l) ? l : 0.0f;
            const float dryR = std::isfinite (r) ? r : 0.0f;
            chunk[2 * f] = dryL;
            chunk[2 * f + 1] = dryR;
            // Each frame goes in twice, so the 129 most recent frames lie in one stretch.
            float* history = hilbertHistory.data();
            history[2 * i] = dryL;
            history[2 * i + 1] = dryR;
            history[2 * (i + kHilbertTaps)] = dryL;
            history[2 * (i + kHilbertTaps) + 1] = dryR;
            i = i + 1 == kHilbertTaps ? 0 : i + 1;
        }
        hilbertIndex = i;
        std::fill (chunk + 2 * m, chunk + 2 * (kChunk + 8), 0.0f);

        // Only the odd taps are non-zero; eight frames at a time, tap j reading j frames back.
        alignas (16) float im[2 * (kChunk + 8)];
        for (int f0 = 0; f0 < m; f0 += 8)
        {
            Float4 a0 = splat (0.0f), a1 = a0, a2 = a0, a3 = a0;
            for (int j = 1; j < kHilbertTaps - 1; j += 2)
            {
                const Float4 c = splat (taps[j]);
                const float* h = chunk + 2 * (f0 - j);
                Float4 h0, h1, h2, h3;
                std::memcpy (&h0, h, sizeof h0);
                std::memcpy (&h1, h + 4, sizeof h1);
                std::memcpy (&h2, h + 8, sizeof h2);
                std::memcpy (&h3, h + 12, sizeof h3);
                a0 = a0 + c * h0;
                a1 = a1 + c * h1;
                a2 = a2 + c * h2;
                a3 = a3 + c * h3;
            }
            std::memcpy (im + 2 * f0, &a0, sizeof a0);
            std::memcpy (im + 2 * f0 + 4, &a1, sizeof a1);
            std::memcpy (im + 2 * f0 + 8, &a2, sizeof a2);
            std::memcpy (im + 2 * f0 + 12, &a3, sizeof a3);
        }

        for (int f = 0; f < m; ++f)
        {
            const float re[2] = { chunk[2 * (f - kCentre)], chunk[2 * (f - kCentre) + 1] };
            v0 = wrappedOnce (v0 + step0);
            v1 = wrappedOnce (v1 + step1);
            Double2 sine, cosine;
            sinCosCyclePair (Double2 { v0, v1 }, sine, cosine);
            float out[2];
            for (int c = 0; c < 2; ++c)
            {
                const float cs = static_cast<float> (cosine[c]);
                const float sn = static_cast<float> (sine[c]);
                const float ssb = re[c] * cs - im[2 * f + c] * sn;
                const float rm = re[c] * cs;
                const float wet = (ssb * (1.0f - ring) + rm * ring) * level;
                out[c] = re[c] + (wet - re[c]) * mix;
            }
            left[start + f] = out[0];
            right[start + f] = out[1];
        }
    }
    voicePhase[0] = v0;
    voicePhase[1] = v1;
}

// Runs at one set of values.
void TimeEngine::filtersAmplitudeRun (float* left, float* right, int count) noexcept
{
    switch (id)
    {
        case 43: phaserRun (left, right, count); break;
        case 45: framesHeld<&TimeEngine::tremoloFrame> (left, right, count); break;
        case 46: framesHeld<&TimeEngine::midSideFrame> (left, right, count); break;
        case 48: sidebandRun (left, right, count); break;
        default: break;
    }
}
} // namespace tevsuite
