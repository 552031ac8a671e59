// Bad input of every kind: one line on stderr, a non-zero exit, no output file or temporary
// left behind, and every input file as it was.

#include "plugin/file_actions.h"
#include "tests/render/render_support.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace tevrendertest;

namespace
{
// Writes one track at 960 ticks per quarter note, so event times in the sequence count ticks:
// 960.0 is one quarter note after the start. A failed ASSERT leaves only this helper; the caller
// carries on.
void writeMidi (const juce::File& file, const juce::MidiMessageSequence& track)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);
    // A JUCE FileOutputStream opened on an existing file appends to it, so an old file has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out));
}

// A WAV header (format chunk, then a data chunk whose length field says `claimedDataBytes`)
// followed by `dataBytes` zero bytes.
juce::MemoryBlock wavFile (int channels, int bits, juce::uint32 claimedDataBytes, size_t dataBytes)
{
    juce::MemoryOutputStream out;
    // Bits are rounded up to whole bytes: 12 bits give (12 + 7) / 8 = 2 bytes, and 20 bits in
    // stereo give 2 * 3 = 6 bytes per frame.
    const int frameBytes = channels * ((bits + 7) / 8);
    out.write ("RIFF", 4);
    // The RIFF length counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus the sample bytes. It uses the real size, so only the
    // data chunk's own length field carries the claim.
    out.writeInt ((int) (36 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    // Format tag 1 is integer PCM.
    out.writeShort (1);
    out.writeShort ((short) channels);
    out.writeInt (48000);
    out.writeInt (48000 * frameBytes);
    out.writeShort ((short) frameBytes);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt ((int) claimedDataBytes);
    out.writeRepeatedByte (0, dataBytes);
    return out.getMemoryBlock();
}

// An AIFF of `frames` frames at 48 kHz whose sample data holds `dataBytes` zero bytes.
juce::MemoryBlock aiffFile (int channels, int bits, juce::uint32 frames, size_t dataBytes)
{
    juce::MemoryOutputStream out;
    const unsigned char rate48k[10] = { 0x40, 0x0e, 0xbb, 0x80, 0, 0, 0, 0, 0, 0 };
    out.write ("FORM", 4);
    // The FORM length is made of 4 bytes for the AIFF type, 26 for the whole COMM chunk (8 of
    // header, 18 of content) and 16 for the SSND header with its two leading fields, plus the
    // sample bytes.
    out.writeIntBigEndian ((int) (4 + 26 + 16 + dataBytes));
    out.write ("AIFFCOMM", 8);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian ((int) frames);
    out.writeShortBigEndian ((short) bits);
    out.write (rate48k, 10);
    out.write ("SSND", 4);
    // The SSND length includes the offset and block size fields, the two zero integers written
    // next, hence the extra 8.
    out.writeIntBigEndian ((int) (8 + dataBytes));
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    out.writeRepeatedByte (0, dataBytes);
    return out.getMemoryBlock();
}

// A RIFF/WAVE header followed by random bytes up to `size`.
juce::MemoryBlock randomWav (size_t size)
{
    juce::MemoryBlock bytes (size);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    juce::Random random (18);
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    // Random bytes start after the 12-byte header, which the copies below fill in; `size` must
    // therefore be at least 12. The first chunk's name and length are then random too.
    for (size_t i = 12; i < size; ++i)
        data[i] = (juce::uint8) random.nextInt (256);
    std::memcpy (data, "RIFF", 4);
    // RIFF lengths are little-endian and leave out the first 8 bytes, the tag and the length
    // itself.
    const juce::uint32 riffLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (size - 8));
    std::memcpy (data + 4, &riffLength, 4);
    std::memcpy (data + 8, "WAVE", 4);
    return bytes;
}

// The folder every case runs in: a valid input and a damaged file of every kind beside it.
class RenderFailures : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so each starts from its own freshly built
    // folder. Order matters inside: in.wav and in.flac come first because the cut and corrupt
    // files are made from their bytes.
    void SetUp() override
    {
        writeAudio (dir / "in.wav", 2, 48000, 48000.0, testSignal);
        // A single non-zero sample at the start makes a valid impulse response, so refusals that
        // involve this file must have another cause.
        writeAudio (dir / "ir.wav", 1, 200, 48000.0, [] (int, int i) { return i == 0 ? 0.5f : 0.0f; });
        // Zero frames make a well-formed WAV with nothing in it, unlike nothing.wav, which has no
        // bytes at all.
        writeAudio (dir / "empty.wav", 2, 0, 48000.0, testSignal);
        writeAudio (dir / "six.wav", 6, 1000, 48000.0, testSignal);
        writeAudio (dir / "slow.wav", 2, 1000, 4000.0, testSignal);
        writeAudio (dir / "in.flac", 2, 48000, 48000.0, testSignal, Format::flac, 16);
        (dir / "text.wav").replaceWithText ("not audio at all\n");
        (dir / "nothing.wav").create();
        (dir / "folder").createDirectory();

        juce::MemoryBlock wav, flac;  // loadFileAsData appends: one block per file
        ASSERT_TRUE ((dir / "in.wav").loadFileAsData (wav));
        (dir / "cut.wav").replaceWithData (wav.getData(), wav.getSize() / 3);
        ASSERT_TRUE ((dir / "in.flac").loadFileAsData (flac));
        (dir / "cut.flac").replaceWithData (flac.getData(), flac.getSize() / 2);
        // One byte in the middle is altered in place, so cut.flac has to be written before this
        // step. The file keeps its full length, which means its size cannot give the damage away.
        static_cast<char*> (flac.getData())[flac.getSize() / 2] ^= 0x5a;
        (dir / "corrupt.flac").replaceWithData (flac.getData(), flac.getSize());

        juce::MidiMessageSequence notes, noNotes;
        notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
        notes.addEvent (juce::MidiMessage::noteOff (1, 60), 960.0);
        // A controller and a pitch wheel event make a valid MIDI file that has events but no note
        // to play.
        noNotes.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0.0);
        noNotes.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 480.0);
        writeMidi (dir / "notes.mid", notes);
        writeMidi (dir / "nonotes.mid", noNotes);
        (dir / "garbage.mid").replaceWithText ("MThd but not really");

        tev::Processor other (31);
        // This preset is sound but belongs to product 31, while runs without --product use product
        // 32, as the expected messages show.
        ASSERT_FALSE (tev::savePreset (other, dir / "other.tevpreset").failed);
        (dir / "garbage.tevpreset").replaceWithText ("<TevState product=\"32\"/>");

        // The link's target is relative, so it is resolved from the folder that holds the link,
        // whatever the current directory is.
        ASSERT_EQ (symlink ("in.wav", (dir / "link.wav").getFullPathName().toRawUTF8()), 0);
        // A hard link is a second name for the same file. Resolving paths cannot reveal that; only
        // the file's identity on disk can.
        ASSERT_EQ (link ((dir / "in.wav").getFullPathName().toRawUTF8(), (dir / "hard.wav").getFullPathName().toRawUTF8()), 0);
    }

    // Maps each file name in the folder to its fingerprint. Subfolders are left out, though their
    // names are still covered by the comparison of dir.names().
    std::map<std::string, Fingerprint> fingerprints() const
    {
        std::map<std::string, Fingerprint> result;
        for (const auto& name : dir.names())
            if ((dir / name).existsAsFile())
                result.emplace (name, Fingerprint (dir / name));
        return result;
    }

    // Runs the renderer and checks everything a failure must and must not do. Returns how long
    // the run took, in seconds.
    double expectFailure (const std::vector<std::string>& arguments, int exitCode, const std::string& message)
    {
        // The arguments are joined into one line for the trace, so a failure inside this shared
        // helper shows which command caused it.
        SCOPED_TRACE (juce::StringArray ([&] { juce::StringArray a; for (auto& s : arguments) a.add (s); return a; }()).joinIntoString (" "));
        // Names and fingerprints are taken before the run and compared afterwards. Anything a test
        // adds to the folder must therefore be there before it calls this helper.
        const auto namesBefore = dir.names();
        const auto filesBefore = fingerprints();

        const auto started = std::chrono::steady_clock::now();
        const auto run = runRenderer (arguments, dir.get());
        // Only the run itself is timed; taking the fingerprints lies outside the interval.
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        EXPECT_EQ (run.exitCode, exitCode) << run.err;
        const auto lines = run.errLines();
        EXPECT_EQ (lines.size(), 1u) << run.err;
        // ASSERT macros need a function that returns void, so the early return is written out. It
        // protects the uses of lines[0] below, which would read past the end of an empty list.
        if (lines.size() != 1u)
            return seconds;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // line begins with the program's name.
        EXPECT_EQ (lines[0].rfind ("tev-render: ", 0), 0u) << lines[0];
        EXPECT_NE (lines[0].find (message), std::string::npos) << lines[0];
        EXPECT_TRUE (run.out.empty()) << run.out;

        // Comparing the full set of names catches a file that vanished as well as an output or
        // temporary that stayed.
        EXPECT_EQ (dir.names(), namesBefore) << "a file was left behind";
        EXPECT_TRUE (fingerprints() == filesBefore) << "an input file was changed";
        return seconds;
    }

    ScratchDirectory dir;
};
} // namespace

