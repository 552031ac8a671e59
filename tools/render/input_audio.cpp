/*
 * Opens an input file for block-wise reading and presents it as stereo. Construction checks the
 * file type, then the reader's state, the channel count and the rate, so an object that exists has
 * passed them all. Reads then fill the caller's block, and a mono file is copied to both sides.
 */
#include "tools/render/input_audio.h"

#include "tools/render/failure.h"
#include "tools/render/file_checks.h"
#include "tools/render/number_text.h"
#include "tools/render/options.h"

namespace tevrender
{
namespace
{
// Names a missing file, a folder or a pipe as such before the reader tries it.
const juce::File& regularInput (const juce::File& file)
{
    // Runs inside the initialiser list, hence before the reader's constructor sees the file.
    requireRegularFile (file, "input");
    return file;
}
} // namespace

InputAudio::InputAudio (const juce::File& fileToRead, const std::function<bool()>& shouldStop)
    : file (fileToRead), reader (regularInput (fileToRead), std::numeric_limits<juce::int64>::max(), shouldStop)
{
    throwIfUnusable();
    if (reader.channels() > 2)
        throw Failure ("input " + quoted (file) + " has " + std::to_string (reader.channels())
                       + " channels; tev-render takes mono or stereo audio");
    // Written as a negated range so that a NaN rate is refused too.
    if (! (reader.sampleRate() >= kMinRate && reader.sampleRate() <= kMaxRate))
        throw Failure ("input " + quoted (file) + " has a sample rate of " + numberText (reader.sampleRate()) + " Hz; tev-render takes "
                       + numberText (kMinRate) + " to " + numberText (kMaxRate) + " Hz");
}

void InputAudio::throwIfUnusable() const
{
    // Tested first, so that an interrupted run is reported as such and not as a bad file.
    if (reader.wasStopped())
        throw interruption();
    if (! reader.isOpen())
        throw Failure ("input " + quoted (file) + " " + reader.problem().toStdString());
}

void InputAudio::read (juce::AudioBuffer<float>& block, juce::int64 start, int count)
{
    // The block needs at least two channels, even for a mono file.
    float* destinations[2] = { block.getWritePointer (0), block.getWritePointer (1) };
    if (! reader.read (destinations, channels(), start, count))
        throwIfUnusable();
    if (channels() == 1)
        block.copyFrom (1, 0, block, 0, 0, count);
}
} // namespace tevrender
