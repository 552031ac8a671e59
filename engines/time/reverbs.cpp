// Reverbs other than the plate. 31 (chamber), 34 (room) and 40 (pitch-fed reverb) share a
// feedback delay network with a Householder matrix; 33 is three independent dispersive
// waveguides; 35 is a bank of modulated combs followed by all-pass diffusers. Each runs the
// reverb front end first and the width stage last.

#include "engines/time/reverb_front_end.h"
#include "engines/time/time_engine.h"
#include "engines/time/time_runs.h"
#include "engines/dsp/frame_runs.h"

namespace tevsuite
{
// The network's loop delays and decay gains (when the size or decay changed), the shifter's
// ratio and every read's delay through its line's clamp, for new values.
inline void TimeEngine::networkDelays (const float* p, const ReverbControls& rc) noexcept
{
    const double fs = rate;
    const bool room = id == 34;
    const int count = room ? 4 : 8;
    if (derived.loopSize.changed (rc.size) | derived.loopDecay.changed (rc.decay))
    {
        for (int k = 0; k < count; ++k)
        {
            const double ms = room ? 11.0 + 6.83 * k : 23.0 + 9.71 * k;
            const double length = (ms * rc.size) * 0.001 * fs;
            derived.length[static_cast<std::size_t> (k)] = length;
            derived.gain[static_cast<std::size_t> (k)] = decayGain (length, rc.decay, fs);
        }
    }
    if (id == 40)
        derived.ratio[0] = std::pow (2.0, p[0] / 12.0);
    // The reads' delays through their lines' clamps, as read() clamps them on each frame:
    // the loops, the diffusers and the room's six early taps of each side.
    for (int k = 0; k < count; ++k)
        derived.clampedLength[static_cast<std::size_t> (k)] = lines[static_cast<std::size_t> (4 + k)].clampDelay (derived.length[static_cast<std::size_t> (k)]);
    derived.fixedDelay[12] = lines[12].clampDelay (0.0037 * fs);
    derived.fixedDelay[13] = lines[13].clampDelay (0.0061 * fs);
    if (room)
        for (int k = 0; k < 6; ++k)
        {
            const double t = 3.1 + 4.7 * k;
            derived.fixedDelay[static_cast<std::size_t> (2 * k)] = lines[static_cast<std::size_t> (k % 2)].clampDelay (((t + 0.0) * rc.size + rc.predelay) * 0.001 * fs);
            derived.fixedDelay[static_cast<std::size_t> (2 * k + 1)] = lines[static_cast<std::size_t> ((k + 1) % 2)].clampDelay (((t + 1.7) * rc.size + rc.predelay) * 0.001 * fs);
        }
}

// Model 40's shifter on the network's damped reads of a frame: their mean into the rotating
// delay, the two taps out, crossfaded.
inline float TimeEngine::shimmerTap (const float (&y)[8]) noexcept
{
    const double fs = rate;
    float m = 0.0f;
    for (int k = 0; k < 8; ++k)
        m += y[k] / 8.0f;
    const double window = 0.06 * fs;
    double& v = voicePhase[0];
    v += (1.0 - derived.ratio[0]) / window;
    v -= floorOf (v);
    const double q = v + 0.5 - floorOf (v + 0.5);
    double sine, cosine;
    sinCosCycle (v, sine, cosine);
    const float w = static_cast<float> (0.5 - 0.5 * cosine);
    const float tap1 = lines[2].read (v * window + 0.002 * fs);
    const float tap2 = lines[2].read (q * window + 0.002 * fs);
    lines[2].write (m);
    return tap2 * (1.0f - w) + tap1 * w;
}

// Models 31 and 40: eight lines of 23 + 9.71 k ms; model 34: four lines of 11 + 6.83 k ms,
// all scaled by the size. The network output is the Householder matrix (identity minus 2/N
// times all ones) applied to the damped reads; 34 adds six early taps from the dry lines, and
// 40 feeds a pitch shifter from the network and blends it back into the feedback.
inline void TimeEngine::networkFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    const ReverbControls rc = reverbControls (id, p);
    float xL, xR;
    const float c = reverbFrontEnd (rc, dryL, dryR, xL, xR);

    const bool room = id == 34;
    const int count = room ? 4 : 8;

    if (changed) [[unlikely]]
        networkDelays (p, rc);