// The first three cases are refused for what the path is, the rest for what the file holds.
// /dev/zero never reaches an end, so it has to be turned down before anything tries to read it
// whole.
TEST_F (RenderFailures, UnusableInputAudio)
{
    const struct
    {
        const char* input;
        const char* message;
    } cases[] = {
        { "missing.wav", "does not exist" },
        { "folder", "is a directory" },
        { "/dev/zero", "is not a regular file" },
        { "text.wav", "is not a WAV, AIFF or FLAC audio file" },
        { "nothing.wav", "is not a WAV, AIFF or FLAC audio file" },
        { "empty.wav", "holds no audio" },
        { "cut.wav", "cut short" },
        { "cut.flac", "damaged or cut-short FLAC" },
        { "corrupt.flac", "damaged or cut-short FLAC" },
        { "six.wav", "has 6 channels" },
        { "slow.wav", "sample rate of 4000 Hz" },
    };
    // Throughout these tests, exit code 1 goes with a file that cannot be used and 2 with a
    // mistake in the arguments.
    for (const auto& c : cases)
        expectFailure ({ c.input, "out.wav" }, 1, c.message);
}

// Files that once hung the renderer or were read as noise: refused at once with what is wrong
// with them, as input and as impulse response. The run prints how long each refusal took.
TEST_F (RenderFailures, HostileAudioFilesAreRefusedSayingWhy)
{
    // An empty `bytes` marks the case whose content is cut from in.flac further down, since that
    // file exists only at run time. For the claimed length, 0x80000000 one-byte frames are
    // 2147483648, while the file holds 44 header bytes and 1000 data bytes: the 1044 in the
    // message.
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* message;
    } cases[] = {
        // One frame (2 x 3750 bytes) larger than JUCE's read buffer: its reader spun for ever.
        { "stereo-30000-bit.aiff", aiffFile (2, 30000, 4, 30000), "has 30000-bit samples; WAV and AIFF files of 8, 16, 24, 32 or 64 bits" },
        { "random-50MB.wav", randomWav ((size_t) 50 << 20), "is damaged: a chunk of" },
        { "claims-2^31-frames.wav", wavFile (1, 8, 0x80000000u, 1000),
          "is cut short: its header claims 2147483648 frames, but the file holds only 1044 bytes" },
        { "12-bit.wav", wavFile (1, 12, 2000, 2000), "has 12-bit samples" },
        { "20-bit.wav", wavFile (2, 20, 6000, 6000), "has 20-bit samples" },
        { "cut-in-header.flac", {}, "is a damaged or cut-short FLAC file" },
    };
    juce::MemoryBlock flac;
    ASSERT_TRUE ((dir / "in.flac").loadFileAsData (flac));
    // All files are written before the first run, so the snapshots in expectFailure see a folder
    // that no longer changes between cases.
    for (const auto& c : cases)
    {
        // Only the first 120 bytes of the valid FLAC file are kept.
        if (c.bytes.isEmpty())
            ASSERT_TRUE ((dir / c.name).replaceWithData (flac.getData(), 120));
        else
            ASSERT_TRUE ((dir / c.name).replaceWithData (c.bytes.getData(), c.bytes.getSize()));
    }

    for (const auto& c : cases)
    {
        // The full path in the expected message shows that the renderer names the file it refused,
        // even though it was given a relative name.
        const double asInput = expectFailure ({ c.name, "out.wav" }, 1, "input '" + (dir / c.name).getFullPathName().toStdString() + "' " + c.message);
        // Here in.wav is a valid input and product 53 accepts impulse responses, so the file under
        // test is the only possible reason for the refusal. The same reason must appear as for the
        // input, behind a different lead-in.
        const double asImpulse = expectFailure ({ "--product", "53", "--ir", c.name, "in.wav", "out.wav" }, 1,
                                                "as impulse response: it " + std::string (c.message));
        std::cout << "[ refused  ] " << c.name << ": " << juce::String (asInput * 1000.0, 1) << " ms as input, "
                  << juce::String (asImpulse * 1000.0, 1) << " ms as impulse response\n";
    }
}

