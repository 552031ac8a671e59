// The FFT without reordering and the partitioned convolution: spectra against the direct DFT,
// the round trip, and the convolution against the direct sum in double for one tap, the
// procedural-cabinet length, 2048 taps of full-scale noise, every length around a partition
// edge and a response replaced while audio runs.

#include "engines/dsp/partitioned_convolution.h"
#include "tests/engines/time/time_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace tevsuite;

namespace
{
// Checks two things against slow double-precision sums: a complex FFT that leaves its bins in
// bit-reversed order, and a stereo convolution that replaces each frame in place. Every noise
// frame goes first to DirectConvolution::push and then to process, since process overwrites the
// inputs with the outputs. The two are compared at the same frame index, so even one frame of
// latency would fail. Errors are taken relative to the peak of the direct sum, which lets one
// limit serve loud and quiet responses.
constexpr int kBlock = PartitionedConvolution::kBlock;

// Bit b of k moves to place bits - 1 - b, so with 3 bits 1 (001) becomes 4 (100) and 3 (011)
// becomes 6 (110).
unsigned reversed (unsigned k, int bits)
{
    unsigned r = 0;
    for (int b = 0; b < bits; ++b)
        r |= ((k >> b) & 1u) << (bits - 1 - b);
    return r;
}

// The direct sum in double of the frames given so far (a fresh history before frame 0).
struct DirectConvolution
{
    std::vector<float> taps;
    std::vector<float> left, right;

    // The frame is stored before summing, so index n - 1 is the current input and taps[0] weighs
    // it without delay. Stopping at j < n treats everything before frame 0 as silence.
    void push (float l, float r, double& outL, double& outR)
    {
        left.push_back (l);
        right.push_back (r);
        outL = outR = 0.0;
        const std::size_t n = left.size();
        for (std::size_t j = 0; j < taps.size() && j < n; ++j)
        {
            outL += static_cast<double> (taps[j]) * left[n - 1 - j];
            outR += static_cast<double> (taps[j]) * right[n - 1 - j];
        }
    }
};

// Largest difference between the convolution and the direct sum over `frames` frames of noise,
// relative to the direct sum's peak.
double relativeError (const std::vector<float>& taps, int frames, float level)
{
    PartitionedConvolution convolution;
    convolution.setTaps (taps.data(), static_cast<int> (taps.size()));
    DirectConvolution direct { taps, {}, {} };
    timetest::TestNoise noise (41u);
    double peak = 0.0, worst = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        float l = noise.next() * level, r = noise.next() * level;
        double dl, dr;
        direct.push (l, r, dl, dr);
        convolution.process (l, r);
        peak = std::max ({ peak, std::fabs (dl), std::fabs (dr) });
        worst = std::max ({ worst, std::fabs (l - dl), std::fabs (r - dr) });
    }
    // The floor keeps the division defined when the direct sum is zero throughout.
    return worst / std::max (peak, 1e-30);
}
} // namespace

TEST (PermutedFft, ForwardGivesTheDftInBitReversedOrderAndInverseRestores)
{
    // Odd and even powers of two, from 2 to 256 points.
    for (int bits : { 1, 2, 3, 7, 8 })
    {
        const int n = 1 << bits;
        PermutedFft fft;
        fft.setSize (n);
        timetest::TestNoise noise (5u);
        std::vector<float> re (static_cast<std::size_t> (n)), im (re.size());
        for (int t = 0; t < n; ++t)
        {
            re[static_cast<std::size_t> (t)] = noise.next();
            im[static_cast<std::size_t> (t)] = noise.next();
        }
        // Both transforms work in place, so the input is kept for the direct DFT and for the round
        // trip.
        const std::vector<float> signalRe = re, signalIm = im;
        fft.forward (re.data(), im.data());
        for (int k = 0; k < n; ++k)
        {
            std::complex<double> sum;
            for (int t = 0; t < n; ++t)
                sum += std::complex<double> (signalRe[static_cast<std::size_t> (t)], signalIm[static_cast<std::size_t> (t)])
                       * std::polar (1.0, -kTwoPi * k * t / n);
            // For n = 8, bin 1 is expected at index 4.
            const std::size_t at = reversed (static_cast<unsigned> (k), bits);
            EXPECT_NEAR (re[at], sum.real(), 1e-5 * n) << n << " bin " << k;
            EXPECT_NEAR (im[at], sum.imag(), 1e-5 * n) << n << " bin " << k;
        }
        fft.inverse (re.data(), im.data());
        for (int t = 0; t < n; ++t)
        {
            // The inverse takes the bit-reversed spectrum as it stands and does not scale, so the
            // round trip returns n times the signal.
            EXPECT_NEAR (re[static_cast<std::size_t> (t)] / n, signalRe[static_cast<std::size_t> (t)], 1e-6) << n << " at " << t;
            EXPECT_NEAR (im[static_cast<std::size_t> (t)] / n, signalIm[static_cast<std::size_t> (t)], 1e-6) << n << " at " << t;
        }
    }
}