    const float g = rc.diffusion;
    const float d[2] = { allPassClamped (lines[12], derived.fixedDelay[12], g, xL), allPassClamped (lines[13], derived.fixedDelay[13], g, xR) };

    float y[8];
    float sum = 0.0f;
    for (int k = 0; k < count; ++k)
    {
        const float r = lines[static_cast<std::size_t> (4 + k)].readClamped (derived.clampedLength[static_cast<std::size_t> (k)]);
        y[k] = onePole (filters[static_cast<std::size_t> (k)], r, c);
        sum = sum + y[k];
    }

    // Model 40: two taps of a rotating delay half a window apart, crossfaded by a raised cosine,
    // pitch the network's mean by the shift.
    const float shifted = id == 40 ? shimmerTap (y) : 0.0f;

    const float fb = id == 40 ? p[2] : 0.0f;
    const float twiceMean = (sum + sum) / static_cast<float> (count);
    float acc[2] = { 0.0f, 0.0f };
    for (int k = 0; k < count; ++k)
    {
        float e = y[k] - twiceMean;
        if (id == 40)
        {
            const float sign = (k % 2 == 0) ? -1.0f : 1.0f;
            e = e * (1.0f - fb) + sign * fb * shifted;
        }
        lines[static_cast<std::size_t> (4 + k)].write (e * derived.gain[static_cast<std::size_t> (k)] + 0.3f * d[k % 2]);
        acc[k % 2] += 0.4f * y[k];
    }

    wetL = acc[0];
    wetR = acc[1];

    if (room)
    {
        // Six early reflections from the dry lines, which already hold this frame's input.
        float earlyL = 0.0f;
        float earlyR = 0.0f;
        for (int k = 0; k < 6; ++k)
        {
            const float gain = 0.24f - 0.025f * static_cast<float> (k);
            const float tapA = lines[static_cast<std::size_t> (k % 2)].readClamped (derived.fixedDelay[static_cast<std::size_t> (2 * k)]);
            const float tapB = lines[static_cast<std::size_t> ((k + 1) % 2)].readClamped (derived.fixedDelay[static_cast<std::size_t> (2 * k + 1)]);
            earlyL += gain * tapA;
            earlyR += gain * tapB;
        }
        const float e = p[1];
        wetL = earlyL * (1.0f - e) + acc[0] * e;
        wetR = earlyR * (1.0f - e) + acc[1] * e;
    }

    widthStage (wetL, wetR, rc.width);
}

// Model 33's loop delays (clamped), decay gains and dispersion delays, for the tension and decay.
inline void TimeEngine::waveguideLoops (float tension, float decay) noexcept
{
    if (! (derived.loopSize.changed (tension) | derived.loopDecay.changed (decay))) [[likely]]
        return;
    const double fs = rate;
    const double stretch = 1.35 - 0.7 * tension;
    for (int k = 0; k < 3; ++k)
    {
        const double length = (13 * k + 31) * stretch * 0.001 * fs;
        derived.length[static_cast<std::size_t> (k)] = lines[static_cast<std::size_t> (4 + k)].clampDelay (length);
        derived.gain[static_cast<std::size_t> (k)] = decayGain (length, decay, fs);
        // Dispersion: sections 0.35 ms apart by steps of 0.17, 0.30 and 0.43 ms.
        const double step = 0.13 * k + 0.17;
        for (int j = 0; j < 4; ++j)
            derived.fixedDelay[static_cast<std::size_t> (4 * k + j)] = lines[static_cast<std::size_t> (12 + 4 * k + j)].clampDelay ((0.35 + j * step) * 0.001 * fs);
    }
}

