// Every check here was learned from a file that once hung, exhausted memory or was read as
// silence; the fuzz corpora keep those files.

#include "plugin/audio_file_reader.h"

#if JUCE_USE_FLAC
 #include <FLAC/stream_decoder.h>
#endif

#include <cmath>
#include <filesystem>

namespace tev
{
namespace
{
// JUCE's file stream makes one system call per read, and the readers read a few kilobytes at
// a time; a buffer of 64 KiB keeps that cost well below the processing's. Larger reads cost
// more, not less: the kernel's copy of 128 KiB or more into the buffer took twice as long per
// byte as that of 64 KiB (a 77 MB file read while rendering).
constexpr int kReadBuffer = 1 << 16;
// The longest single read between two stop checks. JUCE reads a metadata chunk in one call,
// and a chunk may be as large as the file.
constexpr int kReadChunk = 1 << 20;
// Chunk headers walked between two stop checks.
constexpr int kChunksPerStopCheck = 4096;

// "its 'LIST' chunk", or "a chunk" when the id is not text (random bytes).
juce::String chunkName (const char* id)
{
    for (int i = 0; i < 4; ++i)
        if (id[i] < 0x20 || id[i] > 0x7e)
            return "a chunk";
    return "its '" + juce::String (id, 4) + "' chunk";
}

bool isPcmFormat (const juce::String& formatName)
{
    return formatName == "WAV file" || formatName == "AIFF file";
}

// JUCE's WAV and AIFF readers walk the sample data a whole number of frames at a time through
// a buffer of 5760 bytes: a frame larger than that is read as nothing, for ever (a stereo AIFF
// of 30000-bit samples hung the renderer). Other sizes they read as garbage.
bool isReadableSampleSize (unsigned int bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64;
}
} // namespace

// Passes the file stream through, notes reads that come back short (JUCE's PCM readers fill
// frames missing from a file with silence and still report success), and splits long reads so
// that a stop request is seen within one chunk.
class AudioFileReader::StreamWatch final : public juce::InputStream
{
public:
    StreamWatch (std::unique_ptr<juce::InputStream> sourceToUse, AudioFileReader& ownerToUse)
        : source (std::move (sourceToUse)), owner (ownerToUse)
    {
    }

    bool sawShortRead = false;

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    int read (void* destination, int maxBytes) override
    {
        int total = 0;
        while (total < maxBytes && ! owner.shouldStopNow())
        {
            const int wanted = std::min (maxBytes - total, kReadChunk);
            const int got = source->read (static_cast<char*> (destination) + total, wanted);
            if (got <= 0)
                break;
            total += got;
            if (got < wanted)
                break;
        }
        if (total < maxBytes)
            sawShortRead = true;
        return total;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    AudioFileReader& owner;
};

namespace
{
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

// What is wrong with the chunks of a WAV or AIFF file, or nothing (other files pass). JUCE's
// readers allocate and walk each metadata chunk by the length its header claims: a file of a
// hundred bytes claiming a loop chunk of half a gigabyte kept an import busy for seconds and
// could exhaust memory. The sample data chunk may be cut short (the read notices that).
juce::String chunkProblem (juce::InputStream& in, const std::function<bool()>& shouldStop)
{
    const auto total = in.getTotalLength();
    char header[12] {};
    if (total < 12 || in.read (header, 12) != 12)
        return {};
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
        return {};

    juce::int64 position = 12;
    for (int walked = 1; position + 8 <= total; ++walked)
    {
        if (walked % kChunksPerStopCheck == 0 && shouldStop())
            return {};
        char chunk[8] {};
        if (! in.setPosition (position) || in.read (chunk, 8) != 8)
            return {};
        const auto length = (juce::int64) (bigEndian ? juce::ByteOrder::bigEndianInt (chunk + 4)
                                                    : juce::ByteOrder::littleEndianInt (chunk + 4));
        const juce::int64 end = position + 8 + length;
        if (end > total)
        {
            if (juce::String (chunk, 4) == dataChunk)
                return {};
            return "is damaged: " + chunkName (chunk) + " of " + juce::String (length) + " bytes at byte "
                   + juce::String (position) + " runs past the end of the file";
        }
        if (aiff && ! aiffEntriesFitInChunk (in, juce::String (chunk, 4), length))
            return "is damaged: " + chunkName (chunk) + " counts more entries than it holds";
        position = end + (length & 1);  // chunks are padded to an even length
    }
    return {};
}

#if JUCE_USE_FLAC
// JUCE's FLAC reader fills whatever a cut or corrupt file cannot deliver with silence and
// reports success, so the first `framesNeeded` frames are decoded once beforehand; a file read
// to its end must also hold the frames its header counts and match the MD5 signature the
// encoder stored.
struct FlacScan
{
    FLAC__uint64 expected = 0;  // from the stream header; 0 when the encoder did not know
    FLAC__uint64 frames = 0;
    bool sawError = false;
};

FLAC__StreamDecoderWriteStatus onFlacFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* data)
{
    static_cast<FlacScan*> (data)->frames += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void onFlacMetadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data)
{
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
        static_cast<FlacScan*> (data)->expected = metadata->data.stream_info.total_samples;
}

void onFlacError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
{
    static_cast<FlacScan*> (data)->sawError = true;
}

struct FlacDecoderDeleter
{
    void operator() (FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete (decoder); }
};

// Empty when intact, else what is wrong. `stopped` is set when shouldStop ended the scan.
juce::String flacProblem (const juce::File& file, juce::int64 framesNeeded, const std::function<bool()>& shouldStop, bool& stopped)
{
    const std::unique_ptr<FLAC__StreamDecoder, FlacDecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (decoder == nullptr)
        return "cannot be checked (out of memory)";
    FLAC__stream_decoder_set_md5_checking (decoder.get(), true);

    FlacScan scan;
    if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), onFlacFrame, onFlacMetadata,
                                        onFlacError, &scan)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return "cannot be opened";

