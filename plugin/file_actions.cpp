// Preset save and load and the cabinet impulse import, as the editor's dialogs run them.

#include "plugin/file_actions.h"

#include "plugin/audio_file_reader.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace tev
{
namespace
{
constexpr int64_t kMaxImportFrames = 65536;
constexpr int kMaxImpulseSamples = 2048;
// The largest sample a stored state may hold; a response beyond it would be refused by the
// next restore and silently lost with the host's project.
constexpr double kMaxImpulseMagnitude = 4.0;

FileActionOutcome saveFailed()
{
    return { true, "Save failed", "Cannot write this preset.", {} };
}

FileActionOutcome wrongPreset()
{
    return { true, "Wrong preset", "Choose a preset for this Tev product.", {} };
}

FileActionOutcome impulseFailed (const juce::String& reason)
{
    return { true, "IR load failed", "Choose a valid WAV, AIFF or FLAC impulse response.", reason };
}

// Writes beside the target and moves the result into place only once every byte is on disk,
// so that a failure part-way leaves an earlier file of that name as it was.
bool writeReplacing (const juce::File& target, const juce::MemoryBlock& blob)
{
    if (target.isDirectory())
        return false;
    juce::TemporaryFile temporary (target);
    {
        // Unbuffered: a short write shows up in write()'s result rather than in a flush that
        // reports nothing.
        juce::FileOutputStream out (temporary.getFile(), 0);
        if (! out.openedOk() || ! out.write (blob.getData(), blob.getSize()))
            return false;
        out.flush();
        if (! out.getStatus().wasOk())
            return false;
    }
    if (temporary.getFile().getSize() != (juce::int64) blob.getSize())
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace

FileActionOutcome savePreset (Processor& processor, const juce::File& chosen)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    if (blob.isEmpty() || ! writeReplacing (chosen.withFileExtension (".tevpreset"), blob))
        return saveFailed();
    return {};
}

FileActionOutcome loadPreset (Processor& processor, const juce::File& file)
{
    // setStateInformation takes an int size; anything larger is no preset of ours.
    if (file.getSize() > std::numeric_limits<int>::max())
        return wrongPreset();
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {};

    if (! isPresetOf (processor.productId, bytes.getData(), bytes.getSize()))
        return wrongPreset();
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    // The preset bar shows the file as the chosen preset.
    if (juce::MessageManager::existsAndIsCurrentThread())
        processor.presetSession.choose ({ file.getFileNameWithoutExtension().toStdString(), -1, processor.currentSetting() });
    return {};
}

bool isPresetOf (int productId, const void* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return false;
    const auto xml = readStateXml (data, (int) size);
    // Unlike a host's state, a preset must name its product.
    return xml != nullptr && xml->hasTagName ("TevState") && xml->getIntAttribute ("product", 0) == productId;
}

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

UserPresetList listUserPresets (int productId, const juce::File& folder)
{
    UserPresetList list;
    list.folder = folder;
    list.folderReadable = folder.isDirectory() && folder.hasReadAccess();
    if (! list.folderReadable)
        return list;
    auto found = folder.findChildFiles (juce::File::findFiles, false, "*.tevpreset", juce::File::FollowSymlinks::no);
    found.sort();
    for (const auto& file : found)
    {
        if ((int) list.files.size() + list.skipped >= UserPresetList::kMaxListed)
        {
            list.truncated = true;
            break;
        }
        // A pipe or a device named like a preset would block the read (or never end).
        std::error_code error;
        const bool regular = std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
        juce::MemoryBlock bytes;
        if (! regular || file.getSize() > UserPresetList::kMaxFileBytes || ! file.loadFileAsData (bytes)
            || ! isPresetOf (productId, bytes.getData(), bytes.getSize()))
        {
            ++list.skipped;
            continue;
        }
        list.files.push_back (file);
    }
    return list;
}

FileActionOutcome importImpulseResponse (Processor& processor, const juce::File& file, const std::function<bool()>& shouldStop)
{
    AudioFileReader reader (file, kMaxImportFrames, shouldStop);
    if (! reader.isOpen())
        return impulseFailed (reader.problem());

    const int64_t frames = std::min<int64_t> (reader.frames(), kMaxImportFrames);
    const int channels = std::min (reader.channels(), 2);
    const double fileRate = reader.sampleRate();
    const double rate = processor.spectrumFeed.publishedSampleRate.load();
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return impulseFailed ("cannot be converted: the processor has no usable sample rate");

    juce::AudioBuffer<float> buffer (channels, (int) frames);
    if (! reader.read (buffer.getArrayOfWritePointers(), channels, 0, (int) frames))
        return impulseFailed (reader.problem());
    // A NaN or infinite sample is silence; left in, it would also wipe out the neighbours it is
    // interpolated with (0 × NaN is NaN).
    for (int c = 0; c < channels; ++c)
    {
        float* x = buffer.getWritePointer (c);
        for (int64_t i = 0; i < frames; ++i)
            if (! std::isfinite (x[i]))
                x[i] = 0.0f;
    }

    // Length at the current rate, cut to the engine's longest response.
    const double scaled = (double) frames * rate / fileRate;
    if (! (scaled >= 1.0))
        return impulseFailed ("is too short to give one sample at the current rate");
    const int n = scaled >= (double) kMaxImpulseSamples ? kMaxImpulseSamples : (int) scaled;

    std::vector<float> out ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double p = (double) i * fileRate / rate;
        const int64_t k = (int64_t) p;
        const int64_t a = std::min (k, frames - 1);
        const int64_t b = k < frames - 1 ? k + 1 : frames - 1;
        const double f = p - (double) a;
        double y = 0.0;
        for (int c = 0; c < channels; ++c)
        {
            const float* x = buffer.getReadPointer (c);
            y += x[a] * (1.0 - f) + x[b] * f;
        }
        out[(size_t) i] = std::isfinite (y) ? (float) (y / channels) : 0.0f;
        if (std::abs (out[(size_t) i]) > kMaxImpulseMagnitude)
            return impulseFailed ("has samples beyond 4.0 (+12 dBFS), more than a stored response may hold");
    }

    processor.installCabinetImpulse (std::move (out), rate, file.getFileName());
    return {};
}
} // namespace tev
