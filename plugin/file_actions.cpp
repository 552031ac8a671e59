// Preset save and load and the cabinet impulse import, as the editor's dialogs run them.

#include "plugin/file_actions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

namespace tev
{
namespace
{
constexpr int64_t kMaxImportFrames = 65536;
// JUCE's WAV and AIFF readers take every channel of a frame into a 5760-byte buffer: a frame
// larger than that never advances and the read spins for ever. Far more channels than any
// impulse response has, and safe up to 64-bit samples.
constexpr unsigned int kMaxImportChannels = 256;
constexpr int kMaxImpulseSamples = 2048;
// The largest sample a stored state may hold; a response beyond it would be refused by the
// next restore and silently lost with the host's project.
constexpr double kMaxImpulseMagnitude = 4.0;

FileActionOutcome saveFailed()
{
    return { true, "Save failed", "Cannot write this preset." };
}

FileActionOutcome wrongPreset()
{
    return { true, "Wrong preset", "Choose a preset for this Tev product." };
}

FileActionOutcome impulseFailed()
{
    return { true, "IR load failed", "Choose a valid WAV, AIFF or FLAC impulse response." };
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

// Passes a file stream through and notes reads that come back short. JUCE's PCM readers fill
// frames missing from a file with silence and still report success.
class ShortReadWatch final : public juce::InputStream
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

// Whether an AIFF marker or comment chunk, whose reading stands at its count, has room for the
// entries it counts: at least 8 bytes each. JUCE's reader walks the count it is given, past the
// chunk and the file, and files its entries one by one: 49 bytes counting 43,000 comments kept
// an import busy for most of a second.
bool aiffEntriesFitInChunk (juce::InputStream& in, const juce::String& chunkId, juce::int64 length)
{
    if (chunkId != "MARK" && chunkId != "COMT")
        return true;
    // Even an empty chunk has its count; without one the reader takes the next chunk's bytes.
    unsigned char count[2] {};
    if (length < 2 || in.read (count, 2) != 2)
        return false;
    return 2 + 8 * (juce::int64) ((count[0] << 8) | count[1]) <= length;
}

// Whether every chunk of a WAV or AIFF file fits in the file (other files pass). JUCE's readers
// allocate and walk each metadata chunk by the length its header claims: a file of a hundred
// bytes claiming a loop chunk of half a gigabyte kept the import busy for seconds and could
// exhaust memory. The sample data chunk may be cut short (the read notices that).
bool chunksFitInFile (juce::InputStream& in)
{
    const auto total = in.getTotalLength();
    char header[12] {};
    if (total < 12 || in.read (header, 12) != 12)
        return true;
    const auto id = juce::String (header, 4);
    const auto form = juce::String (header + 8, 4);
    bool bigEndian, aiff = false;
    const char* dataChunk;
    if ((id == "RIFF" || id == "RF64") && form == "WAVE")
        bigEndian = false, dataChunk = "data";
    else if (id == "RIFX" && form == "WAVE")
        bigEndian = true, dataChunk = "data";
    else if (id == "FORM" && (form == "AIFF" || form == "AIFC"))
        bigEndian = true, aiff = true, dataChunk = "SSND";
    else
        return true;

    juce::int64 position = 12;
    while (position + 8 <= total)
    {
        char chunk[8] {};
        if (! in.setPosition (position) || in.read (chunk, 8) != 8)
            return true;
        const auto length = (juce::int64) (bigEndian ? juce::ByteOrder::bigEndianInt (chunk + 4)
                                                    : juce::ByteOrder::littleEndianInt (chunk + 4));
        const juce::int64 end = position + 8 + length;
        if (end > total)
            return juce::String (chunk, 4) == dataChunk;
        if (aiff && ! aiffEntriesFitInChunk (in, juce::String (chunk, 4), length))
            return false;
        position = end + (length & 1);  // chunks are padded to an even length
    }
    return true;
}

bool isPcmFormat (const juce::String& formatName)
{
    return formatName == "WAV file" || formatName == "AIFF file";
}

bool isReadableSampleSize (unsigned int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64;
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

    const auto xml = readStateXml (bytes.getData(), (int) bytes.getSize());
    // Unlike a host's state, a preset must name its product.
    if (xml == nullptr || ! xml->hasTagName ("TevState") || xml->getIntAttribute ("product", 0) != processor.productId)
        return wrongPreset();
    processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
    return {};
}

FileActionOutcome importImpulseResponse (Processor& processor, const juce::File& file)
{
    // A directory opens as a stream whose reads fail without ever reaching its end, and the
    // FLAC reader would wait for that end forever.
    if (! file.existsAsFile())
        return impulseFailed();
    auto stream = file.createInputStream();
    if (stream == nullptr || ! chunksFitInFile (*stream) || ! stream->setPosition (0))
        return impulseFailed();
    auto* watch = new ShortReadWatch (std::move (stream));

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::unique_ptr<juce::InputStream> (watch)));
    if (reader == nullptr)
        return impulseFailed();

    if (reader->numChannels > kMaxImportChannels)
        return impulseFailed();
    // JUCE's WAV and AIFF readers walk the sample data a whole number of frames at a time
    // through a buffer of 5760 bytes: a frame larger than that is read as nothing, for ever (a
    // 58-channel AIFF of 9232-bit samples hung the import). Sizes they cannot read are refused;
    // at most 256 channels of at most 64 bits always fit.
    if (isPcmFormat (reader->getFormatName()) && ! isReadableSampleSize (reader->bitsPerSample))
        return impulseFailed();
    const int64_t frames = std::min<int64_t> (reader->lengthInSamples, kMaxImportFrames);
    const int channels = (int) std::min<unsigned int> (reader->numChannels, 2);
    const double fileRate = reader->sampleRate;
    const double rate = processor.spectrumFeed.publishedSampleRate.load();
    if (frames < 1 || channels < 1 || ! (fileRate > 0.0) || ! std::isfinite (fileRate)
        || ! (rate > 0.0) || ! std::isfinite (rate))
        return impulseFailed();

    juce::AudioBuffer<float> buffer (channels, (int) frames);
    watch->sawShortRead = false;  // header parsing may read past the end legitimately
    if (! reader->read (buffer.getArrayOfWritePointers(), channels, 0, (int) frames))
        return impulseFailed();
    if (isPcmFormat (reader->getFormatName()) && watch->sawShortRead)
        return impulseFailed();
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
        return impulseFailed();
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
            return impulseFailed();
    }

    processor.installCabinetImpulse (std::move (out), rate, file.getFileName());
    return {};
}
} // namespace tev
