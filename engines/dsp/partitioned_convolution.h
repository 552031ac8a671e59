#pragma once
// Stereo convolution with up to 2048 taps and no latency: the first kBlock taps directly (a
// StereoFir), the rest in partitions of kBlock taps through uniformly partitioned overlap-save.
// The two channels ride in one complex signal (left real, right imaginary): the taps are real,
// so the convolution of that signal is the left result plus i times the right one, and one
// complex FFT serves both. Once every kBlock frames, on the frame that completes a block, the
// spectrum of the last two blocks enters a ring of spectra and the partitions' part of the next
// block's outputs is worked out from it; the frames in between add those outputs to the direct
// part. Tap kBlock on reads the input of the blocks before the present one only, so the
// outputs are those of the direct sum, frame for frame, within the float rounding of the FFTs.

#include "engines/dsp/permuted_fft.h"
#include "engines/dsp/stereo_fir.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tevsuite
{
class PartitionedConvolution
{
public:
    static constexpr int kMaxTaps = StereoFir::kMaxTaps;
    static constexpr int kBlock = 128;
    static constexpr int kSpectrum = 2 * kBlock;

    // Installs taps h[0..n-1] (n clamped to 1..2048; h[0] weighs the newest input) and clears
    // the history. Allocates: never call it while audio runs.
    void setTaps (const float* h, int n)
    {
        n = std::clamp (n, 1, kMaxTaps);
        head.setTaps (h, std::min (n, kBlock));
        partitions = (n - 1) / kBlock; // taps kBlock .. n - 1, kBlock to a partition
        fft.setSize (kSpectrum);
        spectra.assign (static_cast<std::size_t> (partitions) * 2 * kSpectrum, 0.0f);
        for (int p = 0; p < partitions; ++p)
        {
            // The partition's taps with the inverse FFT's factor n, zero-padded to the spectrum.
            float* re = spectra.data() + static_cast<std::size_t> (p) * 2 * kSpectrum;
            float* im = re + kSpectrum;
            for (int i = 0; i < kBlock; ++i)
            {
                const int tap = kBlock + p * kBlock + i;
                re[i] = tap < n ? h[tap] * (1.0f / kSpectrum) : 0.0f;
            }
            fft.forward (re, im);
        }
        clearHistory();
    }

    // Allocates on first use.
    void clearHistory()
    {
        head.clearHistory();
        ring.assign (static_cast<std::size_t> (partitions) * 2 * kSpectrum, 0.0f);
        std::fill (std::begin (segment), std::end (segment), 0.0f);
        std::fill (std::begin (tail), std::end (tail), 0.0f);
        position = 0;
        newest = 0;
    }

    bool ready() const noexcept { return head.ready(); }

    // Whether every state is zero: the head's history, the ring of spectra, the two blocks of
    // input and the partitions' outputs. Frames of zeros then give zero and keep them so; only
    // the positions move.
    bool isSilent() const noexcept
    {
        const auto zero = [] (float x) { return x == 0.0f; };
        return head.isSilent() && std::all_of (ring.begin(), ring.end(), zero) && std::all_of (std::begin (segment), std::end (segment), zero)
               && std::all_of (std::begin (tail), std::end (tail), zero);
    }

    // The positions as `frames` frames of zeros would leave them, for a silent convolution:
    // the head's write index, the frame within the block and the ring slot of the next spectrum
    // (each block those frames complete enters the ring as a spectrum of zeros).
    void skipSilence (int64_t frames) noexcept
    {
        head.skipSilence (frames);
        if (partitions == 0 || frames <= 0)
            return;
        const int64_t reached = position + frames;
        position = static_cast<int> (reached % kBlock);
        newest = static_cast<int> ((newest + (reached / kBlock) % partitions) % partitions);
    }

    // Writes the frame into the history and replaces it by the convolution of the history
    // with the taps.
    void process (float& left, float& right) noexcept
    {
        const float inL = left, inR = right;
        head.process (left, right);
        if (partitions == 0)
            return;
        left += tail[position];
        right += tail[kBlock + position];
        segment[kBlock + position] = inL;
        segment[kSpectrum + kBlock + position] = inR;
        if (++position == kBlock)
        {
            position = 0;
            nextBlock();
        }
    }

    // `count` frames in place, the same floats as that many process calls: the direct head
    // over each stretch within a block at once.
    void processRun (float* left, float* right, int count) noexcept
    {
        if (partitions == 0)
            return head.processRun (left, right, count);
        for (int j = 0; j < count;)
        {
            const int span = std::min (count - j, kBlock - position);
            for (int m = 0; m < span; ++m)
            {
                segment[kBlock + position + m] = left[j + m];
                segment[kSpectrum + kBlock + position + m] = right[j + m];
            }
            head.processRun (left + j, right + j, span);
            for (int m = 0; m < span; ++m)
            {
                left[j + m] += tail[position + m];
                right[j + m] += tail[kBlock + position + m];
            }
            j += span;
            position += span;
            if (position == kBlock)
            {
                position = 0;
                nextBlock();
            }
        }
    }

private:
    // The block just completed: its spectrum with the block before enters the ring, and the
    // partitions' part of the next block's outputs is worked out.
    void nextBlock() noexcept
    {
        float* re = ring.data() + static_cast<std::size_t> (newest) * 2 * kSpectrum;
        float* im = re + kSpectrum;
        std::copy (segment, segment + kSpectrum, re);
        std::copy (segment + kSpectrum, segment + 2 * kSpectrum, im);
        fft.forward (re, im);
        std::copy (segment + kBlock, segment + kSpectrum, segment);
        std::copy (segment + kSpectrum + kBlock, segment + 2 * kSpectrum, segment + kSpectrum);

        // Partition p meets the spectrum p blocks older than the newest.
        float sumRe[kSpectrum] {}, sumIm[kSpectrum] {};
        for (int p = 0, slot = newest; p < partitions; ++p, slot = slot == 0 ? partitions - 1 : slot - 1)
        {
            const float* hr = spectra.data() + static_cast<std::size_t> (p) * 2 * kSpectrum;
            const float* hi = hr + kSpectrum;
            const float* xr = ring.data() + static_cast<std::size_t> (slot) * 2 * kSpectrum;
            const float* xi = xr + kSpectrum;
            for (int k = 0; k < kSpectrum; ++k)
            {
                sumRe[k] += hr[k] * xr[k] - hi[k] * xi[k];
                sumIm[k] += hr[k] * xi[k] + hi[k] * xr[k];
            }
        }
        fft.inverse (sumRe, sumIm);
        // Overlap-save: the second half holds the whole sums.
        std::copy (sumRe + kBlock, sumRe + kSpectrum, tail);
        std::copy (sumIm + kBlock, sumIm + kSpectrum, tail + kBlock);
        newest = newest + 1 == partitions ? 0 : newest + 1;
    }

    StereoFir head;
    PermutedFft fft;
    int partitions = 0;
    std::vector<float> spectra; // per partition: kSpectrum real parts, then kSpectrum imaginary
    std::vector<float> ring;    // the last `partitions` input spectra, the same layout
    float segment[2 * kSpectrum] {}; // the last two blocks of input: left, then right
    float tail[2 * kBlock] {};       // the partitions' part of this block's outputs: left, right
    int position = 0;                // frames of the present block so far
    int newest = 0;                  // ring slot of the next spectrum
};
} // namespace tevsuite
