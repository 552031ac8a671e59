#pragma once
// Helpers for the renderer's tests: a scratch folder, audio fixtures written with JUCE, the
// built tev-render run as a subprocess, and the reference render of an in-process processor.

#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"
#include "tests/plugin/scratch_directory.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tevrendertest
{
using tevtest::ScratchDirectory;

enum class Format { wav, aiff, flac };

// Writes `frames` frames; sample(channel, frame) gives each value. bits 32 is float (WAV only).
inline void writeAudio (const juce::File& file, int channels, int frames, double rate,
                        const std::function<float (int, int)>& sample, Format format = Format::wav, int bits = 32)
{
    std::unique_ptr<juce::AudioFormat> audioFormat;
    switch (format)
    {
        case Format::wav: audioFormat = std::make_unique<juce::WavAudioFormat>(); break;
        case Format::aiff: audioFormat = std::make_unique<juce::AiffAudioFormat>(); break;
        case Format::flac: audioFormat = std::make_unique<juce::FlacAudioFormat>(); break;
    }
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    ASSERT_TRUE (stream->openedOk());
    std::unique_ptr<juce::AudioFormatWriter> writer (audioFormat->createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();

    juce::AudioBuffer<float> buffer (channels, std::max (frames, 1));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, sample (c, i));
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, frames));
}

// A decaying, slightly different tone per channel with a click in it: enough to excite a reverb.
inline float testSignal (int channel, int frame)
{
    const float click = frame == 100 + 40 * channel ? 0.9f : 0.0f;
    return click + 0.5f * (float) std::sin (0.031 * frame * (channel + 1)) * (float) std::exp (-0.0004 * frame);
}

struct Audio
{
    double rate = 0.0;
    int bits = 0;
    bool isFloat = false;
    juce::AudioBuffer<float> samples;
};

inline Audio readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    Audio audio;
    if (reader == nullptr)
        return audio;
    audio.rate = reader->sampleRate;
    audio.bits = (int) reader->bitsPerSample;
    audio.isFloat = reader->usesFloatingPointData;
    audio.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    return audio;
}

struct Run
{
    int exitCode = -1;
    std::string out, err;

    std::vector<std::string> errLines() const
    {
        std::vector<std::string> lines;
        juce::StringArray split;
        split.addLines (juce::String (err));
        split.removeEmptyStrings();
        for (const auto& line : split)
            lines.push_back (line.toStdString());
        return lines;
    }
};

inline std::string shellQuoted (const std::string& text)
{
    std::string quoted (1, '\'');
    for (char c : text)
        quoted.append (c == '\'' ? "'\\''" : std::string (1, c));
    quoted.push_back ('\'');
    return quoted;
}

// Runs the built tev-render in `folder`, input from /dev/null, stdout and stderr captured apart.
// A run that hangs is killed after five minutes (exit code 124 or 137), so that it fails the
// test instead of stalling the suite.
inline Run runRenderer (const std::vector<std::string>& arguments, const juce::File& folder)
{
    const auto outFile = juce::File::createTempFile (".out"), errFile = juce::File::createTempFile (".err");
    std::string command;
    command.append ("cd ").append (shellQuoted (folder.getFullPathName().toStdString())).append (" && timeout -k 5 300 ").append (shellQuoted (TEV_RENDER_BINARY));
    for (const auto& argument : arguments)
        command.append (" ").append (shellQuoted (argument));
    command.append (" < /dev/null > ").append (shellQuoted (outFile.getFullPathName().toStdString()));
    command.append (" 2> ").append (shellQuoted (errFile.getFullPathName().toStdString()));
    const int status = std::system (command.c_str());

    Run run;
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    run.out = outFile.loadFileAsString().toStdString();
    run.err = errFile.loadFileAsString().toStdString();
    outFile.deleteFile();
    errFile.deleteFile();
    return run;
}

// What a host with delay compensation gets from the processor: the input in blocks of
// `blockSize`, then silence for the latency and `tailFrames`, with the latency taken off the
// front. The processor must already be set up; it is prepared here.
inline juce::AudioBuffer<float> hostRender (tev::Processor& processor, const juce::AudioBuffer<float>& input, double rate,
                                            int blockSize, int tailFrames)
{
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    const int latency = processor.getLatencySamples();
    const int body = input.getNumSamples();
    const int total = body + latency + tailFrames;

    juce::AudioBuffer<float> out (2, total);
    out.clear();
    for (int c = 0; c < 2; ++c)
        out.copyFrom (c, 0, input, std::min (c, input.getNumChannels() - 1), 0, body);
    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += blockSize)
    {
        const int count = std::min (blockSize, total - start);
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, count);
        processor.processBlock (block, midi);
    }
    juce::AudioBuffer<float> aligned (2, total - latency);
    for (int c = 0; c < 2; ++c)
        aligned.copyFrom (c, 0, out, c, latency, total - latency);
    return aligned;
}

inline void setParameter (tev::Processor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameterState.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The file's bytes and modification time, to show that a render left it alone.
struct Fingerprint
{
    juce::MemoryBlock bytes;
    juce::Time modified;

    explicit Fingerprint (const juce::File& file) : modified (file.getLastModificationTime()) { file.loadFileAsData (bytes); }
    // Compared byte by byte: MemoryBlock's own comparison hands memcmp the null data of an
    // empty block.
    bool operator== (const Fingerprint& other) const
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        const auto* otherData = static_cast<const char*> (other.bytes.getData());
        return bytes.getSize() == other.bytes.getSize()
            && std::equal (data, data + bytes.getSize(), otherData)
            && modified == other.modified;
    }
};
} // namespace tevrendertest
