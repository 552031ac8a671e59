// After prepareToPlay the block loop allocates nothing and takes no lock, for every product id
// (the catalog's 61 models and the fallback entries around them), in every situation a host
// can put it in: stereo and mono buffers, empty and odd-sized blocks, bypass by parameter and
// by the host, parameter changes, host MIDI and the on-screen keyboard.

#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"
#include "tests/plugin/recording_engine.h"
#include "tests/reliability/realtime_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <string>

using tevtest::RealtimeCounts;
using tevtest::RealtimeWatch;

namespace
{
std::string describe (const RealtimeCounts& c)
{
    return std::to_string (c.allocations) + " allocations, " + std::to_string (c.deallocations)
           + " deallocations, " + std::to_string (c.locks) + " locks";
}

// The watch itself: it must see what it is meant to catch, or a clean result means nothing.
TEST (RealtimeWatch, SeesAllocationsAndLocksOfItsThreadOnly)
{
    if (! RealtimeWatch::isAvailable())
        GTEST_SKIP() << "sanitizer build: the allocator and lock hooks are left out";

    // Kept where the optimiser cannot drop the allocation.
    static int* volatile sink = nullptr;
    {
        RealtimeWatch watch;
        sink = new int (3);
        delete sink;
        const auto counts = watch.counts();
        EXPECT_EQ (counts.allocations, 1);
        EXPECT_EQ (counts.deallocations, 1);
    }
    {
        RealtimeWatch watch;
        juce::HeapBlock<float> block (64);  // JUCE allocates through malloc
        block.realloc (128);
        const auto counts = watch.counts();
        EXPECT_EQ (counts.allocations, 2);
    }
    {
        RealtimeWatch watch;
        juce::CriticalSection section;
        { const juce::ScopedLock lock (section); }
        std::mutex mutex;
        { const std::lock_guard<std::mutex> lock (mutex); }
        const auto counts = watch.counts();
        EXPECT_EQ (counts.locks, 2);
        EXPECT_EQ (counts.allocations, 0);
    }
    {
        // Another thread's allocations are its own business.
        std::atomic<int> phase { 0 };
        std::thread other ([&phase] {
            while (phase.load() == 0) {}
            delete new int (1);
            phase.store (2);
        });
        {
            RealtimeWatch watch;
            phase.store (1);
            while (phase.load() != 2) {}
            EXPECT_TRUE (watch.counts().clean()) << describe (watch.counts());
        }
        other.join();
    }
    RealtimeCounts outside;
    {
        RealtimeWatch watch;
        outside = watch.counts();
    }
    sink = new int (2);
    delete sink;
    EXPECT_TRUE (outside.clean());
}

// One block of a script: what the host changes before the call (outside the watch) and how
// it calls.
struct Step
{
    int frames;
    bool hostBypass = false;
    float bypass = 0.0f;          // the "bypass" parameter, normalised
    float parameterValue = -1.0f; // normalised value for every model parameter; < 0: unchanged
    bool hostMidi = false;        // notes, pedal, bend, all-notes-off inside and past the block
    bool onScreenNote = false;    // the editor's keyboard plays a note before the block
};

const Step kScript[] = {
    { 512 },
    { 512, false, 0.0f, 0.9f },
    { 1, false, 0.0f, 0.1f, true },
    { 0, false, 0.0f, -1.0f, true },
    { 7, false, 1.0f, -1.0f, false, true },
    { 512, false, 1.0f, 0.5f, true, true },
    { 333, true, 0.0f, 0.25f, true },
    { 512, false, 0.0f, 0.75f, false, true },
    { 4096 },
};

void addHostMidi (juce::MidiBuffer& midi, int frames)
{
    const int last = std::max (frames - 1, 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), last / 2);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), last / 2);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), last);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 0), last);
    midi.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 0), last);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), last);
    midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 90), frames + 10);  // past the end
    const juce::uint8 sysex[32] = { 0x7e, 0x7f, 0x06, 0x01 };
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), last / 3);
}

class RealtimeSafety : public ::testing::TestWithParam<int>
{
};

