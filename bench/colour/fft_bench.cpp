// The FFT the cabinet's partitioned convolution uses (engines/dsp/permuted_fft.h) beside
// Debian's KissFFT (libkissfft-dev, float), where that is installed: one forward and one inverse
// complex transform per iteration, the work of one block of the convolution, at the cabinet's
// size (128) and the next two. Built only when KissFFT is found; the engines do not use it.

#include "engines/dsp/permuted_fft.h"

#include <benchmark/benchmark.h>
#include <kiss_fft.h>

#include <vector>

namespace
{
std::vector<float> noise (int n, unsigned seed)
{
    std::vector<float> v (static_cast<std::size_t> (n));
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float> (seed >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    return v;
}

void BM_OwnFft (benchmark::State& state)
{
    const int n = static_cast<int> (state.range (0));
    tevsuite::PermutedFft fft;
    fft.setSize (n);
    std::vector<float> re = noise (n, 1u), im = noise (n, 2u);
    for (auto _ : state)
    {
        fft.forward (re.data(), im.data());
        fft.inverse (re.data(), im.data());
        // Keeps the values bounded over the iterations.
        for (int k = 0; k < n; ++k)
        {
            re[static_cast<std::size_t> (k)] *= 1.0f / static_cast<float> (n);
            im[static_cast<std::size_t> (k)] *= 1.0f / static_cast<float> (n);
        }
        benchmark::DoNotOptimize (re.data());
    }
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_OwnFft)->Arg (128)->Arg (256)->Arg (512);

void BM_KissFft (benchmark::State& state)
{
    const int n = static_cast<int> (state.range (0));
    kiss_fft_cfg forward = kiss_fft_alloc (n, 0, nullptr, nullptr);
    kiss_fft_cfg inverse = kiss_fft_alloc (n, 1, nullptr, nullptr);
    std::vector<kiss_fft_cpx> signal (static_cast<std::size_t> (n)), spectrum (signal.size());
    const std::vector<float> re = noise (n, 1u), im = noise (n, 2u);
    for (int k = 0; k < n; ++k)
        signal[static_cast<std::size_t> (k)] = { re[static_cast<std::size_t> (k)], im[static_cast<std::size_t> (k)] };
    for (auto _ : state)
    {
        kiss_fft (forward, signal.data(), spectrum.data());
        kiss_fft (inverse, spectrum.data(), signal.data());
        for (auto& x : signal)
        {
            x.r *= 1.0f / static_cast<float> (n);
            x.i *= 1.0f / static_cast<float> (n);
        }
        benchmark::DoNotOptimize (signal.data());
    }
    state.SetItemsProcessed (state.iterations());
    kiss_fft_free (forward);
    kiss_fft_free (inverse);
}
BENCHMARK (BM_KissFft)->Arg (128)->Arg (256)->Arg (512);
} // namespace
