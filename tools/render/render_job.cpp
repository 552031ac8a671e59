/*
 * Carries out one render from checked options to the finished file and returns the line that
 * reports it. The source of audio or MIDI is chosen first, because it fixes the sample rate and
 * body length that the processor, tail and output file depend on. The block loop then pulls input
 * and pushes output through callbacks, and the output is committed only after a last check for an
 * interruption.
 */
#include "tools/render/render_job.h"

#include "plugin/processor.h"
#include "tools/render/demo_signal.h"
#include "tools/render/failure.h"
#include "tools/render/file_checks.h"
#include "tools/render/input_audio.h"
#include "tools/render/midi_schedule.h"
#include "tools/render/number_text.h"
#include "tools/render/output_file.h"
#include "tools/render/processor_setup.h"
#include "tools/render/progress_bar.h"
#include "tools/render/render_loop.h"

#include <cmath>
#include <memory>
#include <optional>

namespace tevrender
{
namespace
{
std::vector<juce::File> inputsOf (const Options& o)
{
    std::vector<juce::File> files;
    for (const auto& file : { o.input, o.preset, o.impulse, o.midi })
        if (file)
            files.push_back (*file);
    return files;
}

// Two decimals: 72000 frames at 48000 Hz give "1.50 s".
std::string secondsText (juce::int64 frames, double rate)
{
    return juce::String ((double) frames / rate, 2).toStdString() + " s";
}
} // namespace

// `interrupted` must hold a function, since it is called here without a test for an empty one.
std::string runRender (const Options& options, const std::function<bool()>& interrupted)
{
    refuseOverwritingInputs (options.output, inputsOf (options));
    requireWritableOutputPath (options.output);

    // Where the audio and MIDI come from, and at which rate.
    std::unique_ptr<InputAudio> file;
    // The audio sources live at function scope because the input callbacks hold references to them
    // until the block loop ends.
    std::optional<juce::AudioBuffer<float>> demo;
    std::optional<MidiSchedule> midi;
    double rate = options.sampleRate;
    RenderPlan plan;
    plan.blockSize = options.blockSize;
    // Stays empty for MIDI renders, which have no audio to read.
    InputFunction input;
    if (options.input)
    {
        file = std::make_unique<InputAudio> (*options.input, interrupted);
        rate = file->sampleRate();
        plan.bodyFrames = file->frames();
        input = [&file] (juce::AudioBuffer<float>& block, juce::int64 start, int count) { file->read (block, start, count); };
    }
    else if (options.midi)
    {
        midi = MidiSchedule::fromFile (*options.midi, rate);
        plan.bodyFrames = midi->endFrame();
    }
    else if (options.productId >= 55)
    {
        midi.emplace (demoPhrase(), rate);
        plan.bodyFrames = midi->endFrame();
    }
    else
    {
        demo = demoSignal (rate);
        plan.bodyFrames = demo->getNumSamples();
        input = [&demo] (juce::AudioBuffer<float>& block, juce::int64 start, int count) {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, *demo, c, (int) start, count);
        };
    }

    tev::Processor processor (options.productId);
    setUpProcessor (processor, options, rate, interrupted);
    // Asked after the setup, so that the processor answers with its preset and settings in place.
    // A --tail value takes precedence, even 0.
    const double tailSeconds = options.tailSeconds.value_or (processor.getTailLengthSeconds());
    // 2.5 s at 48000 Hz make 120000 frames.
    plan.tailFrames = (juce::int64) std::llround (tailSeconds * rate);

    // Opened only now, so that a bad preset or setting fails before an output file is begun.
    OutputFile output (options.output, rate, options.bits);
    ProgressBar bar;
    renderBlocks (
        processor, plan, input, midi ? &*midi : nullptr,
        [&output] (const float* left, const float* right, int count) { output.write (left, right, count); },
        [&] (juce::int64 done, juce::int64 total) {
            if (interrupted())
                throw interruption();
            bar.update (done, total);
        });
    // Catches a signal that came after the last progress call; past this point the file is put in
    // place.
    if (interrupted())
        throw interruption();
    output.commit();

    const auto frames = output.framesWritten();
    return "wrote " + quoted (options.output) + ": " + processor.getName().toStdString() + ", " + secondsText (frames, rate)
           + " (" + secondsText (plan.bodyFrames, rate) + " + " + secondsText (frames - plan.bodyFrames, rate) + " tail), stereo, "
           + numberText (rate) + " Hz, " + (options.bits == 32 ? "32-bit float" : std::to_string (options.bits) + "-bit");
}
} // namespace tevrender