// The paths cover a target that is a folder, a parent that is missing, a parent that is a file,
// and a place where no file can be created. The last case fails on its name alone.
TEST_F (RenderFailures, UnusableOutputPaths)
{
    const struct
    {
        const char* output;
        const char* message;
    } cases[] = {
        { "folder", "is a directory" },
        { "nowhere/out.wav", "does not exist" },
        { "in.wav/out.wav", "is a file, not a folder" },
        { "/proc/tev-render-test.wav", "cannot write" },
        { "out.flac", "name it 'out.wav'" },
    };
    // The output is compared as a std::string because comparing two char pointers would compare
    // addresses. Only out.flac expects 2, since its name is a mistake in the arguments.
    for (const auto& c : cases)
        expectFailure ({ "in.wav", c.output }, c.output == std::string ("out.flac") ? 2 : 1, c.message);
}

// The same file is reached by its plain name, by a detour through a folder, by absolute path, by
// symbolic link in both directions and by hard link. Comparing the two arguments as text would
// catch only the first. The last case shows that the impulse response counts as an input too.
TEST_F (RenderFailures, NeverWritesOverAnInput)
{
    const std::vector<std::string> cases[] = {
        { "in.wav", "in.wav" },
        { "in.wav", "./folder/../in.wav" },
        { "in.wav", (dir / "in.wav").getFullPathName().toStdString() },
        { "in.wav", "link.wav" },
        { "link.wav", "in.wav" },
        { "in.wav", "hard.wav" },
        { "--product", "53", "--ir", "ir.wav", "in.wav", "ir.wav" },
    };
    // Besides the message, expectFailure compares fingerprints, so a refusal that came after the
    // file had been touched would still fail.
    for (const auto& c : cases)
        expectFailure (c, 1, "refusing to write the output over the input");
}

