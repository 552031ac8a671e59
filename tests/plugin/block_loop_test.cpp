/*
 * Drives the processor's block loop with a scripted engine in place of a real model and checks
 * what reaches the engine, the output buffer, the meters, the scope and the spectrum queue. A Rig
 * hands a recording engine to a processor; a test prepares it, sends blocks through, then reads
 * the engine's log, the buffer and the processor's atomics. Order matters: a bypass set before
 * prepareToPlay starts fully dry, one set after it starts a crossfade. The engine's log grows
 * across blocks and also takes calls made by prepareToPlay, so the note tests clear it first. The
 * tests of the spectrum queue and of latent models run without a Rig.
 */
#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"
#include "tests/plugin/recording_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using tev::Processor;
using tevtest::RecordingEngine;

namespace
{
// One processor around a recording engine, with a way back to that engine after its ownership has
// moved.
struct Rig
{
    // Not owned: the processor owns the engine, so this pointer is good only while the processor
    // lives.
    RecordingEngine* engine;
    std::unique_ptr<Processor> processor;

    // Leaves the processor unprepared, so each test can set flags, render functions or bypass
    // before its own call to prepareToPlay.
    explicit Rig (int productId, int latency = 0)
    {
        // The raw pointer has to be taken before the move, which leaves this unique_ptr null.
        auto owned = std::make_unique<RecordingEngine>();
        engine = owned.get();
        // Set before the processor gets the engine, so the figure is in place whenever the
        // processor first asks for it.
        engine->latency = latency;
        processor = std::make_unique<Processor> (productId, std::move (owned));
    }

    // Sets a parameter the way a host does, through its 0 to 1 range. Tests that need NaN,
    // infinity or an exact float store into the raw value instead, which skips that conversion.
    void setRaw (const char* id, float plain)
    {
        auto* parameter = processor->parameterState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
};

// Makes every sample tell its channel and frame: offset + frame + 1000 per channel, so with the
// default offset channel 1, frame 7 holds 1008. Values repeat between channels only from 1000
// frames up, and whole numbers this small are exact in float, which lets tests compare with ==.
juce::AudioBuffer<float> ramp (int channels, int frames, float offset = 1.0f)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, offset + (float) i + 1000.0f * (float) c);
    return buffer;
}

// Per-frame step of a one-pole glide with a 15 ms time constant. At 48000 Hz that is 720 frames,
// so the step is 1 - exp(-1/720), about 0.00139 of the remaining distance. It is worked out in
// double and rounded once, as the exact comparisons below depend on the last bit.
float smoothingAt (double rate)
{
    return (float) (1.0 - std::exp (-1.0 / (0.015 * rate)));
}
} // namespace

// Pins the glide to the bit: the settled start, then the first two steps towards a new target, at
// two rates.
TEST (BlockLoop, SmoothingCoefficientAndParameterGlide)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        Rig rig (32);
        rig.engine->recordParameters = true;
        rig.processor->prepareToPlay (rate, 64);
        // prepare copies the raw values: no glide from zero.
        juce::MidiBuffer midi;
        // A block of one frame logs exactly one row, so index 0 is the settled start and the next
        // block's rows are 1 and 2.
        auto buffer = ramp (2, 1);
        rig.processor->processBlock (buffer, midi);
        ASSERT_EQ (rig.engine->seenParameters.size(), 1u);
        const float start = rig.processor->parameterState.getRawParameterValue ("decay")->load();
        EXPECT_NEAR (start, 2.5f, 1e-6f);
        EXPECT_EQ (rig.engine->seenParameters[0][0], start);
        EXPECT_EQ (rig.engine->seenParameters[0][7], 0.0f); // beyond the parameter count

        rig.processor->parameterState.getRawParameterValue ("decay")->store (10.0f);
        buffer = ramp (2, 2);
        rig.processor->processBlock (buffer, midi);
        const float k = smoothingAt (rate);
        const float first = start + (10.0f - start) * k;
        // The step is taken before the frame is processed, so the first frame after the change has
        // already moved: at 48000 Hz from 2.5 to about 2.5104.
        EXPECT_EQ (rig.engine->seenParameters[1][0], first);
        EXPECT_EQ (rig.engine->seenParameters[2][0], first + (10.0f - first) * k);
    }
    // Checks the helper itself against fixed numbers, since the other tests take their expected
    // values from it.
    EXPECT_NEAR (smoothingAt (48000.0), 0.0013879f, 1e-7f);
    EXPECT_NEAR (smoothingAt (44100.0), 0.0015106f, 1e-7f);
}