// Models 31, 34 and 40 over a run at one set of values, stage by stage in the frame's order, in
// stretches shorter than the loops (so that no loop read sees what the stretch itself wrote):
// the front end and the diffusers over the stretch, the one-poles side by side and the
// shifter frame by frame, the loops' writes and the room's early taps (read behind each
// frame's write of the dry lines) over the stretch. Loops too short for stretches of 4, or an
// early tap at the shortest delay, go frame by frame.
template <int Model>
inline void TimeEngine::networkRunOf (float* left, float* right, int count) noexcept
{
    constexpr bool room = Model == 34;
    constexpr bool shimmer = Model == 40;
    constexpr int loops = room ? 4 : 8;
    constexpr int kStretch = 128;
    const std::array<float, tev::kMaxParameters> values = params;
    const float* p = values.data();
    const ReverbControls rc = reverbControls (Model, p);
    if (parametersChanged()) [[unlikely]]
        networkDelays (p, rc);
    double shortest = derived.clampedLength[0];
    for (std::size_t k = 1; k < loops; ++k)
        shortest = std::min (shortest, derived.clampedLength[k]);
    const int limit = static_cast<int> (std::min (static_cast<double> (kStretch), shortest - 1.0));
    bool staged = limit >= 4 && count >= 4;
    if constexpr (room)
        for (std::size_t k = 0; k < 12; ++k)
            staged = staged && derived.fixedDelay[k] > 1.0;
    if (! staged)
    {
        framesHeld<&TimeEngine::networkFrame> (left, right, count);
        return;
    }

    const float mix = values[static_cast<std::size_t> (descriptor.parameterCount - 1)];
    const HeldCoefficient g { rc.diffusion };
    const float fb = shimmer ? p[2] : 0.0f;
    float state[loops], gain[loops];
    for (std::size_t k = 0; k < loops; ++k)
    {
        state[k] = filters[k];
        gain[k] = derived.gain[k];
    }
    for (int start = 0; start < count; start += limit)
    {
        const int m = std::min (limit, count - start);
        float dryL[kStretch], dryR[kStretch], xL[kStretch], xR[kStretch];
        double phase[kStretch];
        for (int j = 0; j < m; ++j)
        {
            dryL[j] = std::isfinite (left[start + j]) ? left[start + j] : 0.0f;
            dryR[j] = std::isfinite (right[start + j]) ? right[start + j] : 0.0f;
        }
        const int32_t dryStart = lines[0].writeIndex();
        const float c = reverbFrontEndRun (rc, dryL, dryR, m, xL, xR, phase);

        float diffused[2][kStretch];
        allPassRunInStretches (lines[12], derived.fixedDelay[12], g, xL, diffused[0], m);
        allPassRunInStretches (lines[13], derived.fixedDelay[13], g, xR, diffused[1], m);

        float reads[loops][kStretch], feed[loops][kStretch], wetL[kStretch], wetR[kStretch];
        for (std::size_t k = 0; k < loops; ++k)
            lines[4 + k].readRun (lines[4 + k].writeIndex(), derived.clampedLength[k], m, reads[k]);
        for (int j = 0; j < m; ++j)
        {
            float y[8] {};
            float sum = 0.0f;
            for (int k = 0; k < loops; ++k)
            {
                y[k] = onePole (state[k], reads[k][j], c);
                sum = sum + y[k];
            }
            float shifted = 0.0f;
            if constexpr (shimmer)
                shifted = shimmerTap (y);
            const float twiceMean = (sum + sum) / static_cast<float> (loops);
            float acc[2] = { 0.0f, 0.0f };
            for (int k = 0; k < loops; ++k)
            {
                float e = y[k] - twiceMean;
                if constexpr (shimmer)
                {
                    const float sign = (k % 2 == 0) ? -1.0f : 1.0f;
                    e = e * (1.0f - fb) + sign * fb * shifted;
                }
                feed[k][j] = e * gain[k] + 0.3f * diffused[k % 2][j];
                acc[k % 2] += 0.4f * y[k];
            }
            wetL[j] = acc[0];
            wetR[j] = acc[1];
        }
        for (std::size_t k = 0; k < loops; ++k)
            lines[4 + k].writeRun (feed[k], m);

        if constexpr (room)
        {
            // Six early reflections from the dry lines, each frame's behind its own write.
            const int32_t after = dryStart + 1 == lines[0].size() ? 0 : dryStart + 1;
            float earlyL[kStretch] {}, earlyR[kStretch] {}, tapA[kStretch], tapB[kStretch];
            for (int k = 0; k < 6; ++k)
            {
                const float tapGain = 0.24f - 0.025f * static_cast<float> (k);
                lines[static_cast<std::size_t> (k % 2)].readRun (after, derived.fixedDelay[static_cast<std::size_t> (2 * k)], m, tapA);
                lines[static_cast<std::size_t> ((k + 1) % 2)].readRun (after, derived.fixedDelay[static_cast<std::size_t> (2 * k + 1)], m, tapB);
                for (int j = 0; j < m; ++j)
                {
                    earlyL[j] += tapGain * tapA[j];
                    earlyR[j] += tapGain * tapB[j];
                }
            }
            const float e = p[1];
            for (int j = 0; j < m; ++j)
            {
                wetL[j] = earlyL[j] * (1.0f - e) + wetL[j] * e;
                wetR[j] = earlyR[j] * (1.0f - e) + wetR[j] * e;
            }
        }

        for (int j = 0; j < m; ++j)
        {
            widthStage (wetL[j], wetR[j], rc.width);
            left[start + j] = dryL[j] + (wetL[j] - dryL[j]) * mix;
            right[start + j] = dryR[j] + (wetR[j] - dryR[j]) * mix;
        }
    }
    for (std::size_t k = 0; k < loops; ++k)
        filters[k] = state[k];
}

