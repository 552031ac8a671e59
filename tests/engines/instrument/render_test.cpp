// Each instrument rendered from a small MIDI file by the built tev-render: the first note
// sounds at its equal-tempered frequency, and once released the file ends in silence within
// the release time.

#include "tests/engines/instrument/instrument_test_support.h"
#include "tests/render/render_support.h"

#include <juce_audio_basics/juce_audio_basics.h>

using tevrendertest::ScratchDirectory;

namespace
{
constexpr double kRate = 48000.0;

// One note from 0 to `offSeconds` at 120 bpm (960 ticks per beat, 1920 ticks per second).
void writeOneNote (const juce::File& file, int note, double offSeconds)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, note), offSeconds * 1920.0);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out));
}

std::vector<float> leftChannel (const juce::AudioBuffer<float>& b)
{
    return std::vector<float> (b.getReadPointer (0), b.getReadPointer (0) + b.getNumSamples());
}

double peakIn (const std::vector<float>& x, double from, double to)
{
    float peak = 0.0f;
    for (auto i = (size_t) (from * kRate); i < (size_t) (to * kRate) && i < x.size(); ++i)
        peak = std::max (peak, std::fabs (x[i]));
    return peak;
}
} // namespace

TEST (InstrumentRender, EachModelPlaysItsFirstNoteInTuneAndEndsInSilence)
{
    const struct
    {
        int id;
        int note;
        double expectedHz;    // the fundamental of the first note
        double from, to;      // where it is measured (s)
        double tolerance;     // relative
        double releaseSeconds; // catalog default release of the model
        std::vector<std::string> settings;
    } cases[] = {
        // Without detune: the two oscillators' beating (8 cents apart) would move a short
        // window's spectral peak.
        { 55, 57, insttest::midiFrequency (57), 0.25, 0.95, 2e-4, 0.3, { "--set", "detune=0" } },
        { 56, 45, insttest::midiFrequency (45), 0.25, 0.95, 2e-4, 0.3, {} },
        { 57, 69, insttest::midiFrequency (69), 0.25, 0.95, 2e-4, 0.3, {} },
        { 58, 60, insttest::midiFrequency (60), 0.25, 0.95, 2e-4, 0.3, {} },
        { 59, 64, insttest::midiFrequency (64), 0.25, 0.95, 2e-4, 0.18, {} },
        { 60, 60, insttest::midiFrequency (60), 0.25, 0.95, 2e-4, 0.025, {} },
        // A tom sounds three semitones above its note once its 20 ms sweep has settled.
        { 61, 45, insttest::midiFrequency (48), 0.15, 0.6, 1e-3, 0.0, {} },
        // The drop of 12 semitones (45 ms) has fallen below 0.0002 semitones by 0.5 s.
        { 62, 40, insttest::midiFrequency (40), 0.5, 0.95, 2e-4, 0.2, {} },
    };
    ScratchDirectory dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        writeOneNote (dir / "note.mid", c.note, 1.0);
        std::vector<std::string> arguments { "--product", std::to_string (c.id), "--rate", "48000", "--midi", "note.mid" };
        arguments.insert (arguments.end(), c.settings.begin(), c.settings.end());
        arguments.push_back ("out.wav");
        const auto run = tevrendertest::runRenderer (arguments, dir.get());
        ASSERT_EQ (run.exitCode, 0) << run.err;
        const auto audio = tevrendertest::readAudio (dir / "out.wav");
        ASSERT_EQ (audio.rate, kRate);
        const auto x = leftChannel (audio.samples);
        ASSERT_GT (x.size(), (size_t) kRate);

        const double measured = insttest::peakFrequency (x, (size_t) (c.from * kRate), (size_t) (c.to * kRate), c.expectedHz, kRate);
        EXPECT_NEAR (measured, c.expectedHz, c.expectedHz * c.tolerance);

        if (c.id == 61)
        {
            // The kit takes no note-off: the tom rings past it and has died away long before the
            // voice's 9 s life ends.
            EXPECT_GT (peakIn (x, 1.0, 1.01), 1e-4);
            EXPECT_LT (x.size(), (size_t) (9.0 * kRate));
            continue;
        }
        // Still sounding at the note-off; then the level falls by exp(-9 / (R fs)) per frame
        // until it is below 1e-5 and the voice ends: the renderer cuts the file after its last
        // sample above -120 dBFS, so the file ends within the release time.
        EXPECT_GT (peakIn (x, 0.99, 1.0), 1e-3);
        const double releaseFrames = c.releaseSeconds * std::log (1e5) / 9.0 * kRate;
        EXPECT_LE ((double) x.size(), kRate + releaseFrames + 64.0);
    }
}