// Every slot the engine sees, frame by frame and in runs, against the smoothing step taken on
// every slot of every frame while the block starts unsettled (a step that no longer moves a
// value gives its target): the loop skips groups of slots that sit on their targets and must
// give the same bits. Targets jump, sit still for long enough to stall, cross between -0 and +0, and
// go non-finite.
TEST (BlockLoop, SmoothingSkipsOnlyStepsThatChangeNothing)
{
    // The loop's arithmetic mode, for the tiny values.
    juce::ScopedNoDenormals noDenormals;
    // The same script goes through both engine paths, one frame at a time and in runs, and both
    // must give the same rows.
    for (bool runs : { false, true })
    {
        Rig rig (32);
        rig.engine->recordParameters = true;
        rig.engine->takesRuns = runs;
        Processor& processor = *rig.processor;
        processor.prepareToPlay (48000.0, 4096);
        const auto& d = processor.descriptor;
        const float k = smoothingAt (48000.0);
        // The expected row, carried from block to block. Slots from parameterCount up stay 0 and
        // are compared too, so a stray write there fails the test.
        std::array<float, tev::kMaxParameters> current {};
        for (int n = 0; n < d.parameterCount; ++n)
            current[(size_t) n] = processor.parameterState.getRawParameterValue (d.parameters[n].id)->load();
        const float inf = std::numeric_limits<float>::infinity();
        const float special[] = { 0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1.0e-40f };
        // First NaN, then -0 (taken as it is after a NaN, and +0 after one step), inf, +0.
        const int scripted[] = { 2, 1, 3, 0 };
        // A fixed seed makes every failure repeatable. The generator drops its low 8 bits because
        // the low bits of a power-of-two congruential generator repeat after short periods.
        uint32_t seed = 5u;
        const auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed >> 8; };
        juce::MidiBuffer midi;
        size_t seen = 0;
        for (int block = 0; block < 60; ++block)
        {
            // New targets for some slots in most blocks; every tenth block leaves them to stall.
            std::array<float, tev::kMaxParameters> target = current;
            for (int n = 0; n < d.parameterCount; ++n)
            {
                auto* raw = processor.parameterState.getRawParameterValue (d.parameters[n].id);
                if (block < 4)
                    raw->store (special[(size_t) scripted[block]]);
                else if (block % 10 != 9 && next() % 3 == 0)
                {
                    // One pick serves twice: its remainder by 4 sends a quarter of the changes to
                    // the special values, and the quotient chooses which. The others land on a
                    // thousandth of the slot's range, so a pick of 501 gives minimum + 0.501 of
                    // the range.
                    const uint32_t pick = next();
                    raw->store (pick % 4 == 0 ? special[pick / 4 % 6] : d.parameters[n].minimum + (float) (pick % 1000) * 0.001f * (d.parameters[n].maximum - d.parameters[n].minimum));
                }
                target[(size_t) n] = raw->load();
            }
            // The long blocks cover about five and a half time constants and stay within the 4096
            // frames prepared; the others take 1 to 700 frames, so targets often change in
            // mid-glide.
            const int frames = block % 10 == 9 ? 4000 : 1 + (int) (next() % 700);
            // Decided once per block, from the values at its start. The comparison is by value: -0
            // and +0 count as equal, while a NaN equals nothing, itself included, and so keeps the
            // block unsettled.
            bool settled = true;
            for (int n = 0; n < d.parameterCount; ++n)
                settled = settled && target[(size_t) n] == current[(size_t) n];
            auto buffer = ramp (2, frames);
            processor.processBlock (buffer, midi);
            ASSERT_EQ (rig.engine->seenParameters.size(), seen + (size_t) frames);
            for (int i = 0; i < frames; ++i, ++seen)
            {
                // In a settled block the row keeps its old bits, so a slot at +0 whose target is
                // now -0 stays +0 unless some other slot is still moving.
                if (! settled)
                    for (int n = 0; n < d.parameterCount; ++n)
                    {
                        float value = current[(size_t) n] + (target[(size_t) n] - current[(size_t) n]) * k;
                        // Near the target the step gets too small to change the float; without
                        // this jump the value would stop just short for good. It also gives a slot
                        // at +0 the sign of a -0 target.
                        if (value == current[(size_t) n])
                            value = target[(size_t) n];
                        // Anything non-finite takes the target at once. Going from infinity to 0.5
                        // the step is infinity minus infinity, a NaN, so the slot lands on 0.5 and
                        // does not stay stuck at NaN.
                        current[(size_t) n] = std::isfinite (value) ? value : target[(size_t) n];
                    }
                // Compares bytes because == would fail on equal NaNs and pass -0 against +0.
                ASSERT_EQ (std::memcmp (rig.engine->seenParameters[seen].data(), current.data(), sizeof current), 0)
                    << (runs ? "runs" : "frames") << ", block " << block << " frame " << i;
            }
        }
    }
}