// Model 33: three waveguide loops of 31, 44 and 57 ms at tension 0.5, each fed with the
// undelayed mono sum through a driven soft clipper and dispersed by four all-passes. The
// loops do not couple; the output matrix on their unfiltered reads makes the stereo image.
inline void TimeEngine::waveguideFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    const ReverbControls rc = reverbControls (33, p);
    float xL, xR;
    const float c = reverbFrontEnd (rc, dryL, dryR, xL, xR);

    const float dispersion = p[3];
    const float drive = p[4];

    if (changed) [[unlikely]]
        waveguideLoops (p[0], rc.decay);

    // The three loops share nothing, so they run side by side, section by section; each one's
    // own reads and writes keep their order.
    const float feed = (dryL + dryR) * 0.3f;
    float r[3], v[3], driven[3];
    for (int k = 0; k < 3; ++k)
    {
        r[k] = lines[static_cast<std::size_t> (4 + k)].readClamped (derived.length[static_cast<std::size_t> (k)]);
        const float f = onePole (filters[static_cast<std::size_t> (k)], r[k], c);
        driven[k] = (feed + f * derived.gain[static_cast<std::size_t> (k)]) * drive;
    }
    // softClip (v, drive) of each loop, the first two side by side.
    const Double2 clipped = hyperbolicTangentPair (Double2 { static_cast<double> (driven[0]), static_cast<double> (driven[1]) });
    v[0] = static_cast<float> (clipped[0]) / drive;
    v[1] = static_cast<float> (clipped[1]) / drive;
    v[2] = softClip (driven[2]) / drive;
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 3; ++k)
        {
            const std::size_t section = static_cast<std::size_t> (4 * k + j);
            v[k] = allPassClamped (lines[12 + section], derived.fixedDelay[section], dispersion, v[k]);
        }
    for (int k = 0; k < 3; ++k)
        lines[static_cast<std::size_t> (4 + k)].write (v[k]);

    wetL = 0.5f * r[0] - 0.25f * r[1] + 0.5f * r[2];
    wetR = -0.25f * r[0] + 0.5f * r[1] + 0.5f * r[2];
    widthStage (wetL, wetR, rc.width);
}

// Model 35's comb delays and decay gains (when the size or decay changed), and once after a
// prepare the LFO offsets and the diffusers' delays.
inline void TimeEngine::combBankLoops (bool changed, const ReverbControls& rc) noexcept
{
    const double fs = rate;
    if (changed && (derived.loopSize.changed (rc.size) | derived.loopDecay.changed (rc.decay))) [[unlikely]]
    {
        for (int k = 0; k < 8; ++k)
        {
            const double length = ((7.91 * k + 41.0) * rc.size) * 0.001 * fs;
            derived.length[static_cast<std::size_t> (k)] = length;
            derived.gain[static_cast<std::size_t> (k)] = decayGain (length, rc.decay, fs);
        }
    }
    if (! derived.offsetsReady) [[unlikely]]
    {
        for (int k = 0; k < 8; ++k)
            sinCosCycle (0.137 * k, derived.offsetSine[static_cast<std::size_t> (k)], derived.offsetCosine[static_cast<std::size_t> (k)]);
        // The diffusers' delays through their lines' clamps, as allPass() clamps them.
        derived.fixedDelay[0] = lines[12].clampDelay (0.0127 * fs);
        derived.fixedDelay[1] = lines[13].clampDelay (0.0043 * fs);
        derived.fixedDelay[2] = lines[14].clampDelay (0.0147 * fs);
        derived.fixedDelay[3] = lines[15].clampDelay (0.0053 * fs);
        derived.offsetsReady = true;
    }
}

