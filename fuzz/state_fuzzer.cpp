// setStateInformation on arbitrary bytes, for the plate, the cabinet (the only state with an
// impulse response) and an instrument. Whatever the bytes, nothing crashes, every parameter stays
// finite, a cabinet response stays within its limits, the processor's own state restores to
// itself and the plate still renders finite audio. The processors are kept across inputs and
// returned to their first state before each one.

#include "fuzz/fuzz_support.h"

#include <array>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    tevfuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;
    static std::array<tevfuzz::KeptProcessor, 3> kept { tevfuzz::KeptProcessor (32), tevfuzz::KeptProcessor (53),
                                                         tevfuzz::KeptProcessor (58) };
    for (auto& slot : kept)
    {
        auto& processor = slot.asNew();
        processor.setStateInformation (data, (int) size);
        tevfuzz::checkParametersFinite (processor);
        tevfuzz::checkCabinet (processor);
        tevfuzz::checkStateIsStable (processor);
        if (processor.productId == 53 && ! processor.cabinetImpulse.empty())
        {
            // The restored response is installed again at a new rate. Without a response a
            // prepare leaves every checked value as it was.
            processor.prepareToPlay (44100.0, 64);
            tevfuzz::checkCabinet (processor);
            slot.markSpent();
        }
    }

    // The plate renders whatever the state set (a low rate keeps its lines short). A prepare
    // clears its lines; a restore leaves the rate it was prepared at, which is the same for
    // every input.
    static tevfuzz::KeptProcessor renderer (32);
    auto& plate = renderer.asNew();
    plate.setStateInformation (data, (int) size);
    plate.prepareToPlay (8000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < 64; ++i)
        buffer.setSample (i & 1, i, i == 0 ? 1.0f : 0.0f);
    plate.processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            tevfuzz::check (std::isfinite (buffer.getSample (c, i)), "the plate rendered a non-finite sample");

    // Every attribute name an input spelled stays in JUCE's string pool, which each later
    // name is looked up in, until the pool's own collection half a minute later: let go of
    // them with the input.
    juce::StringPool::getGlobalPool().garbageCollect();
    return 0;
}
