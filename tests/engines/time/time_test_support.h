#pragma once
// Helpers shared by the time engine tests.

#include "catalog/catalog.h"
#include "engines/time/time_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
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

// Plays loud noise (amplitude 4) through an engine for `frames` frames: material that fills its
// lines, filters and tails before a second prepare.
inline void playLoud (tevsuite::TimeEngine& engine, const Params& p, int frames)
{
    TestNoise loud (5u);
    for (int n = 0; n < frames; ++n)
    {
        float l = loud.next() * 4.0f, r = loud.next() * 4.0f;
        engine.processFrame (l, r, p.data());
    }
}

// An engine prepared again at `rate` renders a burst of `burstFrames` noise frames and the
// silence after it, `frames` in all, bit for bit as a fresh engine prepared at that rate.
inline void expectRendersAsFresh (tevsuite::TimeEngine& used, int productId, double rate, const Params& p,
                                  int burstFrames, int frames, const std::string& what)
{
    tevsuite::TimeEngine fresh (productId);
    fresh.prepare (rate);
    TestNoise a (11u), b (11u);
    for (int n = 0; n < frames; ++n)
    {
        float l1 = n < burstFrames ? a.next() : 0.0f, r1 = n < burstFrames ? a.next() : 0.0f;
        float l2 = n < burstFrames ? b.next() : 0.0f, r2 = n < burstFrames ? b.next() : 0.0f;
        used.processFrame (l1, r1, p.data());
        fresh.processFrame (l2, r2, p.data());
        ASSERT_EQ (std::bit_cast<uint32_t> (l1), std::bit_cast<uint32_t> (l2)) << what << " frame " << n;
        ASSERT_EQ (std::bit_cast<uint32_t> (r1), std::bit_cast<uint32_t> (r2)) << what << " frame " << n;
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace timetest
