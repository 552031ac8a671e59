// Compressors, gate and limiter through the processor, as a host drives them: parameters set as
// normalised values on the host parameters, audio through processBlock. The limiter's ceiling
// under random loud material with parameters moving, bypass against the reported latency, the
// published gain-reduction meter against the engine, and steady-state figures via the host path.

#include "engines/dsp/primitives.h"
#include "plugin/processor.h"
#include "tests/engines/dynamics/model_run.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace dynmodel;

namespace
{
void setPlain (tev::Processor& p, const char* id, float plain)
{
    auto* parameter = p.parameterState.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

void setNormalised (tev::Processor& p, const char* id, float normalised)
{
    auto* parameter = p.parameterState.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (normalised);
}

float rawValue (tev::Processor& p, const char* id)
{
    return p.parameterState.getRawParameterValue (id)->load();
}

// The plain values the block loop hands the engine once its smoothing has settled.
Params plainValues (tev::Processor& p)
{
    Params values {};
    for (int k = 0; k < p.descriptor.parameterCount; ++k)
        values[static_cast<std::size_t> (k)] = rawValue (p, p.descriptor.parameters[k].id);
    return values;
}

// Loud programme material: noise bursts, tones and single spikes up to +24 dBFS, and silence.
class LoudMaterial
{
public:
    explicit LoudMaterial (int seed) : random (seed) {}

    float next()
    {
        if (--left <= 0)
        {
            kind = random.nextInt (4);
            left = 1 + random.nextInt (6000);
            level = std::pow (10.0f, random.nextFloat() * 2.4f - 1.2f); // -24 to +24 dBFS
            phaseStep = 0.001f + 0.2f * random.nextFloat();
        }
        phase += phaseStep;
        switch (kind)
        {
            case 0: return level * (random.nextFloat() * 2.0f - 1.0f);
            case 1: return level * std::sin (phase);
            case 2: return random.nextInt (300) == 0 ? (random.nextBool() ? level : -level) : 0.0f;
            default: return 0.0f;
        }
    }

private:
    juce::Random random;
    int kind = 0, left = 0;
    float level = 1.0f, phase = 0.0f, phaseStep = 0.01f;
};
} // namespace

// Random loud material at several rates, block sizes, mixes and ceilings, the other
// parameters moving from block to block through the host's normalised values: no output
// sample above the ceiling, ever.
TEST (LimiterProcessor, NoOutputSampleAboveTheCeilingEver)
{
    const int blockSizes[] = { 1, 7, 64, 441, 512, 1000, 4096 };
    int run = 0;
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
        for (float ceilingDb : { 0.0f, -1.0f, -6.5f, -18.0f })
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << ", ceiling " << ceilingDb);
            ++run;
            tev::Processor p (9);
            juce::Random random (run);
            setPlain (p, "ceiling", ceilingDb);
            setNormalised (p, "mix", random.nextFloat());
            p.prepareToPlay (rate, 4096);
            const float ceiling = tevsuite::decibelGain (rawValue (p, "ceiling"));
            LoudMaterial material (run);
            juce::MidiBuffer midi;
            for (long done = 0; done < (long) (rate * 3.0);)
            {
                for (const char* id : { "lookahead", "release", "input", "mix" })
                    if (random.nextInt (3) == 0)
                        setNormalised (p, id, random.nextFloat());
                const int frames = blockSizes[random.nextInt ((int) std::size (blockSizes))];
                juce::AudioBuffer<float> buffer (2, frames);
                for (int i = 0; i < frames; ++i)
                {
                    buffer.setSample (0, i, material.next());
                    buffer.setSample (1, i, material.next() * 0.7f);
                }
                p.processBlock (buffer, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < frames; ++i)
                        ASSERT_LE (std::fabs (buffer.getSample (c, i)), ceiling) << "frame " << done + i << ", channel " << c;
                done += frames;
            }
        }
}

