// Loads a built VST3 module through JUCE's VST3 hosting and checks what a host sees: name,
// buses, parameters, latency, tail, processed audio and a state round trip into a new instance;
// on Linux also the module factory's maker information.
// Usage: host_tests --plugin <path of the module's shared object or bundle> --product <id>
//                   [--write-render <file> | --compare-render <file>]
// [--render-tool <tev-render>]
// With --render-tool, each factory preset chosen as the host's program is rendered through the
// module and through tev-render --preset NAME, and the two must agree.
// --write-render renders a fixed input with fixed parameters through the module and writes the
// output as raw little-endian 32-bit floats, interleaved stereo; --compare-render renders the
// same and compares it with such a file, sample by sample, within kRenderTolerance. A render
// written by one build (Linux) checks the module of another (Windows, under wine).

#include "catalog/catalog.h"
#include "catalog/factory_presets.h"
#include "engines/engine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#if ! JUCE_WINDOWS
 #include <pluginterfaces/base/ipluginbase.h>

 #include <dlfcn.h>
#endif

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
juce::File modulePath;
int productId = 32;

// The shortest text that reads back as the float: the catalog's numbers as their author typed them.
std::string shortestText (float value)
{
    char text[32];
    return std::string (text, std::to_chars (text, text + sizeof (text), value).ptr);
}
juce::File renderToWrite;
juce::File renderToCompare;
juce::File renderTool;
constexpr double kRenderTolerance = 1e-6;

#if ! JUCE_WINDOWS
juce::File bundleOf (const juce::File& path)
{
    // A target file lies at <bundle>.vst3/Contents/<arch>/<name>.so.
    for (auto f = path; f.getFullPathName().isNotEmpty() && f != f.getParentDirectory(); f = f.getParentDirectory())
        if (f.hasFileExtension (".vst3") && f.isDirectory())
            return f;
    return path;
}
#endif

juce::File fileToLoad (const juce::File& path)
{
   #if JUCE_WINDOWS
    // JUCE's VST3 hosting opens a Windows module by its DLL, <bundle>.vst3/Contents/x86_64-win/
    // <name>.vst3, not by the bundle.
    if (path.isDirectory())
        return path.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (path.getFileName());
    return path;
   #else
    return bundleOf (path);
   #endif
}

std::unique_ptr<juce::AudioPluginInstance> loadModule()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, fileToLoad (modulePath).getFullPathName());
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// The latency the product's own engine reports at a rate: what the module must tell a host.
int engineLatencyAt (double rate)
{
    auto engine = tev::createEngine (productId);
    engine->prepare (rate);
    return engine->latencySamples();
}

// Prepares the module and returns the latency the host then knows. JUCE's VST3 hosting reads
// the module's latency before activating it, and learns of a change only through the module's
// restart request, which waits for a message loop this test does not run: a second prepare at
// the same rate reads the latency the first one set.
int prepareAndReadLatency (juce::AudioPluginInstance& plugin, double rate, int block)
{
    plugin.prepareToPlay (rate, block);
    plugin.releaseResources();
    plugin.prepareToPlay (rate, block);
    return plugin.getLatencySamples();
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
    EXPECT_EQ (prepareAndReadLatency (*plugin, 48000.0, 512), engineLatencyAt (48000.0));
    const double tail = (productId >= 31 && productId <= 40) ? 30.0 : (instrument ? 10.0 : 0.0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), tail);
    plugin->releaseResources();
}

