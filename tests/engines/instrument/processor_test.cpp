// The instruments through the processor: notes start at the frame of their MIDI event, the
// pedal, all-notes-off and all-sound-off, a prepare while notes sound, the on-screen keyboard,
// and floods of bad MIDI without an allocation on the audio thread.

#include "plugin/processor.h"
#include "tests/engines/instrument/instrument_test_support.h"
#include "tests/plugin/juce_environment.h"
#include "tests/plugin/recording_engine.h"
#include "tests/reliability/realtime_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
tevsuite::InstrumentEngine& familyOf (tev::Processor& processor)
{
    return dynamic_cast<tev::Model<tevsuite::InstrumentEngine>&> (processor.getEngine()).family();
}

// The plain values the processor hands its engine once the smoothing has settled.
insttest::Parameters rawParameters (tev::Processor& processor)
{
    insttest::Parameters p {};
    for (int k = 0; k < processor.descriptor.parameterCount; ++k)
        p[(size_t) k] = processor.parameterState.getRawParameterValue (processor.descriptor.parameters[k].id)->load();
    return p;
}

struct Block
{
    std::vector<float> left, right;
};

Block process (tev::Processor& processor, int frames, juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> buffer (2, frames);
    buffer.clear();
    processor.processBlock (buffer, midi);
    Block out;
    out.left.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + frames);
    out.right.assign (buffer.getReadPointer (1), buffer.getReadPointer (1) + frames);
    return out;
}

Block process (tev::Processor& processor, int frames)
{
    juce::MidiBuffer none;
    return process (processor, frames, none);
}

bool silent (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return v == 0.0f; });
}
} // namespace

// A note-on at sample k of a block is heard from frame k on: the processor's output is the
// engine's own rendering with the note played between frames k - 1 and k.
TEST (InstrumentProcessor, NoteOnSoundsFromItsSampleFrame)
{
    for (const int id : { 55, 57, 59, 61, 62 })
        for (const int k : { 0, 1, 37, 255 })
        {
            SCOPED_TRACE (testing::Message() << "model " << id << ", frame " << k);
            tev::Processor processor (id);
            processor.setRateAndBufferSizeDetails (48000.0, 256);
            processor.prepareToPlay (48000.0, 256);
            const int note = id == 61 ? 38 : 60;
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), k);
            auto first = process (processor, 256, midi);
            auto second = process (processor, 256);
            first.left.insert (first.left.end(), second.left.begin(), second.left.end());

            auto engine = tev::createEngine (id);
            engine->prepare (48000.0);
            engine->allNotesOff();
            const auto p = rawParameters (processor);
            for (int i = 0; i < 512; ++i)
            {
                if (i == k)
                    engine->noteOn (note, 100.0f / 127.0f);
                float l = 0.0f, r = 0.0f;
                engine->processFrame (l, r, p.data());
                ASSERT_EQ (first.left[(size_t) i], l) << "frame " << i;
                if (i < k)
                {
                    ASSERT_EQ (l, 0.0f);
                }
            }
            // The FM model and the bass sound at their very first frame; the drums fade in from 0.
            if (id == 57 || id == 62)
            {
                EXPECT_NE (first.left[(size_t) k], 0.0f);
            }
            EXPECT_FALSE (silent (first.left));
        }
}

TEST (InstrumentProcessor, SustainPedalHoldsReleasedKeys)
{
    tev::Processor processor (55);
    processor.prepareToPlay (48000.0, 128);
    auto& engine = familyOf (processor);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 100), 10);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 20);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 30);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 0), 40); // velocity 0: a note-off
    process (processor, 128, midi);
    EXPECT_TRUE (engine.isNoteOn (60));
    EXPECT_TRUE (engine.isNoteOn (64));

    midi.clear();
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 64), 5); // still down
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 6); // played again while held
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 63), 50); // up
    process (processor, 128, midi);
    EXPECT_FALSE (engine.isNoteOn (60));
    EXPECT_TRUE (engine.isNoteOn (64)); // its key is down again
    EXPECT_EQ (engine.activeVoices(), 2);

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 64), 0);
    process (processor, 128, midi);
    for (int i = 0; i < 200; ++i)
        process (processor, 128);
    EXPECT_EQ (engine.activeVoices(), 0);
    EXPECT_TRUE (silent (process (processor, 128).left));
}

