// The equalisers through the processor, as a host drives them: parameters set as normalised
// values on the host parameters, sines rendered through processBlock, and the measured gain at
// each frequency against the magnitude of the model's own designed sections. Then every id of
// the family with parameters jumping every frame through the host path.

#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"
#include "dynamics_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

using namespace dyntest;

namespace
{
constexpr double kPi = 3.14159265358979323846;

void setPlain (tev::Processor& p, const char* id, float plain)
{
    auto* parameter = p.parameterState.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// The plain values the block loop hands the engine (after the host's normalisation).
Params plainValues (tev::Processor& p)
{
    Params values {};
    for (int k = 0; k < p.descriptor.parameterCount; ++k)
        values[static_cast<std::size_t> (k)] = p.parameterState.getRawParameterValue (p.descriptor.parameters[k].id)->load();
    return values;
}

std::complex<double> sectionResponse (const Stage& s, double frequency, double rate)
{
    const BiquadCoefficients c = tevsuite::designBiquad (s.shape, s.frequency, s.q, s.gainDb, rate);
    const std::complex<double> z1 = std::polar (1.0, -2.0 * kPi * frequency / rate);
    const std::complex<double> z2 = z1 * z1;
    return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}

std::complex<double> chainResponse (const Stage* first, std::size_t count, double frequency, double rate)
{
    std::complex<double> h = 1.0;
    for (std::size_t k = 0; k < count; ++k)
        h *= sectionResponse (first[k], frequency, rate);
    return h;
}

// Gain of a rendered channel at an integer frequency over one second (whole periods).
double measuredGain (const std::vector<float>& out, std::size_t start, double frequency, double rate, double amplitude)
{
    double c = 0.0, s = 0.0;
    const auto frames = static_cast<std::size_t> (rate);
    for (std::size_t n = 0; n < frames; ++n)
    {
        const double phase = 2.0 * kPi * frequency * static_cast<double> (n + start) / rate;
        c += out[start + n] * std::cos (phase);
        s += out[start + n] * std::sin (phase);
    }
    return 2.0 * std::hypot (c, s) / static_cast<double> (frames) / amplitude;
}

struct Render
{
    std::vector<float> left, right;
};

// 1.5 s of a sine (the right channel scaled by rightSign) through the processor in blocks of 480.
Render renderSine (tev::Processor& p, double frequency, double rate, float amplitude, float rightSign)
{
    const int total = static_cast<int> (rate * 1.5);
    Render r;
    juce::MidiBuffer midi;
    for (int done = 0; done < total; done += 480)
    {
        juce::AudioBuffer<float> buffer (2, 480);
        for (int i = 0; i < 480; ++i)
        {
            const float x = static_cast<float> (amplitude * std::sin (2.0 * kPi * frequency * (done + i) / rate));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, rightSign * x);
        }
        p.processBlock (buffer, midi);
        r.left.insert (r.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 480);
        r.right.insert (r.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + 480);
    }
    return r;
}

struct ResponseCase
{
    int id;
    std::vector<std::pair<const char*, float>> settings;
};
} // namespace

TEST (EqualiserProcessor, RenderedResponseMatchesTheDesignedSections)
{
    const double rate = 48000.0;
    const double frequencies[] = { 40.0, 100.0, 315.0, 1000.0, 3150.0, 8000.0, 15000.0 };
    const ResponseCase cases[] = {
        { 11, { { "low_boost", 9 }, { "low_cut", 4 }, { "low_freq", 120 }, { "high_boost", 6 }, { "high_cut", 3 }, { "high_freq", 5000 }, { "bandwidth", 1.4f }, { "output", -2 } } },
        { 12, { { "hpf", 60 }, { "low", 5 }, { "mid_freq", 2200 }, { "mid_gain", -8 }, { "mid_q", 2.5f }, { "high", 4 }, { "output", 1.5f }, { "mix", 80 } } },
        { 13, { { "frequency", 4000 }, { "gain", -10 }, { "slope", 0.4f }, { "output", 3 }, { "mix", 70 } } },
        { 14, { { "low_cut", 40 }, { "fundamental", 90 }, { "boost", 7 }, { "resonance", 2.2f }, { "output", -3 }, { "mix", 100 } } },
        { 15, { { "gain1", 6 }, { "gain2", -4 }, { "gain3", 8 }, { "gain4", -12 }, { "gain5", 3 }, { "gain6", 10 }, { "frequency", 1.25f }, { "q", 2.0f } } },
        { 16, { { "gain1", 3 }, { "gain2", -6 }, { "gain3", 15 }, { "gain5", -15 }, { "gain7", 4.5f }, { "gain8", -2 }, { "gain10", 9 }, { "gain12", -7 }, { "master", -4 } } },
        // Threshold low and Q wide: every detector sees any of the tones 18 dB or more above
        // the threshold, so each bell sits at its full range.
        { 17, { { "range1", -9 }, { "range2", 6 }, { "range3", -4 }, { "range4", 8 }, { "frequency", 1.3f }, { "q", 0.5f }, { "threshold", -60 }, { "mix", 85 } } },
        { 18, { { "mid_low", 4 }, { "mid_high", -3 }, { "side_low", -6 }, { "side_high", 8 }, { "low_freq", 250 }, { "high_freq", 4500 }, { "output", -1 }, { "mix", 90 } } },
    };
    const float amplitude = 0.9f;
    for (const ResponseCase& c : cases)
    {
        tev::Processor p (c.id);
        for (const auto& s : c.settings)
            setPlain (p, s.first, s.second);
        p.prepareToPlay (rate, 480);
        const Params values = plainValues (p);
        // Tidal Bells at full range in every band.
        const float bells[4] = { values[0], values[1], values[2], values[3] };
        const Chain chain = referenceChain (c.id, values, bells);
        const double output = std::pow (10.0, chain.outputDb * 0.05);
        const double mix = chain.mix;

        for (double f : frequencies)
        {
            if (c.id == 17 && f < 100.0)
                continue; // the top detector would hear 40 Hz less than 18 dB above the threshold
            // Axis Tint runs separate chains on mid and side: a mono tone meets the mid chain, an
            // anti-phase tone the side chain. The others see the same tone on both sides.
            for (float rightSign : c.id == 18 ? std::vector<float> { 1.0f, -1.0f } : std::vector<float> { 1.0f })
            {
                const Render r = renderSine (p, f, rate, amplitude, rightSign);
                std::size_t first = 0, count = chain.stages.size();
                if (c.id == 18)
                {
                    first = rightSign > 0.0f ? 0 : 2;
                    count = 2;
                }
                const std::complex<double> wet = chainResponse (chain.stages.data() + first, count, f, rate) * output;
                const double expected = std::abs (1.0 + (wet - 1.0) * mix);
                const auto start = static_cast<std::size_t> (rate * 0.5);
                EXPECT_NEAR (measuredGain (r.left, start, f, rate, amplitude), expected, 2e-5 * expected)
                    << "id " << c.id << " at " << f << " Hz, right sign " << rightSign;
                EXPECT_NEAR (measuredGain (r.right, start, f, rate, amplitude), expected, 2e-5 * expected)
                    << "id " << c.id << " at " << f << " Hz, right sign " << rightSign;
                if (c.id == 17)
                {
                    for (int b = 0; b < 4; ++b)
                        EXPECT_EQ (p.bandMeters[static_cast<std::size_t> (b)].load(), bells[b]) << f << " Hz, band " << b;
                    EXPECT_EQ (p.meterGainReduction.load(), 9.0f);
                }
                else
                {
                    EXPECT_EQ (p.meterGainReduction.load(), 0.0f);
                }
            }
        }
    }
}