TEST_F (RenderFailures, ParameterSettingsAreCheckedAgainstTheCatalog)
{
    // No --product is given, so product 32 applies. The message must list the model's parameters
    // with their ranges and units, in this order.
    expectFailure ({ "--set", "room=1", "in.wav", "out.wav" }, 2,
                   "unknown parameter 'room' for product 32 (Tev Quartz Veil); valid: decay 0.15 to 12 s, diffusion 0 to 0.8, "
                   "predelay 0 to 200 ms, damping 500 to 18000 Hz, modulation 0 to 1, width 0 to 2, mix 0 to 1");
    // Parameter ids are case-sensitive: "Decay" is not "decay".
    expectFailure ({ "--set", "Decay=1", "in.wav", "out.wav" }, 2, "unknown parameter 'Decay'");
    expectFailure ({ "--set", "bypass=1", "in.wav", "out.wav" }, 2, "(use --bypass)");
    expectFailure ({ "--product", "0", "--set", "mix=1", "in.wav", "out.wav" }, 2, "no model has the id 0");

    // These settings are well-formed numbers that lie beyond a limit: 20 is above 12, and 0.1 is
    // below 0.15. Even 1e9 belongs here, not among the malformed ones, because it is finite.
    const struct
    {
        const char* setting;
        const char* message;
    } outOfRange[] = {
        { "decay=20", "decay=20 is outside the range of decay, 0.15 to 12 s" },
        { "decay=0.1", "decay=0.1 is outside the range of decay, 0.15 to 12 s" },
        { "mix=-0.01", "mix=-0.01 is outside the range of mix, 0 to 1," },
        { "damping=1e9", "outside the range of damping, 500 to 18000 Hz" },
    };
    for (const auto& c : outOfRange)
        expectFailure ({ "--set", c.setting, "in.wav", "out.wav" }, 2, c.message);

    // The values include ones that the C library's number parser would accept: nan, inf, a leading
    // space, and the 2 in "2s". 1e999 is too large for a double. All must be called malformed,
    // with the argument quoted as it was given.
    for (const char* malformed : { "decay", "decay=", "=2", "decay=abc", "decay=2s", "decay=nan", "decay=inf", "decay=1e999", "decay= 2" })
        expectFailure ({ "--set", malformed, "in.wav", "out.wav" }, 2, "malformed --set '" + std::string (malformed) + "'");
}

