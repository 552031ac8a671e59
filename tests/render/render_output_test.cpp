// The renderer's output against an in-process processor fed the same blocks, for several
// products, block sizes, rates and settings; output formats, bypass, presets and the demo.

#include "plugin/file_actions.h"
#include "tests/render/render_support.h"

using namespace tevrendertest;

namespace
{
// A quarter of a second at 48 kHz.
constexpr int kInputFrames = 12000;

// One id and value pair serves both sides of a comparison: it becomes a --set argument for the
// renderer and a setParameter call for the in-process processor.
struct Setting
{
    const char* id;
    float value;
};

// One row describes a render completely. The command line and the reference processor are both
// built from it, so the two cannot drift apart.
struct RenderCase
{
    const char* what;
    int product;
    int block;
    double rate;
    int channels;
    std::vector<Setting> settings;
};

std::vector<std::string> setArguments (const std::vector<Setting>& settings)
{
    std::vector<std::string> arguments;
    for (const auto& s : settings)
    {
        arguments.push_back ("--set");
        // Six decimals are enough for the values used here: 0.6f is written as 0.600000, which
        // reads back as the same float.
        arguments.push_back (std::string (s.id) + "=" + juce::String (s.value, 6).toStdString());
    }
    return arguments;
}

// The rendered file equals the host render frame for frame, exactly; what the host render has
// beyond the file's end is silence (below -120 dBFS), and the file keeps all of the input.
void expectSameAsHost (const Audio& rendered, const juce::AudioBuffer<float>& host, int inputFrames)
{
    // The rendered file has two channels even where the input was mono.
    ASSERT_EQ (rendered.samples.getNumChannels(), 2);
    const int frames = rendered.samples.getNumSamples();
    ASSERT_GE (frames, inputFrames);
    // The loops below read the host buffer at the file's frame numbers, so the host render must be
    // at least as long. Callers have to ask hostRender for a long enough tail.
    ASSERT_LE (frames, host.getNumSamples());
    for (int c = 0; c < 2; ++c)
    {
        // Mismatches are counted and only the first position is kept, so a bad render gives one
        // message per channel instead of thousands. `first` stays -1 when all is equal, and the
        // message then prints zeros.
        int mismatches = 0, first = -1;
        for (int i = 0; i < frames; ++i)
            if (rendered.samples.getSample (c, i) != host.getSample (c, i) && mismatches++ == 0)
                first = i;
        EXPECT_EQ (mismatches, 0) << "channel " << c << ", first at frame " << first << ": "
                                  << (first >= 0 ? rendered.samples.getSample (c, first) : 0.0f) << " vs "
                                  << (first >= 0 ? host.getSample (c, first) : 0.0f);
        // Finds the loudest sample the file left out. 1.0e-6 is -120 dB relative to full scale.
        float rest = 0.0f;
        for (int i = frames; i < host.getNumSamples(); ++i)
            rest = std::max (rest, std::abs (host.getSample (c, i)));
        EXPECT_LE (rest, 1.0e-6f) << "channel " << c << ": the tail was cut while still audible";
    }
    // If a tail was kept, its last frame must be audible on at least one side, so the cut falls
    // right after the last audible frame. Without a tail the last frame belongs to the input and
    // may be quiet.
    if (frames > inputFrames)
    {
        const float last = std::max (std::abs (rendered.samples.getSample (0, frames - 1)), std::abs (rendered.samples.getSample (1, frames - 1)));
        EXPECT_GT (last, 1.0e-6f) << "the file ends in silence that should have been cut";
    }
}

// The reference is fed what was stored in the file, not a newly computed signal, so any rounding
// from writing it affects both sides equally.
juce::AudioBuffer<float> readInput (const juce::File& file)
{
    return readAudio (file).samples;
}

class RenderOutput : public ::testing::Test
{
protected:
    ScratchDirectory dir;
};
} // namespace

