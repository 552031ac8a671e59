// A value the host sets while audio runs reaches the engine exactly as set once its glide ends,
// for every product and both loop paths, and the processor then renders what one prepared with
// that value renders.

#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

using tev::Processor;

namespace
{
// The id's own family engine, with the last parameter row it was handed kept aside.
class WatchedEngine final : public tev::Engine
{
public:
    explicit WatchedEngine (int productId) : inner (tev::createEngine (productId)) {}

    std::array<float, tev::kMaxParameters> lastSeen {};

    void prepare (double rate) override { inner->prepare (rate); }
    void processFrame (float& l, float& r, const float* p) override
    {
        std::memcpy (lastSeen.data(), p, sizeof lastSeen);
        inner->processFrame (l, r, p);
    }
    bool processRun (float* left, float* right, int frames, const float* p, int stride) override
    {
        const bool ran = inner->processRun (left, right, frames, p, stride);
        if (ran && frames > 0)
            std::memcpy (lastSeen.data(), p + (frames - 1) * stride, sizeof lastSeen);
        return ran;
    }
    float bandMeter (int index) override { return inner->bandMeter (index); }
    int latencySamples() override { return inner->latencySamples(); }
    float gainReduction() override { return inner->gainReduction(); }
    void noteOn (int note, float velocity) override { inner->noteOn (note, velocity); }
    void noteOff (int note) override { inner->noteOff (note); }
    void allNotesOff() override { inner->allNotesOff(); }
    void setPitchBend (float semitones) override { inner->setPitchBend (semitones); }
    void setImpulseResponse (const std::vector<float>& impulse) override { inner->setImpulseResponse (impulse); }

private:
    std::unique_ptr<tev::Engine> inner;
};

struct Lcg
{
    uint32_t seed;
    float unit() { seed = seed * 1664525u + 1013904223u; return (float) (seed >> 8) / 16777216.0f; }
};

// What a host does: a normalised value handed to the parameter.
void setNormalised (Processor& p, int slot, float normalised)
{
    p.parameterState.getParameter (p.descriptor.parameters[slot].id)->setValueNotifyingHost (normalised);
}

// `frames` frames of quiet noise (an instrument gets a note now and then) in blocks of varying size.
void play (Processor& p, int frames, Lcg& random, float level = 0.1f)
{
    juce::MidiBuffer midi;
    for (int done = 0; done < frames;)
    {
        const int length = std::min (frames - done, 1 + (int) (random.unit() * 700.0f));
        juce::AudioBuffer<float> buffer (2, length);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, level * (2.0f * random.unit() - 1.0f));
        midi.clear();
        if (p.productId >= 55 && random.unit() < 0.1f)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + (int) (random.unit() * 24.0f), 0.7f), length / 2);
        p.processBlock (buffer, midi);
        done += length;
    }
}

// Empty when the engine's last row holds every slot's raw value bit for bit, 0 beyond the count.
std::string compareRow (Processor& p, const WatchedEngine& engine)
{
    for (int n = 0; n < tev::kMaxParameters; ++n)
    {
        const float expected = n < p.descriptor.parameterCount ? p.parameterState.getRawParameterValue (p.descriptor.parameters[n].id)->load() : 0.0f;
        if (std::bit_cast<uint32_t> (engine.lastSeen[(size_t) n]) != std::bit_cast<uint32_t> (expected))
            return "slot " + std::to_string (n) + ": the engine has " + juce::String (engine.lastSeen[(size_t) n], 9).toStdString()
                   + ", the parameter " + juce::String (expected, 9).toStdString();
    }
    return {};
}
} // namespace

