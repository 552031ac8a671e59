// State blobs and preset files that are not what they claim: whatever the bytes, nothing
// crashes and nothing changes.

#include "plugin/file_actions.h"
#include "tests/plugin/juce_environment.h"
#include "tests/plugin/scratch_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
juce::MemoryBlock stateOf (tev::Processor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

// Imports each file into a fresh cabinet: an accepted one installs its 64 frames, a refused one
// fails and installs nothing.
struct ImportCase
{
    const char* what;
    juce::MemoryBlock bytes;
    bool accepted;
};

void expectImports (const char* extension, const std::vector<ImportCase>& cases)
{
    const tevtest::ScratchDirectory dir;
    const auto file = dir / (juce::String ("input") + extension);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        tev::Processor processor (53);
        processor.prepareToPlay (48000.0, 64);
        const auto outcome = tev::importImpulseResponse (processor, file);
        EXPECT_EQ (outcome.failed, ! c.accepted);
        EXPECT_EQ (processor.cabinetImpulse.size(), c.accepted ? 64u : 0u);
    }
}

// A plate state that sets decay to 7 s, with `tail` spliced into the text just before its end.
juce::MemoryBlock plateStateWith (const std::string& tail)
{
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<TevState product=\"32\">"
                             "<PARAM id=\"decay\" value=\"7.0\"/>"
                             + tail + "</TevState>";
    juce::MemoryBlock blob;
    const uint32_t header[2] = { juce::ByteOrder::swapIfBigEndian (0x21324356u),
                                 juce::ByteOrder::swapIfBigEndian ((uint32_t) text.size()) };
    blob.append (header, sizeof (header));
    blob.append (text.data(), text.size());
    return blob;
}

// Text that is not well-formed UTF-8. JUCE's XML parser steps over a multi-byte sequence by
// its lead byte alone, so each of these let it run past the end of the text.
const std::vector<std::pair<const char*, std::string>> kBrokenText = {
    { "lead byte of a five-byte sequence", "\xf8\x80\x80" },
    { "byte 0xff", "x\xff\xff\xff" },
    { "sequence cut by the end", "\xe2\x82" },
    { "lone continuation byte", "\x80" },
    { "code point beyond U+10FFFF", "\xf4\x90\x80\x80" },
};

TEST (BadState, TextThatIsNotUtf8ChangesNothing)
{
    for (const auto& [what, bytes] : kBrokenText)
    {
        SCOPED_TRACE (what);
        tev::Processor processor (32);
        const auto before = stateOf (processor);
        const auto blob = plateStateWith (bytes);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (stateOf (processor), before);
        EXPECT_EQ (tev::readStateXml (blob.getData(), (int) blob.getSize()), nullptr);
    }
    // The same state with well-formed text (a euro sign) restores.
    tev::Processor processor (32);
    const auto blob = plateStateWith ("\xe2\x82\xac");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_NEAR (processor.parameterState.getRawParameterValue ("decay")->load(), 7.0f, 1e-4f);
}