// A non-finite target reaches the engine as it is, and the first finite one after it is taken
// whole in a single frame, with no glide.
TEST (BlockLoop, NonFiniteAutomationFallsBackAndRecovers)
{
    Rig rig (32);
    rig.engine->recordParameters = true;
    rig.processor->prepareToPlay (48000.0, 64);
    juce::MidiBuffer midi;
    auto* raw = rig.processor->parameterState.getRawParameterValue ("width");
    // Stored straight into the raw value, so the NaN arrives without passing through the
    // parameter's range.
    raw->store (std::numeric_limits<float>::quiet_NaN());
    auto buffer = ramp (2, 4);
    rig.processor->processBlock (buffer, midi);
    EXPECT_TRUE (std::isnan (rig.engine->seenParameters.back()[5]));
    raw->store (0.5f);
    buffer = ramp (2, 1);
    rig.processor->processBlock (buffer, midi);
    // Exact after one frame: a glide from a finite value would have covered only about 0.14 % of
    // the way.
    EXPECT_EQ (rig.engine->seenParameters.back()[5], 0.5f);
    for (float bad : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        raw->store (bad);
        buffer = ramp (2, 3);
        rig.processor->processBlock (buffer, midi);
        raw->store (1.5f);
        buffer = ramp (2, 1);
        rig.processor->processBlock (buffer, midi);
        EXPECT_EQ (rig.engine->seenParameters.back()[5], 1.5f);
    }
}

TEST (BlockLoop, BypassCrossfadeReachesTheDryInput)
{
    Rig rig (32);
    rig.engine->render = [] (float& l, float& r) { l = 1.0f; r = -1.0f; };
    rig.processor->prepareToPlay (48000.0, 4800);
    // Set after prepareToPlay, so the mix starts fully wet and has to move.
    rig.setRaw ("bypass", 1.0f);
    juce::AudioBuffer<float> buffer (2, 4800);
    buffer.clear();
    juce::MidiBuffer midi;
    rig.processor->processBlock (buffer, midi);
    // With a dry input of 0 the output is the wet weight itself.
    const float k = smoothingAt (48000.0);
    EXPECT_EQ (buffer.getSample (0, 0), 1.0f + (0.0f - 1.0f) * k);
    EXPECT_LT (buffer.getSample (0, 4799), 0.0013f);
    EXPECT_GT (buffer.getSample (0, 4799), 0.0f);
    EXPECT_GT (buffer.getSample (1, 4799), -0.0013f);

    // Switching back fades the engine in again.
    rig.setRaw ("bypass", 0.0f);
    // The buffer still holds the last output, which would otherwise serve as the dry input of the
    // second pass.
    buffer.clear();
    rig.processor->processBlock (buffer, midi);
    EXPECT_GT (buffer.getSample (0, 4799), 0.9987f);
}