// Bypass on and off again: once the crossfade back has run its course the output is the
// limiter's alone again, and the ceiling holds as before (a crossfade weight stuck a rounding
// step short of 1 would leave a trace of the loud dry input above it for good).
TEST (LimiterProcessor, CeilingHoldsAgainAfterBypass)
{
    tev::Processor p (9);
    p.prepareToPlay (48000.0, 480);
    const float ceiling = tevsuite::decibelGain (rawValue (p, "ceiling"));
    LoudMaterial material (77);
    juce::MidiBuffer midi;
    long sinceBypassOff = 0;
    for (int block = 0; block < 400; ++block)
    {
        if (block == 50)
            setPlain (p, "bypass", 1.0f);
        if (block == 100)
            setPlain (p, "bypass", 0.0f);
        juce::AudioBuffer<float> buffer (2, 480);
        for (int i = 0; i < 480; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, 8.0f * material.next());
        p.processBlock (buffer, midi);
        if (block >= 100)
            sinceBypassOff += 480;
        // 0.5 s after bypass went off, or before it ever went on.
        if (block < 50 || sinceBypassOff > 24000)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 480; ++i)
                    ASSERT_LE (std::fabs (buffer.getSample (c, i)), ceiling) << "block " << block << ", frame " << i;
        }
    }
}

// Bypassed from the start, the processor returns the input delayed by exactly the latency it
// reports: 441 frames at 44.1 kHz, 480 at 48 kHz.
TEST (LimiterProcessor, BypassGivesTheInputDelayedByTheReportedLatency)
{
    for (auto [rate, latency] : { std::pair { 44100.0, 441 }, std::pair { 48000.0, 480 }, std::pair { 96000.0, 960 } })
    {
        SCOPED_TRACE (rate);
        tev::Processor p (9);
        setPlain (p, "bypass", 1.0f);
        p.prepareToPlay (rate, 256);
        ASSERT_EQ (p.getLatencySamples(), latency);
        LoudMaterial material (latency);
        std::vector<float> in;
        juce::MidiBuffer midi;
        for (int block = 0; block < 20; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 256);
            for (int i = 0; i < 256; ++i)
            {
                in.push_back (material.next());
                buffer.setSample (0, i, in.back());
                buffer.setSample (1, i, -in.back());
            }
            p.processBlock (buffer, midi);
            for (int i = 0; i < 256; ++i)
            {
                const long n = block * 256L + i;
                const float expected = n >= latency ? in[(std::size_t) (n - latency)] : 0.0f;
                ASSERT_EQ (buffer.getSample (0, i), expected) << n;
                ASSERT_EQ (buffer.getSample (1, i), -expected) << n;
            }
        }
    }
}

// After every block the processor publishes the engine's reduction: the same figure as an
// engine of its own fed the same frames with the same plain values, for a compressor, the gate
// and the limiter, through attack, hold and release.
TEST (GainReductionMeter, PublishedValueFollowsTheEngine)
{
    struct Case
    {
        int id;
        double minimumPeakDb; // the material must drive the meter at least this far
    };
    for (const Case c : { Case { 3, 10.0 }, Case { 2, 10.0 }, Case { 7, 15.0 }, Case { 9, 10.0 } })
    {
        SCOPED_TRACE (c.id);
        tev::Processor p (c.id);
        if (c.id == 9)
            setPlain (p, "input", 18.0f);
        p.prepareToPlay (48000.0, 480);
        tevsuite::DynamicsEngine engine (c.id);
        engine.prepare (48000.0);
        const Params plain = plainValues (p);
        EXPECT_EQ (p.meterGainReduction.load(), 0.0f);

        juce::MidiBuffer midi;
        double deepest = 0.0, shallowest = 1e9;
        long frame = 0;
        for (int block = 0; block < 200; ++block)
        {
            // Loud and quiet stretches of 0.3 s, in blocks of changing size.
            const int frames = 64 + (block * 37) % 900;
            juce::AudioBuffer<float> buffer (2, frames);
            for (int i = 0; i < frames; ++i, ++frame)
            {
                const float level = (frame / 14400) % 2 == 0 ? 0.9f : 0.0005f;
                const float x = level * std::sin (0.05f * (float) frame);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, 0.5f * x);
                float l = x, r = 0.5f * x;
                engine.processFrame (l, r, plain.data());
            }
            p.processBlock (buffer, midi);
            const float published = p.meterGainReduction.load();
            ASSERT_EQ (published, engine.gainReduction()) << "block " << block;
            ASSERT_EQ (published, p.getEngine().gainReduction()) << "block " << block;
            deepest = std::max (deepest, (double) published);
            shallowest = std::min (shallowest, (double) published);
        }
        // The meter swings with the material: deep in the loud stretches, released in the quiet ones.
        EXPECT_GE (deepest, c.minimumPeakDb);
        EXPECT_LT (shallowest, 0.1);
    }
}

