#pragma once
// Reverb front end shared by models 31 to 35 and 40: parameter roles, predelay, damping
// coefficient and the 0.19 Hz LFO. Inline so each reverb group file folds it into its frame.

#include "engines/time/time_engine.h"
#include "engines/time/time_runs.h"

#include <algorithm>

namespace tevsuite
{
inline TimeEngine::ReverbControls TimeEngine::reverbControls (int productId, const float* p) noexcept
{
    //                size  decay predelay damping diffusion modulation width
    switch (productId)
    {
        case 31: return { p[0], p[1], p[2], p[3], p[4], 0.0f, p[5] };
        case 32: return { 1.0f, p[0], p[2], p[3], p[1], p[4], p[5] };
        case 33: return { 1.0f, p[1], 0.0f, p[2], 0.65f, 0.0f, p[5] };
        case 34: return { p[0], p[3], p[4], p[2], 0.65f, 0.0f, p[5] };
        case 35: return { p[0], p[1], p[5], p[4], 0.65f, p[2], p[3] };
        default: return { p[4], p[1], 0.0f, p[3], 0.65f, 0.0f, p[5] }; // 40
    }
}

// Writes the predelayed input to xL, xR, advances phase A, returns the damping coefficient.
// Lines 0 and 1 always carry the dry input, also for the models without predelay.
inline float TimeEngine::reverbFrontEnd (const ReverbControls& rc, float dryL, float dryR, float& xL, float& xR) noexcept
{
    if (! (rc.predelay < 0.001f)) [[likely]]
    {
        const double d = predelaySamples (rc.predelay);
        xL = lines[0].readClamped (d);
        lines[0].write (dryL);
        xR = lines[1].readClamped (d);
        lines[1].write (dryR);
    }
    else
    {
        xL = dryL;
        lines[0].write (dryL);
        xR = dryR;
        lines[1].write (dryR);
    }

    const float c = dampingFor (rc.damping);

    // The same increment 0.19 / fs every frame, divided once per prepare.
    phaseA = wrappedOnce (phaseA + reverbPhaseStep);

    return c;
}

inline float TimeEngine::reverbFrontEndRun (const ReverbControls& rc, const float* dryL, const float* dryR, int count, float* xL, float* xR,
                                            double* phase) noexcept
{
    if (! (rc.predelay < 0.001f)) [[likely]]
    {
        // Each read before the writes of its stretch: stretches shorter than the predelay.
        const double d = predelaySamples (rc.predelay);
        const int stretch = std::max (1, static_cast<int> (d) - 1);
        for (int start = 0; start < count; start += stretch)
        {
            const int length = std::min (stretch, count - start);
            lines[0].readRun (lines[0].writeIndex(), d, length, xL + start);
            lines[0].writeRun (dryL + start, length);
            lines[1].readRun (lines[1].writeIndex(), d, length, xR + start);
            lines[1].writeRun (dryR + start, length);
        }
    }
    else
    {
        std::copy_n (dryL, count, xL);
        std::copy_n (dryR, count, xR);
        lines[0].writeRun (dryL, count);
        lines[1].writeRun (dryR, count);
    }

    const float c = dampingFor (rc.damping);

    double at = phaseA;
    for (int j = 0; j < count; ++j)
    {
        at = wrappedOnce (at + reverbPhaseStep);
        phase[j] = at;
    }
    phaseA = at;
    return c;
}

// Lines 0 and 1 have the same length: one clamp serves both reads.
inline double TimeEngine::predelaySamples (float predelayMs) const noexcept
{
    return lines[0].clampDelay (std::max (1.0, predelayMs * 0.001 * rate));
}

inline float TimeEngine::dampingFor (float damping) noexcept
{
    if (dampingMemo.changed (damping)) [[unlikely]]
        dampingCoefficient = onePoleCoefficient (damping, rate);
    return dampingCoefficient;
}
} // namespace tevsuite
