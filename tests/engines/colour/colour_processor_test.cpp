// The colour models through the processor, as a host drives them: reported latencies, bypass
// and the renderer aligned with them, mix 0, and the cabinet's convolution with a response
// imported from a WAV file, restored from a state and converted to a new rate.

#include "plugin/file_actions.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include "plugin/processor.h"
#include "tests/engines/colour/colour_test_support.h"
#include "tests/plugin/juce_environment.h"
#include "tests/plugin/scratch_directory.h"
#include "tools/render/render_loop.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace colourtest;

namespace
{
void setParameter (tev::Processor& p, const char* id, float plain)
{
    auto* parameter = p.parameterState.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Runs frames of noiseAt through processBlock in blocks of the given size.
Stereo process (tev::Processor& p, int frames, int block, int offset = 0)
{
    Stereo out;
    juce::MidiBuffer midi;
    for (int start = 0; start < frames; start += block)
    {
        const int count = std::min (block, frames - start);
        juce::AudioBuffer<float> buffer (2, count);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
                buffer.setSample (c, i, noiseAt (c, offset + start + i));
        p.processBlock (buffer, midi);
        for (int i = 0; i < count; ++i)
        {
            out.left.push_back (buffer.getSample (0, i));
            out.right.push_back (buffer.getSample (1, i));
        }
    }
    return out;
}


const std::vector<float>& installedImpulse (tev::Processor& p)
{
    return dynamic_cast<tev::Model<tevsuite::ColourEngine>&> (p.getEngine()).family().impulseResponse();
}

void writeMonoFloatWav (const juce::File& file, const std::vector<float>& samples, double rate)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    ASSERT_TRUE (stream->openedOk());
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, 1, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    juce::AudioBuffer<float> buffer (1, (int) samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        buffer.setSample (0, (int) i, samples[i]);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

std::vector<float> leftInput (int frames, int offset = 0)
{
    std::vector<float> x ((size_t) frames);
    for (int i = 0; i < frames; ++i)
        x[(size_t) i] = noiseAt (0, offset + i);
    return x;
}

void expectCabinetConvolution (tev::Processor& p, double fs, const char* what)
{
    const int frames = 6000;
    const auto out = process (p, frames, 257);
    // The plain values as the parameter tree holds them (a host's normalised round trip).
    const float lowCut = p.parameterState.getRawParameterValue ("lowcut")->load();
    const float highCut = p.parameterState.getRawParameterValue ("highcut")->load();
    const auto expected = cabinetReference (installedImpulse (p), leftInput (frames), lowCut, highCut, fs);
    for (int i = 0; i < frames; ++i)
        ASSERT_NEAR (out.left[(size_t) i], expected[(size_t) i], 1e-6f) << what << " frame " << i;
}
} // namespace

TEST (ColourProcessor, ReportsTheEngineLatency)
{
    for (int id : kColourIds)
        for (double fs : { 44100.0, 96000.0 })
        {
            tev::Processor p (id);
            p.prepareToPlay (fs, 512);
            EXPECT_EQ (p.getLatencySamples(), expectedLatency (id, fs)) << id << " at " << fs;
        }
    tev::Processor tape (21), pitch (50);
    tape.prepareToPlay (44100.0, 512);
    pitch.prepareToPlay (44100.0, 512);
    EXPECT_EQ (tape.getLatencySamples(), 176);
    EXPECT_EQ (pitch.getLatencySamples(), 1323);
}

// Bypassed, and at mix 0 with the output at +12 dB, the processor gives the input delayed by
// exactly the latency.
TEST (ColourProcessor, BypassAndMixZeroAreTheAlignedInput)
{
    for (int id : kColourIds)
        for (bool bypass : { true, false })
        {
            tev::Processor p (id);
            if (bypass)
                setParameter (p, "bypass", 1.0f);
            else
            {
                setParameter (p, "mix", 0.0f);
                setParameter (p, "output", 12.0f);
            }
            p.prepareToPlay (44100.0, 300);
            const int latency = p.getLatencySamples();
            const auto out = process (p, 5000, 300);
            for (int i = 0; i < 5000; ++i)
            {
                const float l = i >= latency ? noiseAt (0, i - latency) : 0.0f;
                const float r = i >= latency ? noiseAt (1, i - latency) : 0.0f;
                ASSERT_FLOAT_EQ (out.left[(size_t) i], l) << id << (bypass ? " bypassed" : " mix 0") << " frame " << i;
                ASSERT_FLOAT_EQ (out.right[(size_t) i], r) << id << (bypass ? " bypassed" : " mix 0") << " frame " << i;
            }
        }
}

// Myrtle Core through the processor with values a host hands as normalised floats (fold 2
// again after a detour to 7, before prepare): the single-precision fold's figures at the peaks
// of a half-scale 100 Hz sine, as the engine gives them.
TEST (ColourProcessor, MyrtleCoreFoldsInSinglePrecision)
{
    tev::Processor p (29);
    auto* fold = p.parameterState.getParameter ("fold");
    fold->setValueNotifyingHost (fold->convertTo0to1 (7.0f));
    fold->setValueNotifyingHost (1.0f / 11.0f);
    ASSERT_EQ (p.parameterState.getRawParameterValue ("fold")->load(), 2.0f);
    p.prepareToPlay (48000.0, 256);
    std::vector<float> out;
    juce::MidiBuffer midi;
    for (int start = 0; start < 1024; start += 256)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, (float) (0.5 * std::sin (2.0 * M_PI * 100.0 * (start + i) / 48000.0)));
        p.processBlock (buffer, midi);
        for (int i = 0; i < 256; ++i)
            out.push_back (buffer.getSample (0, i));
    }
    // The output parameter's 0 dB is 1.9e-6 dB on its 0.001 grid in float: a gain 2e-7 above 1.
    EXPECT_NEAR (out[119], 0.6960004f, 4e-7f);
    EXPECT_NEAR (out[839], -0.8858870f, 4e-7f);
}