TEST_P (RealtimeSafety, BlockLoopNeitherAllocatesNorLocks)
{
    if (! RealtimeWatch::isAvailable())
        GTEST_SKIP() << "sanitizer build: the allocator and lock hooks are left out";

    const int id = GetParam();
    tev::Processor processor (id);
    auto& parameters = processor.getParameters();
    auto* bypass = processor.getBypassParameter();

    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE ("channels " + std::to_string (channels));
        processor.prepareToPlay (channels == 2 ? 48000.0 : 44100.0, 512);

        juce::AudioBuffer<float> buffer (channels, 4096);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        juce::Random random (id * 7 + channels);

        for (size_t s = 0; s < std::size (kScript); ++s)
        {
            const Step& step = kScript[s];
            SCOPED_TRACE ("step " + std::to_string (s));

            // The host's part, between blocks.
            buffer.setSize (channels, step.frames, false, false, true);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < step.frames; ++i)
                    buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
            bypass->setValueNotifyingHost (step.bypass);
            if (step.parameterValue >= 0.0f)
                for (auto* parameter : parameters)
                    if (parameter != bypass)
                        parameter->setValueNotifyingHost (step.parameterValue);
            midi.clear();
            if (step.hostMidi)
                addHostMidi (midi, step.frames);
            if (step.onScreenNote)
                processor.keyboardState.noteOn (1, 48 + (int) s, 0.8f);

            RealtimeCounts counts;
            {
                RealtimeWatch watch;
                if (step.hostBypass)
                    processor.processBlockBypassed (buffer, midi);
                else
                    processor.processBlock (buffer, midi);
                counts = watch.counts();
            }
            EXPECT_TRUE (counts.clean()) << "product " << id << ": " << describe (counts);
        }
        processor.keyboardState.allNotesOff (0);
    }

    // A buffer without channels returns at once, also without allocating.
    juce::AudioBuffer<float> none;
    juce::MidiBuffer midi;
    RealtimeWatch watch;
    processor.processBlock (none, midi);
    EXPECT_TRUE (watch.counts().clean()) << describe (watch.counts());
}

// The block loop brings an engine whose state overflowed back with a prepare at the rate it
// runs at: the family adapters answer that without allocating or locking, whatever the
// family's own prepare does (the cabinet's builds its procedural response), with a user
// response installed as well.
TEST_P (RealtimeSafety, PrepareAtTheRunningRateNeitherAllocatesNorLocks)
{
    if (! RealtimeWatch::isAvailable())
        GTEST_SKIP() << "sanitizer build: the allocator and lock hooks are left out";

    const int id = GetParam();
    for (const bool userImpulse : { false, true })
    {
        tev::Processor processor (id);
        if (userImpulse)
            processor.installCabinetImpulse ({ 0.5f, 0.25f, -0.125f }, 48000.0, "room.wav");
        processor.prepareToPlay (44100.0, 512);
        RealtimeCounts counts;
        {
            RealtimeWatch watch;
            processor.getEngine().prepare (44100.0);
            counts = watch.counts();
        }
        EXPECT_TRUE (counts.clean()) << "product " << id << (userImpulse ? " with a user impulse: " : ": ") << describe (counts);
    }
}

// Choosing a program while audio runs: the message thread sets the values, the block loop sees a
// parameter jump and smooths it, allocating and locking nothing. The output is, sample for
// sample, that of the same values set one by one as the host's automation would.
TEST_P (RealtimeSafety, ProgramChangeWhileAudioRunsIsAParameterJump)
{
    const int id = GetParam();
    tev::Processor chosen (id), byHand (id);
    if (chosen.getNumPrograms() < 2)
        GTEST_SKIP() << "only \"Default\"";
    constexpr int block = 256;
    for (auto* p : { &chosen, &byHand })
        p->prepareToPlay (48000.0, block);
    juce::AudioBuffer<float> a (2, block), b (2, block);
    // One MIDI buffer each: the block loop consumes the events it is given.
    juce::MidiBuffer midiA, midiB;
    midiA.ensureSize (256);
    midiB.ensureSize (256);
    juce::Random random (id);
    for (int program = 1; program <= chosen.getNumPrograms(); ++program)
    {
        SCOPED_TRACE (program);
        const int next = program % chosen.getNumPrograms();  // the last step goes back to "Default"
        for (int round = 0; round < 3; ++round)
        {
            if (round == 1)
            {
                chosen.setCurrentProgram (next);
                tev::SlotValues values {};
                ASSERT_TRUE (byHand.programSetting (next, values));
                for (int n = 0; n < byHand.descriptor.parameterCount; ++n)
                {
                    auto* parameter = byHand.parameterState.getParameter (byHand.descriptor.parameters[n].id);
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[(size_t) n]));
                }
            }
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                {
                    const float x = random.nextFloat() - 0.5f;
                    a.setSample (c, i, x);
                    b.setSample (c, i, x);
                }
            if (id >= 55 && round == 0)
            {
                for (auto* midi : { &midiA, &midiB })
                {
                    midi->clear();
                    midi->addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
                }
            }
            RealtimeCounts counts;
            {
                RealtimeWatch watch;
                chosen.processBlock (a, midiA);
                counts = watch.counts();
            }
            byHand.processBlock (b, midiB);
            midiA.clear();
            midiB.clear();
            if (RealtimeWatch::isAvailable())
            {
                EXPECT_TRUE (counts.clean()) << "product " << id << ": " << describe (counts);
            }
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "channel " << c << ", frame " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryProduct, RealtimeSafety, ::testing::Range (0, 64),
                          [] (const ::testing::TestParamInfo<int>& info) { return "id" + std::to_string (info.param); });

