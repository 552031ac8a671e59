#pragma once
// The input audio file, read block by block: WAV, AIFF or FLAC, mono or stereo.

#include "plugin/audio_file_reader.h"

#include <functional>

namespace tevrender
{
class InputAudio
{
public:
    // Throws Failure for a missing, unreadable, empty, damaged or non-audio file, or when
    // `shouldStop` asked to stop while the file was being checked.
    InputAudio (const juce::File& file, const std::function<bool()>& shouldStop);

    double sampleRate() const { return reader.sampleRate(); }
    juce::int64 frames() const { return reader.frames(); }
    int channels() const { return reader.channels(); }

    // Fills channels 0 and 1 of `block` from frame 0 with `count` frames of the file starting
    // at `start`; a mono file goes to both. Throws Failure when the file turns out damaged.
    void read (juce::AudioBuffer<float>& block, juce::int64 start, int count);

private:
    void throwIfUnusable() const;

    juce::File file;
    tev::AudioFileReader reader;
};
} // namespace tevrender