// The two rigs differ only in how bypass is asked for, and must give equal samples through the
// whole start of the fade.
TEST (BlockLoop, HostBypassActsLikeTheParameter)
{
    Rig a (32), b (32);
    for (auto* rig : { &a, &b })
    {
        rig->engine->render = [] (float& l, float& r) { l = 0.75f; r = 0.25f; };
        rig->processor->prepareToPlay (48000.0, 512);
    }
    a.setRaw ("bypass", 1.0f);
    auto bufferA = ramp (2, 512), bufferB = ramp (2, 512);
    juce::MidiBuffer midi;
    a.processor->processBlock (bufferA, midi);
    b.processor->processBlockBypassed (bufferB, midi); // its parameter stays off
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (bufferA.getSample (c, i), bufferB.getSample (c, i));
}

// A processor prepared while bypassed gives the pure dry signal from its first frame, delayed by
// the engine's latency. The engine's constants 123 and 456 would show up if even a trace of the
// wet signal leaked in.
TEST (BlockLoop, BypassedAtPrepareIsExactAndLatencyAligned)
{
    for (int latency : { 0, 1, 37 })
    {
        SCOPED_TRACE (latency);
        Rig rig (32, latency);
        rig.engine->render = [] (float& l, float& r) { l = 123.0f; r = 456.0f; };
        // Must come before prepareToPlay; set later, it would start a fade and the exact
        // comparison would fail.
        rig.setRaw ("bypass", 1.0f);
        rig.processor->prepareToPlay (48000.0, 256);
        EXPECT_EQ (rig.processor->getLatencySamples(), latency);
        juce::MidiBuffer midi;
        // Two blocks of odd sizes: the ring carries across blocks.
        const auto input = ramp (2, 300);
        auto first = juce::AudioBuffer<float> (2, 113), second = juce::AudioBuffer<float> (2, 187);
        for (int c = 0; c < 2; ++c)
        {
            first.copyFrom (c, 0, input, c, 0, 113);
            second.copyFrom (c, 0, input, c, 113, 187);
        }
        rig.processor->processBlock (first, midi);
        rig.processor->processBlock (second, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 300; ++i)
            {
                const float out = i < 113 ? first.getSample (c, i) : second.getSample (c, i - 113);
                // With a latency of 37, frames 0 to 36 are silent and frame 37 gives input frame
                // 0. The second block opens at frame 113 with input frame 76, which came in with
                // the first block.
                const float expected = i < latency ? 0.0f : input.getSample (c, i - latency);
                ASSERT_EQ (out, expected) << "channel " << c << " frame " << i;
            }
    }
}

TEST (BlockLoop, NonFiniteEngineOutputBecomesZero)
{
    Rig rig (32);
    int frame = 0;
    // Left is bad on odd frames and right on frames not divisible by 3, which covers both sides
    // good (0), both bad (1) and one bad on either side (2 and 3).
    rig.engine->render = [&frame] (float& l, float& r)
    {
        l = frame % 2 ? std::numeric_limits<float>::quiet_NaN() : 0.5f;
        r = frame % 3 ? std::numeric_limits<float>::infinity() : -0.5f;
        ++frame;
    };
    rig.processor->prepareToPlay (48000.0, 16);
    auto buffer = ramp (2, 6);
    juce::MidiBuffer midi;
    rig.processor->processBlock (buffer, midi);
    // Each side is cleared by itself: at frame 2 the left keeps its 0.5 while the right becomes 0.
    const float expectedL[] = { 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f };
    const float expectedR[] = { -0.5f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), expectedL[i]) << i;
        EXPECT_EQ (buffer.getSample (1, i), expectedR[i]) << i;
    }
    // The peak is taken after the bad samples are zeroed; otherwise it would read infinity.
    EXPECT_EQ (rig.processor->outputPeak.load(), 0.5f);
}

