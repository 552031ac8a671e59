/*
 * Exercises saving and loading of presets, the listing of a preset folder and the import of
 * impulse responses, with real files in a scratch folder. The helpers write audio through JUCE and
 * then damage the bytes where a test needs a broken file. The tests call the tev functions and
 * compare the returned outcome, the processor and the folder's content with what was there before.
 * The fixture gives each test a prepared processor that already holds a known two-sample cabinet
 * impulse, so a failed import can be shown to have left it alone. Tests that change permissions or
 * process limits undo this before checking results, because later tests and the folder's removal
 * depend on it.
 */
#include "plugin/file_actions.h"
#include "tests/state/state_support.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <csignal>
#include <functional>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using tev::Processor;
using namespace tevtest;

namespace
{
// Shared by all import failures: the tests expect the same text whether the file is missing, cut
// short or out of range.
const juce::String kIrMessage = "Choose a valid WAV, AIFF or FLAC impulse response.";

enum class Format { wav, aiff, flac };

// Writes `frames` frames of `channels` channels; sample(channel, frame) gives each value.
void writeAudio (const juce::File& file, Format format, double rate, int channels, int frames, int bits,
                 const std::function<float (int, int)>& sample)
{
    std::unique_ptr<juce::AudioFormat> audioFormat;
    switch (format)
    {
        case Format::wav: audioFormat = std::make_unique<juce::WavAudioFormat>(); break;
        case Format::aiff: audioFormat = std::make_unique<juce::AiffAudioFormat>(); break;
        case Format::flac: audioFormat = std::make_unique<juce::FlacAudioFormat>(); break;
    }
    // A JUCE FileOutputStream opens an existing file at its end, so without this delete a second
    // fixture under the same name would be appended to the first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    ASSERT_TRUE (stream->openedOk());
    std::unique_ptr<juce::AudioFormatWriter> writer (
        audioFormat->createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 0));
    // The stream is released only after this check: if no writer was made, the unique_ptr still
    // owns the stream and frees it. A fatal assertion leaves only this helper, not the calling
    // test, but still marks that test as failed.
    ASSERT_NE (writer, nullptr);
    stream.release();  // the writer owns it now

    // At least one frame is allocated so that a file with no frames can be written too; the write
    // below still uses the real count, which gives a header without audio.
    juce::AudioBuffer<float> buffer (channels, std::max (frames, 1));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, sample (c, i));
    // The writer is destroyed on return, which completes the header and closes the file, so
    // callers can read or patch it straight away.
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, frames));
}

// Decaying sine that stays within ±0.8, so integer formats do not clip it. The channel number
// shifts the phase by one radian, which makes the channels differ.
float wave (int channel, int frame)
{
    return 0.8f * (float) std::sin (0.05 * frame + channel) * (float) std::exp (-0.001 * frame);
}

// Byte offset of a RIFF chunk's id in a WAV file, or -1.
int64_t findChunk (const juce::MemoryBlock& bytes, const char* id)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    // Starts after the 12 bytes of RIFF id, size and WAVE id, and stops while there is still room
    // for a chunk's id and size. It moves byte by byte instead of following chunk sizes, so the
    // first match wins.
    for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
        if (std::memcmp (data + i, id, 4) == 0)
            return (int64_t) i;
    return -1;
}

// Overwrites one 32-bit field of a WAV file in place. The offset counts from the chunk's id: 4 is
// the chunk's size field, and 12 in "fmt " is the sample rate, after id (4), size (4), format tag
// (2) and channel count (2).
void patchLittleEndian (const juce::File& file, const char* chunk, int offsetInChunk, uint32_t value)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto at = findChunk (bytes, chunk);
    ASSERT_GE (at, 0);
    // RIFF fields are little-endian; the swap puts the bytes in that order on a big-endian machine
    // and does nothing elsewhere.
    const auto word = juce::ByteOrder::swapIfBigEndian (value);
    bytes.copyFrom (&word, (size_t) (at + offsetInChunk), sizeof (word));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
}

void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    // Removed first because the output stream would otherwise append to an existing file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    // An empty block has no data pointer, and JUCE would hand that null to memcpy.
    if (! bytes.isEmpty())
    {
        ASSERT_TRUE (out.write (bytes.getData(), bytes.getSize()));
    }
}

