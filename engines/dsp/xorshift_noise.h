#pragma once
// 32-bit xorshift noise (shifts 13, 17, 5), uniform in [-1, 1). Cheaper than a multiply and
// free of the short low-bit periods of a linear congruential generator.

#include <cstdint>

namespace tevsuite
{
struct XorshiftNoise
{
    uint32_t state = 73919u;

    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float> (static_cast<double> (state) * 4.656612873077392578125e-10 - 1.0);
    }
};
} // namespace tevsuite