#if ! JUCE_WINDOWS
// The module's factory names the maker, which JUCE's hosting does not pass on: hosts show its
// vendor, web site and e-mail. Asked here as a host asks, through the module's own entry points.
TEST (ModuleFactory, NamesTheMakerWithWebSiteAndEMail)
{
    ASSERT_TRUE (modulePath.existsAsFile()) << modulePath.getFullPathName();
    void* module = ::dlopen (modulePath.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << ::dlerror();
    using ModuleEntry = bool (*) (void*);
    using ModuleExit = bool (*)();
    using GetPluginFactory = Steinberg::IPluginFactory* (*)();
    const auto entry = reinterpret_cast<ModuleEntry> (::dlsym (module, "ModuleEntry"));
    const auto exit = reinterpret_cast<ModuleExit> (::dlsym (module, "ModuleExit"));
    const auto getFactory = reinterpret_cast<GetPluginFactory> (::dlsym (module, "GetPluginFactory"));
    ASSERT_TRUE (entry != nullptr && exit != nullptr && getFactory != nullptr);
    ASSERT_TRUE (entry (module));
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);
    Steinberg::PFactoryInfo info;
    EXPECT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Tev Audio");
    EXPECT_STREQ (info.url, "https://tev-audio.example");
    EXPECT_STREQ (info.email, TEV_COMPANY_EMAIL);
    factory->release();
    exit();
    ::dlclose (module);
}
#endif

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
        // The text as the catalog gives it ("6500", not "6500.001") and the unit as the VST3
        // parameter's units, which a host shows beside it in automation lanes.
        EXPECT_EQ (p->getCurrentValueAsText().toStdString(), shortestText (slot.defaultValue));
        EXPECT_EQ (p->getLabel().toStdString(), slot.unit);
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

// The lookahead limiter (product 9) as a host sees it: the latency it reports (10 ms: 441
// frames at 44.1 kHz, 480 at 48 kHz), loud noise never above its -1 dB ceiling, and bypass
// returning the input delayed by exactly the reported latency.
TEST_F (HostedModule, LimiterLatencyCeilingAndBypass)
{
    if (productId != 9)
        GTEST_SKIP() << "product 9 only";
    for (auto [rate, latency] : { std::pair { 44100.0, 441 }, std::pair { 48000.0, 480 } })
    {
        SCOPED_TRACE (rate);
        constexpr int block = 512;
        const int blocks = (int) (3.0 * rate) / block;
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);
        for (bool bypassed : { false, true })
        {
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            ASSERT_EQ (prepareAndReadLatency (*plugin, rate, block), latency);
            juce::Random random (latency);
            std::vector<float> in;
            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            for (int b = 0; b < blocks; ++b)
            {
                for (int i = 0; i < block; ++i)
                {
                    in.push_back (3.0f * (random.nextFloat() * 2.0f - 1.0f));
                    buffer.setSample (0, i, in.back());
                    buffer.setSample (1, i, -0.5f * in.back());
                }
                plugin->processBlock (buffer, midi);
                // The last second: any crossfade into bypass has long ended.
                if (b < blocks - (int) rate / block)
                    continue;
                for (int i = 0; i < block; ++i)
                {
                    const size_t n = (size_t) b * block + (size_t) i;
                    if (bypassed)
                    {
                        ASSERT_EQ (buffer.getSample (0, i), in[n - (size_t) latency]) << n;
                        ASSERT_EQ (buffer.getSample (1, i), -0.5f * in[n - (size_t) latency]) << n;
                    }
                    else
                    {
                        ASSERT_LE (std::abs (buffer.getSample (0, i)), std::pow (10.0f, -0.05f)) << n;
                        ASSERT_LE (std::abs (buffer.getSample (1, i)), std::pow (10.0f, -0.05f)) << n;
                    }
                }
            }
            plugin->releaseResources();
        }
        bypass->setValueNotifyingHost (0.0f);
    }
}