// Root ignores file permissions; tests that rely on them skip there.
bool permissionsAreEnforced (const juce::File& lockedFile)
{
    // Must be called after the permissions were taken away: if the file can still be read, the
    // process is exempt from them and the test has nothing to check.
    return access (lockedFile.getFullPathName().toRawUTF8(), R_OK) != 0;
}

class FileActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Prepared at 48 kHz before the impulse is installed at the same rate, so the installed
        // copy equals the stored one sample for sample, as expectPriorCabinet demands.
        cabinet.prepareToPlay (48000.0, 256);
        cabinet.installCabinetImpulse ({ 0.5f, 0.25f }, 48000.0, "prior.wav");
    }

    // Checks both the stored impulse with its rate and name, and the impulse actually installed,
    // so a failed import that changed just one of them is caught. It holds only while the
    // processor still runs at 48 kHz.
    void expectPriorCabinet()
    {
        EXPECT_EQ (cabinet.cabinetImpulse, (std::vector<float> { 0.5f, 0.25f }));
        EXPECT_EQ (cabinet.cabinetRate, 48000.0);
        EXPECT_EQ (cabinet.cabinetName, "prior.wav");
        EXPECT_EQ (installedImpulse (cabinet), (std::vector<float> { 0.5f, 0.25f }));
    }

    static void expectIrFailure (const tev::FileActionOutcome& outcome)
    {
        EXPECT_TRUE (outcome.failed);
        EXPECT_EQ (outcome.title, "IR load failed");
        EXPECT_EQ (outcome.message, kIrMessage);
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with its own folder
    // and its own processor.
    ScratchDirectory dir;
    Processor cabinet { 53 };
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Saving presets

TEST_F (FileActions, SaveWritesTheStateBlobUnderTevpreset)
{
    Processor p (32);
    scramble (p, 1);
    // Only the last extension is replaced: "room.v2.txt" becomes "room.v2.tevpreset", and "x"
    // without an extension gains one.
    const struct
    {
        const char* chosen;
        const char* written;
    } cases[] = { { "x.txt", "x.tevpreset" }, { "x", "x.tevpreset" }, { "y.tevpreset", "y.tevpreset" },
                  { "room.v2.txt", "room.v2.tevpreset" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        const auto outcome = tev::savePreset (p, dir / c.chosen);
        EXPECT_FALSE (outcome.failed);
        EXPECT_TRUE (outcome.title.isEmpty());
        juce::MemoryBlock written;
        ASSERT_TRUE ((dir / c.written).loadFileAsData (written));
        EXPECT_EQ (written, stateOf (p));
        // Where the name was changed, nothing may appear under the name the user typed.
        if (juce::String (c.chosen) != c.written)
        {
            EXPECT_FALSE ((dir / c.chosen).exists());
        }
    }
}

TEST_F (FileActions, SaveReplacesAnEarlierPresetAndLeavesNoTemporaryFile)
{
    Processor p (32);
    const auto target = dir / "same.tevpreset";
    ASSERT_TRUE (target.replaceWithText ("an older preset that is longer than nothing"));
    scramble (p, 2);
    EXPECT_FALSE (tev::savePreset (p, target).failed);
    juce::MemoryBlock written;
    ASSERT_TRUE (target.loadFileAsData (written));
    // Comparing the whole block also catches bytes of the older file left behind the new content.
    EXPECT_EQ (written, stateOf (p));
    // The count covers files and folders directly inside the scratch folder, so a leftover
    // temporary file would make it 2.
    EXPECT_EQ (dir.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (FileActions, SaveFailuresReportAndKeepTheEarlierFile)
{
    Processor p (32);
    const auto existing = dir / "kept.tevpreset";
    ASSERT_TRUE (existing.replaceWithText ("earlier"));
    // Choosing "folder.txt" below turns into this name once the extension is replaced, so the save
    // meets a directory where its file should go. The file inside shows that the directory is not
    // replaced.
    const auto folder = dir / "folder.tevpreset";
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("inside").replaceWithText ("content"));

    const struct
    {
        const char* name;
        juce::File chosen;
    } cases[] = {
        { "directory that does not exist", (dir / "missing").getChildFile ("x.txt") },
        { "name of an existing directory", dir / "folder.txt" },
        { "path below a file", existing.getChildFile ("x.txt") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto outcome = tev::savePreset (p, c.chosen);
        EXPECT_TRUE (outcome.failed);
        EXPECT_EQ (outcome.title, "Save failed");
        EXPECT_EQ (outcome.message, "Cannot write this preset.");
    }
    EXPECT_EQ (existing.loadFileAsString(), "earlier");
    EXPECT_EQ (folder.getChildFile ("inside").loadFileAsString(), "content");
    // The two entries are kept.tevpreset and folder.tevpreset; "inside" is not counted because the
    // search does not go into subfolders.
    EXPECT_EQ (dir.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (FileActions, SaveFailingPartWayKeepsTheEarlierFile)
{
    // A file size limit makes the write stop part-way, as a full disk would.
    Processor p (32);
    const auto target = dir / "full.tevpreset";
    ASSERT_TRUE (target.replaceWithText ("earlier"));
    // The state must be clearly larger than the 100-byte limit set below, or the write would
    // finish and the test would prove nothing.
    ASSERT_GT (stateOf (p).getSize(), 200u);

    rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    rlimit limited = previous;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    limited.rlim_cur = 100;
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that savePreset can report.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limited), 0);
    const auto outcome = tev::savePreset (p, target);
    // The limit applies to every file this process writes, so it is lifted right after the save
    // and before any check. The signal handler comes back second, so no write meets the low limit
    // with the default action in place.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_TRUE (outcome.failed);
    EXPECT_EQ (outcome.title, "Save failed");
    EXPECT_EQ (target.loadFileAsString(), "earlier");
    // One entry means that the partly written data was not left behind in a second file.
    EXPECT_EQ (dir.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (FileActions, SaveIntoReadOnlyDirectoryFails)
{
    const auto locked = dir / "locked";
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (locked.getChildFile ("x.tevpreset").replaceWithText ("earlier"));
    ASSERT_TRUE (locked.setReadOnly (true, false));
    // Root can write here despite the read-only flag, so the save would succeed; the test then
    // unlocks the folder and skips.
    if (access (locked.getFullPathName().toRawUTF8(), W_OK) == 0)
    {
        locked.setReadOnly (false, false);
        GTEST_SKIP() << "running as root: a read-only directory stays writable";
    }
    Processor p (32);
    const auto outcome = tev::savePreset (p, locked.getChildFile ("x.txt"));
    // Unlocked before the checks so that the scratch folder can be removed whatever their result.
    locked.setReadOnly (false, false);
    EXPECT_TRUE (outcome.failed);
    EXPECT_EQ (outcome.title, "Save failed");
    EXPECT_EQ (locked.getChildFile ("x.tevpreset").loadFileAsString(), "earlier");
}

// ---------------------------------------------------------------------------------------------
// Loading presets

TEST_F (FileActions, LoadRestoresAPresetOfThisProduct)
{
    Processor source (53);
    scramble (source, 3);
    // The rate differs on purpose from the 48 kHz of the loading processor, so the stored impulse
    // and the installed one can be told apart below.
    source.installCabinetImpulse ({ 0.125f, -0.5f, 0.25f }, 96000.0, "Plate.wav");
    ASSERT_FALSE (tev::savePreset (source, dir / "mine.tevpreset").failed);

    const auto outcome = tev::loadPreset (cabinet, dir / "mine.tevpreset");
    EXPECT_FALSE (outcome.failed);
    EXPECT_EQ (snapshot (cabinet), snapshot (source));
    EXPECT_EQ (cabinet.cabinetImpulse, source.cabinetImpulse);
    EXPECT_EQ (cabinet.cabinetRate, 96000.0);
    EXPECT_EQ (cabinet.cabinetName, "Plate.wav");
    // The preset's samples are kept at their own 96 kHz, and only the installed copy is converted
    // to the processor's rate. Storing the converted copy would lose detail on the next save.
    EXPECT_EQ (installedImpulse (cabinet), tev::resampleImpulse (source.cabinetImpulse, 96000.0, 48000.0));
}

TEST_F (FileActions, LoadRefusesPresetsOfAnotherKind)
{
    Processor reverb (31);
    Processor plate (32);
    scramble (plate, 4);
    // Both altered presets start from a valid state of the right product and change one thing, so
    // the refusal can only come from the missing attribute or the wrong tag.
    auto withoutProduct = xmlOf (stateOf (plate));
    withoutProduct->removeAttribute ("product");
    auto otherTag = xmlOf (stateOf (plate));
    otherTag->setTagName ("Preset");

    const struct
    {
        const char* name;
        juce::MemoryBlock content;
    } cases[] = {
        { "another product's preset", stateOf (reverb) },
        { "no product attribute", wrap (*withoutProduct) },
        { "another tag", wrap (*otherTag) },
        { "empty file", {} },
        { "plain text", juce::MemoryBlock ("hello, preset", 13) },
        { "half a preset", juce::MemoryBlock (stateOf (plate).getData(), stateOf (plate).getSize() / 2) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = dir / "p.tevpreset";
        writeBytes (file, c.content);

        // A new processor for each case, with its settings recorded before the load, so that one
        // case cannot hide a change made by another.
        Processor target (32);
        scramble (target, 5);
        const auto before = snapshot (target);
        const auto outcome = tev::loadPreset (target, file);
        EXPECT_TRUE (outcome.failed);
        EXPECT_EQ (outcome.title, "Wrong preset");
        EXPECT_EQ (outcome.message, "Choose a preset for this Tev product.");
        EXPECT_EQ (snapshot (target), before);
    }
}

TEST_F (FileActions, LoadOfAnUnreadableFileDoesNothing)
{
    // A path that cannot be read as a file is treated differently from a file with the wrong
    // content: the load reports no failure and no title, and the settings stay as they were.
    for (const auto& file : { dir / "missing.tevpreset", dir.get() })
    {
        SCOPED_TRACE (file.getFullPathName());
        Processor target (32);
        scramble (target, 6);
        const auto before = snapshot (target);
        const auto outcome = tev::loadPreset (target, file);
        EXPECT_FALSE (outcome.failed);
        EXPECT_TRUE (outcome.title.isEmpty());
        EXPECT_EQ (snapshot (target), before);
    }
}

TEST_F (FileActions, LoadOfAPresetWithoutReadPermissionDoesNothing)
{
    const auto locked = dir / "locked.tevpreset";
    Processor plate (32);
    ASSERT_FALSE (tev::savePreset (plate, locked).failed);
    // The permissions are removed only after savePreset has written the file, so it holds a valid
    // preset and only the lack of access can stop the load.
    chmod (locked.getFullPathName().toRawUTF8(), 0);
    if (! permissionsAreEnforced (locked))
        GTEST_SKIP() << "running as root: a file without read permission stays readable";

    Processor target (32);
    scramble (target, 6);
    const auto before = snapshot (target);
    const auto outcome = tev::loadPreset (target, locked);
    EXPECT_FALSE (outcome.failed);
    EXPECT_EQ (snapshot (target), before);
}

TEST_F (FileActions, LoadShowsTheFileAsTheChosenPreset)
{
    Processor source (32);
    scramble (source, 8);
    ASSERT_FALSE (tev::savePreset (source, dir / "Big Room.tevpreset").failed);
    Processor target (32);
    // Selects a factory program first, so that the -1 expected below shows that the load replaced
    // this choice.
    target.setCurrentProgram (2);
    ASSERT_FALSE (tev::loadPreset (target, dir / "Big Room.tevpreset").failed);
    EXPECT_EQ (target.presetSession.choice().name, "Big Room");
    EXPECT_EQ (target.presetSession.choice().program, -1);
    // The loaded settings become the reference for later edits, so the preset must not count as
    // modified straight after loading.
    EXPECT_FALSE (target.presetSession.modified (target.currentSetting()));
    // A refused file leaves the choice as it was.
    writeBytes (dir / "junk.tevpreset", juce::MemoryBlock ("junk", 4));
    EXPECT_TRUE (tev::loadPreset (target, dir / "junk.tevpreset").failed);
    EXPECT_EQ (target.presetSession.choice().name, "Big Room");
}

// The preset bar's list of a folder: this product's presets by name; broken, foreign, oversized
// and special files counted, not listed; subfolders and other extensions not looked at.
TEST_F (FileActions, UserPresetListShowsWhatItCanOfAnyFolder)
{
    Processor plate (32), reverb (31);
    scramble (plate, 2);
    ASSERT_FALSE (tev::savePreset (plate, dir / "b warm.tevpreset").failed);
    ASSERT_FALSE (tev::savePreset (plate, dir / "A bright.tevpreset").failed);
    ASSERT_FALSE (tev::savePreset (reverb, dir / "hall.tevpreset").failed);
    writeBytes (dir / "broken.tevpreset", juce::MemoryBlock ("\x56\x43\x32\x21\xff\xff\xff\x7f<TevState", 17));
    writeBytes (dir / "empty.tevpreset", {});
    juce::MemoryBlock huge;
    // One byte over the limit, which is the smallest size that must be skipped.
    huge.setSize ((size_t) tev::UserPresetList::kMaxFileBytes + 1, true);
    writeBytes (dir / "huge.tevpreset", huge);
    ASSERT_FALSE (tev::savePreset (plate, dir / "notes.txt").failed);  // saved as notes.tevpreset
    (dir / "notes.txt").replaceWithText ("not a preset");
    // A folder that bears the preset extension is neither listed nor counted as skipped, and the
    // valid preset inside it must not show up.
    ASSERT_TRUE ((dir / "folder.tevpreset").createDirectory());
    ASSERT_FALSE (tev::savePreset (plate, (dir / "folder.tevpreset").getChildFile ("inside.tevpreset")).failed);
    // Opening a pipe for reading normally blocks until something writes to it, so a listing that
    // opened it like a file would hang here.
    ASSERT_EQ (mkfifo ((dir / "pipe.tevpreset").getFullPathName().toRawUTF8(), 0600), 0);

    const auto list = tev::listUserPresets (32, dir.get());
    EXPECT_TRUE (list.folderReadable);
    std::vector<juce::String> names;
    for (const auto& f : list.files)
        names.push_back (f.getFileName());
    // "b warm" was saved before "A bright", so this order comes from the names and not from the
    // order of saving.
    EXPECT_EQ (names, (std::vector<juce::String> { "A bright.tevpreset", "b warm.tevpreset", "notes.tevpreset" }));
    EXPECT_EQ (list.skipped, 5);  // hall (31), broken, empty, huge, pipe
    EXPECT_FALSE (list.truncated);
    // The same folder seen by the other product: only hall.tevpreset belongs to it.
    EXPECT_EQ (tev::listUserPresets (31, dir.get()).files.size(), 1u);

    for (const auto& missing : { dir / "no such folder", dir / "notes.txt", juce::File() })
    {
        const auto none = tev::listUserPresets (32, missing);
        EXPECT_FALSE (none.folderReadable) << missing.getFullPathName();
        EXPECT_TRUE (none.files.empty());
    }
}

TEST_F (FileActions, UserPresetListReadsABoundedNumberOfFiles)
{
    Processor plate (32);
    juce::MemoryBlock blob = stateOf (plate);
    // Ten files more than the list may hold. Padding to four digits makes the order by name the
    // same as the order by number, so the first entry is known.
    for (int i = 0; i < tev::UserPresetList::kMaxListed + 10; ++i)
        writeBytes (dir / (juce::String (i).paddedLeft ('0', 4) + ".tevpreset"), blob);
    const auto list = tev::listUserPresets (32, dir.get());
    EXPECT_EQ ((int) list.files.size(), tev::UserPresetList::kMaxListed);
    EXPECT_TRUE (list.truncated);
    EXPECT_EQ (list.files.front().getFileName(), "0000.tevpreset");
}

TEST_F (FileActions, UserPresetListOfAnUnreadableFolderIsEmpty)
{
    Processor plate (32);
    ASSERT_TRUE ((dir / "locked").createDirectory());
    ASSERT_FALSE (tev::savePreset (plate, (dir / "locked").getChildFile ("x.tevpreset")).failed);
    chmod ((dir / "locked").getFullPathName().toRawUTF8(), 0);
    // Measured while the folder is still locked. The permissions then come back before the skip or
    // the checks, because either may leave the test and the folder must stay removable.
    const bool enforced = ! (dir / "locked").hasReadAccess();
    const auto list = tev::listUserPresets (32, dir / "locked");
    chmod ((dir / "locked").getFullPathName().toRawUTF8(), 0700);
    if (! enforced)
        GTEST_SKIP() << "running as root: a folder without permissions stays readable";
    EXPECT_FALSE (list.folderReadable);
    EXPECT_TRUE (list.files.empty());
}

// ---------------------------------------------------------------------------------------------
// Importing impulse responses

TEST_F (FileActions, ImportReadsWavAiffAndFlac)
{
    // The tolerances follow the sample width: 1/16384 is two steps of a 16-bit sample, 1e-6 is
    // about eight steps of a 24-bit one, and float must come back exactly.
    const struct
    {
        const char* file;
        Format format;
        int bits;
        float tolerance;
    } cases[] = {
        { "ir16.wav", Format::wav, 16, 1.0f / 16384.0f },
        { "ir24.wav", Format::wav, 24, 1.0e-6f },
        { "irfloat.wav", Format::wav, 32, 0.0f },
        { "ir.aiff", Format::aiff, 24, 1.0e-6f },
        { "ir16.flac", Format::flac, 16, 1.0f / 16384.0f },
        { "ir24.flac", Format::flac, 24, 1.0e-6f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto file = dir / c.file;
        // 1500 frames at the processor's own rate: neither the rate conversion nor the cut to 2048
        // samples plays a part here.
        writeAudio (file, c.format, 48000.0, 1, 1500, c.bits, wave);
        const auto outcome = tev::importImpulseResponse (cabinet, file);
        ASSERT_FALSE (outcome.failed) << outcome.title;
        ASSERT_EQ (cabinet.cabinetImpulse.size(), 1500u);
        for (int i = 0; i < 1500; ++i)
            ASSERT_NEAR (cabinet.cabinetImpulse[(size_t) i], wave (0, i), c.tolerance) << i;
        EXPECT_EQ (cabinet.cabinetName, c.file);
        EXPECT_EQ (cabinet.cabinetRate, 48000.0);
        EXPECT_EQ (installedImpulse (cabinet), cabinet.cabinetImpulse);
    }
}

TEST_F (FileActions, ImportConvertsToTheCurrentRateAndCutsTo2048)
{
    // The expected length is frames × current rate / file rate, at most 2048: 4000 frames at 96
    // kHz give 2000, 441 at 44.1 kHz give 480, and one frame at 8 kHz gives 6. 10000 frames at 48
    // kHz are cut to 2048.
    const struct
    {
        double fileRate;
        int frames;
        double currentRate;
        size_t expected;
    } cases[] = {
        { 96000.0, 4000, 48000.0, 2000 },
        { 48000.0, 10000, 48000.0, 2048 },
        { 44100.0, 441, 48000.0, 480 },
        { 48000.0, 2047, 48000.0, 2047 },
        { 8000.0, 1, 48000.0, 6 },
        { 48000.0, 100000, 44100.0, 2048 },  // longer than 65536 frames
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frames << " frames at " << c.fileRate << " into " << c.currentRate);
        cabinet.prepareToPlay (c.currentRate, 256);
        const auto file = dir / "rate.wav";
        writeAudio (file, Format::wav, c.fileRate, 1, c.frames, 32, wave);
        ASSERT_FALSE (tev::importImpulseResponse (cabinet, file).failed);
        ASSERT_EQ (cabinet.cabinetImpulse.size(), c.expected);
        // Unlike a loaded preset, an imported file is stored at the current rate, not at the rate
        // of the file.
        EXPECT_EQ (cabinet.cabinetRate, c.currentRate);
        EXPECT_EQ (installedImpulse (cabinet), cabinet.cabinetImpulse);  // already at the current rate
        for (size_t i = 0; i < c.expected; ++i)
        {
            // Recomputes the linear interpolation. Output sample i lies at source position p; from
            // 44.1 to 48 kHz, i = 1 gives p = 0.91875, so 8.125 % of frame 0 and 91.875 % of frame
            // 1.
            const double p = (double) i * c.fileRate / c.currentRate;
            const int a = std::min ((int) p, c.frames - 1);
            // Past the last frame that frame is held: with 441 frames, i = 479 gives p of about
            // 440.08, and both a and b are 440.
            const int b = std::min (a + 1, c.frames - 1);
            const double expected = wave (0, a) * (1.0 - (p - a)) + wave (0, b) * (p - a);
            ASSERT_NEAR (cabinet.cabinetImpulse[i], expected, 1e-6) << i;
        }
    }
}

TEST_F (FileActions, ImportMixesTheFirstTwoChannelsToMono)
{
    // The mean of the first two channels is (0.2 + 0.4) / 2 = 0.3. Averaging all of them would
    // give 0.5 for three channels and 0.6 for four, so a further channel that leaked in would
    // show.
    const struct
    {
        const char* name;
        int channels;
        float expected;
    } cases[] = { { "stereo", 2, 0.3f }, { "three channels", 3, 0.3f }, { "four channels", 4, 0.3f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = dir / "multi.wav";
        // Channel 0: 0.2, channel 1: 0.4, any further channel: 0.9.
        writeAudio (file, Format::wav, 48000.0, c.channels, 64, 32,
                    [] (int channel, int) { return channel == 0 ? 0.2f : (channel == 1 ? 0.4f : 0.9f); });
        ASSERT_FALSE (tev::importImpulseResponse (cabinet, file).failed);
        ASSERT_EQ (cabinet.cabinetImpulse.size(), 64u);
        for (float v : cabinet.cabinetImpulse)
            ASSERT_NEAR (v, c.expected, 1e-7f);
    }
}

TEST_F (FileActions, ImportTurnsNonFiniteSamplesIntoSilence)
{
    const auto file = dir / "nan.wav";
    // Written as 32-bit float because integer samples cannot hold NaN or infinity.
    writeAudio (file, Format::wav, 48000.0, 1, 8, 32, [] (int, int frame) {
        return frame == 3 ? std::numeric_limits<float>::quiet_NaN() : (frame == 5 ? std::numeric_limits<float>::infinity() : 0.5f);
    });
    ASSERT_FALSE (tev::importImpulseResponse (cabinet, file).failed);
    // Infinity becomes 0 instead of being refused as a sample beyond ±4, and the neighbours keep
    // their exact value.
    EXPECT_EQ (cabinet.cabinetImpulse, (std::vector<float> { 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f }));
}

TEST_F (FileActions, ImportRefusesAResponseTheStateCouldNotKeep)
{
    // Samples beyond ±4 would be dropped by the next restore of the host's project.
    const auto file = dir / "hot.wav";
    // A single sample out of range among 16 is enough to refuse the whole file. Float is needed
    // again, since integer formats cannot go beyond ±1.
    writeAudio (file, Format::wav, 48000.0, 1, 16, 32, [] (int, int frame) { return frame == 7 ? 4.5f : 0.1f; });
    expectIrFailure (tev::importImpulseResponse (cabinet, file));
    expectPriorCabinet();

    // The limit itself is allowed: -4.0 is imported, and the round trip through the state below
    // must return it unchanged.
    writeAudio (file, Format::wav, 48000.0, 1, 16, 32, [] (int, int frame) { return frame == 7 ? -4.0f : 0.1f; });
    EXPECT_FALSE (tev::importImpulseResponse (cabinet, file).failed);
    Processor restored (53);
    restore (restored, stateOf (cabinet));
    EXPECT_EQ (restored.cabinetImpulse, cabinet.cabinetImpulse);
}

TEST_F (FileActions, ImportFailuresReportAndChangeNothing)
{
    const auto empty = dir / "empty.wav";
    ASSERT_TRUE (empty.create().wasOk());
    const auto text = dir / "notes.wav";
    ASSERT_TRUE (text.replaceWithText ("This is not audio, only a text file with a .wav name.\n"));
    const auto noFrames = dir / "silent.wav";
    writeAudio (noFrames, Format::wav, 48000.0, 1, 0, 16, wave);

    // Headers that claim 48000 frames in files cut to a fraction of that.
    const auto cutWav = dir / "cut.wav";
    writeAudio (cutWav, Format::wav, 48000.0, 1, 48000, 16, wave);
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (cutWav.loadFileAsData (bytes));
        // 48000 mono frames of 16 bits need 96000 bytes, so 3000 bytes hold under 1500 of them.
        // The header stays whole and still claims the full length.
        ASSERT_TRUE (cutWav.replaceWithData (bytes.getData(), 3000));
    }
    const auto cutAiff = dir / "cut.aiff";
    writeAudio (cutAiff, Format::aiff, 48000.0, 2, 48000, 24, wave);
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (cutAiff.loadFileAsData (bytes));
        // Two channels of 24 bits take 6 bytes a frame, so the 5000 bytes kept hold fewer than 834
        // of the 48000 frames claimed.
        ASSERT_TRUE (cutAiff.replaceWithData (bytes.getData(), 5000));
    }
    // A small file whose data chunk claims a hundred million bytes.
    const auto boastfulWav = dir / "boast.wav";
    writeAudio (boastfulWav, Format::wav, 48000.0, 1, 500, 16, wave);
    // The data really holds 500 frames of 2 bytes, or 1000 bytes, while the header now claims 50
    // million frames. The import must notice the shortfall and refuse the file.
    patchLittleEndian (boastfulWav, "data", 4, 100000000);

    const auto zeroRate = dir / "zero_rate.wav";
    writeAudio (zeroRate, Format::wav, 48000.0, 1, 500, 16, wave);
    // Only the sample rate field is cleared; a rate of 0 would leave the conversion without a
    // usable ratio.
    patchLittleEndian (zeroRate, "fmt ", 12, 0);

    const struct
    {
        const char* name;
        juce::File file;
    } cases[] = {
        { "empty file", empty },
        { "text file named .wav", text },
        { "WAV without frames", noFrames },
        { "WAV cut short", cutWav },
        { "AIFF cut short", cutAiff },
        { "WAV claiming far more frames than it holds", boastfulWav },
        { "WAV with a sample rate of 0", zeroRate },
        { "missing file", dir / "missing.wav" },
        { "a directory", dir.get() },
    };
    // All cases share the fixture's processor, so checking the prior cabinet after each one also
    // confirms the starting point of the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectIrFailure (tev::importImpulseResponse (cabinet, c.file));
        expectPriorCabinet();
    }
}

TEST_F (FileActions, ImportReadsFramesTheFileHoldsBeyondAnInflatedHeader)
{
    // Only the first 65536 frames are read; if those are present, a larger claim does no harm.
    const auto file = dir / "long.wav";
    // 70000 frames are more than the 65536 that are read, so the false size is harmless here,
    // unlike in the 500-frame file of the failure test, where the frames to be read are missing.
    writeAudio (file, Format::wav, 48000.0, 1, 70000, 16, wave);
    patchLittleEndian (file, "data", 4, 0x7FFFFFF0u);
    EXPECT_FALSE (tev::importImpulseResponse (cabinet, file).failed);
    // Only the cut to 2048 samples shapes the length, as the file is already at the processor's
    // rate.
    EXPECT_EQ (cabinet.cabinetImpulse.size(), 2048u);
}

TEST_F (FileActions, ImportOfAFileWithoutReadPermissionFails)
{
    const auto file = dir / "locked.wav";
    writeAudio (file, Format::wav, 48000.0, 1, 100, 16, wave);
    // Access is taken away only once the file is complete, so its content is valid and the refusal
    // must come from the failed open.
    chmod (file.getFullPathName().toRawUTF8(), 0);
    if (! permissionsAreEnforced (file))
        GTEST_SKIP() << "running as root: a file without read permission stays readable "
                        "(the directory and missing-file cases cover unopenable paths)";
    // An unreadable impulse response is reported as a failure, whereas loading an unreadable
    // preset does nothing and reports none.
    expectIrFailure (tev::importImpulseResponse (cabinet, file));
    expectPriorCabinet();
}
