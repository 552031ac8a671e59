#pragma once
// The one reader of the audio files users hand us: the renderer's input and impulse response
// and the cabinet's impulse import. WAV, AIFF and FLAC through JUCE's readers, with the checks
// those readers lack: files that would make them spin, allocate without bound or fill what is
// missing with silence are refused, and the refusal says what is wrong with the file.

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <limits>
#include <memory>

namespace tev
{
class AudioFileReader
{
public:
    // Asked between the chunks of every long read or scan; true gives up at once.
    using StopQuery = std::function<bool()>;

    // Opens and checks the file. Only the first `framesNeeded` frames have to be present: a
    // header may claim more than a caller reads. Check isOpen() afterwards.
    explicit AudioFileReader (const juce::File& file,
                              juce::int64 framesNeeded = std::numeric_limits<juce::int64>::max(),
                              StopQuery shouldStop = {});
    ~AudioFileReader();

    bool isOpen() const noexcept { return reader != nullptr && problemText.isEmpty(); }
    // What is wrong with the file, worded to follow its name ("is not a WAV, AIFF or FLAC audio
    // file"); empty while all is well. After a stop it is "was not read to the end (stopped)".
    const juce::String& problem() const noexcept { return problemText; }
    bool wasStopped() const noexcept { return stopped; }

    double sampleRate() const noexcept { return reader->sampleRate; }
    juce::int64 frames() const noexcept { return reader->lengthInSamples; }
    int channels() const noexcept { return (int) reader->numChannels; }

    // Reads `count` frames from `start` of the first `channelCount` channels (at most
    // channels()). False, with problem() set, when the file turns out damaged or cut short, or
    // when the read was stopped.
    bool read (float* const* destinations, int channelCount, juce::int64 start, int count);

    // The most channels a file may have: JUCE's WAV and AIFF readers take every channel of a
    // frame into a 5760-byte buffer, which 256 channels of 64-bit samples still fit.
    static constexpr unsigned int kMaxChannels = 256;

private:
    class StreamWatch;

    // Empty when the file can be read, else what is wrong with it.
    juce::String open (const juce::File& file, juce::int64 framesNeeded);
    void refuse (const juce::String& why);
    bool shouldStopNow();

    StopQuery shouldStop;
    StreamWatch* watch = nullptr;  // owned by the reader
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::String problemText;
    bool isPcm = false;
    bool stopped = false;
};
} // namespace tev
