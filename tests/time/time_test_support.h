#pragma once
// Helpers shared by the time engine tests.

#include "core/catalog.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <xmmintrin.h>

namespace timetest
{
using Params = std::array<float, tev::kMaxParameters>;

// Catalog defaults of a model, zeros after the last slot.
inline Params defaultsOf (int productId)
{
    tev::ModelDescriptor d {};
    tev::describeTimeModel (productId, d);
    Params p {};
    for (int k = 0; k < d.parameterCount; ++k)
        p[static_cast<std::size_t> (k)] = d.parameters[k].defaultValue;
    return p;
}

// Plate slots.
enum PlateSlot
{
    kDecay = 0,
    kDiffusion,
    kPredelay,
    kDamping,
    kModulation,
    kWidth,
    kMix
};

// Deterministic test signal, uniform in [-1, 1).
struct TestNoise
{
    uint32_t state;
    explicit TestNoise (uint32_t seed = 12345u) : state (seed) {}
    float next()
    {
        state = state * 22695477u + 1u;
        return static_cast<float> (state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
};

// Distance in float ulps between two finite floats (0 for +0 / -0).
inline int64_t ulpDistance (float a, float b)
{
    auto key = [] (float x) {
        const int32_t i = std::bit_cast<int32_t> (x);
        return i < 0 ? static_cast<int64_t> (INT32_MIN) - i : static_cast<int64_t> (i);
    };
    return std::llabs (key (a) - key (b));
}

inline ::testing::AssertionResult withinUlps (float actual, double expected, int64_t maxUlps)
{
    const float e = static_cast<float> (expected);
    const int64_t d = ulpDistance (actual, e);
    if (d <= maxUlps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is " << d << " ulps from " << expected;
}

// Flush-to-zero / denormals-are-zero on or off for a scope (the processor runs with both on).
class ScopedDenormalMode
{
public:
    explicit ScopedDenormalMode (bool flushToZero) : saved (_mm_getcsr())
    {
        _mm_setcsr (flushToZero ? (saved | 0x8040u) : (saved & ~0x8040u));
    }
    ~ScopedDenormalMode() { _mm_setcsr (saved); }

private:
    unsigned int saved;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace timetest