// The renderer takes the reported latency off the start: at mix 0 its output is the input.
TEST (ColourProcessor, RendererCompensatesTheLatency)
{
    for (int id : { 21, 23, 50, 51 })
    {
        tev::Processor p (id);
        setParameter (p, "mix", 0.0f);
        p.setRateAndBufferSizeDetails (48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        tevrender::RenderPlan plan;
        plan.bodyFrames = 6000;
        plan.tailFrames = 0;
        std::vector<float> rendered;
        tevrender::renderBlocks (
            p, plan,
            [] (juce::AudioBuffer<float>& block, juce::int64 start, int count) {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < count; ++i)
                        block.setSample (c, i, noiseAt (c, (int) start + i));
            },
            nullptr, [&] (const float* left, const float*, int count) { rendered.insert (rendered.end(), left, left + count); },
            [] (juce::int64, juce::int64) {});
        ASSERT_GE (rendered.size(), 6000u) << id;
        for (int i = 0; i < 6000; ++i)
            ASSERT_FLOAT_EQ (rendered[(size_t) i], noiseAt (0, i)) << id << " frame " << i;
    }
}

// The cabinet convolves with the response imported from a WAV file, with the same response
// after a state round trip into a new processor, and with the response converted to a new
// rate after a re-prepare: each time within 1e-6 of the direct convolution.
TEST (ColourProcessor, CabinetConvolvesWithTheImportedResponse)
{
    tevtest::ScratchDirectory dir;
    std::vector<float> response (1500);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = noiseAt (1, (int) i + 99) * std::exp (-(float) i / 300.0f) * 0.2f;
    const auto file = dir / "cabinet.wav";
    writeMonoFloatWav (file, response, 48000.0);

    tev::Processor p (53);
    for (auto* q : { &p })
    {
        setParameter (*q, "lowcut", 40.0f);
        setParameter (*q, "highcut", 12000.0f);
        setParameter (*q, "room", 0.0f);
    }
    p.prepareToPlay (48000.0, 512);
    ASSERT_FALSE (tev::importImpulseResponse (p, file).failed);
    ASSERT_EQ (installedImpulse (p), response);
    expectCabinetConvolution (p, 48000.0, "imported");

    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    tev::Processor restored (53);
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    restored.prepareToPlay (48000.0, 512);
    ASSERT_EQ (installedImpulse (restored), response);
    expectCabinetConvolution (restored, 48000.0, "restored");

    p.prepareToPlay (44100.0, 512);
    ASSERT_EQ (installedImpulse (p), tev::resampleImpulse (response, 48000.0, 44100.0));
    expectCabinetConvolution (p, 44100.0, "at 44.1 kHz");
}

// A response replaced between blocks while audio runs (as the editor's import does, with
// processing suspended): the output stays finite and within the loudness the responses allow.
TEST (ColourProcessor, CabinetResponseReplacedWhileRunning)
{
    tev::Processor p (53);
    setParameter (p, "room", 1.0f);
    p.prepareToPlay (48000.0, 256);
    std::vector<float> loud (2048), single { 1.0f };
    for (size_t i = 0; i < loud.size(); ++i)
        loud[i] = noiseAt (0, (int) i) > 0.0f ? 0.05f : -0.05f;
    float largest = 0.0f;
    for (int round = 0; round < 12; ++round)
    {
        p.installCabinetImpulse (round % 2 == 0 ? loud : single, 48000.0, "test");
        const auto out = process (p, 700 + 37 * round, 256, 1000 * round);
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i]));
            largest = std::max (largest, std::max (std::fabs (out.left[i]), std::fabs (out.right[i])));
        }
    }
    // Sum of the loud response's magnitudes (102.4) times the reflections' 1.6 at most.
    EXPECT_LT (largest, 102.4f * 1.6f);
    EXPECT_GT (largest, 0.1f);
}
