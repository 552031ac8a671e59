// The processor as the renderer sets it up: preset, impulse response, settings and bypass, in
// that order, at the render's rate.

#include "plugin/file_actions.h"
#include "tests/render/render_support.h"
#include "tools/render/failure.h"
#include "tools/render/processor_setup.h"

using namespace tevrendertest;

namespace
{
float valueOf (tev::Processor& p, const char* id)
{
    // Gives the value in the parameter's own units, not the normalised 0 to 1. JUCE returns null
    // for an id the product lacks, so `id` has to exist.
    return p.parameterState.getRawParameterValue (id)->load();
}

const std::vector<float>& installedImpulse (tev::Processor& p)
{
    // The cast is to a reference, so an engine of another type throws std::bad_cast instead of
    // giving a null pointer. Use it with the cabinet product, 53.
    return dynamic_cast<tev::Model<tevsuite::ColourEngine>&> (p.getEngine()).family().impulseResponse();
}
} // namespace

TEST (ProcessorSetup, SettingsApplyAfterThePresetAndBypassLast)
{
    ScratchDirectory dir;
    {
        tev::Processor source (32);
        setParameter (source, "decay", 0.4f);
        // The three mix values differ so that the result tells who wrote last: 1.0 would be the
        // preset, 0.25 the first setting, 0.5 the second.
        setParameter (source, "mix", 1.0f);
        ASSERT_FALSE (tev::savePreset (source, dir / "p.tevpreset").failed);
    }
    tevrender::Options options;
    options.productId = 32;
    options.preset = dir / "p.tevpreset";
    options.settings = { { "mix", 0.25 }, { "predelay", 120.0 }, { "mix", 0.5 } };
    options.bypass = true;

    tev::Processor processor (32);
    tevrender::setUpProcessor (processor, options, 44100.0);
    EXPECT_NEAR (valueOf (processor, "decay"), 0.4f, 1.0e-6f);
    EXPECT_NEAR (valueOf (processor, "mix"), 0.5f, 1.0e-6f);  // the last of two wins
    EXPECT_NEAR (valueOf (processor, "predelay"), 120.0f, 1.0e-4f);
    // No setting names diffusion and the source never changed it, so this is the value the preset
    // carried over.
    EXPECT_NEAR (valueOf (processor, "diffusion"), 0.7f, 1.0e-6f);
    EXPECT_EQ (valueOf (processor, "bypass"), 1.0f);
    EXPECT_EQ (processor.getSampleRate(), 44100.0);
    EXPECT_TRUE (processor.isNonRealtime());
}

TEST (ProcessorSetup, NothingIsSetWhenOneSettingIsBad)
{
    tevrender::Options options;
    options.productId = 32;
    // The valid setting stands first on purpose. Code that applied settings one by one would have
    // set mix to 0.9 before it met decay=99.
    options.settings = { { "mix", 0.9 }, { "decay", 99.0 } };
    tev::Processor processor (32);
    try
    {
        tevrender::setUpProcessor (processor, options, 48000.0);
        FAIL() << "accepted decay=99";
    }
    catch (const tevrender::Failure& failure)
    {
        EXPECT_EQ (failure.exitCode, 2);
    }
    EXPECT_NEAR (valueOf (processor, "mix"), 0.35f, 1.0e-6f);
}

TEST (ProcessorSetup, ImpulseResponseReachesTheCabinetAtTheRenderRate)
{
    ScratchDirectory dir;
    writeAudio (dir / "ir.wav", 1, 200, 48000.0, [] (int, int i) { return 0.5f * (float) std::exp (-0.05 * i); });
    const struct
    {
        double rate;
        size_t samples;
    } cases[] = { { 48000.0, 200 }, { 96000.0, 400 }, { 24000.0, 100 } };
    // The file holds 200 samples at 48 kHz, so the expected length is 200 * rate / 48000, for
    // instance 400 at 96 kHz.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        tevrender::Options options;
        options.productId = 53;
        options.impulse = dir / "ir.wav";
        tev::Processor processor (53);
        tevrender::setUpProcessor (processor, options, c.rate);
        EXPECT_EQ (processor.cabinetName, "ir.wav");
        EXPECT_EQ (processor.cabinetRate, c.rate);
        EXPECT_EQ (processor.cabinetImpulse.size(), c.samples);
        EXPECT_EQ (installedImpulse (processor), processor.cabinetImpulse);
        // The first sample is 0.5 * exp(0), and it has to stay 0.5 at all three rates: resampling
        // must not rescale the response.
        EXPECT_FLOAT_EQ (processor.cabinetImpulse[0], 0.5f);
    }
}
