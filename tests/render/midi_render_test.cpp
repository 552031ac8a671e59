// Instruments: a standard MIDI file reaches the engine at the sample frames its tempo map
// gives, through the renderer's block loop and from the command line.

#include "tests/plugin/recording_engine.h"
#include "tests/render/render_support.h"
#include "tools/render/midi_schedule.h"
#include "tools/render/render_loop.h"

using namespace tevrendertest;

namespace
{
// Ticks per quarter note, kept as a double so that the divisions below do not truncate.
constexpr double kTicks = 960.0;

// 120 bpm for the first two beats (0.5 s each), then 90 bpm (2/3 s per beat).
double secondsAt (double tick)
{
    // Both branches give 1.0 s at tick 1920, so time has no jump at the tempo change. The last
    // event, tick 2503, lies 583 ticks after it: 1.0 + 583 / 960 * 2/3 = 1.40486 s.
    return tick < 1920.0 ? tick / kTicks * 0.5 : 1.0 + (tick - 1920.0) / kTicks * (60.0 / 90.0);
}

struct TimedEvent
{
    double tick;
    juce::MidiMessage message;
};

// Listed in rising tick order, which the comparison with the recorded calls relies on, as it goes
// index by index. There are four note-ons, and note 67 gets no note-off. Adding or moving an entry
// also affects the note count, the end tick 2503 and the fixed indices 3 and 6 in the test below.
std::vector<TimedEvent> phrase()
{
    return {
        { 0.0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { 240.0, juce::MidiMessage::noteOn (2, 64, (juce::uint8) 80) },
        { 479.0, juce::MidiMessage::noteOff (1, 60) },
        { 1000.0, juce::MidiMessage::pitchWheel (1, 12288) },
        { 1920.0, juce::MidiMessage::noteOn (1, 67, (juce::uint8) 127) },
        { 2000.0, juce::MidiMessage::noteOff (2, 64) },
        { 2111.0, juce::MidiMessage::noteOn (1, 72, (juce::uint8) 1) },
        { 2503.0, juce::MidiMessage::noteOff (1, 72) },
    };
}

// The phrase split over two tracks, the tempo map in the first, as sequencers write it.
void writePhrase (const juce::File& file)
{
    juce::MidiMessageSequence tempo, first, second;
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    tempo.addEvent (juce::MidiMessage::tempoMetaEvent (666667), 1920.0);
    // The channel picks the track. The channel 2 events at ticks 240 and 2000 fall between those
    // of channel 1, so a reader must merge the tracks by time to get the phrase order back.
    for (const auto& e : phrase())
        (e.message.getChannel() == 1 ? first : second).addEvent (e.message, e.tick);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote ((int) kTicks);
    midi.addTrack (tempo);
    midi.addTrack (first);
    midi.addTrack (second);
    // A JUCE FileOutputStream appends to a file that already exists, so an old one has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // A failed assertion here returns from this helper only; the calling test carries on with the
    // failure recorded.
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out));
}

juce::int64 frameOf (double tick, double rate)
{
    // Rounds to the nearest frame, halves away from zero. Tick 240 is 0.125 s, which is 5512.5
    // frames at 44.1 kHz and so gives 5513; at 48 kHz it is exactly 6000.
    return (juce::int64) std::llround (secondsAt (tick) * rate);
}
} // namespace