// An instrument's note-on at frame k of a block sounds from frame k: silent before it, and from
// then on the product's own engine fed the note just before its frame k, with the catalog
// defaults. (The host hands the defaults as normalised values, which can move them by an ulp, so
// the comparison allows for rounding; a note a frame early or late would differ by the signal.)
TEST_F (HostedModule, NoteOnStartsAtItsFrame)
{
    if (productId < 55 || ! tev::isCatalogModel (productId))
        GTEST_SKIP() << "instruments only";

    constexpr int block = 256, noteFrame = 37, blocks = 4;
    constexpr juce::uint8 velocity = 100;
    plugin->prepareToPlay (48000.0, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    std::vector<float> hosted;
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        midi.clear();
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, velocity), noteFrame);
        plugin->processBlock (buffer, midi);
        for (int i = 0; i < block; ++i)
        {
            hosted.push_back (buffer.getSample (0, i));
            hosted.push_back (buffer.getSample (1, i));
        }
    }
    plugin->releaseResources();

    const auto model = tev::describeModel (productId);
    std::vector<float> defaults ((size_t) tev::kMaxParameters, 0.0f);
    for (int n = 0; n < model.parameterCount; ++n)
        defaults[(size_t) n] = model.parameters[n].defaultValue;
    auto engine = tev::createEngine (productId);
    engine->prepare (48000.0);
    std::vector<float> reference;
    for (int i = 0; i < block * blocks; ++i)
    {
        if (i == noteFrame)
            engine->noteOn (60, (float) velocity / 127.0f);
        float left = 0.0f, right = 0.0f;
        engine->processFrame (left, right, defaults.data());
        reference.push_back (left);
        reference.push_back (right);
    }

    float peak = 0.0f;
    for (float s : reference)
        peak = std::max (peak, std::abs (s));
    ASSERT_GT (peak, 1e-3f) << "the note is silent";
    for (size_t i = 0; i < hosted.size(); ++i)
    {
        if (i < 2 * (size_t) noteFrame)
        {
            ASSERT_EQ (hosted[i], 0.0f) << "frame " << i / 2 << " sounds before the note";
        }
        ASSERT_NEAR (hosted[i], reference[i], 1e-4f * peak) << "frame " << i / 2;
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

namespace
{
const tev::ModelDescriptor& model()
{
    static const auto descriptor = tev::describeModel (productId);
    return descriptor;
}

// The normalised value the module's parameter holds for a plain value of a slot.
float normalisedOf (const tev::ParameterSpec& slot, float plain)
{
    const bool skewed = std::strcmp (slot.unit, "Hz") == 0 || std::strcmp (slot.unit, "ms") == 0;
    const juce::NormalisableRange<float> range (slot.minimum, slot.maximum, 0.001f, skewed ? 0.45f : 1.0f);
    return range.convertTo0to1 (plain);
}

std::vector<float> presetSetting (int program)
{
    const auto list = tev::factoryPresets (productId);
    float values[tev::kMaxParameters] = {};
    if (program == 0)
    {
        for (int n = 0; n < model().parameterCount; ++n)
            values[n] = model().parameters[n].defaultValue;
    }
    else
    {
        tev::presetSlotValues (model(), list.presets[program - 1], values);
    }
    return { values, values + tev::kMaxParameters };
}

// The plain values the module holds, read from its own state: JUCE's hosting keeps a copy of
// each parameter that a program change inside the module does not reach until the host's
// message loop runs, which this test does not.
std::vector<float> moduleValues (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hosted;
    plugin.getStateInformation (hosted);
    std::vector<float> values;
    const auto outer = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return values;
    juce::MemoryBlock component;
    if (! component.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText()))
        return values;
    const auto state = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    if (state == nullptr)
        return values;
    for (int n = 0; n < model().parameterCount; ++n)
        for (const auto* param : state->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == model().parameters[n].id)
                values.push_back ((float) param->getDoubleAttribute ("value"));
    return values;
}

void expectPresetValues (const std::vector<float>& held, int program)
{
    const auto expected = presetSetting (program);
    ASSERT_EQ (held.size(), (size_t) model().parameterCount);
    for (int n = 0; n < model().parameterCount; ++n)
        EXPECT_NEAR (held[(size_t) n], expected[(size_t) n], 1e-6f * std::max (1.0f, std::abs (expected[(size_t) n])))
            << "program " << program << ", " << model().parameters[n].id;
}
} // namespace