// Covers a sound preset for the wrong product, files that are not presets at all, and paths that
// lead to no file.
TEST_F (RenderFailures, PresetsOfAnotherProductOrNoneAtAll)
{
    expectFailure ({ "--preset", "other.tevpreset", "in.wav", "out.wav" }, 1,
                   "is for product 31 (Tev Vault Amber), not for product 32 (Tev Quartz Veil)");
    expectFailure ({ "--preset", "garbage.tevpreset", "in.wav", "out.wav" }, 1, "is not a Tev preset");
    expectFailure ({ "--preset", "in.wav", "in.wav", "out.wav" }, 1, "is not a Tev preset");
    expectFailure ({ "--preset", "missing.tevpreset", "in.wav", "out.wav" }, 1, "does not exist");
    expectFailure ({ "--preset", "folder", "in.wav", "out.wav" }, 1, "is a directory");
    // A name that matches neither a file nor a factory preset is a wrong argument, so the code is
    // 2, whereas missing.tevpreset above is reported as a missing file with 1.
    expectFailure ({ "--preset", "Vocal Platter", "in.wav", "out.wav" }, 2,
                   "no file and no factory preset of product 32 (Tev Quartz Veil) is named 'Vocal Platter'; "
                   "tev-render --presets 32 lists the presets");
}

TEST_F (RenderFailures, ImpulseResponsesOnlyForTheCabinetAndOnlyValidOnes)
{
    // The impulse response is valid here, so only the product, 32 by default, can be the reason.
    expectFailure ({ "--ir", "ir.wav", "in.wav", "out.wav" }, 2, "--ir is only for product 53");
    expectFailure ({ "--product", "53", "--ir", "text.wav", "in.wav", "out.wav" }, 1, "cannot use");
    expectFailure ({ "--product", "53", "--ir", "empty.wav", "in.wav", "out.wav" }, 1, "cannot use");
    expectFailure ({ "--product", "53", "--ir", "missing.wav", "in.wav", "out.wav" }, 1, "does not exist");
}

TEST_F (RenderFailures, MidiOnlyForInstrumentsAndOnlyWithNotes)
{
    // This file parses correctly; it is refused because a render without notes would have nothing
    // to play.
    expectFailure ({ "--product", "55", "--midi", "nonotes.mid", "out.wav" }, 1, "holds no notes");
    expectFailure ({ "--product", "55", "--midi", "garbage.mid", "out.wav" }, 1, "is not a standard MIDI file");
    expectFailure ({ "--product", "55", "--midi", "text.wav", "out.wav" }, 1, "is not a standard MIDI file");
    expectFailure ({ "--product", "55", "--midi", "missing.mid", "out.wav" }, 1, "does not exist");
    expectFailure ({ "--product", "55", "--midi", "folder", "out.wav" }, 1, "is a directory");
    // From here on the files named are valid and the combination of options is wrong, which is why
    // the code changes from 1 to 2.
    expectFailure ({ "--midi", "notes.mid", "in.wav", "out.wav" }, 2, "--midi is for the instruments");
    expectFailure ({ "--product", "55", "out.wav" }, 2, "is an instrument: give --midi");
    expectFailure ({ "--product", "55", "--midi", "notes.mid", "in.wav", "out.wav" }, 2, "takes no input audio");
    expectFailure ({ "--demo", "--midi", "notes.mid", "--product", "55", "out.wav" }, 2, "either --demo or --midi");
}

