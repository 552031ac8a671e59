// The inline tanh of the soft clipper against libm: within a few double ulps, and the float it
// rounds to the same but for rare near-ties (never more than one float ulp apart).

#include "engines/dsp/primitives.h"
#include "time_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace timetest;

namespace
{
int64_t doubleUlps (double a, double b)
{
    auto key = [] (double x) {
        const int64_t i = std::bit_cast<int64_t> (x);
        return i < 0 ? std::numeric_limits<int64_t>::min() - i : i;
    };
    const int64_t d = key (a) - key (b);
    return d < 0 ? -d : d;
}
} // namespace

TEST (TimeFamilyMath, HyperbolicTangentMatchesLibm)
{
    struct Range
    {
        double from, to;
    };
    // Around zero, across the switch between the series and the exponential (|x| = 0.175),
    // the working range of the clippers, and out to saturation.
    const Range ranges[] = { { -1e-6, 1e-6 }, { -0.2, 0.2 }, { 0.17, 0.18 }, { -4.0, 4.0 }, { -30.0, 30.0 } };
    int64_t worstDouble = 0;
    int floatDifferences = 0;
    int count = 0;
    for (const Range& r : ranges)
    {
        const int steps = 200001;
        for (int i = 0; i < steps; ++i)
        {
            const double x = r.from + (r.to - r.from) * i / (steps - 1);
            const double expected = std::tanh (x);
            const double actual = tevsuite::hyperbolicTangent (x);
            worstDouble = std::max (worstDouble, doubleUlps (actual, expected));
            const float xf = static_cast<float> (x);
            const float clipped = tevsuite::softClip (xf);
            const float reference = static_cast<float> (std::tanh (static_cast<double> (xf)));
            ASSERT_LE (ulpDistance (clipped, reference), 1) << x;
            floatDifferences += clipped != reference;
            ++count;
        }
    }
    EXPECT_LE (worstDouble, 8);
    EXPECT_LE (floatDifferences, count / 100000);
    RecordProperty ("worst double ulps", static_cast<int> (worstDouble));
    RecordProperty ("float results differing from libm", floatDifferences);

    EXPECT_EQ (tevsuite::hyperbolicTangent (0.0), 0.0);
    EXPECT_TRUE (std::signbit (tevsuite::hyperbolicTangent (-0.0)));
    EXPECT_EQ (tevsuite::hyperbolicTangent (1e300), 1.0);
    EXPECT_EQ (tevsuite::hyperbolicTangent (-std::numeric_limits<double>::infinity()), -1.0);
    EXPECT_EQ (tevsuite::hyperbolicTangent (1e-300), 1e-300);
}

TEST (TimeFamilyMath, DrivenSoftClipper)
{
    // tanh (x k) / k: unity small-signal gain, a ceiling of 1 / k.
    for (float k : { 1.0f, 2.5f, 4.0f, 5.0f })
    {
        EXPECT_EQ (tevsuite::softClip (1000.0f, k), 1.0f / k) << k;
        EXPECT_EQ (tevsuite::softClip (-1000.0f, k), -1.0f / k) << k;
        EXPECT_NEAR (tevsuite::softClip (1e-5f, k), 1e-5f, 1e-12f) << k;
        for (float x : { 0.01f, 0.1f, 0.3f, 1.0f, -2.0f })
            EXPECT_LE (ulpDistance (tevsuite::softClip (x, k), static_cast<float> (std::tanh (static_cast<double> (x * k))) / k), 1) << x << " " << k;
    }
}
