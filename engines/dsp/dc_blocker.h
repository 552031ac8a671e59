#pragma once
// First-order DC blocker: y = x - x_prev + 0.995 y_prev. The output state is flushed below a
// caller-given magnitude, so a decaying tail never runs on denormals.

#include <cmath>

namespace tevsuite
{
struct DcBlocker
{
    float previousInput = 0.0f;
    float previousOutput = 0.0f;

    void reset() noexcept { previousInput = previousOutput = 0.0f; }

    float process (float x, float flushBelow) noexcept
    {
        float y = x - previousInput + 0.995f * previousOutput;
        if (std::fabs (y) < flushBelow) [[unlikely]]
            y = 0.0f;
        previousInput = x;
        previousOutput = y;
        return y;
    }
};
} // namespace tevsuite