TEST (BadState, PresetFileThatIsNotUtf8IsTheWrongPreset)
{
    const tevtest::ScratchDirectory dir;
    const auto file = dir / "input.tevpreset";
    for (const auto& [what, bytes] : kBrokenText)
    {
        SCOPED_TRACE (what);
        const auto blob = plateStateWith (bytes);
        ASSERT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
        tev::Processor processor (32);
        const auto before = stateOf (processor);
        const auto outcome = tev::loadPreset (processor, file);
        EXPECT_TRUE (outcome.failed);
        EXPECT_EQ (outcome.title, "Wrong preset");
        EXPECT_EQ (stateOf (processor), before);
    }
}
// A processing instruction followed by text inside an element made JUCE's parser loop for
// ever (found by the state fuzzer); such a state or preset is refused at once.
TEST (BadState, ProcessingInstructionInsideTheStateIsRefused)
{
    for (const std::string tail : { "<?pi x?>text", "<?xml version=\"1.0\"?>State>", "<?" })
    {
        SCOPED_TRACE (tail);
        tev::Processor processor (32);
        const auto before = stateOf (processor);
        const auto blob = plateStateWith (tail);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (stateOf (processor), before);

        const tevtest::ScratchDirectory dir;
        const auto file = dir / "input.tevpreset";
        ASSERT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
        EXPECT_EQ (tev::loadPreset (processor, file).title, "Wrong preset");
        EXPECT_EQ (stateOf (processor), before);
    }
}
// Whatever a restore was given, the state written afterwards holds every parameter's value and
// restores to itself (found by the state fuzzer: repeated attributes left a text in the state
// that the parameter had not taken or bound a PARAM to two parameters; two children for one id
// were saved with one value and restored with the other).
TEST (BadState, StateWrittenAfterAnyRestoreRestoresToItself)
{
    const std::vector<std::pair<const char*, std::string>> documents = {
        { "repeated value", "<PARAM id=\"mix\" value=\"infdelay\" value=\"1e-45\"/><PARAM id=\"unknown\" value=\"3\"/>" },
        { "repeated id", "<PARAM id=\"decay\" value=\"2\" id=\"diffusion\" value=\"0.7\"/>" },
        { "values off the grid", "<PARAM id=\"mix\" value=\"1e-45\"/><PARAM id=\"width\" value=\"0.123456789\"/>" },
        { "no values", "<PARAM id=\"mix\"/><PARAM id=\"damping\" value=\"nan\"/>" },
        { "two children for one id", "<PARAM id=\"width\" value=\"0.5\"/><PARAM id=\"width\" value=\"1.5\"/>" },
        { "an id on another element", "<PAARAM id=\"width\" value=\"1.5\"/><PARAM id=\"mix\" value=\"0.5\"/><OTHER/>" },
    };
    for (const auto& [what, params] : documents)
    {
        SCOPED_TRACE (what);
        tev::Processor processor (32);
        const auto blob = plateStateWith (params);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        if (juce::String (what).startsWith ("repeated"))
        {
            EXPECT_EQ (tev::readStateXml (blob.getData(), (int) blob.getSize()), nullptr);  // not XML
        }
        const auto written = stateOf (processor);
        const auto xml = tev::readStateXml (written.getData(), (int) written.getSize());
        ASSERT_NE (xml, nullptr);
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        {
            if (processor.parameterState.getParameter (param->getStringAttribute ("id")) == nullptr)
                continue;
            EXPECT_TRUE (param->hasAttribute ("value")) << param->getStringAttribute ("id");
            EXPECT_EQ ((float) param->getDoubleAttribute ("value"),
                       processor.parameterState.getRawParameterValue (param->getStringAttribute ("id"))->load());
        }
        processor.setStateInformation (written.getData(), (int) written.getSize());
        EXPECT_EQ (stateOf (processor), written);

        tev::Processor other (32);
        other.setStateInformation (written.getData(), (int) written.getSize());
        EXPECT_EQ (stateOf (other), written);
    }
}
// A WAV header claiming thousands of channels made JUCE's reader spin for ever (found by the
// impulse fuzzer); such a file is refused at once, while a file with a few channels beyond the
// two the import mixes still loads.
TEST (BadImpulse, FileWithThousandsOfChannelsIsRefused)
{
    const auto wavWithChannels = [] (int channels, int bits) {
        juce::MemoryOutputStream out;
        const int frameBytes = channels * bits / 8;
        const int dataBytes = frameBytes * 4;
        out.write ("RIFF", 4);
        out.writeInt (36 + dataBytes);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);  // PCM
        out.writeShort ((short) channels);
        out.writeInt (48000);
        out.writeInt (48000 * frameBytes);
        out.writeShort ((short) frameBytes);
        out.writeShort ((short) bits);
        out.write ("data", 4);
        out.writeInt (dataBytes);
        for (int i = 0; i < dataBytes; ++i)
            out.writeByte ((char) (i % 7));
        return out.getMemoryBlock();
    };
    const tevtest::ScratchDirectory dir;
    const auto file = dir / "input.wav";
    for (const auto& [channels, accepted] : std::vector<std::pair<int, bool>> { { 2114, false }, { 4000, false }, { 6, true } })
    {
        SCOPED_TRACE (channels);
        const auto bytes = wavWithChannels (channels, 24);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        tev::Processor processor (53);
        processor.prepareToPlay (48000.0, 64);
        const auto outcome = tev::importImpulseResponse (processor, file);
        EXPECT_EQ (outcome.failed, ! accepted);
        EXPECT_EQ (processor.cabinetImpulse.empty(), ! accepted);
    }
}
// A metadata chunk whose header claims more bytes than the file holds: JUCE's readers allocate
// and walk it by the claimed length (found by the impulse fuzzer: a 133-byte file with a
// half-gigabyte loop chunk kept the import busy for seconds). Such a file is refused; the
// same file with an honest chunk loads, and a cut-short sample data chunk is still read.
TEST (BadImpulse, ChunkLongerThanTheFileIsRefused)
{
    const auto wav = [] (uint32_t smplLength, int smplBytes, int dataFrames, int dataFramesPresent) {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (0);  // set below
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (1);
        out.writeInt (48000);
        out.writeInt (96000);
        out.writeShort (2);
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (dataFrames * 2);
        for (int i = 0; i < dataFramesPresent; ++i)
            out.writeShort ((short) (i == 0 ? 20000 : -3000 / i));
        if (smplBytes > 0)
        {
            out.write ("smpl", 4);
            out.writeInt ((int) smplLength);
            for (int i = 0; i < smplBytes; ++i)
                out.writeByte (0);
        }
        auto bytes = out.getMemoryBlock();
        const auto riffLength = juce::ByteOrder::swapIfBigEndian ((uint32_t) bytes.getSize() - 8);
        bytes.copyFrom (&riffLength, 4, 4);
        return bytes;
    };
    expectImports (".wav", {
        { "loop chunk claiming 512 MiB", wav (0x20000000u, 36, 64, 64), false },
        { "loop chunk claiming 4 GiB", wav (0xfffffff0u, 36, 64, 64), false },
        { "honest loop chunk", wav (36, 36, 64, 64), true },
        { "no loop chunk", wav (0, 0, 64, 64), true },
    });
}
} // namespace
// An AIFF marker or comment chunk counting more entries than it has room for: JUCE's reader
// walks the count past the chunk and the file (found by the impulse fuzzer: a 49-byte file
// counting 43,433 comments kept the import busy for most of a second). Such a file is refused,
// as is a marker chunk too short for its count; honest chunks load. So are sample sizes the
// reader cannot walk.
TEST (BadImpulse, AiffMarkersCommentsOrSampleSizesTheReaderCannotWalkAreRefused)
{
    const auto aiff = [] (const char* chunkId, int count, int bodyBytes, int channels = 1, int bits = 16) {
        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        out.writeIntBigEndian (0);  // set below
        out.write ("AIFF", 4);
        if (chunkId != nullptr)
        {
            out.write (chunkId, 4);
            out.writeIntBigEndian (bodyBytes);
            if (bodyBytes >= 2)
                out.writeShortBigEndian ((short) count);
            for (int i = 2; i < bodyBytes; ++i)
                out.writeByte (0);
        }
        out.write ("COMM", 4);
        out.writeIntBigEndian (18);
        out.writeShortBigEndian ((short) channels);
        out.writeIntBigEndian (64);        // frames
        out.writeShortBigEndian ((short) bits);
        const unsigned char rate48k[10] = { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 };
        out.write (rate48k, 10);
        out.write ("SSND", 4);
        const int dataBytes = 64 * channels * ((bits + 7) / 8);
        out.writeIntBigEndian (8 + dataBytes);
        out.writeIntBigEndian (0);
        out.writeIntBigEndian (0);
        if (channels == 1 && bits == 16)
            for (int i = 0; i < 64; ++i)
                out.writeShortBigEndian ((short) (i == 0 ? 20000 : -3000 / i));
        else
            for (int i = 0; i < dataBytes; ++i)
                out.writeByte ((char) (i % 5));
        auto bytes = out.getMemoryBlock();
        const auto formLength = juce::ByteOrder::swapIfLittleEndian ((uint32_t) bytes.getSize() - 8);
        bytes.copyFrom (&formLength, 4, 4);
        return bytes;
    };
    expectImports (".aiff", {
        { "26-byte comment chunk counting 43433 comments", aiff ("COMT", (short) 43433, 26), false },
        { "marker chunk counting 3 markers in 18 bytes", aiff ("MARK", 3, 18), false },
        { "empty marker chunk", aiff ("MARK", 0, 0), false },
        { "one comment with an empty text", aiff ("COMT", 1, 10), true },
        { "two markers with empty names", aiff ("MARK", 2, 18), true },
        { "no metadata", aiff (nullptr, 0, 0), true },
        // Sample sizes JUCE's reader cannot walk: a frame of 66932 bytes was read as nothing
        // for ever (found by the impulse fuzzer), and 12-bit frames are read at the wrong size.
        { "58 channels of 9232-bit samples", aiff (nullptr, 0, 0, 58, 9232), false },
        { "12-bit samples", aiff (nullptr, 0, 0, 2, 12), false },
        { "two channels of 24-bit samples", aiff (nullptr, 0, 0, 2, 24), true },
    });
}