// Model 35: eight combs of 41 + 7.91 k ms times the size, each swung by its own phase of the
// front-end LFO (up to +-0.7 ms), damped in the loop; the summed unfiltered reads of each side
// pass two all-pass diffusers.
inline void TimeEngine::combBankFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    const ReverbControls rc = reverbControls (35, p);
    float xL, xR;
    const float c = reverbFrontEnd (rc, dryL, dryR, xL, xR);

    const double fs = rate;
    combBankLoops (changed, rc);

    // sin (2 pi (0.137 k + phase)) by the angle sum from one evaluation at the phase.
    double sine, cosine;
    sinCosCycle (phaseA, sine, cosine);
    const double depth = static_cast<double> (rc.modulation) * 0.7;
    const float x[2] = { xL, xR };
    // The combs' reads two at a time (each comb is its own line, so all reads may come before
    // the writes).
    float reads[8];
    for (std::size_t k = 0; k < 8; k += 2)
    {
        const Double2 lfo = sine * Double2 { derived.offsetCosine[k], derived.offsetCosine[k + 1] }
                            + cosine * Double2 { derived.offsetSine[k], derived.offsetSine[k + 1] };
        const Double2 d = lfo * depth * 0.001 * fs + Double2 { derived.length[k], derived.length[k + 1] };
        readPair (lines[4 + k], lines[5 + k], d, reads[k], reads[k + 1]);
    }
    float acc[2] = { 0.0f, 0.0f };
    for (int k = 0; k < 8; ++k)
    {
        DelayLine& comb = lines[static_cast<std::size_t> (4 + k)];
        const float r = reads[k];
        const float f = onePole (filters[static_cast<std::size_t> (k)], r, c);
        comb.write (f * derived.gain[static_cast<std::size_t> (k)] + 0.22f * x[k % 2]);
        acc[k % 2] += 0.35f * r;
    }

    wetL = allPassClamped (lines[13], derived.fixedDelay[1], 0.55f, allPassClamped (lines[12], derived.fixedDelay[0], 0.65f, acc[0]));
    wetR = allPassClamped (lines[15], derived.fixedDelay[3], 0.55f, allPassClamped (lines[14], derived.fixedDelay[2], 0.65f, acc[1]));
    widthStage (wetL, wetR, rc.width);
}

