#pragma once
// Primitives over a run of frames, stage by stage: each gives, frame for frame, the floats its
// per-frame form in primitives.h gives, as long as the run is shorter than the delays involved
// (no frame of the run reads a sample that an earlier frame of the same run wrote).

#include "engines/dsp/delay_line.h"

namespace tevsuite
{
// One coefficient for every frame of a run, where a run primitive takes one per frame.
struct HeldCoefficient
{
    float value;
    float operator[] (int) const noexcept { return value; }
};

// allPassClamped() over `count` frames of a line whose clamped delay exceeds `count`, frame j
// with coefficient g[j] (an array, or a HeldCoefficient): all reads first (they see only
// samples from before the run), then the writes.
template <typename Coefficients>
inline void allPassRun (DelayLine& line, double clampedDelay, Coefficients g, const float* x, float* y, int count) noexcept
{
    line.readRun (line.writeIndex(), clampedDelay, count, y);
    line.writeRunOf (count, [=] (int j) {
        const float out = y[j] - g[j] * x[j];
        y[j] = out;
        return x[j] + g[j] * out;
    });
}
} // namespace tevsuite