TEST (MidiRender, EventsReachTheEngineAtTheirFrames)
{
    ScratchDirectory dir;
    writePhrase (dir / "phrase.mid");
    // 666667 µs per beat is 90.00004 bpm: close enough that every frame rounds the same way.
    for (const double rate : { 44100.0, 48000.0 })
        for (const int block : { 1, 64, 441, 4096 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (block));
            auto engine = std::make_unique<tevtest::RecordingEngine>();
            // The move below empties the unique_ptr, so the raw pointer has to be taken before it.
            // It is read only while the processor is still in scope.
            auto* recorder = engine.get();
            tev::Processor processor (55, std::move (engine));
            processor.setRateAndBufferSizeDetails (rate, block);
            processor.prepareToPlay (rate, block);

            auto schedule = tevrender::MidiSchedule::fromFile (dir / "phrase.mid", rate);
            EXPECT_EQ (schedule.noteCount(), 4);
            // The end is one past the last event's frame, so that the body still contains that
            // frame. At 48 kHz tick 2503 lands on 67433.33, rounded to 67433, and the end is
            // 67434.
            EXPECT_EQ (schedule.endFrame(), frameOf (2503.0, rate) + 1);
            tevrender::RenderPlan plan;
            plan.blockSize = block;
            plan.bodyFrames = schedule.endFrame();
            plan.tailFrames = 1000;
            juce::int64 emitted = 0;
            tevrender::renderBlocks (processor, plan, {}, &schedule, [&] (const float*, const float*, int n) { emitted += n; }, {});
            // The plan allows 1000 tail frames, but none of them are emitted when the tail is
            // silent, so the count stops at the body.
            EXPECT_EQ (emitted, plan.bodyFrames);  // the recording engine passes silence through

            std::vector<tevtest::EngineCall> calls;
            // Only notes and bends are compared with the phrase, so the "alloff" calls are left
            // out before the lists are matched up.
            for (const auto& call : recorder->calls)
                if (call.what != "alloff")
                    calls.push_back (call);
            const auto expected = phrase();
            // Everything below indexes calls by position, including the fixed 3 and 6, so a
            // different length must end the test here.
            ASSERT_EQ (calls.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
            {
                const auto& m = expected[i].message;
                SCOPED_TRACE (m.getDescription());
                // The expected frame does not depend on the block size, so an event in the middle
                // of a 4096-frame block must keep its offset instead of moving to the block's
                // start.
                EXPECT_EQ (calls[i].frame, frameOf (expected[i].tick, rate));
                // The phrase holds only notes and one pitch wheel message, so whatever is not a
                // note is the bend.
                EXPECT_EQ (calls[i].what, m.isNoteOn() ? "on" : m.isNoteOff() ? "off" : "bend");
                if (m.isNoteOnOrOff())
                {
                    EXPECT_EQ (calls[i].note, m.getNoteNumber());
                }
            }
            EXPECT_FLOAT_EQ (calls[3].value, 1.0f);  // 12288 is half way up: +1 semitone
            // Call 6 is note 72 with velocity 1, the softest note-on there is, since MIDI reads a
            // note-on with velocity 0 as a note-off.
            EXPECT_FLOAT_EQ (calls[6].value, 1.0f / 127.0f);
        }
}

TEST (MidiRender, TheInstrumentEngineHoldsTheNotesTheFileLeavesOn)
{
    ScratchDirectory dir;
    juce::MidiMessageSequence track;
    // Note 48 never gets a note-off, so it must still be on at the end.
    track.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 90), 0.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 90), 100.0);
    // Released at tick 900, before the pedal goes down at 950, so the pedal must not hold note 52.
    track.addEvent (juce::MidiMessage::noteOff (1, 52), 900.0);
    // Held by the pedal past its note-off, released by the pedal.
    track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 950.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 55, (juce::uint8) 90), 1000.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 55), 1100.0);
    // Note 59 is let go under the pedal, ends when the pedal lifts at 1400, and is struck again at
    // 1500. Only the second strike may remain.
    track.addEvent (juce::MidiMessage::noteOn (1, 59, (juce::uint8) 90), 1200.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 59), 1300.0);
    track.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 1400.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 59, (juce::uint8) 90), 1500.0);
    juce::MidiFile midi;
    // The file has no tempo event, so the MIDI default of 120 bpm applies: tick 1500 is 0.78125 s,
    // or frame 37500 at 48 kHz.
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);
    {
        // The inner scope destroys the stream, which flushes and closes the file before the
        // schedule reads it.
        juce::FileOutputStream out (dir / "held.mid");
        ASSERT_TRUE (midi.writeTo (out));
    }

    tev::Processor processor (55);
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    auto schedule = tevrender::MidiSchedule::fromFile (dir / "held.mid", 48000.0);
    tevrender::RenderPlan plan;
    // The body ends one frame after the last note-on, so that event is still delivered.
    plan.bodyFrames = schedule.endFrame();
    tevrender::renderBlocks (processor, plan, {}, &schedule, [] (const float*, const float*, int) {}, {});

    // Casting to a reference throws std::bad_cast when the engine is of another type, so no null
    // check is needed.
    auto& engine = dynamic_cast<tev::Model<tevsuite::InstrumentEngine>&> (processor.getEngine()).family();
    EXPECT_TRUE (engine.isNoteOn (48));
    EXPECT_FALSE (engine.isNoteOn (52));
    EXPECT_FALSE (engine.isNoteOn (55));
    EXPECT_TRUE (engine.isNoteOn (59));
    // The two are 48 and 59; neither the released notes nor the first strike of 59 may be counted.
    EXPECT_EQ (engine.soundingNotes(), 2);
}

TEST (MidiRender, CommandLineRendersAnInstrumentFromAFile)
{
    ScratchDirectory dir;
    writePhrase (dir / "phrase.mid");
    const struct
    {
        const char* product;
        const char* rate;
    } cases[] = { { "55", "48000" }, { "62", "44100" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.product);
        // The file names are relative and resolve in the scratch directory, where the result is
        // read back.
        const auto run = runRenderer ({ "--product", c.product, "--rate", c.rate, "--midi", "phrase.mid", "--block", "100", "out.wav" }, dir.get());
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_NE (run.out.find ("wrote"), std::string::npos);
        const auto audio = readAudio (dir / "out.wav");
        const double rate = std::stod (c.rate);
        EXPECT_EQ (audio.rate, rate);
        ASSERT_EQ (audio.samples.getNumChannels(), 2);
        // Up to the last event, then as much of the ten-second tail as is audible.
        EXPECT_GE (audio.samples.getNumSamples(), frameOf (2503.0, rate) + 1);
        // At 44.1 kHz the last event is at frame 61954, so the length must lie between 61955 and
        // 61955 + 441000 frames.
        EXPECT_LE (audio.samples.getNumSamples(), frameOf (2503.0, rate) + 1 + (int) (10 * rate));
        // Comparing the full set of names also shows that the renderer leaves no temporary file
        // behind.
        EXPECT_EQ (dir.names(), (std::set<std::string> { "out.wav", "phrase.mid" }));
    }
}

TEST (MidiRender, DemoPhraseForInstruments)
{
    ScratchDirectory dir;
    const auto run = runRenderer ({ "--product", "58", "--demo", "demo.wav" }, dir.get());
    ASSERT_EQ (run.exitCode, 0) << run.err;
    // No rate is given, so the demo renders at 48 kHz and must last at least 3.25 s, or 156000
    // frames.
    EXPECT_GE (readAudio (dir / "demo.wav").samples.getNumSamples(), (int) (3.25 * 48000));
}
