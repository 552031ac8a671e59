// Audio comes back after bad input: once a burst of samples near the float maximum, infinite or
// NaN has passed, every product sounds exactly as an instance that never saw it, 100 ms on at
// the latest; and an engine whose state overflowed anyway is brought back by the block loop.

#include "plugin/processor.h"
#include "tests/plugin/quiet_engine.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kBurstFrames = 2400;    // 50 ms
constexpr int kRecoveryFrames = 4800; // 100 ms
constexpr int kProgrammeFrames = 14400;

std::vector<int> everyProduct()
{
    std::vector<int> ids { 0 };
    for (int id = 2; id <= 62; ++id)
        ids.push_back (id);
    return ids;
}

// A click and two tones: enough to excite every effect.
float programme (int channel, int frame)
{
    const float click = frame == 200 + 50 * channel ? 0.8f : 0.0f;
    return click + 0.3f * (float) std::sin (0.021 * frame * (channel + 1)) + 0.1f * (float) std::sin (0.37 * frame);
}

struct Burst
{
    const char* name;
    std::function<float (int frame)> sample;
};

const Burst kBursts[] = {
    { "+3e38", [] (int) { return 3.0e38f; } },
    { "-3e38", [] (int) { return -3.0e38f; } },
    { "+-3e38 alternating", [] (int i) { return i % 2 == 0 ? 3.0e38f : -3.0e38f; } },
    { "float maximum", [] (int) { return std::numeric_limits<float>::max(); } },
    { "+inf", [] (int) { return std::numeric_limits<float>::infinity(); } },
    { "-inf", [] (int) { return -std::numeric_limits<float>::infinity(); } },
    { "NaN", [] (int) { return std::numeric_limits<float>::quiet_NaN(); } },
    { "mixed", [] (int i) {
          const float values[] = { 3.0e38f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -2.0e37f };
          return values[i % 4];
      } },
};

// Runs `frames` frames through the processor in blocks; input(channel, frame) gives the input,
// and instruments get the same three notes in every run. Returns the left and right output.
std::vector<float> run (tev::Processor& processor, int frames, const std::function<float (int, int)>& input, int notesFrom)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    for (int start = 0; start < frames; start += kBlock)
    {
        const int count = std::min (kBlock, frames - start);
        buffer.setSize (2, count, false, false, true);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
                buffer.setSample (c, i, input (c, start + i));
        midi.clear();
        // A kick and a snare for the drum kit, and a middle C.
        for (const auto& [frame, note] : { std::pair { notesFrom + 100, 36 }, std::pair { notesFrom + 3000, 38 }, std::pair { notesFrom + 6000, 60 } })
            if (frame >= start && frame < start + count)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), frame - start);
        processor.processBlock (buffer, midi);
        for (int i = 0; i < count; ++i)
        {
            out.push_back (buffer.getSample (0, i));
            out.push_back (buffer.getSample (1, i));
        }
    }
    return out;
}
} // namespace

// One instance gets the burst, then the programme; the other silence, then the same programme.
// From 100 ms after the burst on, both outputs are the same to the last bit.
TEST (Recovery, EveryProductSoundsAsBefore100msAfterABurstOfBadInput)
{
    std::vector<std::string> failing;
    for (const int id : everyProduct())
    {
        for (const auto& burst : kBursts)
        {
            SCOPED_TRACE ("product " + std::to_string (id) + ", burst " + burst.name);
            tev::Processor hit (id), clean (id);
            for (auto* p : { &hit, &clean })
                p->prepareToPlay (kRate, kBlock);

            const int total = kBurstFrames + kProgrammeFrames;
            const auto hitOut = run (hit, total, [&] (int c, int i) {
                return i < kBurstFrames ? burst.sample (i + c) : programme (c, i - kBurstFrames);
            }, kBurstFrames);
            const auto cleanOut = run (clean, total, [&] (int c, int i) {
                return i < kBurstFrames ? 0.0f : programme (c, i - kBurstFrames);
            }, kBurstFrames);

            float largestDifference = 0.0f, largestClean = 0.0f;
            for (size_t k = 2 * (size_t) (kBurstFrames + kRecoveryFrames); k < hitOut.size(); ++k)
            {
                largestDifference = std::max (largestDifference, std::abs (hitOut[k] - cleanOut[k]));
                largestClean = std::max (largestClean, std::abs (cleanOut[k]));
            }
            EXPECT_EQ (largestDifference, 0.0f);
            // The comparison means something only while the programme sounds.
            EXPECT_GT (largestClean, 1.0e-4f);
            if (largestDifference != 0.0f)
                failing.push_back (std::to_string (id) + " (" + burst.name + ")");
        }
    }
    EXPECT_TRUE (failing.empty()) << juce::StringArray ([&] { juce::StringArray a; for (auto& f : failing) a.add (f); return a; }()).joinIntoString (", ");
}