// Tells apart two kinds of empty block: one without channels is ignored altogether, one without
// frames still empties the MIDI and resets the peaks.
TEST (BlockLoop, EmptyBuffersAndMeters)
{
    Rig rig (32);
    rig.engine->render = [] (float& l, float& r) { l *= 2.0f; r *= 2.0f; };
    rig.processor->prepareToPlay (48000.0, 16);
    juce::MidiBuffer midi;
    auto buffer = ramp (2, 4, -10.0f); // -10, -9, ...; right channel 990, ...
    rig.processor->processBlock (buffer, midi);
    // Peaks span both channels: the left runs from -10 to -7, the right from 990 to 993, and the
    // engine doubles the output to 1986.
    EXPECT_EQ (rig.processor->inputPeak.load(), 993.0f);
    EXPECT_EQ (rig.processor->outputPeak.load(), 1986.0f);
    EXPECT_EQ (rig.processor->meterGainReduction.load(), 3.25f);
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (rig.processor->bandMeters[(size_t) b].load(), (float) b + 0.5f);

    // No channels: nothing happens, MIDI stays, meters stay.
    juce::AudioBuffer<float> none (0, 64);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
    rig.processor->processBlock (none, midi);
    EXPECT_EQ (midi.getNumEvents(), 1);
    EXPECT_EQ (rig.processor->inputPeak.load(), 993.0f);
    EXPECT_EQ (rig.engine->frames, 4);

    // Zero frames: peaks of 0, MIDI cleared.
    juce::AudioBuffer<float> empty (2, 0);
    // The note kept by the call without channels is still in the buffer here, so this call is the
    // one that clears it.
    rig.processor->processBlock (empty, midi);
    EXPECT_EQ (midi.getNumEvents(), 0);
    EXPECT_EQ (rig.processor->inputPeak.load(), 0.0f);
    EXPECT_EQ (rig.processor->outputPeak.load(), 0.0f);
}

TEST (BlockLoop, MonoBufferFeedsBothSidesAndWritesOneChannel)
{
    Rig rig (32);
    std::vector<std::pair<float, float>> seen;
    rig.engine->render = [&seen] (float& l, float& r)
    {
        seen.emplace_back (l, r);
        // Summing the sides shows in the output that both got the mono input: frame 2 gives 3 + 3
        // = 6. A silent right side would give 3.
        l = l + r;
    };
    rig.processor->prepareToPlay (48000.0, 16);
    auto buffer = ramp (1, 5);
    juce::MidiBuffer midi;
    rig.processor->processBlock (buffer, midi);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (seen[(size_t) i].first, 1.0f + (float) i);
        EXPECT_EQ (seen[(size_t) i].second, 1.0f + (float) i);
        EXPECT_EQ (buffer.getSample (0, i), 2.0f * (1.0f + (float) i));
    }
    // Extra channels are left alone.
    auto wide = ramp (4, 3);
    rig.processor->processBlock (wide, midi);
    EXPECT_EQ (wide.getSample (2, 1), 2002.0f);
    EXPECT_EQ (wide.getSample (3, 2), 3003.0f);
}

// Without prepareToPlay the block comes back unchanged and the engine is not called at all.
TEST (BlockLoop, UnpreparedProcessorPassesAudioThrough)
{
    Rig rig (32);
    auto buffer = ramp (2, 8);
    juce::MidiBuffer midi;
    rig.processor->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (1, 7), 1008.0f);
    EXPECT_EQ (rig.engine->frames, 0);
}

