#pragma once
// Direct-form stereo FIR of up to 2048 taps: exact convolution, no latency. The history is a
// doubled ring of interleaved (left, right) frames, written twice, so the newest n frames are
// always contiguous; the taps are stored reversed and doubled (h, h) beside them, so each
// output is one contiguous dot product that runs four lanes wide (two frames per vector).
// Products are summed in float over 128 taps, the 128-tap sums in double.

#include "engines/dsp/vector_math.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tevsuite
{
class StereoFir
{
public:
    static constexpr int kMaxTaps = 2048;

    // Installs taps h[0..n-1] (n clamped to 1..2048; h[0] weighs the newest input) and clears
    // the history. Allocates on first use: never call it while audio runs.
    void setTaps (const float* h, int n)
    {
        n = std::clamp (n, 1, kMaxTaps);
        padded = (n + 7) / 8 * 8;
        reversedTaps.assign (static_cast<std::size_t> (2 * padded), 0.0f);
        for (int j = 0; j < n; ++j)
        {
            const std::size_t slot = static_cast<std::size_t> (padded - 1 - j);
            reversedTaps[2 * slot] = reversedTaps[2 * slot + 1] = h[j];
        }
        clearHistory();
    }

    // Allocates on first use.
    void clearHistory()
    {
        history.assign (static_cast<std::size_t> (4 * kMaxTaps), 0.0f);
        writeIndex = 0;
    }

    bool ready() const noexcept { return padded > 0 && ! history.empty(); }

    // Whether the history holds only zeros: a frame of zeros then gives zero and changes none.
    bool isSilent() const noexcept
    {
        return std::all_of (history.begin(), history.end(), [] (float x) { return x == 0.0f; });
    }

    // The write index as `frames` frames of zeros would leave it, for a silent history.
    void skipSilence (int64_t frames) noexcept
    {
        writeIndex = static_cast<int> ((writeIndex + frames % kMaxTaps) & (kMaxTaps - 1));
    }

    // Writes the frame into the history and replaces it by the convolution of the history
    // with the taps.
    void process (float& left, float& right) noexcept
    {
        float* h = history.data();
        const std::size_t k = static_cast<std::size_t> (writeIndex);
        h[2 * k] = h[2 * (k + kMaxTaps)] = left;
        h[2 * k + 1] = h[2 * (k + kMaxTaps) + 1] = right;

        // Oldest frame of the window first, aligned with the reversed taps.
        const float* frames = h + 2 * (k + kMaxTaps - static_cast<std::size_t> (padded - 1));
        const float* taps = reversedTaps.data();
        const int floats = 2 * padded;
        double sumLeft = 0.0, sumRight = 0.0;
        for (int run = 0; run < floats; run += 256)
        {
            // Lanes 0 and 2 hold left frames, 1 and 3 right ones.
            const Float4 a = laneProducts (frames + run, taps + run, std::min (256, floats - run));
            sumLeft += static_cast<double> (a[0]) + static_cast<double> (a[2]);
            sumRight += static_cast<double> (a[1]) + static_cast<double> (a[3]);
        }
        left = static_cast<float> (sumLeft);
        right = static_cast<float> (sumRight);
        writeIndex = (writeIndex + 1) & (kMaxTaps - 1);
    }

    // `count` frames in place, the same floats as that many process calls: two frames at a
    // time, their sums side by side. Writing the second frame first leaves the first one's
    // window alone while the taps fall short of the whole ring.
    void processRun (float* left, float* right, int count) noexcept
    {
        int j = 0;
        for (; j + 1 < count && padded < kMaxTaps; j += 2)
        {
            float* h = history.data();
            const std::size_t k0 = static_cast<std::size_t> (writeIndex);
            const std::size_t k1 = static_cast<std::size_t> ((writeIndex + 1) & (kMaxTaps - 1));
            h[2 * k0] = h[2 * (k0 + kMaxTaps)] = left[j];
            h[2 * k0 + 1] = h[2 * (k0 + kMaxTaps) + 1] = right[j];
            h[2 * k1] = h[2 * (k1 + kMaxTaps)] = left[j + 1];
            h[2 * k1 + 1] = h[2 * (k1 + kMaxTaps) + 1] = right[j + 1];
            const float* first = h + 2 * (k0 + kMaxTaps - static_cast<std::size_t> (padded - 1));
            const float* second = h + 2 * (k1 + kMaxTaps - static_cast<std::size_t> (padded - 1));
            const float* taps = reversedTaps.data();
            const int floats = 2 * padded;
            double sums[2][2] {};
            for (int run = 0; run < floats; run += 256)
            {
                Float4 a, b;
                // The taps first: the products are the same either way round.
                laneProductsPair (taps + run, first + run, second + run, std::min (256, floats - run), a, b);
                sums[0][0] += static_cast<double> (a[0]) + static_cast<double> (a[2]);
                sums[0][1] += static_cast<double> (a[1]) + static_cast<double> (a[3]);
                sums[1][0] += static_cast<double> (b[0]) + static_cast<double> (b[2]);
                sums[1][1] += static_cast<double> (b[1]) + static_cast<double> (b[3]);
            }
            left[j] = static_cast<float> (sums[0][0]);
            right[j] = static_cast<float> (sums[0][1]);
            left[j + 1] = static_cast<float> (sums[1][0]);
            right[j + 1] = static_cast<float> (sums[1][1]);
            writeIndex = (writeIndex + 2) & (kMaxTaps - 1);
        }
        for (; j < count; ++j)
            process (left[j], right[j]);
    }

private:
    std::vector<float> history;      // 2 x 2048 interleaved frames
    std::vector<float> reversedTaps; // 2 x padded: h[padded - 1 - i] twice at frame i
    int padded = 0;                  // taps rounded up to a multiple of 8
    int writeIndex = 0;
};
} // namespace tevsuite
