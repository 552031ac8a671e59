#pragma once
// Primitives over a run of frames, stage by stage: each gives, frame for frame, the floats its
// per-frame form in primitives.h gives, as long as the run is shorter than the delays involved
// (no frame of the run reads a sample that an earlier frame of the same run wrote).

#include "engines/dsp/delay_line.h"

namespace tevsuite
{
// allPassClamped() over `count` frames of a line whose clamped delay exceeds `count`: all reads
// first (they see only samples from before the run), then the writes.
inline void allPassRun (DelayLine& line, double clampedDelay, float g, const float* x, float* y, int count) noexcept
{
    line.readRun (line.writeIndex(), clampedDelay, count, y);
    line.writeRunOf (count, [=] (int j) {
        const float out = y[j] - g * x[j];
        y[j] = out;
        return x[j] + g * out;
    });
}
} // namespace tevsuite
