#pragma once
// The output WAV, written beside its final name and moved there only when complete: a failed
// or interrupted render leaves no partial file, and an earlier file of that name stays as it was.

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace tevrender
{
class OutputFile
{
public:
    // bits: 32 writes float samples, 24 and 16 integer PCM. Throws Failure when the file cannot
    // be created.
    OutputFile (const juce::File& target, double sampleRate, int bits);
    ~OutputFile();

    // Appends `count` stereo frames.
    void write (const float* left, const float* right, int count);
    juce::int64 framesWritten() const { return written; }

    // Finishes the file, checks it and moves it into place. Without commit() the temporary file
    // is deleted.
    void commit();

private:
    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::int64 written = 0;
};
} // namespace tevrender