// Model 33 over a run at one set of values, stage by stage in the frame's order, in stretches
// shorter than the loops (so that no loop read sees what the stretch itself wrote): each stage
// over the stretch (a dispersion section in stretches of its own, shorter than its delay), only
// the loops' one-poles and the LFO phase frame by frame, the three loops side by side. Loops
// too short for stretches of 4 go frame by frame.
void TimeEngine::waveguideRun (float* left, float* right, int count) noexcept
{
    constexpr int kStretch = 128;
    const std::array<float, tev::kMaxParameters> values = params;
    const float* p = values.data();
    const ReverbControls rc = reverbControls (33, p);
    if (parametersChanged()) [[unlikely]]
        waveguideLoops (p[0], rc.decay);
    const double shortest = std::min ({ derived.length[0], derived.length[1], derived.length[2] });
    const int limit = std::min (kStretch, static_cast<int> (shortest) - 1);
    if (limit < 4 || count < 4)
    {
        framesHeld<&TimeEngine::waveguideFrame> (left, right, count);
        return;
    }

    const float mix = values[static_cast<std::size_t> (descriptor.parameterCount - 1)];
    const float c = dampingFor (rc.damping);
    const float dispersion = p[3];
    const float drive = p[4];
    const HeldCoefficient g { dispersion };
    const double phaseStep = reverbPhaseStep;
    double phase = phaseA;
    float state[3] = { filters[0], filters[1], filters[2] };
    const float gain[3] = { derived.gain[0], derived.gain[1], derived.gain[2] };
    for (int start = 0; start < count; start += limit)
    {
        const int m = std::min (limit, count - start);
        float dryL[kStretch], dryR[kStretch];
        for (int j = 0; j < m; ++j)
        {
            dryL[j] = std::isfinite (left[start + j]) ? left[start + j] : 0.0f;
            dryR[j] = std::isfinite (right[start + j]) ? right[start + j] : 0.0f;
        }
        // Front end: the dry lines and the LFO phase.
        lines[0].writeRun (dryL, m);
        lines[1].writeRun (dryR, m);
        for (int j = 0; j < m; ++j)
        {
            phase = wrappedOnce (phase + phaseStep);
        }

        // Loop reads, one-poles and the driven sums.
        alignas (16) float r[3][kStretch], driven[3][kStretch + 1];
        for (int k = 0; k < 3; ++k)
        {
            DelayLine& loop = lines[static_cast<std::size_t> (4 + k)];
            loop.readRun (loop.writeIndex(), derived.length[static_cast<std::size_t> (k)], m, r[k]);
        }
        for (int j = 0; j < m; ++j)
        {
            const float feed = (dryL[j] + dryR[j]) * 0.3f;
            for (int k = 0; k < 3; ++k)
            {
                const float f = onePole (state[k], r[k][j], c);
                driven[k][j] = (feed + f * gain[k]) * drive;
            }
        }

        // softClip (v, drive) of every loop and frame, two at a time.
        float v[3][kStretch], w[3][kStretch];
        for (int k = 0; k < 3; ++k)
        {
            driven[k][m] = 0.0f;
            for (int j = 0; j < m; j += 2)
            {
                const Double2 clipped = hyperbolicTangentPair (Double2 { static_cast<double> (driven[k][j]), static_cast<double> (driven[k][j + 1]) });
                v[k][j] = static_cast<float> (clipped[0]) / drive;
                if (j + 1 < m)
                    v[k][j + 1] = static_cast<float> (clipped[1]) / drive;
            }
        }

        // Dispersion, section by section, then the loops' writes.
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 3; ++k)
            {
                const std::size_t section = static_cast<std::size_t> (4 * k + j);
                float* in = j % 2 == 0 ? v[k] : w[k];
                float* out = j % 2 == 0 ? w[k] : v[k];
                allPassRunInStretches (lines[12 + section], derived.fixedDelay[section], g, in, out, m);
            }
        for (int k = 0; k < 3; ++k)
            lines[static_cast<std::size_t> (4 + k)].writeRun (v[k], m);

        for (int j = 0; j < m; ++j)
        {
            float wetL = 0.5f * r[0][j] - 0.25f * r[1][j] + 0.5f * r[2][j];
            float wetR = -0.25f * r[0][j] + 0.5f * r[1][j] + 0.5f * r[2][j];
            widthStage (wetL, wetR, rc.width);
            left[start + j] = dryL[j] + (wetL - dryL[j]) * mix;
            right[start + j] = dryR[j] + (wetR - dryR[j]) * mix;
        }
    }
    phaseA = phase;
    for (int k = 0; k < 3; ++k)
        filters[static_cast<std::size_t> (k)] = state[k];
}