// The on-screen keyboard's notes reach the engine in the order played, at the start of the next
// block, without a lock; while nothing processes, the queue keeps the first 256 and drops the
// rest instead of growing, and a prepare forgets what waits.
TEST (OnScreenKeyboard, NotesArriveInOrderWithoutLockAndTheQueueStaysBounded)
{
    auto owned = std::make_unique<tevtest::RecordingEngine>();
    auto* engine = owned.get();
    tev::Processor processor (58, std::move (owned));
    processor.prepareToPlay (48000.0, 64);
    engine->calls.clear();
    engine->calls.reserve (1024);  // the recording itself must not allocate in the block

    processor.keyboardState.noteOn (1, 60, 0.5f);
    processor.keyboardState.noteOn (1, 64, 1.0f);
    processor.keyboardState.noteOff (1, 60, 0.0f);
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 127), 5);
    {
        RealtimeWatch watch;
        processor.processBlock (buffer, midi);
        const auto counts = watch.counts();
        if (RealtimeWatch::isAvailable())
        {
            EXPECT_TRUE (counts.clean()) << describe (counts);
        }
    }
    ASSERT_EQ (engine->calls.size(), 4u);
    EXPECT_EQ (engine->calls[0].what, "on");
    EXPECT_EQ (engine->calls[0].note, 60);
    EXPECT_NEAR (engine->calls[0].value, 64.0f / 127.0f, 1e-6f);  // velocity as a MIDI byte
    EXPECT_EQ (engine->calls[1].note, 64);
    EXPECT_EQ (engine->calls[1].value, 1.0f);
    EXPECT_EQ (engine->calls[2].what, "off");
    EXPECT_EQ (engine->calls[2].note, 60);
    EXPECT_EQ (engine->calls[3].note, 67);  // the host's note, at its own frame
    EXPECT_EQ (engine->calls[3].frame, 5);

    engine->calls.clear();
    for (int i = 0; i < 1000; ++i)
    {
        processor.keyboardState.noteOn (1, i % 128, 0.5f);
        processor.keyboardState.noteOff (1, i % 128, 0.0f);
    }
    midi.clear();
    processor.processBlock (buffer, midi);
    EXPECT_EQ (engine->calls.size(), (size_t) tev::KeyboardNoteQueue::kCapacity);
    EXPECT_EQ (engine->calls.front().note, 0);

    processor.keyboardState.noteOn (1, 70, 0.5f);
    processor.prepareToPlay (48000.0, 64);
    engine->calls.clear();
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (engine->calls.empty());
}
// The host's notes light the on-screen keyboard's keys once the editor's timer takes them, and
// they do not come back to the engine as if played on the keyboard.
TEST (OnScreenKeyboard, ShowsTheHostsNotesWithoutPlayingThemTwice)
{
    auto owned = std::make_unique<tevtest::RecordingEngine>();
    auto* engine = owned.get();
    tev::Processor processor (58, std::move (owned));
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 3);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 9);
    processor.processBlock (buffer, midi);
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 64));  // not before the editor's timer

    processor.showHostNotes();
    EXPECT_TRUE (processor.keyboardState.isNoteOn (1, 64));
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 60));

    engine->calls.clear();
    midi.clear();
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (engine->calls.empty());  // shown, not replayed

    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    processor.processBlock (buffer, midi);
    processor.showHostNotes();
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 64));
    engine->calls.clear();
    midi.clear();
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (engine->calls.empty());
}
} // namespace
