#include "tools/render/input_audio.h"

#include "tools/render/failure.h"
#include "tools/render/file_checks.h"
#include "tools/render/flac_check.h"
#include "tools/render/number_text.h"
#include "tools/render/options.h"

#include <cmath>

namespace tevrender
{
namespace
{
constexpr int kReadBuffer = 1 << 18;
}

// Passes the file stream through and notes reads that come back short: JUCE's WAV and AIFF
// readers fill frames missing from a cut-off file with silence and still report success.
class InputAudio::ShortReadWatch final : public juce::InputStream
{
public:
    explicit ShortReadWatch (std::unique_ptr<juce::InputStream> sourceToUse) : source (std::move (sourceToUse)) {}

    bool sawShortRead = false;

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    int read (void* destination, int maxBytes) override
    {
        const int got = source->read (destination, maxBytes);
        if (got < maxBytes)
            sawShortRead = true;
        return got;
    }

private:
    std::unique_ptr<juce::InputStream> source;
};

InputAudio::InputAudio (const juce::File& fileToRead) : file (fileToRead)
{
    requireRegularFile (file, "input");
    auto stream = file.createInputStream();
    if (stream == nullptr)
        throw Failure ("cannot read input " + quoted (file));
    // JUCE's file stream makes one system call per read, and the readers read one block at a
    // time; a large buffer keeps that cost well below the processing's.
    watch = new ShortReadWatch (std::make_unique<juce::BufferedInputStream> (stream.release(), kReadBuffer, true));

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
    reader.reset (formats.createReaderFor (std::unique_ptr<juce::InputStream> (watch)));
    if (reader == nullptr)
        throw Failure ("input " + quoted (file) + " is not a WAV, AIFF or FLAC audio file");
    isPcm = reader->getFormatName() != "FLAC file";
    if (! isPcm)
        requireIntactFlac (file);

    if (reader->lengthInSamples < 1)
        throw Failure ("input " + quoted (file) + " holds no audio (zero frames)");
    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw Failure ("input " + quoted (file) + " has " + std::to_string (reader->numChannels)
                       + " channels; tev-render takes mono or stereo audio");
    if (! (reader->sampleRate >= kMinRate && reader->sampleRate <= kMaxRate))
        throw Failure ("input " + quoted (file) + " has a sample rate of " + numberText (reader->sampleRate) + " Hz; tev-render takes "
                       + numberText (kMinRate) + " to " + numberText (kMaxRate) + " Hz");
    // Parsing the header may legitimately read past the end of a short file.
    watch->sawShortRead = false;
}

InputAudio::~InputAudio() = default;

void InputAudio::read (juce::AudioBuffer<float>& block, juce::int64 start, int count)
{
    float* destinations[2] = { block.getWritePointer (0), block.getWritePointer (1) };
    const bool ok = reader->read (destinations, channels(), start, count);
    if (! ok || (isPcm && watch->sawShortRead))
        throw Failure ("input " + quoted (file) + " is damaged or cut short near frame " + std::to_string (start));
    if (channels() == 1)
        block.copyFrom (1, 0, block, 0, 0, count);
}
} // namespace tevrender