// A host's normalised values reach the compressor laws: Marble Bus at -18 dB, 4:1, hard knee
// puts a -6 dBFS tone at -15 dBFS; the gate at expansion 20 and range 60 takes a level 10 dB
// under its threshold down by the range, 60 dB.
TEST (CompressorProcessor, SteadyFiguresThroughTheHostPath)
{
    {
        tev::Processor p (3);
        setPlain (p, "threshold", -18.0f);
        setPlain (p, "ratio", 4.0f);
        setPlain (p, "knee", 0.0f);
        setPlain (p, "makeup", 0.0f);
        p.prepareToPlay (48000.0, 512);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 100; ++block)
        {
            for (int i = 0; i < 512; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, (i & 1) != 0 ? -0.5f : 0.5f);
            p.processBlock (buffer, midi);
        }
        EXPECT_NEAR (dbOf (std::fabs (buffer.getSample (0, 511))), -18.0 + (dbOf (0.5) + 18.0) / 4.0, 5e-3);
        EXPECT_NEAR (p.meterGainReduction.load(), (dbOf (0.5) + 18.0) * 0.75, 5e-3);
    }
    {
        tev::Processor p (7);
        setPlain (p, "threshold", -40.0f);
        setPlain (p, "expansion", 20.0f);
        setPlain (p, "range", 60.0f);
        p.prepareToPlay (44100.0, 512);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 300; ++block)
        {
            for (int i = 0; i < 512; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, gainOfDb (-50.0));
            p.processBlock (buffer, midi);
        }
        EXPECT_NEAR (p.meterGainReduction.load(), 60.0, 5e-3);
        EXPECT_NEAR (dbOf (buffer.getSample (0, 511)), -110.0, 5e-3);
    }
}

// Hostile hosts: NaN, infinite and out-of-range values written straight into the raw parameter
// values every block, NaN and infinite input samples, the rate changing between blocks. The
// compressors, shaper, gate, de-esser and filters stay finite and bounded; the limiter keeps the
// ceiling it actually works with (a NaN ceiling is the default -1 dB, others are clamped into
// -18..0 dB).
TEST (ModelsProcessor, HostileValuesRatesAndInputStayBoundedAndTheCeilingHolds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float hostile[] = { nan, inf, -inf, 1e30f, -1e30f, 1e-42f };
    const double rates[] = { 44100.0, 8000.0, 192000.0, 48000.0, 0.0, -1.0, nan };
    for (int id : { 2, 3, 4, 5, 6, 7, 8, 9, 10, 19, 20 })
    {
        SCOPED_TRACE (id);
        tev::Processor p (id);
        juce::Random random (id);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        for (int block = 0; block < 140; ++block)
        {
            if (block % 20 == 0)
                p.prepareToPlay (rates[(block / 20) % std::size (rates)], 512);
            for (int k = 0; k < p.descriptor.parameterCount; ++k)
            {
                const auto& spec = p.descriptor.parameters[k];
                const float plain = random.nextInt (4) == 0 ? hostile[random.nextInt ((int) std::size (hostile))]
                                                            : spec.minimum + (spec.maximum - spec.minimum) * random.nextFloat();
                p.parameterState.getRawParameterValue (spec.id)->store (plain);
            }
            const int frames = 1 + random.nextInt (700);
            juce::AudioBuffer<float> buffer (2, frames);
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < 2; ++c)
                {
                    const int pick = random.nextInt (500);
                    buffer.setSample (c, i, pick == 0 ? nan : pick == 1 ? inf : pick == 2 ? -inf : 16.0f * (random.nextFloat() * 2.0f - 1.0f));
                }
            p.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                {
                    const float y = buffer.getSample (c, i);
                    ASSERT_TRUE (std::isfinite (y)) << "block " << block;
                    peak = std::max (peak, std::fabs (y));
                    if (id == 9)
                    {
                        ASSERT_LE (std::fabs (y), 1.0f) << "block " << block; // no ceiling is above 0 dB
                    }
                }
            EXPECT_TRUE (std::isfinite (p.meterGainReduction.load()));
            EXPECT_GE (p.meterGainReduction.load(), 0.0f);
        }
        EXPECT_LT (peak, 1e4f);
    }
}
