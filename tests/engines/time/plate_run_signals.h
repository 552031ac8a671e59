#pragma once
// Input signals of the run-path checks of the plate, through the engine and through the
// processor: interleaved stereo frames.

#include "time_test_support.h"

#include <limits>
#include <vector>

namespace timetest
{
enum class RunSignal
{
    noise,
    impulses,   // a click every 5001 frames, alternating sides
    loudBurst,  // 0.25 s of noise at +20 dB, then silence
    nonFinite   // noise with NaN and infinities scattered in
};

inline std::vector<float> runSignal (RunSignal signal, int frames, double rate)
{
    std::vector<float> in (2 * static_cast<std::size_t> (frames), 0.0f);
    TestNoise noise (7u);
    const int burst = static_cast<int> (rate / 4);
    for (int n = 0; n < frames; ++n)
    {
        float& l = in[2 * static_cast<std::size_t> (n)];
        float& r = in[2 * static_cast<std::size_t> (n) + 1];
        switch (signal)
        {
            case RunSignal::noise: l = noise.next(); r = noise.next(); break;
            case RunSignal::impulses:
                if (n % 5001 == 0)
                    ((n / 5001) % 2 == 0 ? l : r) = 1.0f;
                break;
            case RunSignal::loudBurst:
                if (n < burst)
                {
                    l = noise.next() * 10.0f;
                    r = noise.next() * 10.0f;
                }
                break;
            case RunSignal::nonFinite:
                l = noise.next();
                r = noise.next();
                if (n % 997 == 0)
                    l = std::numeric_limits<float>::quiet_NaN();
                if (n % 1499 == 0)
                    r = (n / 1499) % 2 == 0 ? kInf : -kInf;
                break;
        }
    }
    return in;
}
} // namespace timetest