TEST (InstrumentProcessor, AllNotesOffAndAllSoundOffSilenceFromTheirFrame)
{
    for (const int controller : { 123, 120 })
        for (int id = 55; id <= 62; ++id)
        {
            SCOPED_TRACE (testing::Message() << "controller " << controller << ", model " << id);
            tev::Processor processor (id);
            processor.prepareToPlay (48000.0, 512);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
            for (int n = 0; n < 8; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + 3 * n, (juce::uint8) 110), n);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, 0), 300);
            const auto out = process (processor, 512, midi);
            EXPECT_FALSE (silent (std::vector<float> (out.left.begin() + 10, out.left.begin() + 300)));
            EXPECT_TRUE (silent (std::vector<float> (out.left.begin() + 300, out.left.end())));
            EXPECT_TRUE (silent (std::vector<float> (out.right.begin() + 300, out.right.end())));
            EXPECT_EQ (familyOf (processor).activeVoices(), 0);

            // The pedal went up with it: a new note ends at its note-off.
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 110), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 50), 100);
            process (processor, 512, midi);
            if (id != 61) // drums take no note-offs
            {
                EXPECT_FALSE (familyOf (processor).isNoteOn (50));
            }
        }
}

// prepareToPlay while keys are down and the pedal holds others: silence at once, and nothing
// stays stuck afterwards.
TEST (InstrumentProcessor, PrepareWhileNotesSoundLeavesNoStuckNote)
{
    for (int id = 55; id <= 62; ++id)
    {
        SCOPED_TRACE (id);
        tev::Processor processor (id);
        processor.prepareToPlay (48000.0, 256);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 1);
        midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100), 2);
        midi.addEvent (juce::MidiMessage::noteOff (1, 45), 3);
        process (processor, 256, midi);

        processor.prepareToPlay (44100.0, 64);
        auto& engine = familyOf (processor);
        EXPECT_EQ (engine.activeVoices(), 0);
        EXPECT_EQ (engine.sampleRate(), 44100.0);
        EXPECT_TRUE (silent (process (processor, 64).left));

        // The note-off of the key held across the prepare arrives and is harmless; a new note
        // sounds and ends.
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOff (1, 40), 0);
        midi.addEvent (juce::MidiMessage::noteOn (1, 47, (juce::uint8) 100), 1);
        midi.addEvent (juce::MidiMessage::noteOff (1, 47), 30);
        EXPECT_FALSE (silent (process (processor, 64, midi).left));
        for (int i = 0; i < 44100 * 10 / 64; ++i)
            process (processor, 64);
        EXPECT_EQ (engine.activeVoices(), 0);
    }
}

TEST (InstrumentProcessor, OnScreenKeyboardPlaysTheEngine)
{
    tev::Processor processor (58);
    processor.prepareToPlay (48000.0, 128);
    auto& engine = familyOf (processor);
    processor.keyboardState.noteOn (1, 64, 0.8f);
    const auto out = process (processor, 128);
    EXPECT_TRUE (engine.isNoteOn (64));
    EXPECT_FALSE (silent (out.left));
    processor.keyboardState.noteOff (1, 64, 0.0f);
    process (processor, 128);
    EXPECT_FALSE (engine.isNoteOn (64));
    EXPECT_EQ (engine.voice (0).stage, 4);
}