namespace
{
// Passes audio through until poisoned, then answers NaN until it is prepared again: an engine
// whose state overflowed.
class OverflowingEngine final : public tevtest::QuietEngine
{
public:
    int prepares = 0;
    bool poisoned = false;
    bool failsForGood = false;  // a prepare does not help

    void prepare (double) override
    {
        ++prepares;
        poisoned = failsForGood;
    }
    void processFrame (float& left, float& right, const float*) override
    {
        if (poisoned)
            left = right = std::numeric_limits<float>::quiet_NaN();
    }
};
} // namespace

// The block loop prepares an engine whose output overflows at the rate it runs at (which the
// adapters answer without allocating), once a block at most, and plays its output again.
TEST (Recovery, AnOverflowedEngineIsPreparedAgainAndPlaysOn)
{
    auto owned = std::make_unique<OverflowingEngine>();
    auto& engine = *owned;
    tev::Processor processor (32, std::move (owned));
    processor.prepareToPlay (kRate, kBlock);
    ASSERT_EQ (engine.prepares, 1);

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    const auto fill = [&buffer] { for (int c = 0; c < 2; ++c) for (int i = 0; i < kBlock; ++i) buffer.setSample (c, i, 0.25f); };

    fill();
    engine.poisoned = true;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (engine.prepares, 2);
    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);          // the overflowed frame is silenced
    EXPECT_EQ (buffer.getSample (0, kBlock - 1), 0.25f); // the engine plays again after it

    // Failing for good, it is prepared once a block, not once a frame, and stays silent.
    fill();
    engine.poisoned = engine.failsForGood = true;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (engine.prepares, 3);
    EXPECT_EQ (buffer.getMagnitude (0, kBlock), 0.0f);
}

// The issue's own case: the plate fed a burst near the float maximum directly (past the block
// loop's input guard) overflows; through the processor it sounds again within 100 ms, finite
// and as loud as a fresh plate.
TEST (Recovery, ThePlateComesBackFromAnOverflowedState)
{
    auto engine = tev::createEngine (32);
    auto& plate = *engine;
    tev::Processor hit (32, std::move (engine)), clean (32);
    for (auto* p : { &hit, &clean })
        p->prepareToPlay (kRate, kBlock);

    std::array<float, tev::kMaxParameters> defaults {};
    for (int n = 0; n < hit.descriptor.parameterCount; ++n)
        defaults[(size_t) n] = hit.descriptor.parameters[n].defaultValue;
    for (int i = 0; i < 2000; ++i)
    {
        float l = 3.0e38f, r = -3.0e38f;
        plate.processFrame (l, r, defaults.data());
    }

    const auto silenceThenProgramme = [] (int c, int i) { return i < kRecoveryFrames ? 0.0f : programme (c, i - kRecoveryFrames); };
    const auto hitOut = run (hit, kRecoveryFrames + kProgrammeFrames, silenceThenProgramme, 0);
    const auto cleanOut = run (clean, kRecoveryFrames + kProgrammeFrames, silenceThenProgramme, 0);
    double hitEnergy = 0.0, cleanEnergy = 0.0;
    for (size_t k = 2 * (size_t) kRecoveryFrames; k < hitOut.size(); ++k)
    {
        ASSERT_TRUE (std::isfinite (hitOut[k]));
        hitEnergy += (double) hitOut[k] * hitOut[k];
        cleanEnergy += (double) cleanOut[k] * cleanOut[k];
    }
    ASSERT_GT (cleanEnergy, 0.0);
    EXPECT_NEAR (10.0 * std::log10 (hitEnergy / cleanEnergy), 0.0, 0.5);
}
