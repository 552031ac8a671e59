// setStateInformation on arbitrary bytes, for the plate, the cabinet (the only state with an
// impulse response) and an instrument. Whatever the bytes, nothing crashes, every parameter stays
// finite, a cabinet response stays within its limits, the processor's own state restores to
// itself and the plate still renders finite audio.

#include "fuzz/fuzz_support.h"

#include <array>
#include <memory>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    tevfuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;
    for (int id : { 32, 53, 58 })
    {
        tev::Processor processor (id);
        processor.setStateInformation (data, (int) size);
        tevfuzz::checkParametersFinite (processor);
        tevfuzz::checkCabinet (processor);
        tevfuzz::checkStateIsStable (processor);
        if (id == 53)
        {
            // The restored response is installed again at a new rate.
            processor.prepareToPlay (44100.0, 64);
            tevfuzz::checkCabinet (processor);
        }
    }

    // The plate renders whatever the state set (a low rate keeps its lines short).
    static std::unique_ptr<tev::Processor> plate;
    if (plate == nullptr)
        plate = std::make_unique<tev::Processor> (32);
    plate->setStateInformation (data, (int) size);
    plate->prepareToPlay (8000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    for (int i = 0; i < 64; ++i)
        buffer.setSample (i & 1, i, i == 0 ? 1.0f : 0.0f);
    plate->processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            tevfuzz::check (std::isfinite (buffer.getSample (c, i)), "the plate rendered a non-finite sample");
    return 0;
}
