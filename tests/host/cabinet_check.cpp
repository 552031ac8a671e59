// The cabinet (product 53) importing a WAV impulse response and playing through it, as the
// editor's LOAD IR button does, built for the machine it runs on. The Linux build writes the
// impulse and the render; the Windows build, under wine, imports the same file, renders the same
// input and compares.
//
// Usage: cabinet_check --write <impulse.wav> <render.f32>
//        cabinet_check --compare <impulse.wav> <render.f32>
// --write creates the impulse file (24-bit stereo WAV at 44.1 kHz, so the import resamples it),
// imports it, renders and writes the output as raw little-endian 32-bit floats, interleaved
// stereo. --compare imports the given file, renders and compares sample by sample within 1e-6.
// Exit code 0 on success; every failure is one line on stderr.

#include "plugin/file_actions.h"
#include "plugin/processor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
constexpr int kBlocks = 40;
constexpr double kTolerance = 1e-6;

int fail (const juce::String& message)
{
    std::cerr << "cabinet_check: " << message << std::endl;
    return 1;
}

// Integer noise, the same on every platform.
float noiseSample (uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return (float) ((int32_t) (state >> 8) - (1 << 23)) / (float) (1 << 23);
}

bool writeImpulse (const juce::File& file)
{
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now

    // A decaying noise response, 1500 samples: it reaches past every block boundary.
    juce::AudioBuffer<float> impulse (2, 1500);
    uint32_t state = 7;
    for (int i = 0; i < impulse.getNumSamples(); ++i)
    {
        const float envelope = (float) std::exp (-(double) i / 300.0);
        impulse.setSample (0, i, 0.5f * envelope * noiseSample (state));
        impulse.setSample (1, i, 0.5f * envelope * noiseSample (state));
    }
    return writer->writeFromAudioSampleBuffer (impulse, 0, impulse.getNumSamples());
}

std::vector<float> render (tev::Processor& processor)
{
    std::vector<float> out;
    out.reserve ((size_t) (kBlock * kBlocks * 2));
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    uint32_t state = 1;
    for (int b = 0; b < kBlocks; ++b)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            // Clicks every 100 ms over quiet noise.
            const int frame = b * kBlock + i;
            const float click = frame % 4800 == 0 ? 0.8f : 0.0f;
            buffer.setSample (0, i, click + 0.05f * noiseSample (state));
            buffer.setSample (1, i, click + 0.05f * noiseSample (state));
        }
        processor.processBlock (buffer, midi);
        for (int i = 0; i < kBlock; ++i)
        {
            out.push_back (buffer.getSample (0, i));
            out.push_back (buffer.getSample (1, i));
        }
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4 || (juce::String (argv[1]) != "--write" && juce::String (argv[1]) != "--compare"))
        return fail ("usage: cabinet_check --write|--compare <impulse.wav> <render.f32>");
    const bool writing = juce::String (argv[1]) == "--write";
    const juce::File impulseFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
    const juce::File renderFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[3]));

    juce::ScopedJuceInitialiser_GUI juce;
    if (writing && ! writeImpulse (impulseFile))
        return fail ("cannot write " + impulseFile.getFullPathName());

    tev::Processor processor (53);
    processor.prepareToPlay (kRate, kBlock);
    const auto outcome = tev::importImpulseResponse (processor, impulseFile);
    if (outcome.failed)
        return fail ("import of " + impulseFile.getFullPathName() + " failed: " + outcome.message + " " + outcome.reason);

    const std::vector<float> rendered = render (processor);
    double energy = 0.0;
    for (float s : rendered)
    {
        if (! std::isfinite (s))
            return fail ("the render holds a non-finite sample");
        energy += (double) s * s;
    }
    if (energy < 1e-3)
        return fail ("the render is silent");

    if (writing)
    {
        juce::MemoryOutputStream bytes;
        for (float s : rendered)
            bytes.writeFloat (s); // little-endian
        if (! renderFile.replaceWithData (bytes.getData(), bytes.getDataSize()))
            return fail ("cannot write " + renderFile.getFullPathName());
        std::cout << "cabinet_check: wrote " << impulseFile.getFullPathName() << " and " << rendered.size()
                  << " samples to " << renderFile.getFullPathName() << std::endl;
        return 0;
    }

    juce::MemoryBlock reference;
    if (! renderFile.loadFileAsData (reference))
        return fail ("cannot read " + renderFile.getFullPathName());
    if (reference.getSize() != rendered.size() * sizeof (float))
        return fail (renderFile.getFullPathName() + " holds another render");
    juce::MemoryInputStream in (reference, false);
    double worst = 0.0;
    size_t worstIndex = 0;
    for (size_t i = 0; i < rendered.size(); ++i)
    {
        const double d = std::abs ((double) rendered[i] - (double) in.readFloat());
        if (d > worst)
        {
            worst = d;
            worstIndex = i;
        }
    }
    std::cout << "cabinet_check: imported " << impulseFile.getFileName() << ", " << rendered.size()
              << " samples, largest difference " << worst << " at sample " << worstIndex << std::endl;
    if (worst > kTolerance)
        return fail ("the render differs from the reference by " + juce::String (worst) + " at sample " + juce::String ((int) worstIndex));
    return 0;
}
