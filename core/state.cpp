// State blob, cabinet impulse and its rate conversion.

#include "core/processor.h"

#include <bit>
#include <cmath>

namespace tev
{
// Linear interpolation on the new grid: output i reads input position i * fromRate / toRate. From
// 48000 to 96000 Hz, 480 samples become 960, and output 1 lies halfway between x[0] and x[1].
// Positions past the end repeat the last sample.
std::vector<float> resampleImpulse (const std::vector<float>& x, double fromRate, double toRate)
{
    if (x.empty())
        return {};
    const auto length = (int64_t) x.size();
    const double scaled = (double) length * toRate / fromRate;
    // The inner minimum bounds the value before the integer cast, which is undefined for a double
    // too large for int64_t.
    const int64_t n = std::isfinite (scaled) ? std::clamp<int64_t> ((int64_t) std::min (scaled, 4096.0), 1, 2048) : 1;
    std::vector<float> out ((size_t) n);
    for (int64_t i = 0; i < n; ++i)
    {
        const double p = (double) i * fromRate / toRate;
        const int64_t a = std::min ((int64_t) p, length - 1);
        const int64_t b = std::min (a + 1, length - 1);
        const double f = p - std::floor (p);
        out[(size_t) i] = x[(size_t) a] + (float) f * (x[(size_t) b] - x[(size_t) a]);
    }
    return out;
}

void Processor::getStateInformation (juce::MemoryBlock& destData)
{
    // A copy, so the properties added below never enter the live parameter tree.
    auto state = parameterState.copyState();
    state.setProperty ("product", productId, nullptr);
    if (productId == 53 && ! cabinetImpulse.empty())
    {
        juce::MemoryBlock bytes;
        for (float sample : cabinetImpulse)
        {
            // Words are stored little-endian, so a state reads the same on either byte order.
            const auto word = juce::ByteOrder::swapIfBigEndian (std::bit_cast<uint32_t> (sample));
            bytes.append (&word, sizeof (word));
        }
        state.setProperty ("cabinetIR", bytes.toBase64Encoding(), nullptr);
        state.setProperty ("cabinetName", cabinetName, nullptr);
        state.setProperty ("cabinetRate", cabinetRate, nullptr);
    }
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName ("TevState"))
        return;
    auto tree = juce::ValueTree::fromXml (*xml);
    // A state without the property passes, because the default is this product's own id.
    if ((int) tree.getProperty ("product", productId) != productId)
        return;
    parameterState.replaceState (tree);
}

void Processor::installCabinetImpulse (std::vector<float> samples, double rate, const juce::String& name)
{
    suspendProcessing (true);
    {
        // The engine reallocates its taps here, so no audio block may run meanwhile.
        const juce::ScopedLock lock (getCallbackLock());
        cabinetImpulse = std::move (samples);
        cabinetRate = rate;
        if (! cabinetImpulse.empty())
            engine->setImpulseResponse (resampleImpulse (cabinetImpulse, cabinetRate, sampleRate));
        cabinetName = name;
    }
    suspendProcessing (false);
}
} // namespace tev