// The host's program list is "Default" and the factory presets; choosing one sets every model
// parameter to the preset's value and leaves bypass alone. A module with only "Default" has no
// program parameter, so the host lists no programs.
TEST_F (HostedModule, ProgramsAreDefaultThenTheFactoryPresets)
{
    const auto list = tev::factoryPresets (productId);
    if (list.count == 0)
    {
        EXPECT_LE (plugin->getNumPrograms(), 1);
        return;
    }
    ASSERT_EQ (plugin->getNumPrograms(), 1 + list.count);
    EXPECT_EQ (plugin->getProgramName (0), "Default");
    auto* bypass = plugin->getBypassParameter();
    bypass->setValueNotifyingHost (1.0f);
    for (int program = list.count; program >= 0; --program)
    {
        SCOPED_TRACE (program);
        const auto name = program > 0 ? juce::String::fromUTF8 (list.presets[program - 1].name) : juce::String ("Default");
        EXPECT_EQ (plugin->getProgramName (program), name);
        plugin->setCurrentProgram (program);
        EXPECT_EQ (plugin->getCurrentProgram(), program);
        expectPresetValues (moduleValues (*plugin), program);
        EXPECT_EQ (bypass->getValue(), 1.0f);
    }
    bypass->setValueNotifyingHost (0.0f);

    // Out of range: JUCE's hosting hands the module a normalised value outside 0 to 1, which
    // the module's wrapper turns into an index past either end; the module then holds one of its
    // programs' values still (here: the one before, or the last), and keeps processing.
    plugin->setCurrentProgram (2);
    const struct
    {
        int outside, held;
    } cases[] = { { -3, 2 }, { list.count + 1, list.count }, { 1000, list.count } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outside);
        plugin->setCurrentProgram (c.outside);
        expectPresetValues (moduleValues (*plugin), c.held);
    }
    plugin->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i)));
    plugin->releaseResources();
}

// A state saved after a program change brings the same values back in a new instance.
TEST_F (HostedModule, StateAfterAProgramChangeComesBack)
{
    const auto list = tev::factoryPresets (productId);
    if (list.count == 0)
        GTEST_SKIP() << "no factory presets";
    plugin->setCurrentProgram (list.count);
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    auto second = loadModule();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    expectPresetValues (moduleValues (*second), list.count);
    for (int n = 0; n < model.parameterCount; ++n)
        EXPECT_NEAR (second->getParameters()[n]->getValue(), normalisedOf (model.parameters[n], presetSetting (list.count)[(size_t) n]), 1e-6f)
            << model.parameters[n].id;
}

namespace
{
constexpr int kPresetRenderFrames = 24000;

float presetRenderInput (int channel, int frame)
{
    // Noise from start to end (a 32-bit LCG per channel), so that the renderer cuts nothing off.
    uint32_t state = (uint32_t) frame * 2654435761u + (channel == 0 ? 12345u : 67890u);
    state ^= state >> 13;
    state *= 0x5bd1e995u;
    state ^= state >> 15;
    return 0.4f * ((float) (state & 0xffffu) / 65536.0f - 0.5f);
}

// A 32-bit float stereo WAV as tev-render reads it.
bool writeFloatWav (const juce::File& file, int frames, double rate)
{
    juce::MemoryOutputStream out;
    const int dataBytes = frames * 2 * 4;
    out.write ("RIFF", 4);
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (3);  // IEEE float
    out.writeShort (2);
    out.writeInt ((int) rate);
    out.writeInt ((int) rate * 8);
    out.writeShort (8);
    out.writeShort (32);
    out.write ("data", 4);
    out.writeInt (dataBytes);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            out.writeFloat (presetRenderInput (c, i));
    return file.replaceWithData (out.getData(), out.getDataSize());
}

// The interleaved samples of a 32-bit float WAV (any chunks around "data").
std::vector<float> readFloatWav (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 12)
        return {};
    const auto* data = static_cast<const char*> (bytes.getData());
    size_t at = 12;
    while (at + 8 <= bytes.getSize())
    {
        const auto size = (size_t) juce::ByteOrder::littleEndianInt (data + at + 4);
        if (std::memcmp (data + at, "data", 4) == 0)
        {
            std::vector<float> samples (std::min (size, bytes.getSize() - at - 8) / 4);
            for (size_t i = 0; i < samples.size(); ++i)
            {
                const auto bits = juce::ByteOrder::littleEndianInt (data + at + 8 + 4 * i);
                std::memcpy (&samples[i], &bits, 4);
            }
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}
} // namespace

// Every factory preset chosen as the host's program renders as tev-render --preset NAME renders
// it: the same values reach the same block loop.
TEST_F (HostedModule, ProgramRendersAsTevRenderPreset)
{
    const auto list = tev::factoryPresets (productId);
    if (renderTool == juce::File() || list.count == 0 || productId >= 55)
        GTEST_SKIP() << "needs --render-tool and an effect with factory presets";
    const juce::TemporaryFile input (".wav"), output (".wav");
    ASSERT_TRUE (writeFloatWav (input.getFile(), kPresetRenderFrames, 48000.0));
    for (int program = 1; program <= list.count; ++program)
    {
        const juce::String name = juce::String::fromUTF8 (list.presets[program - 1].name);
        SCOPED_TRACE (name);
        // tev-render by name, in another case than the table's.
        const auto command = "'" + renderTool.getFullPathName() + "' --product " + juce::String (productId) + " --preset '"
                             + name.toLowerCase() + "' --tail 0 '" + input.getFile().getFullPathName() + "' '"
                             + output.getFile().getFullPathName() + "' > /dev/null";
        ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;
        const auto rendered = readFloatWav (output.getFile());

        plugin->setCurrentProgram (program);
        const int latency = prepareAndReadLatency (*plugin, 48000.0, 512);
        std::vector<float> hosted;
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int start = 0; start < kPresetRenderFrames + latency; start += 512)
        {
            for (int i = 0; i < 512; ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, start + i < kPresetRenderFrames ? presetRenderInput (c, start + i) : 0.0f);
            plugin->processBlock (buffer, midi);
            for (int i = 0; i < 512; ++i)
                for (int c = 0; c < 2; ++c)
                    hosted.push_back (buffer.getSample (c, i));
        }
        plugin->releaseResources();

        ASSERT_GT (rendered.size(), 0u);
        ASSERT_LE (rendered.size(), (size_t) 2 * kPresetRenderFrames);
        double worst = 0.0, energy = 0.0;
        for (size_t i = 0; i < rendered.size(); ++i)
        {
            worst = std::max (worst, std::abs ((double) rendered[i] - (double) hosted[i + 2 * (size_t) latency]));
            energy += (double) rendered[i] * rendered[i];
        }
        EXPECT_GT (energy, 1e-3);
        EXPECT_LE (worst, kRenderTolerance) << "largest difference to the hosted render";
    }
}