TEST_F (RenderOutput, EqualsTheProcessorFedTheSameBlocks)
{
    // The rows vary one thing or another that could break the match: block sizes that do not
    // divide the 12000 frames (37, 333), a single frame per block, other sample rates, mono input,
    // and models with latency or without a tail.
    const RenderCase cases[] = {
        { "plate, defaults", 32, 512, 48000.0, 2, {} },
        { "plate, odd block and settings, 44.1 kHz", 32, 37, 44100.0, 2, { { "decay", 0.6f }, { "mix", 1.0f }, { "predelay", 3.5f }, { "width", 1.7f } } },
        { "plate, mono input feeds both sides", 32, 1024, 48000.0, 1, { { "mix", 0.8f } } },
        { "plate, one frame per block", 32, 1, 48000.0, 2, { { "decay", 0.3f } } },
        { "flanger with latency", 42, 256, 48000.0, 2, {} },
        { "sideband shifter with latency", 48, 100, 96000.0, 2, {} },
        { "compressor, no tail", 2, 512, 48000.0, 2, {} },
        { "cabinet", 53, 128, 48000.0, 2, {} },
        { "chamber reverb", 31, 333, 48000.0, 2, { { "size", 1.5f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto input = dir / "in.wav", output = dir / "out.wav";
        writeAudio (input, c.channels, kInputFrames, c.rate, testSignal);
        auto arguments = setArguments (c.settings);
        for (const auto& a : { std::string ("--product"), std::to_string (c.product), std::string ("--block"), std::to_string (c.block),
                               std::string ("in.wav"), std::string ("out.wav") })
            arguments.push_back (a);
        const auto run = runRenderer (arguments, dir.get());
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_TRUE (run.err.empty()) << run.err;  // no progress bar without a terminal

        const auto rendered = readAudio (output);
        EXPECT_EQ (rendered.rate, c.rate);
        EXPECT_TRUE (rendered.isFloat);
        EXPECT_EQ (rendered.bits, 32);

        // A fresh processor for each case, so no state from an earlier render reaches this one.
        tev::Processor processor (c.product);
        for (const auto& s : c.settings)
            setParameter (processor, s.id, s.value);
        // The processor's own tail length in seconds is turned into frames, rounded to the
        // nearest, and sets how far the host render goes on past the input.
        const auto host = hostRender (processor, readInput (input), c.rate, c.block,
                                      (int) std::lround (processor.getTailLengthSeconds() * c.rate));
        expectSameAsHost (rendered, host, kInputFrames);
        // Removing the output means that the next case cannot pass by reading this one's file.
        output.deleteFile();
    }
}

TEST_F (RenderOutput, TailIsTheGivenLengthAtMostThenCutAtSilence)
{
    writeAudio (dir / "in.wav", 2, kInputFrames, 48000.0, testSignal);
    // The tail in seconds times 48000 gives the frames: 0.05 becomes 2400.
    const struct
    {
        const char* tail;
        int maxTailFrames;
    } cases[] = { { "0", 0 }, { "0.05", 2400 }, { "1", 48000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tail);
        const auto run = runRenderer ({ "--tail", c.tail, "--set", "decay=8", "in.wav", "out.wav" }, dir.get());
        ASSERT_EQ (run.exitCode, 0) << run.err;
        // A decay of 8 s is still loud after one second, so each tail is used to the full.
        EXPECT_EQ (readAudio (dir / "out.wav").samples.getNumSamples(), kInputFrames + c.maxTailFrames);
    }
}

TEST_F (RenderOutput, TwentyFourAndSixteenBitsAreTheFloatRenderQuantised)
{
    writeAudio (dir / "in.wav", 2, kInputFrames, 48000.0, testSignal);
    // Without --bits the output is 32-bit float, which serves as the exact reference.
    ASSERT_EQ (runRenderer ({ "in.wav", "float.wav" }, dir.get()).exitCode, 0);
    const auto reference = readAudio (dir / "float.wav");
    for (int bits : { 24, 16 })
    {
        SCOPED_TRACE (bits);
        const auto name = "pcm" + std::to_string (bits) + ".wav";
        ASSERT_EQ (runRenderer ({ "--bits", std::to_string (bits), "in.wav", name }, dir.get()).exitCode, 0);
        const auto pcm = readAudio (dir / juce::String (name));
        EXPECT_FALSE (pcm.isFloat);
        EXPECT_EQ (pcm.bits, bits);
        ASSERT_EQ (pcm.samples.getNumSamples(), reference.samples.getNumSamples());
        // One quantisation step for a full scale of 1.0 is 2^(1 - bits): for 16 bits 2^-15, or
        // 1/32768.
        const float step = std::ldexp (1.0f, 1 - bits);
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < pcm.samples.getNumSamples(); ++i)
                worst = std::max (worst, std::abs (pcm.samples.getSample (c, i) - reference.samples.getSample (c, i)));
        // The error may be one step at most, with one percent of slack for float arithmetic.
        EXPECT_LE (worst, step * 1.01f);
        // Some error must exist; if there were none, the samples would not really have been
        // quantised.
        EXPECT_GT (worst, 0.0f);
    }
}

TEST_F (RenderOutput, BypassGivesTheInputBack)
{
    writeAudio (dir / "in.wav", 2, kInputFrames, 48000.0, testSignal);
    // mix is set to the top of its range so that any effect reaching the output despite --bypass
    // would show clearly.
    const auto run = runRenderer ({ "--bypass", "--set", "mix=1", "in.wav", "out.wav" }, dir.get());
    ASSERT_EQ (run.exitCode, 0) << run.err;
    const auto input = readInput (dir / "in.wav");
    const auto output = readAudio (dir / "out.wav").samples;
    // The plate keeps running underneath, but none of it reaches the output, so the tail is cut
    // to nothing.
    ASSERT_EQ (output.getNumSamples(), kInputFrames);
    // The comparison is exact, and the ASSERT stops at the first difference instead of reporting
    // up to 24000 of them.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kInputFrames; ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << c << " " << i;
}

TEST_F (RenderOutput, PresetIsAppliedAndSetOverridesIt)
{
    writeAudio (dir / "in.wav", 2, kInputFrames, 48000.0, testSignal);
    {
        // All three values are saved in the preset. The second case below overrides only mix, so
        // decay and width must still come from the file.
        tev::Processor source (32);
        setParameter (source, "decay", 0.4f);
        setParameter (source, "mix", 1.0f);
        setParameter (source, "width", 0.3f);
        ASSERT_FALSE (tev::savePreset (source, dir / "short.tevpreset").failed);
    }
    const auto input = readInput (dir / "in.wav");

    const struct
    {
        std::vector<std::string> extra;
        float mix;
    } cases[] = { { {}, 1.0f }, { { "--set", "mix=0.5" }, 0.5f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mix);
        std::vector<std::string> arguments { "--preset", "short.tevpreset" };
        arguments.insert (arguments.end(), c.extra.begin(), c.extra.end());
        arguments.insert (arguments.end(), { "in.wav", "out.wav" });
        const auto run = runRenderer (arguments, dir.get());
        ASSERT_EQ (run.exitCode, 0) << run.err;

        tev::Processor processor (32);
        setParameter (processor, "decay", 0.4f);
        setParameter (processor, "mix", c.mix);
        setParameter (processor, "width", 0.3f);
        // The renderer was given no --block, and its output must equal a host render in blocks of
        // 512. The 30 seconds of host tail leave room for the file to end earlier at silence.
        expectSameAsHost (readAudio (dir / "out.wav"), hostRender (processor, input, 48000.0, 512, 30 * 48000), kInputFrames);
    }
}

// A factory preset by name is the processor's program, chosen as a host chooses it; --set still
// applies after it.
TEST_F (RenderOutput, FactoryPresetByNameIsTheProgram)
{
    writeAudio (dir / "in.wav", 2, kInputFrames, 48000.0, testSignal);
    const auto input = readInput (dir / "in.wav");
    // Both rows name program 5, the first in different letter case, so names are matched without
    // regard to case. Its width of 2.0 is what the preset must give by itself; the second row
    // replaces it with 0.5.
    const struct
    {
        std::vector<std::string> arguments;
        int program;
        float width;
    } cases[] = { { { "--preset", "shimmer WIDE", "--tail", "1" }, 5, 2.0f },
                  { { "--preset", "Shimmer Wide", "--set", "width=0.5", "--tail", "1" }, 5, 0.5f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        auto arguments = c.arguments;
        arguments.insert (arguments.end(), { "in.wav", "out.wav" });
        const auto run = runRenderer (arguments, dir.get());
        ASSERT_EQ (run.exitCode, 0) << run.err;

        tev::Processor processor (32);
        // The program is chosen first and the width set after it, the order the renderer must
        // follow too; the other way round the program would replace the width.
        processor.setCurrentProgram (c.program);
        setParameter (processor, "width", c.width);
        expectSameAsHost (readAudio (dir / "out.wav"), hostRender (processor, input, 48000.0, 512, 48000), kInputFrames);
    }
}

TEST_F (RenderOutput, ImpulseResponseIsImportedForTheCabinet)
{
    writeAudio (dir / "in.wav", 2, kInputFrames, 48000.0, testSignal);
    // A decaying pattern of one positive and two negative samples: it starts at 0.6, then -0.29,
    // and falls to about 0.0015 by its end. Being far from a single click, it changes the sound
    // enough to show whether it was used.
    writeAudio (dir / "ir.wav", 1, 300, 48000.0, [] (int, int i) { return 0.6f * (float) std::exp (-0.02 * i) * (i % 3 == 0 ? 1.0f : -0.5f); });
    const auto run = runRenderer ({ "--product", "53", "--ir", "ir.wav", "in.wav", "out.wav" }, dir.get());
    ASSERT_EQ (run.exitCode, 0) << run.err;

    tev::Processor processor (53);
    // The reference processor is prepared at the input's rate before the import.
    processor.prepareToPlay (48000.0, 512);
    ASSERT_FALSE (tev::importImpulseResponse (processor, dir / "ir.wav").failed);
    // The host render is asked for no frames after the input.
    expectSameAsHost (readAudio (dir / "out.wav"), hostRender (processor, readInput (dir / "in.wav"), 48000.0, 512, 0), kInputFrames);
}

TEST_F (RenderOutput, InputFormatsReadAlike)
{
    // 24-bit integer in every container, so that all three carry the same samples.
    const struct
    {
        const char* name;
        Format format;
    } cases[] = { { "in.wav", Format::wav }, { "in.aiff", Format::aiff }, { "in.flac", Format::flac } };
    for (const auto& c : cases)
        writeAudio (dir / c.name, 2, kInputFrames, 48000.0, testSignal, c.format, 24);
    ASSERT_EQ (runRenderer ({ "in.wav", "from-wav.wav" }, dir.get()).exitCode, 0);
    const auto reference = readAudio (dir / "from-wav.wav").samples;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_EQ (runRenderer ({ c.name, "out.wav" }, dir.get()).exitCode, 0);
        const auto output = readAudio (dir / "out.wav").samples;
        // Equal lengths are asserted first because the memory comparison below uses this length
        // for both buffers.
        ASSERT_EQ (output.getNumSamples(), reference.getNumSamples());
        // Comparing bytes is stricter than comparing floats: even 0.0 and -0.0 would count as
        // different.
        for (int c2 = 0; c2 < 2; ++c2)
            EXPECT_EQ (0, std::memcmp (output.getReadPointer (c2), reference.getReadPointer (c2), sizeof (float) * (size_t) output.getNumSamples()));
    }
}

TEST_F (RenderOutput, DemoIsAudibleStereoAndTheSameEveryTime)
{
    // Two separate runs with the same arguments, whose files are compared further down.
    for (const char* name : { "a.wav", "b.wav" })
    {
        const auto run = runRenderer ({ "--demo", name }, dir.get());
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_NE (run.out.find (name), std::string::npos) << run.out;  // says where it went
    }
    const auto demo = readAudio (dir / "a.wav");
    ASSERT_EQ (demo.samples.getNumChannels(), 2);
    EXPECT_EQ (demo.rate, 48000.0);
    EXPECT_GT (demo.samples.getNumSamples(), 6 * 48000);  // six seconds and the plate's tail
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_GT (demo.samples.getRMSLevel (c, 0, demo.samples.getNumSamples()), 0.01f);
        // The peak stays under full scale, so the demo does not clip.
        EXPECT_LT (demo.samples.getMagnitude (c, 0, demo.samples.getNumSamples()), 1.0f);
    }
    // One frame, 0.625 seconds in, is enough to show that the two sides are not copies of each
    // other.
    EXPECT_NE (demo.samples.getSample (0, 30000), demo.samples.getSample (1, 30000));

    juce::MemoryBlock a, b;
    ASSERT_TRUE ((dir / "a.wav").loadFileAsData (a));
    ASSERT_TRUE ((dir / "b.wav").loadFileAsData (b));
    // The files are compared whole, header included, so anything that varies from run to run, such
    // as a time stamp, would fail here.
    EXPECT_TRUE (a == b);

    const auto atRate = runRenderer ({ "--demo", "--rate", "44100", "c.wav" }, dir.get());
    ASSERT_EQ (atRate.exitCode, 0) << atRate.err;
    EXPECT_EQ (readAudio (dir / "c.wav").rate, 44100.0);
}

TEST_F (RenderOutput, ExistingOutputIsReplacedWithoutTemporaryLeftovers)
{
    writeAudio (dir / "in.wav", 2, kInputFrames, 48000.0, testSignal);
    (dir / "out.wav").replaceWithText ("an older file");
    const auto run = runRenderer ({ "in.wav", "out.wav" }, dir.get());
    ASSERT_EQ (run.exitCode, 0) << run.err;
    // The older file was plain text, so reading audio from it shows that it was really replaced.
    EXPECT_GT (readAudio (dir / "out.wav").samples.getNumSamples(), 0);
    // The exact set of names is required, so a temporary file left beside the output would fail
    // the test.
    EXPECT_EQ (dir.names(), (std::set<std::string> { "in.wav", "out.wav" }));
}