// Model 35 over a run at one set of values, stage by stage in the frame's order, in stretches
// shorter than the combs at their shortest swing (so that no comb read sees what the stretch
// itself wrote): the front end, the LFO's sines two frames at a time, the combs' reads two
// combs at a time, the eight one-poles side by side frame by frame, then the combs' writes
// and the diffusers each over the stretch. Combs too short for stretches of 4 go frame by
// frame.
void TimeEngine::combBankRun (float* left, float* right, int count) noexcept
{
    constexpr int kStretch = 128;
    const std::array<float, tev::kMaxParameters> values = params;
    const float* p = values.data();
    const ReverbControls rc = reverbControls (35, p);
    combBankLoops (parametersChanged(), rc);
    const double fs = rate;
    const double depth = static_cast<double> (rc.modulation) * 0.7;
    double shortest = derived.length[0];
    for (std::size_t k = 1; k < 8; ++k)
        shortest = std::min (shortest, derived.length[k]);
    // The swing is at most depth ms, give or take the rounding of the angle sum.
    shortest -= depth * 0.001 * fs + 1.0;
    const int limit = static_cast<int> (std::min (static_cast<double> (kStretch), shortest - 1.0));
    if (limit < 4 || count < 4)
    {
        framesHeld<&TimeEngine::combBankFrame> (left, right, count);
        return;
    }

    const float mix = values[static_cast<std::size_t> (descriptor.parameterCount - 1)];
    float state[8];
    float gain[8];
    for (std::size_t k = 0; k < 8; ++k)
    {
        state[k] = filters[k];
        gain[k] = derived.gain[k];
    }
    for (int start = 0; start < count; start += limit)
    {
        const int m = std::min (limit, count - start);
        float dryL[kStretch], dryR[kStretch], xL[kStretch], xR[kStretch];
        double phase[kStretch + 1];
        for (int j = 0; j < m; ++j)
        {
            dryL[j] = std::isfinite (left[start + j]) ? left[start + j] : 0.0f;
            dryR[j] = std::isfinite (right[start + j]) ? right[start + j] : 0.0f;
        }
        const float c = reverbFrontEndRun (rc, dryL, dryR, m, xL, xR, phase);
        phase[m] = phase[m - 1];

        // The combs' reads, each frame's delays from its own write index.
        float reads[8][kStretch];
        int32_t firstWrite[8];
        for (std::size_t k = 0; k < 8; ++k)
            firstWrite[k] = lines[4 + k].writeIndex();
        for (int j = 0; j < m; j += 2)
        {
            // sin (2 pi (0.137 k + phase)) by the angle sum from one evaluation at the phase.
            Double2 sine, cosine;
            sinCosCyclePair (Double2 { phase[j], phase[j + 1] }, sine, cosine);
            for (int h = 0; h < 2 && j + h < m; ++h)
            {
                const int frame = j + h;
                for (std::size_t k = 0; k < 8; k += 2)
                {
                    const DelayLine& a = lines[4 + k];
                    const DelayLine& b = lines[5 + k];
                    const Double2 lfo = sine[h] * Double2 { derived.offsetCosine[k], derived.offsetCosine[k + 1] }
                                        + cosine[h] * Double2 { derived.offsetSine[k], derived.offsetSine[k + 1] };
                    const Double2 d = lfo * depth * 0.001 * fs + Double2 { derived.length[k], derived.length[k + 1] };
                    int32_t atA = firstWrite[k] + frame, atB = firstWrite[k + 1] + frame;
                    atA -= atA >= a.size() ? a.size() : 0;
                    atB -= atB >= b.size() ? b.size() : 0;
                    readPairFrom (a, b, Double2 { static_cast<double> (atA), static_cast<double> (atB) }, d, reads[k][frame], reads[k + 1][frame]);
                }
            }
        }

        // The one-poles, the combs' inputs and the sums of each side.
        float feed[8][kStretch], accL[kStretch], accR[kStretch];
        for (int j = 0; j < m; ++j)
        {
            float acc[2] = { 0.0f, 0.0f };
            const float x[2] = { xL[j], xR[j] };
            for (int k = 0; k < 8; ++k)
            {
                const float r = reads[k][j];
                const float f = onePole (state[k], r, c);
                feed[k][j] = f * gain[k] + 0.22f * x[k % 2];
                acc[k % 2] += 0.35f * r;
            }
            accL[j] = acc[0];
            accR[j] = acc[1];
        }
        for (std::size_t k = 0; k < 8; ++k)
            lines[4 + k].writeRun (feed[k], m);

        float diffused[kStretch], wetL[kStretch], wetR[kStretch];
        allPassRunInStretches (lines[12], derived.fixedDelay[0], HeldCoefficient { 0.65f }, accL, diffused, m);
        allPassRunInStretches (lines[13], derived.fixedDelay[1], HeldCoefficient { 0.55f }, diffused, wetL, m);
        allPassRunInStretches (lines[14], derived.fixedDelay[2], HeldCoefficient { 0.65f }, accR, diffused, m);
        allPassRunInStretches (lines[15], derived.fixedDelay[3], HeldCoefficient { 0.55f }, diffused, wetR, m);
        for (int j = 0; j < m; ++j)
        {
            widthStage (wetL[j], wetR[j], rc.width);
            left[start + j] = dryL[j] + (wetL[j] - dryL[j]) * mix;
            right[start + j] = dryR[j] + (wetR[j] - dryR[j]) * mix;
        }
    }
    for (std::size_t k = 0; k < 8; ++k)
        filters[k] = state[k];
}

// Runs at one set of values.
void TimeEngine::reverbRun (float* left, float* right, int count) noexcept
{
    switch (id)
    {
        case 31: networkRunOf<31> (left, right, count); break;
        case 34: networkRunOf<34> (left, right, count); break;
        case 40: networkRunOf<40> (left, right, count); break;
        case 33: waveguideRun (left, right, count); break;
        case 35: combBankRun (left, right, count); break;
        default: break;
    }
}
} // namespace tevsuite