namespace
{
// The render's input and parameters use integer arithmetic and exact float operations only, so
// every platform's build feeds the module the same bits.
constexpr int kRenderBlock = 512;
constexpr int kRenderBlocks = 160;
constexpr double kRenderRate = 48000.0;

float renderInput (int channel, int frame)
{
    // An impulse, a burst of noise (a 32-bit LCG, seeded per channel), a sawtooth, then silence.
    static std::vector<float> noise[2];
    if (noise[channel].empty())
    {
        uint32_t state = channel == 0 ? 0x12345678u : 0x9e3779b9u;
        noise[channel].resize ((size_t) kRenderBlock * kRenderBlocks);
        for (auto& x : noise[channel])
        {
            state = state * 1664525u + 1013904223u;
            x = (float) (int32_t) (state >> 8 & 0xffffu) / 65536.0f - 0.5f;
        }
    }
    if (frame == channel * 7)
        return channel == 0 ? 1.0f : -0.75f;
    if (frame >= 4800 && frame < 9600)
        return 0.5f * noise[channel][(size_t) frame];
    if (frame >= 14400 && frame < 28800)
    {
        const int period = channel == 0 ? 436 : 291;
        return 0.25f * ((float) (frame % period) / (float) period - 0.5f);
    }
    return 0.0f;
}

float renderParameterValue (int index)
{
    // Normalised values away from the defaults: 0.25, 0.375, 0.5, 0.625 or 0.75.
    return 0.25f + 0.125f * (float) ((index * 3) % 5);
}

std::vector<float> renderThrough (juce::AudioPluginInstance& plugin, int parameterCount)
{
    const auto& parameters = plugin.getParameters();
    for (int n = 0; n < parameterCount && n < parameters.size(); ++n)
        parameters[n]->setValueNotifyingHost (renderParameterValue (n));
    plugin.prepareToPlay (kRenderRate, kRenderBlock);
    juce::AudioBuffer<float> buffer (2, kRenderBlock);
    juce::MidiBuffer midi;
    std::vector<float> out;
    out.reserve ((size_t) 2 * kRenderBlock * kRenderBlocks);
    for (int b = 0; b < kRenderBlocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kRenderBlock; ++i)
                buffer.setSample (c, i, renderInput (c, b * kRenderBlock + i));
        if (productId >= 55 && b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 90), 3);
        if (productId >= 55 && b == 40)
            midi.addEvent (juce::MidiMessage::noteOff (1, 57), 100);
        plugin.processBlock (buffer, midi);
        midi.clear();
        for (int i = 0; i < kRenderBlock; ++i)
            for (int c = 0; c < 2; ++c)
                out.push_back (buffer.getSample (c, i));
    }
    plugin.releaseResources();
    return out;
}