// Each row pairs a complete argument list with part of its message. The first is an empty list,
// which must give an error and not a silent success. The --rate rows differ: 44100 is a usable
// rate but not allowed with an input file, while 100 is allowed with --demo but out of range.
TEST_F (RenderFailures, CommandLineMistakes)
{
    const struct
    {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        { {}, "nothing to do" },
        { { "--frobnicate", "in.wav", "out.wav" }, "unknown option '--frobnicate'" },
        { { "in.wav" }, "give an INPUT audio file and an OUTPUT.wav" },
        { { "in.wav", "out.wav", "more.wav" }, "give an INPUT audio file and an OUTPUT.wav" },
        { { "--demo", "in.wav", "out.wav" }, "give only OUTPUT.wav with --demo" },
        { { "--product", "99", "in.wav", "out.wav" }, "no model has the id 99" },
        { { "--product", "3x", "in.wav", "out.wav" }, "--product takes a product id" },
        { { "--product" }, "--product needs a value" },
        { { "--block", "0", "in.wav", "out.wav" }, "--block takes a whole number from 1 to 65536" },
        { { "--block", "70000", "in.wav", "out.wav" }, "--block takes a whole number from 1 to 65536" },
        { { "--bits", "20", "in.wav", "out.wav" }, "--bits takes 32 (float), 24 or 16" },
        { { "--tail", "-1", "in.wav", "out.wav" }, "--tail takes a number from 0 to 600" },
        { { "--rate", "44100", "in.wav", "out.wav" }, "--rate is for --demo and --midi renders" },
        { { "--demo", "--rate", "100", "out.wav" }, "--rate takes a number from 8000 to 384000" },
        { { "--json", "in.wav", "out.wav" }, "--json goes with --list, --describe or --presets" },
        { { "--describe", "x" }, "--describe takes a product id" },
        { { "--list", "out.wav" }, "--list, --describe, --presets and --presets-page take no file names" },
    };
    for (const auto& c : cases)
        expectFailure (c.arguments, 2, c.message);
}

// A render that fails after it has started writing leaves an earlier file of the output's
// name as it was.
TEST_F (RenderFailures, FailurePartWayKeepsAnEarlierOutput)
{
    (dir / "out.wav").replaceWithText ("an earlier render");
    // The earlier out.wav is already there when expectFailure takes its snapshot, so the run may
    // neither remove it nor change it.
    expectFailure ({ "--block", "64", "cut.wav", "out.wav" }, 1, "cut short");
    EXPECT_EQ ((dir / "out.wav").loadFileAsString(), "an earlier render");
}