// Raw MIDI bytes from a host need not be valid: note numbers above 127 (a data byte with its
// top bit set) are ignored, not used as an index.
TEST (InstrumentProcessor, NoteNumbersAboveTheMidiRangeAreIgnored)
{
    auto owned = std::make_unique<tevtest::RecordingEngine>();
    auto* engine = owned.get();
    tev::Processor processor (55, std::move (owned));
    processor.prepareToPlay (48000.0, 64);
    engine->calls.clear();
    juce::MidiBuffer midi;
    const juce::uint8 events[][3] = { { 0x90, 200, 100 }, { 0xB0, 64, 127 }, { 0x80, 255, 0 }, { 0x90, 60, 255 }, { 0xB0, 64, 0 } };
    for (const auto& bytes : events)
        midi.addEvent (bytes, 3, 5);
    process (processor, 64, midi);
    ASSERT_EQ (engine->calls.size(), 1u);
    EXPECT_EQ (engine->calls[0].what, "on");
    EXPECT_EQ (engine->calls[0].note, 60);
}

// Thousands of events per block (out-of-range notes and velocities, note-offs without
// note-ons, bends at both ends, pedal and all-notes-off) and parameters automated to NaN and
// beyond their ranges: output finite and bounded, no allocation and no lock in processBlock,
// and every voice ends once the keys are up.
TEST (InstrumentProcessor, FloodsOfBadMidiStaySafe)
{
    for (int id = 55; id <= 63; ++id)
    {
        SCOPED_TRACE (id);
        tev::Processor processor (id);
        processor.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        uint32_t seed = 99u + (uint32_t) id;
        auto random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return (int) (seed >> 8);
        };
        float peak = 0.0f;
        for (int block = 0; block < 40; ++block)
        {
            juce::MidiBuffer midi;
            for (int e = 0; e < 3000; ++e)
            {
                const juce::uint8 status = (juce::uint8) (0x80 + 0x10 * (random() % 4));
                const juce::uint8 bytes[3] = { status, (juce::uint8) (random() & 255), (juce::uint8) (random() & 255) };
                midi.addEvent (bytes, 3, random() % 512);
            }
            midi.addEvent (juce::MidiMessage::pitchWheel (1, block % 2 == 0 ? 0 : 16383), 17);
            if (block % 7 == 3)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 300);
            for (int k = 0; k < processor.descriptor.parameterCount; ++k)
            {
                auto* value = processor.parameterState.getRawParameterValue (processor.descriptor.parameters[k].id);
                const float choices[] = { std::numeric_limits<float>::quiet_NaN(), 1e9f, -1e9f, 0.0f, 0.5f };
                value->store (choices[random() % 5]);
            }
            buffer.clear();
            {
                tevtest::RealtimeWatch watch;
                processor.processBlock (buffer, midi);
                const auto counts = watch.counts();
                ASSERT_TRUE (counts.clean()) << counts.allocations << " allocations, " << counts.locks << " locks";
            }
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                {
                    const float x = buffer.getSample (c, i);
                    ASSERT_TRUE (std::isfinite (x));
                    peak = std::max (peak, std::fabs (x));
                }
        }
        EXPECT_LT (peak, 100.0f);

        // Keys up, pedal up, defaults back: every voice ends.
        processor.resetToDefaults();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), 0);
        for (int n = 0; n < 128; ++n)
            midi.addEvent (juce::MidiMessage::noteOff (1, n), 1);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192), 2);
        buffer.clear();
        processor.processBlock (buffer, midi);
        for (int i = 0; i < 48000 * 10 / 512; ++i)
        {
            juce::MidiBuffer none;
            buffer.clear();
            processor.processBlock (buffer, none);
        }
        EXPECT_EQ (familyOf (processor).activeVoices(), 0);
        for (int v = 0; v < 16; ++v)
            if (familyOf (processor).voice (v).note >= 0)
                ADD_FAILURE() << "voice " << v << " note " << familyOf (processor).voice (v).note << " stage " << familyOf (processor).voice (v).stage
                              << " level " << familyOf (processor).voice (v).level << " gate " << familyOf (processor).voice (v).gate;
    }
}