TEST (BlockLoop, ScopeTakesEveryEighthLeftSampleAcrossBlocks)
{
    Rig rig (32);
    rig.processor->prepareToPlay (48000.0, 16);
    juce::MidiBuffer midi;
    std::vector<float> expected;
    float next = 1.0f;
    long frames = 0;
    // The sizes put the first scope point, sample 8, at the end of the second block, so a counter
    // restarted per block would miss it. The 2238 frames in total give 279 points.
    for (int size : { 5, 3, 7, 1, 13, 2200, 9 })
    {
        juce::AudioBuffer<float> buffer (2, size);
        for (int i = 0; i < size; ++i)
        {
            buffer.setSample (0, i, next);
            // The negated right channel would expose a scope that read or mixed in the wrong side.
            buffer.setSample (1, i, -next);
            if (++frames % 8 == 0)
                expected.push_back (next);
            next += 1.0f;
        }
        rig.processor->processBlock (buffer, midi);
    }
    // The write counter is the total number of points and does not wrap at the scope's length.
    ASSERT_EQ (rig.processor->scopeWrite.load(), (uint32_t) expected.size());
    const auto scope = rig.processor->copyScope();
    // The copy holds the newest points, oldest first. The index works only while the scope is no
    // longer than the 279 points expected; a longer scope needs more frames above.
    for (size_t i = 0; i < scope.size(); ++i)
        EXPECT_EQ (scope[i], expected[expected.size() - scope.size() + i]) << i;
}

TEST (BlockLoop, SpectrumQueueFillsAndDropsForEqualisersOnly)
{
    // Ids 11 and 18 are the two ends of the equaliser range, 10 and 19 their neighbours just
    // outside.
    for (int id : { 10, 11, 18, 19, 32 })
    {
        Processor p (id);
        p.prepareToPlay (48000.0, 4096);
        juce::MidiBuffer midi;
        for (int block = 0; block < 5; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 4000);
            for (int i = 0; i < 4000; ++i)
            {
                buffer.setSample (0, i, 0.25f);
                buffer.setSample (1, i, -0.25f);
            }
            p.processBlock (buffer, midi);
        }
        const bool equaliser = id >= 11 && id <= 18;
        // Five blocks offer 20000 frames to a queue that holds 16384; with nobody reading, the
        // last 3616 are dropped and nothing older is overwritten.
        EXPECT_EQ (p.spectrumFeed.spectrumWrite.load(), equaliser ? 16384u : 0u) << id;
        if (! equaliser)
            continue;
        // The consumer takes one block; exactly that much room comes back.
        p.spectrumFeed.spectrumRead.store (2048);
        juce::AudioBuffer<float> buffer (2, 4000);
        buffer.clear();
        p.processBlock (buffer, midi);
        // Only 2048 of the 4000 new frames fit. Both counters run on without wrapping, so their
        // difference is the fill level.
        EXPECT_EQ (p.spectrumFeed.spectrumWrite.load(), 16384u + 2048u);
        EXPECT_EQ (p.spectrumFeed.publishedSampleRate.load(), 48000.0);
    }
}

