/*
 * Decodes a FLAC file from start to end and throws if a sign of damage appears. libFLAC calls back
 * into three functions that record into one Decoded on the caller's stack, and the samples
 * themselves are dropped. The verdict comes last, from that record and the results of decoding and
 * finishing.
 */
#include "tools/render/flac_check.h"

#include "tools/render/failure.h"
#include "tools/render/file_checks.h"

#include <FLAC/stream_decoder.h>

#include <memory>

namespace tevrender
{
namespace
{
struct Decoded
{
    FLAC__uint64 expected = 0;  // from the stream header; 0 when the encoder did not know
    FLAC__uint64 frames = 0;
    bool sawError = false;
};

FLAC__StreamDecoderWriteStatus onFrame (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const[], void* data)
{
    // blocksize counts samples per channel, the same unit as total_samples, so stereo needs no
    // factor of two.
    static_cast<Decoded*> (data)->frames += frame->header.blocksize;
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void onMetadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data)
{
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
        static_cast<Decoded*> (data)->expected = metadata->data.stream_info.total_samples;
}

void onError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
{
    // libFLAC can resynchronise after an error and still reach the end, so the error has to be
    // remembered.
    static_cast<Decoded*> (data)->sawError = true;
}

struct DecoderDeleter
{
    void operator() (FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete (decoder); }
};
} // namespace

void requireIntactFlac (const juce::File& file)
{
    const std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder (FLAC__stream_decoder_new());
    if (decoder == nullptr)
        throw Failure ("cannot check FLAC input " + quoted (file));
    // Has to come before init: the check is off by default and cannot be switched on once the
    // decoder is initialised.
    FLAC__stream_decoder_set_md5_checking (decoder.get(), true);

    Decoded decoded;
    if (FLAC__stream_decoder_init_file (decoder.get(), file.getFullPathName().toRawUTF8(), onFrame, onMetadata, onError, &decoded)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        throw Failure ("cannot read input " + quoted (file));
    const bool decodedToEnd = FLAC__stream_decoder_process_until_end_of_stream (decoder.get());
    // finish() compares the MD5 signature (when the file has one) and closes the file.
    const bool signatureMatches = FLAC__stream_decoder_finish (decoder.get());

    // A header of 48000 with 40000 frames decoded fails here even without a signature; a header of
    // 0 skips only the count.
    if (! decodedToEnd || decoded.sawError || ! signatureMatches || (decoded.expected != 0 && decoded.frames != decoded.expected))
        throw Failure ("input " + quoted (file) + " is a damaged or cut-short FLAC file");
}
} // namespace tevrender
