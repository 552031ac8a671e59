// The audio thread and the message thread together, as a host runs them: one thread processes
// blocks the way a plug-in wrapper does (under the callback lock, honouring suspension) and
// re-prepares now and then; the test's own thread plays the editor and the host's message
// thread: it reads the meters and the scope, drains the spectrum queue, writes parameters,
// plays the on-screen keyboard and shows the host's notes on it, and saves and restores state
// (cabinet responses included).
// Meant to run under ThreadSanitizer (tools/sanitize.sh tsan); it checks consistency as well.

#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
class AudioThread
{
public:
    explicit AudioThread (tev::Processor& p) : processor (p), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        stop.store (true);
        thread.join();
    }

    std::atomic<long> blocks { 0 };
    std::atomic<long> nonFinite { 0 };

private:
    void run()
    {
        juce::Random random (processor.productId);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);
        long count = 0;
        while (! stop.load())
        {
            // A rate change now and then, from the host's audio side.
            if (++count % 97 == 0)
                processor.prepareToPlay (count % 2 == 0 ? 44100.0 : 48000.0, 512);

            const int frames = 1 + random.nextInt (512);
            buffer.setSize (2, frames, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);
            midi.clear();
            if (processor.productId >= 55 && random.nextInt (4) == 0)
            {
                const int note = 40 + random.nextInt (40);
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 0);
                midi.addEvent (juce::MidiMessage::noteOff (1, note), frames - 1);
            }

            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                if (processor.isSuspended())
                    continue;
                processor.processBlock (buffer, midi);
            }
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        nonFinite.fetch_add (1);
            blocks.fetch_add (1);
        }
    }

    tev::Processor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

// What the spectrum view does on its timer: takes blocks of 2048 frames while more are pending.
long drainSpectrum (tev::SpectrumFeed& feed)
{
    long taken = 0;
    std::array<std::array<float, 2>, 2048> block;
    for (;;)
    {
        const uint32_t read = feed.spectrumRead.load (std::memory_order_relaxed);
        const uint32_t write = feed.spectrumWrite.load (std::memory_order_acquire);
        if (write - read <= 2047)
            return taken;
        for (uint32_t i = 0; i < 2048; ++i)
            block[i] = feed.spectrumFifo[(read + i) & tev::SpectrumFeed::kMask];
        for (const auto& frame : block)
            EXPECT_TRUE (std::isfinite (frame[0]) && std::isfinite (frame[1]));
        feed.spectrumRead.store (read + 2048, std::memory_order_release);
        taken += 2048;
    }
}

juce::MemoryBlock stateOf (tev::Processor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

// The processor's state with a cabinet response of `length` samples.
juce::MemoryBlock withCabinet (tev::Processor& p, int length, double rate)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (stateOf (p).getData(), (int) stateOf (p).getSize());
    juce::MemoryBlock bytes;
    for (int i = 0; i < length; ++i)
    {
        const float sample = 0.5f * std::exp (-0.01f * (float) i) * (i % 2 == 0 ? 1.0f : -1.0f);
        bytes.append (&sample, sizeof (sample));
    }
    xml->setAttribute ("cabinetIR", bytes.toBase64Encoding());
    xml->setAttribute ("cabinetName", "Room " + juce::String (length));
    xml->setAttribute ("cabinetRate", rate);
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}

class Concurrency : public ::testing::TestWithParam<int>
{
};

TEST_P (Concurrency, AudioThreadWithEditorParametersAndState)
{
    const int id = GetParam();
    tev::Processor processor (id);
    processor.prepareToPlay (48000.0, 512);
    auto& parameters = processor.getParameters();
    juce::Random random (id);
    long spectrumFrames = 0;
    {
        AudioThread audio (processor);
        auto saved = stateOf (processor);
        for (int round = 0; round < 400; ++round)
        {
            // The editor's timer.
            EXPECT_TRUE (std::isfinite (processor.inputPeak.load()));
            EXPECT_TRUE (std::isfinite (processor.outputPeak.load()));
            EXPECT_TRUE (std::isfinite (processor.meterGainReduction.load()));
            for (auto& meter : processor.bandMeters)
                EXPECT_TRUE (std::isfinite (meter.load()));
            for (float x : processor.copyScope())
                EXPECT_TRUE (std::isfinite (x));
            EXPECT_GT (processor.spectrumFeed.publishedSampleRate.load(), 0.0);
            spectrumFrames += drainSpectrum (processor.spectrumFeed);

            // Knobs, the on-screen keyboard and the host's automation.
            parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
            if (id >= 55)
            {
                processor.showHostNotes();
                const int note = 48 + random.nextInt (24);
                processor.keyboardState.noteOn (1, note, 0.7f);
                processor.keyboardState.noteOff (1, note, 0.0f);
            }

            // Saving and restoring with the project, presets and the cabinet response.
            switch (round % 8)
            {
                case 0: saved = stateOf (processor); break;
                case 3: processor.setStateInformation (saved.getData(), (int) saved.getSize()); break;
                case 5:
                    if (id == 53)
                    {
                        const auto blob = withCabinet (processor, 64 + random.nextInt (1984), random.nextBool() ? 44100.0 : 96000.0);
                        processor.setStateInformation (blob.getData(), (int) blob.getSize());
                    }
                    break;
                case 6:
                    // The host's preset menu or the editor's bar, now and then out of range.
                    processor.setCurrentProgram (random.nextInt (processor.getNumPrograms() + 2) - 1);
                    break;
                case 7: processor.resetToDefaults(); break;
                default: break;
            }
            std::this_thread::yield();
        }
        while (audio.blocks.load() < 200)
            std::this_thread::yield();
        EXPECT_EQ (audio.nonFinite.load(), 0);
    }
    if (id >= 11 && id <= 18)
    {
        EXPECT_GT (spectrumFrames, 0);
    }
    if (id == 53)
    {
        EXPECT_FALSE (processor.cabinetImpulse.empty());
        EXPECT_LE (processor.cabinetImpulse.size(), 2048u);
    }
}

INSTANTIATE_TEST_SUITE_P (Products, Concurrency, ::testing::Values (32, 14, 53, 58, 0),
                          [] (const ::testing::TestParamInfo<int>& info) { return "id" + std::to_string (info.param); });
} // namespace