    bool decodedToEnd = false, decodeFailed = false;
    while (! scan.sawError)
    {
        if (shouldStop())
        {
            stopped = true;
            break;
        }
        if (FLAC__stream_decoder_get_state (decoder.get()) == FLAC__STREAM_DECODER_END_OF_STREAM)
        {
            decodedToEnd = true;
            break;
        }
        if (scan.frames >= (FLAC__uint64) framesNeeded)
            break;
        if (! FLAC__stream_decoder_process_single (decoder.get()))
        {
            decodeFailed = true;
            break;
        }
    }
    // finish() compares the MD5 signature (when the file has one and was decoded to its end)
    // and closes the file.
    const bool signatureMatches = FLAC__stream_decoder_finish (decoder.get());
    if (stopped)
        return {};
    if (decodeFailed || scan.sawError || (decodedToEnd && ! signatureMatches)
        || (decodedToEnd && scan.expected != 0 && scan.frames != scan.expected)
        || (decodedToEnd && scan.frames < std::min ((FLAC__uint64) framesNeeded, scan.expected)))
        return "is a damaged or cut-short FLAC file";
    return {};
}
#endif
} // namespace

AudioFileReader::AudioFileReader (const juce::File& file, juce::int64 framesNeeded, StopQuery stopQuery)
    : shouldStop (std::move (stopQuery))
{
    problemText = open (file, framesNeeded);
}

juce::String AudioFileReader::open (const juce::File& file, juce::int64 framesNeeded)
{
    // A directory opens as a stream whose reads fail without ever reaching its end, and the
    // FLAC reader would wait for that end for ever; a pipe or a device would block or never end.
    std::error_code error;
    const auto status = std::filesystem::status (file.getFullPathName().toStdString(), error);
    if (status.type() == std::filesystem::file_type::not_found)
        return ("does not exist");
    if (status.type() != std::filesystem::file_type::regular)
        return ("is not a regular file");
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return ("cannot be opened");

    watch = new StreamWatch (std::make_unique<juce::BufferedInputStream> (stream.release(), kReadBuffer, true), *this);
    std::unique_ptr<juce::InputStream> owned (watch);
    const auto chunks = chunkProblem (*watch, [this] { return shouldStopNow(); });
    if (stopped)
        return ("was not read to the end (stopped)");
    if (chunks.isNotEmpty())
        return (chunks);
    if (! watch->setPosition (0))
        return ("cannot be read");

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    reader.reset (formats.createReaderFor (std::move (owned)));
    if (stopped)
        return ("was not read to the end (stopped)");
    if (reader == nullptr)
        return ("is not a WAV, AIFF or FLAC audio file");
    isPcm = isPcmFormat (reader->getFormatName());

    if (reader->numChannels < 1)
        return ("has no channels");
    if (reader->numChannels > kMaxChannels)
        return ("has " + juce::String (reader->numChannels) + " channels; at most " + juce::String (kMaxChannels)
                       + " can be read");
    if (isPcm && ! isReadableSampleSize (reader->bitsPerSample))
        return ("has " + juce::String (reader->bitsPerSample)
                       + "-bit samples; WAV and AIFF files of 8, 16, 24, 32 or 64 bits can be read");
    if (! (reader->sampleRate > 0.0) || ! std::isfinite (reader->sampleRate))
        return ("has no usable sample rate");
    if (reader->lengthInSamples < 1)
        return ("holds no audio (zero frames)");

    const auto needed = std::min (reader->lengthInSamples, framesNeeded);
    if (isPcm)
    {
        // A header claiming far more frames than the file can hold is refused at once instead
        // of after a render of everything before the missing part.
        const auto bytesNeeded = (double) needed * reader->numChannels * (reader->bitsPerSample / 8);
        if (bytesNeeded > (double) watch->getTotalLength())
            return ("is cut short: its header claims " + juce::String (reader->lengthInSamples)
                    + " frames, but the file holds only " + juce::String (watch->getTotalLength()) + " bytes");
    }
#if JUCE_USE_FLAC
    else if (reader->getFormatName() == "FLAC file")
    {
        const auto flac = flacProblem (file, needed, [this] { return shouldStopNow(); }, stopped);
        if (stopped)
            return ("was not read to the end (stopped)");
        if (flac.isNotEmpty())
            return (flac);
    }
#endif
    // Parsing the header may legitimately read past the end of a short file.
    watch->sawShortRead = false;
    return {};
}

AudioFileReader::~AudioFileReader() = default;

void AudioFileReader::refuse (const juce::String& why)
{
    problemText = why;
}

bool AudioFileReader::shouldStopNow()
{
    if (! stopped && shouldStop && shouldStop())
        stopped = true;
    return stopped;
}

bool AudioFileReader::read (float* const* destinations, int channelCount, juce::int64 start, int count)
{
    if (! isOpen())
        return false;
    const bool ok = reader->read (destinations, std::min (channelCount, channels()), start, count);
    if (stopped)
    {
        refuse ("was not read to the end (stopped)");
        return false;
    }
    if (! ok || (isPcm && watch->sawShortRead))
    {
        refuse ("is damaged or cut short near frame " + juce::String (start));
        return false;
    }
    return true;
}
} // namespace tev
