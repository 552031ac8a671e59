#include "tools/render/output_file.h"

#include "tools/render/failure.h"
#include "tools/render/file_checks.h"

namespace tevrender
{
namespace
{
constexpr int kChannels = 2;
// Fewer, larger writes: the default buffer of 16 KiB holds only four blocks of stereo floats.
constexpr size_t kWriteBuffer = 1 << 18;
}

OutputFile::OutputFile (const juce::File& targetFile, double sampleRate, int bits)
    : target (targetFile), temporary (targetFile, juce::TemporaryFile::useHiddenFile)
{
    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile(), kWriteBuffer);
    if (! stream->openedOk())
        throw Failure ("cannot write " + quoted (target) + ": " + stream->getStatus().getErrorMessage().toStdString());

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, kChannels, bits, {}, 0));
    if (writer == nullptr)
        throw Failure ("cannot write a " + std::to_string (bits) + "-bit WAV file at this sample rate");
    stream.release();  // the writer owns it now
}

OutputFile::~OutputFile() = default;

void OutputFile::write (const float* left, const float* right, int count)
{
    const float* channels[kChannels] = { left, right };
    if (! writer->writeFromFloatArrays (channels, kChannels, count))
        throw Failure ("cannot write " + quoted (target) + " (disk full?)");
    written += count;
}

void OutputFile::commit()
{
    writer.reset();  // writes the final header and closes the stream

    // A write that failed in the last buffer flush goes unreported by the writer; read the
    // header back instead.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> check;
    if (auto stream = temporary.getFile().createInputStream())
        check.reset (wav.createReaderFor (stream.release(), true));
    if (check == nullptr || check->lengthInSamples != written || (int) check->numChannels != kChannels)
        throw Failure ("cannot write " + quoted (target) + ": the file came out incomplete (disk full?)");
    check.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
        throw Failure ("cannot move the finished output into place at " + quoted (target));
}
} // namespace tevrender