void toLittleEndian (std::vector<float>& samples)
{
    for (auto& x : samples)
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (&x, &bits, sizeof bits);
    }
}

class RenderedModule : public HostedModule
{
public:
    void TestBody() override
    {
        auto rendered = renderThrough (*plugin, model.parameterCount);
        for (size_t i = 0; i < rendered.size(); ++i)
            ASSERT_TRUE (std::isfinite (rendered[i])) << "sample " << i;

        if (renderToWrite != juce::File())
        {
            toLittleEndian (rendered);
            ASSERT_TRUE (renderToWrite.replaceWithData (rendered.data(), rendered.size() * sizeof (float)))
                << "cannot write " << renderToWrite.getFullPathName();
            std::cout << "Wrote " << rendered.size() << " samples to " << renderToWrite.getFullPathName() << std::endl;
            return;
        }

        juce::MemoryBlock bytes;
        ASSERT_TRUE (renderToCompare.loadFileAsData (bytes)) << "cannot read " << renderToCompare.getFullPathName();
        ASSERT_EQ (bytes.getSize(), rendered.size() * sizeof (float)) << "the reference holds another render";
        std::vector<float> reference (rendered.size());
        std::memcpy (reference.data(), bytes.getData(), bytes.getSize());
        toLittleEndian (reference);

        double maxDifference = 0.0, referenceEnergy = 0.0;
        size_t worst = 0;
        for (size_t i = 0; i < rendered.size(); ++i)
        {
            const double d = std::abs ((double) rendered[i] - (double) reference[i]);
            if (! (d <= maxDifference))
            {
                maxDifference = d;
                worst = i;
            }
            referenceEnergy += (double) reference[i] * reference[i];
        }
        std::cout << "Render of product " << productId << ": " << rendered.size()
                  << " samples, max abs difference to the reference " << maxDifference
                  << " (sample " << worst << ")" << std::endl;
        RecordProperty ("max_abs_difference", juce::String (maxDifference, 12).toStdString());
        EXPECT_GT (referenceEnergy, 1e-3) << "the reference render is silent";
        EXPECT_LE (maxDifference, kRenderTolerance) << "frame " << worst / 2 << ", channel " << worst % 2
            << ": " << rendered[worst] << " against " << reference[worst];
    }
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (juce::String (argv[i]) == "--plugin")
            modulePath = juce::File (juce::String::fromUTF8 (argv[i + 1]));
        else if (juce::String (argv[i]) == "--product")
            productId = juce::String (argv[i + 1]).getIntValue();
        else if (juce::String (argv[i]) == "--write-render")
            renderToWrite = juce::File (juce::String::fromUTF8 (argv[i + 1]));
        else if (juce::String (argv[i]) == "--compare-render")
            renderToCompare = juce::File (juce::String::fromUTF8 (argv[i + 1]));
        else if (juce::String (argv[i]) == "--render-tool")
            renderTool = juce::File (juce::String::fromUTF8 (argv[i + 1]));
    }
    // The render test exists only when asked for, so a plain run is the same set of tests.
    if (renderToWrite != juce::File() || renderToCompare != juce::File())
        ::testing::RegisterTest ("HostedModule", renderToWrite != juce::File() ? "WritesRender" : "RenderMatchesReference",
                                 nullptr, nullptr, __FILE__, __LINE__,
                                 []() -> HostedModule* { return new RenderedModule(); });
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