// Checks that each event reaches the engine before the frame it is stamped with, that events on
// one frame keep their order, and that the host's audio input is replaced by silence.
TEST (BlockLoop, InstrumentDiscardsInputAndHandlesMidiAtItsFrame)
{
    Rig rig (55);
    std::vector<float> engineInput;
    rig.engine->render = [&engineInput] (float& l, float&) { engineInput.push_back (l); };
    rig.processor->prepareToPlay (48000.0, 64);
    // Preparing already logs an all-notes-off. With the log and the frame count reset, the frames
    // below count from the start of the block.
    rig.engine->calls.clear();
    rig.engine->frames = 0;

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
    // Sent on channel 3 to show that notes are taken from other channels as well.
    midi.addEvent (juce::MidiMessage::noteOn (3, 62, (juce::uint8) 64), 17);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 17); // a note-off
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 20);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), 21);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 123, 0), 40);
    midi.addEvent (juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100), 64); // beyond the block
    auto buffer = ramp (2, 64);
    rig.processor->processBlock (buffer, midi);

    EXPECT_EQ (midi.getNumEvents(), 0);
    for (float x : engineInput)
        ASSERT_EQ (x, 0.0f);
    const auto& calls = rig.engine->calls;
    // Seven events, six calls: the one at frame 64 lies past the last frame, 63, and is dropped
    // with the rest of the buffer.
    ASSERT_EQ (calls.size(), 6u);
    EXPECT_EQ (calls[0].what, "on");
    EXPECT_EQ (calls[0].frame, 0);
    EXPECT_EQ (calls[0].value, 1.0f);
    EXPECT_EQ (calls[1].what, "on");
    EXPECT_EQ (calls[1].frame, 17);
    EXPECT_EQ (calls[1].note, 62);
    EXPECT_EQ (calls[1].value, 64.0f / 127.0f);
    EXPECT_EQ (calls[2].what, "off");
    EXPECT_EQ (calls[2].frame, 17);
    EXPECT_EQ (calls[2].note, 60);
    EXPECT_EQ (calls[3].what, "bend");
    EXPECT_EQ (calls[3].frame, 20);
    // The wheel's 14 bits centre on 8192, so the top value 16383 gives 8191/8192 of the range of
    // 2, while 0 gives exactly -2.
    EXPECT_FLOAT_EQ (calls[3].value, 8191.0f / 8192.0f * 2.0f);
    EXPECT_EQ (calls[4].value, -2.0f);
    EXPECT_EQ (calls[5].what, "alloff");
    EXPECT_EQ (calls[5].frame, 40);
}

// A note released under the pedal is held back until the pedal rises. Controller 64 counts as down
// from 64 and as up at 63 or less.
TEST (BlockLoop, SustainPedalHoldsReleasedNotes)
{
    Rig rig (60);
    rig.processor->prepareToPlay (48000.0, 64);
    rig.engine->calls.clear();
    rig.engine->frames = 0;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 64), 2);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 4);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 100), 6); // still down
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 63), 8);   // up
    midi.addEvent (juce::MidiMessage::noteOff (1, 64), 10);
    auto buffer = ramp (2, 16);
    rig.processor->processBlock (buffer, midi);
    const auto& calls = rig.engine->calls;
    // Two note-ons and two note-offs: the pedal itself makes no call to the engine.
    ASSERT_EQ (calls.size(), 4u);
    EXPECT_EQ (calls[2].what, "off");
    EXPECT_EQ (calls[2].note, 60);
    // Released at frame 4 but passed on at frame 8, where the pedal comes up; the second
    // controller value, 100, does not let go of it.
    EXPECT_EQ (calls[2].frame, 8);
    EXPECT_EQ (calls[3].note, 64);
    EXPECT_EQ (calls[3].frame, 10);

    // All-notes-off clears the pedal: a later release goes straight to the engine.
    midi.clear();
    rig.engine->calls.clear();
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100), 1);
    // Controller 120, all sound off, gives the same engine call as controller 123 in the test
    // above.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 120, 0), 2);
    midi.addEvent (juce::MidiMessage::noteOn (1, 52, (juce::uint8) 100), 3);
    midi.addEvent (juce::MidiMessage::noteOff (1, 52), 4);
    buffer = ramp (2, 8);
    rig.processor->processBlock (buffer, midi);
    // On, all off, on, off. Had the pedal stayed down, the last release would be held back and
    // only three calls logged. The engine's frame count is not reset here, so only the order is
    // checked.
    ASSERT_EQ (rig.engine->calls.size(), 4u);
    EXPECT_EQ (rig.engine->calls[1].what, "alloff");
    EXPECT_EQ (rig.engine->calls[3].what, "off");
    EXPECT_EQ (rig.engine->calls[3].note, 52);
}