// Values set one at a time, all at once, again in the middle of a glide, and from one end of
// the range to the other. At 8 kHz (the shortest glides in frames) 20000 frames are past the
// longest glide: to 0 from the far end of a range, which ends only where the value flushes to
// zero, some 11700 frames from 20000.
TEST (ParameterGlide, EverySetValueReachesTheEngineExactly)
{
    constexpr double rate = 8000.0;
    constexpr int settle = 20000;
    for (int id = -1; id <= 63; ++id)
        for (bool framesOnly : { true, false })
        {
            SCOPED_TRACE ("id " + std::to_string (id) + (framesOnly ? ", frame by frame" : ", by runs"));
            auto owned = std::make_unique<WatchedEngine> (id);
            WatchedEngine& engine = *owned;
            Processor p (id, std::move (owned));
            p.framesOnly = framesOnly;
            p.prepareToPlay (rate, 700);
            Lcg random { (uint32_t) (id + 100) };
            const int count = p.descriptor.parameterCount;
            play (p, 1000, random);
            ASSERT_EQ (compareRow (p, engine), "") << "at the defaults";
            if (count == 0)
                continue;

            setNormalised (p, (int) (random.unit() * (float) count) % count, random.unit());
            play (p, settle, random);
            ASSERT_EQ (compareRow (p, engine), "") << "after one value";

            for (int n = 0; n < count; ++n)
                setNormalised (p, n, random.unit());
            play (p, 300, random);
            for (int n = 0; n < count; ++n)
                setNormalised (p, n, random.unit());
            play (p, settle, random);
            ASSERT_EQ (compareRow (p, engine), "") << "after a second set of values in mid-glide";

            for (float end : { 0.0f, 1.0f, 0.0f })
            {
                for (int n = 0; n < count; ++n)
                    setNormalised (p, n, n % 2 == 0 ? end : 1.0f - end);
                play (p, settle, random);
                ASSERT_EQ (compareRow (p, engine), "") << "after a glide across the range to " << end;
            }
        }
}

// A processor given values during playback against one prepared with them: the same history of
// input otherwise, then, once the glide is over and the first input has died away in silence,
// the same input. The products are those whose state after that silence depends only on the
// values: no tail longer than the silence, no noise, and no phase driven at a rate the glide
// would move.
TEST (ParameterGlide, ValuesSetDuringPlaybackRenderAsValuesSetAtPrepare)
{
    constexpr double rate = 48000.0;
    for (int id : { 2, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 36, 46, 49, 50, 52, 53, 54 })
        for (bool framesOnly : { true, false })
        {
            SCOPED_TRACE ("id " + std::to_string (id) + (framesOnly ? ", frame by frame" : ", by runs"));
            Processor glided (id), prepared (id);
            glided.framesOnly = prepared.framesOnly = framesOnly;
            Lcg pick { (uint32_t) id };
            std::vector<float> values;
            for (int n = 0; n < prepared.descriptor.parameterCount; ++n)
                values.push_back (pick.unit());
            for (int n = 0; n < prepared.descriptor.parameterCount; ++n)
                setNormalised (prepared, n, values[(size_t) n]);
            glided.prepareToPlay (rate, 700);
            prepared.prepareToPlay (rate, 700);

            Lcg a { 1u }, b { 1u };
            play (glided, 4800, a);
            play (prepared, 4800, b);
            for (int n = 0; n < glided.descriptor.parameterCount; ++n)
                setNormalised (glided, n, values[(size_t) n]);
            play (glided, 3 * 48000, a, 0.0f);
            play (prepared, 3 * 48000, b, 0.0f);

            for (int block = 0; block < 20; ++block)
            {
                juce::AudioBuffer<float> x (2, 512), y;
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        x.setSample (c, i, 0.5f * (2.0f * a.unit() - 1.0f));
                y.makeCopyOf (x);
                juce::MidiBuffer midi;
                glided.processBlock (x, midi);
                prepared.processBlock (y, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        ASSERT_EQ (std::bit_cast<uint32_t> (x.getSample (c, i)), std::bit_cast<uint32_t> (y.getSample (c, i)))
                            << "block " << block << " channel " << c << " frame " << i << ": " << x.getSample (c, i) << " against "
                            << y.getSample (c, i);
            }
        }
}
