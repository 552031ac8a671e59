#pragma once
// Primitives over a run of frames, stage by stage: each gives, frame for frame, the floats its
// per-frame form in primitives.h gives, as long as the run is shorter than the delays involved
// (no frame of the run reads a sample that an earlier frame of the same run wrote).

#include "engines/dsp/delay_line.h"

#include <algorithm>

namespace tevsuite
{
// allPassClamped() over `count` frames of a line whose clamped delay exceeds `count`: all reads
// first (they see only samples from before the run), then the writes.
inline void allPassRun (DelayLine& line, double clampedDelay, float g, const float* x, float* y, int count) noexcept
{
    line.readRun (line.writeIndex(), clampedDelay, count, y);
    constexpr int kPiece = 64;
    float stored[kPiece];
    for (int j = 0; j < count; j += kPiece)
    {
        const int length = std::min (kPiece, count - j);
        for (int m = 0; m < length; ++m)
        {
            const float out = y[j + m] - g * x[j + m];
            stored[m] = x[j + m] + g * out;
            y[j + m] = out;
        }
        line.writeRun (stored, length);
    }
}
} // namespace tevsuite