TEST (BlockLoop, OnScreenKeyboardReachesTheEngine)
{
    Rig rig (58);
    rig.processor->prepareToPlay (48000.0, 64);
    rig.engine->calls.clear();
    // Pressed between blocks, with the host's MIDI left empty: the processor has to merge the
    // keyboard's events into the next block itself.
    rig.processor->keyboardState.noteOn (1, 67, 0.5f);
    juce::MidiBuffer midi;
    auto buffer = ramp (2, 32);
    rig.processor->processBlock (buffer, midi);
    ASSERT_EQ (rig.engine->calls.size(), 1u);
    EXPECT_EQ (rig.engine->calls[0].what, "on");
    EXPECT_EQ (rig.engine->calls[0].note, 67);
}

TEST (BlockLoop, PrepareAndReleaseSilenceTheVoices)
{
    Rig rig (55);
    rig.processor->prepareToPlay (44100.0, 64);
    ASSERT_FALSE (rig.engine->calls.empty());
    EXPECT_EQ (rig.engine->calls.back().what, "alloff");
    // Cleared so that the single call expected next can only come from releaseResources.
    rig.engine->calls.clear();
    rig.processor->releaseResources();
    ASSERT_EQ (rig.engine->calls.size(), 1u);
    EXPECT_EQ (rig.engine->calls[0].what, "alloff");
}

// An effect makes no note calls but still empties the host's MIDI buffer, and its audio goes
// through as usual.
TEST (BlockLoop, EffectsIgnoreMidi)
{
    Rig rig (32);
    rig.processor->prepareToPlay (48000.0, 64);
    rig.engine->calls.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    auto buffer = ramp (2, 8);
    rig.processor->processBlock (buffer, midi);
    EXPECT_TRUE (rig.engine->calls.empty());
    EXPECT_EQ (midi.getNumEvents(), 0);
    EXPECT_EQ (buffer.getSample (0, 3), 4.0f);
}

TEST (BlockLoop, BypassedLatentModelsGiveTheInputDelayedByTheirLatency)
{
    // The flanger and the sideband shifter report latency: bypassed, the dry path is delayed by
    // exactly that much, so hosts compensate both paths alike.
    const std::pair<int, int> cases[] = { { 42, 576 }, { 48, 64 } };
    for (const auto& [id, latency] : cases)
    {
        SCOPED_TRACE (id);
        Processor p (id);
        // Set before prepareToPlay so that the mix is fully dry from frame 0 and exact equality
        // holds.
        p.parameterState.getParameter ("bypass")->setValueNotifyingHost (1.0f);
        p.prepareToPlay (48000.0, 512);
        ASSERT_EQ (p.getLatencySamples(), latency);
        juce::Random random (7);
        // Input history across all blocks, needed because a latency of 576 reaches back past the
        // start of a 500-frame block.
        std::vector<float> inL, inR;
        juce::MidiBuffer midi;
        for (int block = 0; block < 4; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 500);
            for (int i = 0; i < 500; ++i)
            {
                inL.push_back (random.nextFloat() - 0.5f);
                inR.push_back (random.nextFloat() - 0.5f);
                buffer.setSample (0, i, inL.back());
                buffer.setSample (1, i, inR.back());
            }
            p.processBlock (buffer, midi);
            for (int i = 0; i < 500; ++i)
            {
                const size_t frame = (size_t) (block * 500 + i);
                // For a latency of 576 the whole first block and the first 76 frames of the second
                // are silent; frame 576 then gives input frame 0.
                const float expectedL = frame < (size_t) latency ? 0.0f : inL[frame - (size_t) latency];
                const float expectedR = frame < (size_t) latency ? 0.0f : inR[frame - (size_t) latency];
                ASSERT_EQ (buffer.getSample (0, i), expectedL) << frame;
                ASSERT_EQ (buffer.getSample (1, i), expectedR) << frame;
            }
        }
    }
}
