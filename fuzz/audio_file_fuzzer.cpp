// The reader of user audio on arbitrary file bytes, opened and read block by block to the end
// as the renderer reads its input. Either the file is refused with a reason, or it has 1 to 256
// channels, a positive rate and at least one frame, and every block either reads or fails with
// a reason: nothing hangs, nothing reads out of bounds.

#include "plugin/audio_file_reader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    tevfuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static tevfuzz::ScratchFile scratch (".wav");
    const auto& file = scratch.write (data, size);

    tev::AudioFileReader reader (file);
    if (! reader.isOpen())
    {
        tevfuzz::check (reader.problem().isNotEmpty(), "a file was refused without a reason");
        return 0;
    }
    tevfuzz::check (reader.channels() >= 1 && reader.channels() <= (int) tev::AudioFileReader::kMaxChannels,
                    "an opened file has no channels or too many");
    tevfuzz::check (reader.sampleRate() > 0.0 && std::isfinite (reader.sampleRate()), "an opened file has no usable rate");
    tevfuzz::check (reader.frames() >= 1, "an opened file has no frames");

    constexpr int kBlock = 512;
    juce::AudioBuffer<float> block (2, kBlock);
    for (juce::int64 start = 0; start < reader.frames(); start += kBlock)
    {
        const int count = (int) std::min<juce::int64> (kBlock, reader.frames() - start);
        if (! reader.read (block.getArrayOfWritePointers(), 2, start, count))
        {
            tevfuzz::check (reader.problem().isNotEmpty(), "a read failed without a reason");
            return 0;
        }
    }
    return 0;
}
