#pragma once
// The frame loop of the models other than the plate: a run of frames at one set of sanitised
// values through a model's frame function, inlined into the loop by each group file.

#include "engines/time/time_engine.h"

namespace tevsuite
{
// phase - floor (phase) for a phase in [-1, 2) (a phase in [0, 1] after a step below 1 in
// magnitude), where the floor is -1, 0 or 1: the same value as advancePhase leaves, without
// the floor's conversions on the chain that runs from frame to frame.
inline double wrappedOnce (double phase) noexcept
{
    if (phase >= 1.0) [[unlikely]]
        return phase - 1.0;
    if (phase < 0.0) [[unlikely]]
        return phase + 1.0;
    return phase;
}

// advancePhase for a phase in [0, 1] and a step below 1 in magnitude.
inline void stepPhase (double& phase, double frequencyHz, double sampleRate) noexcept
{
    phase = wrappedOnce (phase + frequencyHz / sampleRate);
}

template <auto Frame>
inline void TimeEngine::framesHeld (float* left, float* right, int count) noexcept
{
    // The values in a local copy, which the lines' writes cannot alias: read once, kept in
    // registers across the frames.
    const std::array<float, tev::kMaxParameters> values = params;
    const float* p = values.data();
    const float mix = values[static_cast<std::size_t> (descriptor.parameterCount - 1)];
    bool changed = parametersChanged();
    for (int j = 0; j < count; ++j)
    {
        // The flanger (42) and the sideband shifter (48) replace the dry pair by its latency-
        // delayed copy so that dry and wet stay aligned.
        float dryL = std::isfinite (left[j]) ? left[j] : 0.0f;
        float dryR = std::isfinite (right[j]) ? right[j] : 0.0f;
        float wetL = dryL;
        float wetR = dryR;
        (this->*Frame) (p, changed, dryL, dryR, wetL, wetR);
        changed = false;
        left[j] = dryL + (wetL - dryL) * mix;
        right[j] = dryR + (wetR - dryR) * mix;
    }
}
} // namespace tevsuite
