// A hostile host: every product through block sizes from 0 to 8192 (changing from block to
// block), every rate from 8 kHz to 384 kHz with a re-prepare in between, mono and stereo,
// automation with NaN, infinite and out-of-range values, input with NaN, infinities, denormals
// and loud bursts, and random MIDI. The output stays finite and bounded, the processor keeps
// working, and its state still round-trips. The plate also runs ten minutes of audio.

#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Input stays within +-16 (loud, +24 dBFS); a stable model stays far below this.
constexpr float kOutputBound = 1.0e4f;

const double kRates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 };
const int kBlockSizes[] = { 0, 1, 7, 4096, 8192 };

// Normalised values a host may send, and plain values that may reach the raw atomics.
const float kHostileNormalised[] = { kNaN, kInf, -kInf, -3.0f, 7.0f, 0.0f, 1.0f, 1.0e-42f };
const float kHostilePlain[] = { kNaN, kInf, -kInf, 1.0e30f, -1.0e30f, 1.0e-42f, -1.0e-42f };

bool isInstrument (int id) { return id >= 55; }

// Raw plain values of every host parameter, bypass included, in host order.
std::vector<float> snapshot (tev::Processor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            values.push_back (p.parameterState.getRawParameterValue (withId->getParameterID())->load());
    return values;
}

juce::MemoryBlock stateOf (tev::Processor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

bool setLayout (tev::Processor& p, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    if (! isInstrument (p.productId))
        layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return p.setBusesLayout (layout);
}

// Drives one processor like a careless host and checks every block it returns.
class HostileHost
{
public:
    HostileHost (tev::Processor& p, int channels, uint32_t seed) : processor (p), channels (channels), random ((juce::int64) seed) {}

    // Processes about `seconds` of audio in blocks of changing size.
    void run (double seconds, double rate)
    {
        const auto total = (int64_t) (seconds * rate);
        int64_t done = 0;
        while (done < total && ! ::testing::Test::HasFailure())
        {
            const int frames = nextBlockSize();
            automate();
            block (frames);
            done += std::max (frames, 1);
        }
    }

    // A block of noise in at sane parameter values: the output must carry signal again.
    float aliveLevel (int frames)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter == processor.getBypassParameter() ? 0.0f : parameter->getDefaultValue());
        float level = 0.0f;
        for (int pass = 0; pass < 2; ++pass)  // the first lets the smoothing settle
        {
            juce::AudioBuffer<float> buffer (channels, frames);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < frames; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            level = buffer.getMagnitude (0, frames);
        }
        return level;
    }

    long blocks = 0;

private:
    int nextBlockSize()
    {
        if (random.nextInt (3) == 0)
            return 1 + random.nextInt (8192);
        return kBlockSizes[random.nextInt ((int) std::size (kBlockSizes))];
    }

    void automate()
    {
        auto& parameters = processor.getParameters();
        const int parameter = random.nextInt (parameters.size());
        switch (random.nextInt (4))
        {
            case 0:  // the host's normalised path with a hostile value
                parameters[parameter]->setValueNotifyingHost (kHostileNormalised[random.nextInt ((int) std::size (kHostileNormalised))]);
                break;
            case 1:  // a plain value straight into the raw value the block loop reads
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[parameter]))
                    processor.parameterState.getRawParameterValue (withId->getParameterID())
                        ->store (kHostilePlain[random.nextInt ((int) std::size (kHostilePlain))]);
                break;
            default:  // ordinary automation
                parameters[parameter]->setValueNotifyingHost (random.nextFloat());
                break;
        }
    }

    float nextInput()
    {
        const int pick = random.nextInt (4000);
        if (pick == 0)
            return kNaN;
        if (pick == 1)
            return random.nextBool() ? kInf : -kInf;
        if (pick == 2)
            return 1.0e-42f;
        return (random.nextFloat() * 2.0f - 1.0f) * inputLevel;
    }

    void addMidi (juce::MidiBuffer& midi, int frames)
    {
        const int events = random.nextInt (12);
        for (int e = 0; e < events; ++e)
        {
            const int position = random.nextInt (frames + 16) - 4;  // before, inside and past the block
            const auto status = (juce::uint8) (0x80 + random.nextInt (0x70));
            const auto data1 = (juce::uint8) random.nextInt (128);
            const auto data2 = (juce::uint8) random.nextInt (128);
            midi.addEvent (juce::MidiMessage (status, data1, data2), position);
        }
    }

    void block (int frames)
    {
        ++blocks;
        if (random.nextInt (16) == 0)
            inputLevel = random.nextBool() ? 16.0f : (random.nextBool() ? 0.0f : 1.0f);

        juce::AudioBuffer<float> buffer (channels, frames);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, nextInput());
        juce::MidiBuffer midi;
        if (isInstrument (processor.productId) || random.nextInt (8) == 0)
            addMidi (midi, frames);
        if (isInstrument (processor.productId) && random.nextInt (8) == 0)
            processor.keyboardState.noteOn (1, 36 + random.nextInt (60), random.nextFloat());

        if (random.nextInt (10) == 0)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        for (int c = 0; c < channels; ++c)
        {
            const float* out = buffer.getReadPointer (c);
            for (int i = 0; i < frames; ++i)
                if (! std::isfinite (out[i]) || std::abs (out[i]) > kOutputBound)
                {
                    ADD_FAILURE() << "product " << processor.productId << ", block " << blocks << ", channel " << c
                                  << ", frame " << i << " of " << frames << ": " << out[i];
                    return;
                }
        }
        EXPECT_TRUE (midi.isEmpty());
        EXPECT_TRUE (std::isfinite (processor.outputPeak.load()));
        EXPECT_LE (processor.outputPeak.load(), kOutputBound);
        for (auto& meter : processor.bandMeters)
            EXPECT_TRUE (std::isfinite (meter.load()));
        EXPECT_TRUE (std::isfinite (processor.meterGainReduction.load()));
    }

    tev::Processor& processor;
    const int channels;
    juce::Random random;
    float inputLevel = 1.0f;
};

