#pragma once
// The input audio file, read block by block: WAV, AIFF or FLAC, mono or stereo.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace tevrender
{
class InputAudio
{
public:
    // Throws Failure for a missing, unreadable, empty or non-audio file.
    explicit InputAudio (const juce::File& file);
    ~InputAudio();

    double sampleRate() const { return reader->sampleRate; }
    juce::int64 frames() const { return reader->lengthInSamples; }
    int channels() const { return (int) reader->numChannels; }

    // Fills channels 0 and 1 of `block` from frame 0 with `count` frames of the file starting
    // at `start`; a mono file goes to both. Throws Failure when the file turns out damaged.
    void read (juce::AudioBuffer<float>& block, juce::int64 start, int count);

private:
    class ShortReadWatch;

    juce::File file;
    ShortReadWatch* watch = nullptr;  // owned by the reader
    std::unique_ptr<juce::AudioFormatReader> reader;
    bool isPcm = false;
};
} // namespace tevrender
