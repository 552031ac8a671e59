// Loads a built VST3 module through JUCE's VST3 hosting and checks what a host sees: name,
// buses, parameters, latency, tail, processed audio and a state round trip into a new instance.
// Usage: host_tests --plugin <path of the module's shared object or bundle> --product <id>

#include "core/catalog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::File modulePath;
int productId = 32;

juce::File bundleOf (const juce::File& path)
{
    // A target file lies at <bundle>.vst3/Contents/<arch>/<name>.so.
    for (auto f = path; f.getFullPathName().isNotEmpty() && f != f.getParentDirectory(); f = f.getParentDirectory())
        if (f.hasFileExtension (".vst3") && f.isDirectory())
            return f;
    return path;
}

std::unique_ptr<juce::AudioPluginInstance> loadModule()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundleOf (modulePath).getFullPathName());
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

float parseNumber (const juce::String& text)
{
    return text.retainCharacters ("-0123456789.").getFloatValue();
}

class HostedModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadModule();
        ASSERT_NE (plugin, nullptr) << "no VST3 module at " << modulePath.getFullPathName();
        model = tev::describeModel (productId);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    tev::ModelDescriptor model {};
};
} // namespace

TEST_F (HostedModule, IdentityBusesAndTail)
{
    EXPECT_EQ (plugin->getName(), juce::String ("Tev ") + model.name);
    const bool instrument = productId >= 55;
    EXPECT_EQ (plugin->acceptsMidi(), instrument);
    EXPECT_EQ (plugin->getBusCount (true), instrument ? 0 : 1);
    ASSERT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    if (! instrument)
    {
        EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (plugin->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    }
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    const double tail = (productId >= 31 && productId <= 40) ? 30.0 : (instrument ? 10.0 : 0.0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), tail);
    plugin->releaseResources();
}

TEST_F (HostedModule, ParametersInCatalogOrderWithRangesAndDefaults)
{
    const auto& parameters = plugin->getParameters();
    // The wrapper may add its own program parameter; the model's come first, then bypass.
    ASSERT_GE (parameters.size(), model.parameterCount + 1);
    for (int n = 0; n < model.parameterCount; ++n)
    {
        const auto& slot = model.parameters[n];
        auto* p = parameters[n];
        SCOPED_TRACE (slot.id);
        EXPECT_EQ (p->getName (100), slot.label);
        const float tolerance = 0.002f + 1e-4f * std::abs (slot.maximum);
        EXPECT_NEAR (parseNumber (p->getText (0.0f, 32)), slot.minimum, tolerance);
        EXPECT_NEAR (parseNumber (p->getText (1.0f, 32)), slot.maximum, tolerance);
        EXPECT_NEAR (parseNumber (p->getText (p->getDefaultValue(), 32)), slot.defaultValue, tolerance);
        EXPECT_NEAR (parseNumber (p->getCurrentValueAsText()), slot.defaultValue, tolerance);
    }
    auto* bypass = parameters[model.parameterCount];
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (bypass->getDefaultValue(), 0.0f);
    EXPECT_EQ (plugin->getBypassParameter(), bypass);
}

TEST_F (HostedModule, ProcessesAudio)
{
    constexpr int block = 512;
    plugin->prepareToPlay (48000.0, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    std::vector<float> left;
    for (int b = 0; b < 20; ++b)
    {
        buffer.clear();
        if (b == 0)
        {
            buffer.setSample (0, 0, 1.0f);
            buffer.setSample (1, 0, 1.0f);
            if (productId >= 55)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
        }
        plugin->processBlock (buffer, midi);
        for (int i = 0; i < block; ++i)
        {
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i)));
            left.push_back (buffer.getSample (0, i));
        }
        midi.clear();
    }
    plugin->releaseResources();

    if (productId == 32)
    {
        // Dry share of the impulse at frame 0 (mix 0.35), silence until the 15 ms predelay has
        // passed the diffusers and tanks, then a decaying tail.
        EXPECT_NEAR (left[0], 0.65f, 1e-6f);
        double tail = 0.0;
        for (size_t i = 1; i < left.size(); ++i)
            tail += (double) left[i] * left[i];
        EXPECT_GT (tail, 1e-4);
        for (size_t i = 1; i < 720; ++i)
            ASSERT_EQ (left[i], 0.0f) << i;
    }
    else if (productId < 55 && model.parameterCount == 0)
    {
        // A fallback id passes audio through.
        EXPECT_EQ (left[0], 1.0f);
        for (size_t i = 1; i < left.size(); ++i)
            ASSERT_EQ (left[i], 0.0f);
    }
}

TEST_F (HostedModule, StateComesBackInANewInstance)
{
    if (model.parameterCount == 0)
        GTEST_SKIP() << "no model parameters";
    auto* first = plugin->getParameters()[0];
    // A new value well away from the default, so that the restore is seen.
    const float target = std::abs (first->getDefaultValue() - 0.25f) < 0.1f ? 0.75f : 0.25f;
    first->setValueNotifyingHost (target);
    const auto expectedText = first->getCurrentValueAsText();
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);

    auto second = loadModule();
    ASSERT_NE (second, nullptr);
    EXPECT_GT (std::abs (second->getParameters()[0]->getValue() - target), 0.05f);
    second->setStateInformation (state.getData(), (int) state.getSize());
    // The module keeps plain values on a 0.001 grid: the restored value is the snapped one,
    // which shows the same text and lies within a small normalised distance of the target.
    EXPECT_EQ (second->getParameters()[0]->getCurrentValueAsText(), expectedText);
    EXPECT_NEAR (second->getParameters()[0]->getValue(), target, 0.002f);
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (juce::String (argv[i]) == "--plugin")
            modulePath = juce::File (juce::String::fromUTF8 (argv[i + 1]));
        else if (juce::String (argv[i]) == "--product")
            productId = juce::String (argv[i + 1]).getIntValue();
    }
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