TEST (PartitionedConvolution, WithinOneMillionthOfTheDirectSum)
{
    timetest::TestNoise noise (9u);
    // The noise is captured by reference and runs on from call to call, so adding or reordering
    // cases changes the taps of those after them.
    const auto noiseTaps = [&] (int n, float level) {
        std::vector<float> taps (static_cast<std::size_t> (n));
        for (auto& tap : taps)
            tap = noise.next() * level;
        return taps;
    };
    std::vector<float> decaying = noiseTaps (256, 1.0f);
    for (std::size_t i = 0; i < decaying.size(); ++i)
        decaying[i] *= std::exp (-static_cast<float> (i) / 30.0f);
    struct Case
    {
        const char* name;
        std::vector<float> taps;
    };
    const Case cases[] = {
        { "one tap", { -0.75f } },
        { "256 decaying taps", decaying },
        { "2048 taps of full-scale noise", noiseTaps (2048, 1.0f) },
        { "one tap short of the direct head", noiseTaps (kBlock - 1, 1.0f) },
        { "the direct head", noiseTaps (kBlock, 1.0f) },
        { "one tap into the first partition", noiseTaps (kBlock + 1, 1.0f) },
        { "one tap into the second partition", noiseTaps (2 * kBlock + 1, 1.0f) },
        { "2047 taps", noiseTaps (2047, 0.01f) },
    };
    // 6000 frames outlast the longest response: the last of 2048 taps first sounds at frame 2047.
    for (const Case& c : cases)
        EXPECT_LT (relativeError (c.taps, 6000, 1.0f), 1e-6) << c.name;
}

TEST (PartitionedConvolution, AResponseReplacedWhileAudioRunsStartsFromSilence)
{
    timetest::TestNoise noise (13u);
    std::vector<float> first (2048), second (700);
    for (auto& tap : first)
        tap = noise.next();
    for (auto& tap : second)
        tap = noise.next();
    PartitionedConvolution convolution;
    convolution.setTaps (first.data(), 2048);
    for (int i = 0; i < 1000; ++i)
    {
        float l = noise.next(), r = noise.next();
        convolution.process (l, r);
    }
    // Halfway through a block: the new taps see only what comes after them.
    convolution.setTaps (second.data(), 700);
    DirectConvolution direct { second, {}, {} };
    double peak = 0.0, worst = 0.0;
    // Input from before the swap could ring through the old 2048 taps up to frame 2046 here, so
    // 3000 frames would expose any leftover tail.
    for (int i = 0; i < 3000; ++i)
    {
        float l = noise.next(), r = noise.next();
        double dl, dr;
        direct.push (l, r, dl, dr);
        convolution.process (l, r);
        // std::max keeps worst when compared with a NaN, so the error measure alone would not show
        // one.
        ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << i;
        peak = std::max ({ peak, std::fabs (dl), std::fabs (dr) });
        worst = std::max ({ worst, std::fabs (l - dl), std::fabs (r - dr) });
    }
    EXPECT_LT (worst / peak, 1e-6);
}