// Runs tev-render in the scratch folder, sends `signal` after `delay` and returns how long it
// took from the signal to the exit. It must end with the one line "interrupted; no output
// written", a non-zero code and no file left behind.
double interruptAfter (const ScratchDirectory& dir, const std::vector<std::string>& arguments, std::chrono::milliseconds delay, int signal)
{
    const auto namesBefore = dir.names();
    // The error text goes to a file beside the scratch folder, not inside it, so that it does not
    // appear in the comparison of names at the end.
    const auto errFile = dir.get().getSiblingFile (dir.get().getFileName() + ".err");
    // With exec the shell is replaced by the renderer, so the process id from fork is the
    // renderer's own. Without it the signal and the exit status could be the shell's.
    std::string command = "cd " + shellQuoted (dir.get().getFullPathName().toStdString()) + " && exec " + shellQuoted (TEV_RENDER_BINARY);
    for (const auto& argument : arguments)
        command.append (" ").append (shellQuoted (argument));
    command.append (" 2> ").append (shellQuoted (errFile.getFullPathName().toStdString()));

    const pid_t child = fork();
    if (child < 0)
        return -1.0;
    if (child == 0)
    {
        // The renderer's standard output is thrown away; only its error text is examined.
        const int null = open ("/dev/null", O_WRONLY);
        dup2 (null, STDOUT_FILENO);
        execl ("/bin/sh", "sh", "-c", command.c_str(), (char*) nullptr);
        // Reached only if execl fails. _exit leaves at once, without running the exit handlers or
        // flushing the buffers that the child copied from the test process.
        _exit (127);
    }
    std::this_thread::sleep_for (delay);
    // The clock starts just before the signal is sent, so the delay is not part of the result.
    const auto signalled = std::chrono::steady_clock::now();
    EXPECT_EQ (kill (child, signal), 0);
    // Hang guard: a renderer that ignores the signal is killed after a minute.
    int status = 0;
    pid_t waited = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running, so this loop polls. The
    // pause of 2 ms limits how finely the exit time is measured.
    while ((waited = waitpid (child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() - signalled < std::chrono::seconds (60))
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    if (waited == 0)
    {
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows will end and the
        // child is collected.
        kill (child, SIGKILL);
        waitpid (child, &status, 0);
        ADD_FAILURE() << "the renderer ignored the signal for a minute";
    }
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - signalled).count();

    // WIFEXITED holds only if the renderer left by itself. Simply dying from the signal would fail
    // here, so it has to handle the signal, clean up and return a non-zero code.
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) != 0) << status;
    EXPECT_EQ (errFile.loadFileAsString().trim(), "tev-render: interrupted; no output written");
    // The text has been read by now, so the file beside the scratch folder can go.
    errFile.deleteFile();
    EXPECT_EQ (dir.names(), namesBefore) << "a file was left behind";
    return seconds;
}

// SIGINT and SIGTERM end a render wherever its time goes: while the input is checked, while
// the body renders and writes, and in the tail. The run prints how long each exit took.
TEST_F (RenderFailures, SignalsEndARenderWhereverItIs)
{
    // Three minutes of noise: its FLAC decode check alone outlasts the first signal's delay.
    juce::Random random (7);
    // The lambda draws a new random value for each sample, 48000 * 180 = 8640000 frames in two
    // channels.
    writeAudio (dir / "long.flac", 2, 48000 * 180, 48000.0, [&] (int, int) { return random.nextFloat() - 0.5f; }, Format::flac, 16);
    writeAudio (dir / "long.wav", 2, 48000 * 180, 48000.0, testSignal, Format::wav, 16);

    // Delays count from the fork, so start-up time is included. In the second case one frame per
    // block means 8640000 blocks for the body alone.
    const struct
    {
        const char* where;
        std::vector<std::string> arguments;
        int delayMs;
    } cases[] = {
        { "checking the input", { "--tail", "0", "long.flac", "out.wav" }, 100 },
        { "rendering the body", { "--block", "1", "long.wav", "out.wav" }, 700 },
        // One frame per block over a ten-minute tail: far longer than the signal takes to arrive.
        { "rendering the tail", { "--block", "1", "--tail", "600", "--set", "decay=12", "in.wav", "out.wav" }, 1500 },
    };
    for (const auto& c : cases)
    {
        // Each signal gets a run of its own, with the same arguments and delay.
        for (const int signal : { SIGINT, SIGTERM })
        {
            SCOPED_TRACE (std::string (c.where) + (signal == SIGINT ? ", SIGINT" : ", SIGTERM"));
            const double seconds = interruptAfter (dir, c.arguments, std::chrono::milliseconds (c.delayMs), signal);
            std::cout << "[ signal   ] " << c.where << (signal == SIGINT ? ", SIGINT" : ", SIGTERM") << ": exit "
                      << juce::String (seconds * 1000.0, 1) << " ms after the signal\n";
            // Generous on a shared machine; it takes milliseconds.
            EXPECT_LT (seconds, 5.0);
        }
    }
}
