// Lookahead limiter Rampart Cap (9). The audio is delayed by the full 10 ms latency; a max tree
// over the delay ring gives the peak of the sample leaving now and the `lookahead` samples after
// it, so the gain is already down when a peak reaches the output. It writes its output and gain
// reduction itself: the mix is against the delayed input, and the clip at the ceiling comes last.

#include "engines/dynamics/dynamics_engine.h"
#include "engines/dsp/primitives.h"

#include <algorithm>
#include <cmath>

namespace tevsuite
{
namespace
{
// Largest leaf in [lo, hi) of a max tree whose element k holds the maximum of 2k and 2k + 1.
// Peaks are never negative, so an empty interval reads 0.
inline float treeMaximum (const float* tree, uint64_t lo, uint64_t hi) noexcept
{
    float m = 0.0f;
    while (lo < hi)
    {
        if ((lo & 1u) != 0)
            m = std::max (m, tree[lo++]);
        if ((hi & 1u) != 0)
            m = std::max (m, tree[--hi]);
        lo >>= 1;
        hi >>= 1;
    }
    return m;
}

// Into [-c, c]; a NaN lands on a bound instead of passing the clip.
inline float clipToCeiling (float y, float c) noexcept
{
    return std::min (c, std::max (-c, y));
}
} // namespace

void DynamicsEngine::limiterFrame (const float* p, float xL, float xR, float inputPeak, float& left, float& right) noexcept
{
    DerivedControls& controls = derivedControls;
    if (! parametersUnchanged)
    {
        controls.outputGain = decibelGain (p[0]); // the ceiling
        controls.drive = decibelGain (p[3]);      // the input gain
    }
    const float ceiling = controls.outputGain;
    if (delayRing.empty())
    {
        // Never prepared: no ring to delay through, but the ceiling still holds.
        left = clipToCeiling (xL, ceiling);
        right = clipToCeiling (xR, ceiling);
        return;
    }

    const uint64_t ringSize = delayRing.size();
    const uint64_t write = limiterFrameCounter % ringSize;
    delayRing[write] = { xL, xR };
    float* tree = peakTree.data();
    uint64_t k = leafOffset + write;
    tree[k] = inputPeak;
    for (; k > 1; k >>= 1)
        tree[k >> 1] = std::max (tree[k & ~uint64_t { 1 }], tree[k | 1u]);

    // The oldest entry, written L frames ago, leaves now.
    const uint64_t read = write + 1 == ringSize ? 0 : write + 1;
    const StereoSample delayed = delayRing[read];

    const auto window = static_cast<uint64_t> (std::clamp<long long> (std::llround (p[1] * rate * 0.001), 1, latency));
    const uint64_t last = read + window;
    const float peak = last < ringSize ? treeMaximum (tree, leafOffset + read, leafOffset + last + 1)
                                       : std::max (treeMaximum (tree, leafOffset + read, leafOffset + ringSize),
                                                   treeMaximum (tree, leafOffset, leafOffset + (last - ringSize) + 1));

    // Instant attack down to the gain that puts the window's peak at the ceiling, release
    // back up with the follower law (not flushed).
    const float inputGain = controls.drive;
    const float target = std::min (ceiling / std::max (peak * inputGain, 1e-20f), 1.0f);
    if (gainState > target)
        gainState = target;
    else
        gainState = followStep (gainState, target, coefficientFor (p[2]), false);

    // The input gain meets the limiter gain first, so a huge sample under a gain of 0 gives 0
    // rather than infinity times 0.
    const float processedGain = inputGain * gainState;
    const float mix = p[4] * 0.01f;
    left = clipToCeiling (delayed.left + (processedGain * delayed.left - delayed.left) * mix, ceiling);
    right = clipToCeiling (delayed.right + (processedGain * delayed.right - delayed.right) * mix, ceiling);

    if (gainState < 1e-12f)
        reductionDb = 240.0f;
    else
        reductionDb = std::max (-20.0f * std::log10 (gainState), 0.0f);
    ++limiterFrameCounter;
}
} // namespace tevsuite