// Sane values, as a host leaves them after its automation, then a save into a new processor.
void expectStateRoundTrips (tev::Processor& p, uint32_t seed)
{
    juce::Random random ((juce::int64) seed);
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (parameter == p.getBypassParameter() ? 0.0f : random.nextFloat());
    const auto blob = stateOf (p);
    ASSERT_FALSE (blob.isEmpty());

    tev::Processor restored (p.productId);
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (snapshot (restored), snapshot (p));
    EXPECT_EQ (stateOf (restored), blob);
}

class ProductStress : public ::testing::TestWithParam<int>
{
};

TEST_P (ProductStress, HostileHostAtEveryRateAndLayout)
{
    const int id = GetParam();
    tev::Processor processor (id);
    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE ("channels " + std::to_string (channels));
        ASSERT_TRUE (setLayout (processor, channels));
        for (double rate : kRates)
        {
            SCOPED_TRACE ("rate " + std::to_string (rate));
            processor.prepareToPlay (rate, 8192);
            HostileHost host (processor, channels, (uint32_t) (id * 1000 + rate / 1000 + channels));
            host.run (0.1, rate);
            ASSERT_FALSE (HasFailure());
            if (! isInstrument (id))
            {
                EXPECT_GT (host.aliveLevel (2048), 0.0f) << "the processor went silent";
            }
        }
    }
    expectStateRoundTrips (processor, (uint32_t) id);
}

// Rates no host should send: the processor must come back once it gets a real one.
TEST_P (ProductStress, RecoversFromNonsenseRates)
{
    const int id = GetParam();
    tev::Processor processor (id);
    for (double rate : { 0.0, -44100.0, std::nan (""), HUGE_VAL, 1.0, 1.0e9 })
    {
        SCOPED_TRACE ("rate " + std::to_string (rate));
        processor.prepareToPlay (rate, 512);
        HostileHost host (processor, 2, (uint32_t) id);
        for (int b = 0; b < 8; ++b)
            host.run (1.0 / 48000.0, 48000.0);
        ASSERT_FALSE (HasFailure());
        if (! isInstrument (id))
        {
            EXPECT_GT (host.aliveLevel (2048), 0.0f) << "silent at this rate";
        }
        processor.prepareToPlay (48000.0, 512);
        if (! isInstrument (id))
        {
            EXPECT_GT (host.aliveLevel (2048), 0.0f) << "silent after a sane rate";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryProduct, ProductStress, ::testing::Range (0, 64),
                          [] (const ::testing::TestParamInfo<int>& info) { return "id" + std::to_string (info.param); });

tevsuite::TimeEngine& plateEngine (tev::Processor& p)
{
    return dynamic_cast<tev::Model<tevsuite::TimeEngine>&> (p.getEngine()).family();
}

// Ten minutes at 48 kHz: random block sizes, every parameter swept through its range with
// hostile values now and then, music-like input alternating with silence. Then the tail dies
// to exact zeros and the state round-trips.
TEST (PlateStress, TenMinutesOfAutomatedAudio)
{
    tev::Processor processor (32);
    ASSERT_TRUE (setLayout (processor, 2));
    processor.prepareToPlay (48000.0, 8192);
    HostileHost host (processor, 2, 32);
    host.run (600.0, 48000.0);
    ASSERT_FALSE (HasFailure());
    EXPECT_GT (host.blocks, 5000);

    // A minute of silence at the default decay (2.5 s): the tank reaches exact zeros rather
    // than lingering in denormals.
    processor.resetToDefaults();
    processor.getBypassParameter()->setValueNotifyingHost (0.0f);
    juce::AudioBuffer<float> silence (2, 4800);
    juce::MidiBuffer midi;
    float last = 1.0f;
    for (int b = 0; b < 10 * 60; ++b)
    {
        silence.clear();
        processor.processBlock (silence, midi);
        last = silence.getMagnitude (0, silence.getNumSamples());
    }
    EXPECT_EQ (last, 0.0f);
    EXPECT_EQ (plateEngine (processor).filterState (0), 0.0f);
    EXPECT_EQ (plateEngine (processor).filterState (1), 0.0f);

    expectStateRoundTrips (processor, 600);
}
} // namespace