// Host values arrive normalised: the Needle Array frequency scale at its top lands on 1.5 and
// puts the last band at 18 kHz; the lowest normalised value of a frequency may arrive a hair
// above the bottom of its range, which still designs a flat shelf at 0 dB.
TEST (EqualiserProcessor, NormalisedHostValuesReachTheDesign)
{
    tev::Processor needle (15);
    needle.parameterState.getParameter ("frequency")->setValueNotifyingHost (1.0f);
    needle.parameterState.getParameter ("gain6")->setValueNotifyingHost (1.0f);
    needle.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    needle.processBlock (buffer, midi);
    auto& engine = dynamic_cast<tev::Model<tevsuite::DynamicsEngine>&> (needle.getEngine()).family();
    EXPECT_EQ (engine.section (10).cachedFrequency, 18000.0);
    EXPECT_EQ (engine.section (10).cachedGain, 18.0);
    EXPECT_EQ (engine.latencySamples(), 0);
    EXPECT_EQ (needle.getLatencySamples(), 0);

    tev::Processor limiter (9);
    limiter.prepareToPlay (48000.0, 64);
    EXPECT_EQ (limiter.getLatencySamples(), 480);
}

// Every id of the family with every parameter jumping every frame (blocks of one frame, values
// written straight into the raw parameter values, hostile ones included) and noise with NaN and
// infinities in it: the processor's output stays finite and bounded. (A NaN makes the host
// smoothing jump, so designs switch between far-apart values from one frame to the next; without
// the engine's runaway restart Ivory Panel's sections grew past 1e15 here.)
TEST (EqualiserProcessor, EveryIdStaysBoundedWithParametersJumpingEveryFrame)
{
    const float hostile[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f, 1e30f };
    for (int id = 0; id <= 20; ++id)
        for (double rate : { 0.0, -48000.0, 7999.0, 44100.0, 192000.0 })
        {
            tev::Processor p (id);
            p.prepareToPlay (rate, 1);
            juce::Random random (id * 7919 + static_cast<int> (rate));
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, 1);
            float peak = 0.0f;
            for (int n = 0; n < 6000; ++n)
            {
                for (int k = 0; k < p.descriptor.parameterCount; ++k)
                {
                    const auto& spec = p.descriptor.parameters[k];
                    const float plain = random.nextInt (10) == 0 ? hostile[random.nextInt (4)]
                                                                 : spec.minimum + (spec.maximum - spec.minimum) * random.nextFloat();
                    p.parameterState.getRawParameterValue (spec.id)->store (plain);
                }
                float l = random.nextFloat() * 2.0f - 1.0f, r = random.nextFloat() * 2.0f - 1.0f;
                if (n % 97 == 3)
                    l = std::numeric_limits<float>::quiet_NaN();
                if (n % 89 == 5)
                    r = -std::numeric_limits<float>::infinity();
                buffer.setSample (0, 0, l);
                buffer.setSample (1, 0, r);
                p.processBlock (buffer, midi);
                for (int c = 0; c < 2; ++c)
                {
                    const float out = buffer.getSample (c, 0);
                    ASSERT_TRUE (std::isfinite (out)) << "id " << id << " rate " << rate << " frame " << n;
                    peak = std::max (peak, std::fabs (out));
                }
            }
            EXPECT_LE (peak, tevsuite::DynamicsEngine::kRunawayLevel) << "id " << id << " rate " << rate;
        }
}
