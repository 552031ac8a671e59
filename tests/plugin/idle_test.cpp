// Idle instances: the loop over runs skips a resting engine on silence and must write what the
// frame-by-frame loop, which never skips, writes: the same output floats, peaks, meters, scope
// and spectrum feed, for every product, through silence that ends on a NaN, a denormal or -0,
// parameter changes and bypass while idle, at any block size; an instrument's note in the
// first frame after an idle stretch.

#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using tev::Processor;

namespace
{
struct Lcg
{
    uint32_t seed;
    float unit() { seed = seed * 1664525u + 1013904223u; return (float) (seed >> 8) / 16777216.0f; }
};

// What the input holds at a stretch of the script.
enum class Fill
{
    noise,
    silence,      // +0 throughout
    nan,          // +0 with a NaN in the first frame
    denormal,     // +0 with a denormal in the first frame
    negativeZero  // -0 throughout
};

// Something the host does at the start of a stretch.
enum class Act
{
    none,
    values,  // new values for every parameter, as normalised floats
    bypass,  // the bypass parameter toggled
    hostBypass,
    impulse  // the next of the given cabinet responses installed
};

struct Stretch
{
    double seconds;
    Fill fill;
    Act act = Act::none;
};

struct Pair
{
    Processor full, runs;
    explicit Pair (int id) : full (id), runs (id) { full.framesOnly = true; }
};

std::string bits (float x)
{
    return juce::String (x, 9).toStdString() + " (0x" + juce::String::toHexString ((int) std::bit_cast<uint32_t> (x)).toStdString() + ")";
}

// Empty when both loops wrote the same throughout; the frames the loop over runs skipped go to
// `idle`.
std::string compareIdle (int id, double rate, const std::vector<int>& blocks, int channels, const std::vector<Stretch>& script, long& idle,
                         const std::vector<std::vector<float>>& impulses = {})
{
    Pair pair (id);
    Processor& full = pair.full;
    Processor& runs = pair.runs;
    full.prepareToPlay (rate, 4096);
    runs.prepareToPlay (rate, 4096);
    Lcg noise { 11u }, values { 5u };
    std::size_t blockIndex = 0;
    long frame = 0;
    bool bypassOn = false, hostBypass = false;
    int notes = 0;
    std::size_t nextImpulse = 0;
    for (const Stretch& stretch : script)
    {
        const auto set = [&] (const char* parameterId, float normalised) {
            for (Processor* p : { &full, &runs })
                p->parameterState.getParameter (parameterId)->setValueNotifyingHost (normalised);
        };
        if (stretch.act == Act::values)
            for (int n = 0; n < full.descriptor.parameterCount; ++n)
                set (full.descriptor.parameters[n].id, values.unit());
        else if (stretch.act == Act::bypass)
            set ("bypass", (bypassOn = ! bypassOn) ? 1.0f : 0.0f);
        else if (stretch.act == Act::impulse && ! impulses.empty())
        {
            const auto& response = impulses[nextImpulse++ % impulses.size()];
            for (Processor* p : { &full, &runs })
                p->installCabinetImpulse (response, rate, "response");
        }
        hostBypass = stretch.act == Act::hostBypass;

        const int frames = (int) (stretch.seconds * rate);
        for (int done = 0; done < frames; ++blockIndex)
        {
            const int length = std::min (blocks[blockIndex % blocks.size()], frames - done);
            juce::AudioBuffer<float> a (channels, length), b;
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < length; ++i)
                {
                    float x = 0.0f;
                    if (stretch.fill == Fill::noise)
                        x = 0.5f * (2.0f * noise.unit() - 1.0f);
                    else if (stretch.fill == Fill::negativeZero)
                        x = -0.0f;
                    else if (done + i == 0 && stretch.fill == Fill::nan)
                        x = std::numeric_limits<float>::quiet_NaN();
                    else if (done + i == 0 && stretch.fill == Fill::denormal)
                        x = 1.0e-40f;
                    a.setSample (c, i, x);
                }
            b.makeCopyOf (a);
            juce::MidiBuffer midiA, midiB;
            // An instrument's note where the sound starts again: at the block's first frame, or
            // inside it after frames of rest.
            if (id >= 55 && stretch.fill == Fill::noise && done == 0)
            {
                const int at = notes++ % 2 == 0 ? 0 : length / 2;
                midiA.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), at);
                midiA.addEvent (juce::MidiMessage::noteOff (1, 60), std::max (at, length - 2));
                midiB = midiA;
            }
            if (hostBypass)
            {
                full.processBlockBypassed (a, midiA);
                runs.processBlockBypassed (b, midiB);
            }
            else
            {
                full.processBlock (a, midiA);
                runs.processBlock (b, midiB);
            }
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < length; ++i)
                    if (std::bit_cast<uint32_t> (a.getSample (c, i)) != std::bit_cast<uint32_t> (b.getSample (c, i)))
                        return "channel " + std::to_string (c) + " frame " + std::to_string (frame + i) + ": " + bits (a.getSample (c, i))
                               + " in full, " + bits (b.getSample (c, i)) + " with idle runs";
            const auto same = [] (const std::atomic<float>& x, const std::atomic<float>& y) {
                return std::bit_cast<uint32_t> (x.load()) == std::bit_cast<uint32_t> (y.load());
            };
            if (! same (full.inputPeak, runs.inputPeak) || ! same (full.outputPeak, runs.outputPeak))
                return "peaks differ after the block at frame " + std::to_string (frame);
            if (! same (full.meterGainReduction, runs.meterGainReduction))
                return "gain reduction differs after the block at frame " + std::to_string (frame);
            for (std::size_t m = 0; m < 4; ++m)
                if (! same (full.bandMeters[m], runs.bandMeters[m]))
                    return "band meter " + std::to_string (m) + " differs after the block at frame " + std::to_string (frame);
            const auto scopeA = full.copyScope(), scopeB = runs.copyScope();
            if (full.scopeWrite.load() != runs.scopeWrite.load() || std::memcmp (scopeA.data(), scopeB.data(), sizeof scopeA) != 0)
                return "scopes differ after the block at frame " + std::to_string (frame);
            const uint32_t written = full.spectrumFeed.spectrumWrite.load();
            if (written != runs.spectrumFeed.spectrumWrite.load()
                || std::memcmp (full.spectrumFeed.spectrumFifo.data(), runs.spectrumFeed.spectrumFifo.data(), sizeof full.spectrumFeed.spectrumFifo) != 0)
                return "spectrum feeds differ after the block at frame " + std::to_string (frame);
            // The view takes what is pending now and then, in blocks of 2048, as it does.
            if (blockIndex % 3 == 0)
                for (Processor* p : { &full, &runs })
                {
                    auto& feed = p->spectrumFeed;
                    while (feed.spectrumWrite.load() - feed.spectrumRead.load() > 2047)
                        feed.spectrumRead.store (feed.spectrumRead.load() + 2048);
                }
            done += length;
            frame += length;
        }
    }
    idle = runs.idleFrames;
    if (full.idleFrames != 0)
        return "the frame-by-frame loop skipped frames";
    return {};
}

// Noise, then silence long enough for the equalisers' lowest sections to ring out to zero,
// then each kind of frame that ends a silence, values and bypass changed while idle.
const std::vector<Stretch> kScript = {
    { 0.2, Fill::noise },
    { 6.0, Fill::silence },
    { 0.5, Fill::silence, Act::values },
    { 0.3, Fill::nan },
    { 0.5, Fill::silence, Act::bypass },
    { 0.3, Fill::denormal, Act::bypass },
    { 0.3, Fill::silence, Act::hostBypass },
    { 0.2, Fill::negativeZero },
    { 0.5, Fill::silence, Act::values },
    { 0.1, Fill::noise },
    { 4.0, Fill::silence },
    { 0.01, Fill::noise },
    { 0.5, Fill::silence },
};
} // namespace

// The products that rest on silence at their defaults and after the script's random values
// within the script's silences (the plate needs longer: below).
TEST (IdleInstances, EveryProductWritesWhatTheFullPathWrites)
{
    const std::vector<int> restingAtDefaults = { 2, 3, 5, 6, 8, 19, 11, 12, 13, 14, 15, 16, 17, 18, 22, 24, 25, 26, 27, 28, 29, 20, 36, 41, 42, 43, 45, 46, 47, 48, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63 };
    for (int id = -1; id <= 63; ++id)
    {
        long idle = 0;
        const std::string failure = compareIdle (id, 24000.0, { 512, 37, 4096, 1, 300, 128 }, 2, kScript, idle);
        EXPECT_TRUE (failure.empty()) << "id " << id << ": " << failure;
        const bool rests = std::find (restingAtDefaults.begin(), restingAtDefaults.end(), id) != restingAtDefaults.end();
        if ((id >= 31 && id <= 35) || id == 40)
            continue;
        if (rests)
            EXPECT_GT (idle, 0L) << "id " << id << " never rested";
        else
            EXPECT_EQ (idle, 0L) << "id " << id << " rested";
    }
}

// Mono buses, a 44.1 kHz rate and blocks that cut the 128-frame runs anywhere.
TEST (IdleInstances, MonoAndOddBlocks)
{
    for (int id : { 2, 3, 8, 19, 11, 16, 17, 18, 24, 29, 32, 53, 9, 36, 42, 45, 47, 48, 55, 59, 60, 62 })
    {
        long idle = 0;
        const std::string failure = compareIdle (id, 44100.0, { 7, 129, 1000, 3 }, 1, kScript, idle);
        EXPECT_TRUE (failure.empty()) << "id " << id << ": " << failure;
    }
}

// The reverbs rest only once their tails have died away to zero (some 35 s for the plate at
// its defaults); their LFO phase, the plate's staged tank reads and every line index move on
// while they rest, so that what they render when sound returns, modulated or not, is what the
// full path renders. So do the echoes with their long loops (the bucket echo's clock and noise
// generator move on too), the phaser once its all-pass chain has rung out and the rotor once
// its speed has settled.
TEST (IdleInstances, ReverbsRestAfterTheirTailsAndSoundAsBefore)
{
    const std::vector<Stretch> script = {
        { 0.3, Fill::noise },
        { 50.0, Fill::silence },
        { 0.5, Fill::noise },
        { 45.0, Fill::silence, Act::values },
        { 0.2, Fill::denormal },
        { 3.0, Fill::silence, Act::bypass },
        { 0.5, Fill::noise, Act::bypass },
    };
    const std::pair<int, double> cases[] = { { 31, 8000.0 }, { 32, 8000.0 }, { 33, 8000.0 }, { 34, 8000.0 }, { 35, 8000.0 },
                                             { 32, 48000.0 }, { 35, 44100.0 }, { 37, 8000.0 }, { 38, 8000.0 }, { 39, 8000.0 }, { 40, 8000.0 }, { 40, 44100.0 },
                                             { 43, 8000.0 }, { 44, 8000.0 }, { 37, 44100.0 }, { 44, 48000.0 } };
    for (const auto& [id, rate] : cases)
    {
        long idle = 0;
        const std::string failure = compareIdle (id, rate, { 512, 4096, 37, 128 }, 2, script, idle);
        EXPECT_TRUE (failure.empty()) << "id " << id << " at " << rate << " Hz: " << failure;
        EXPECT_GT (idle, (long) (10.0 * rate)) << "id " << id << " at " << rate << " Hz";
    }
}

// The cabinet rests once its convolution, filters and reflection lines hold zeros, whatever
// response it holds: one tap, 2048 taps of full-scale noise, a short quiet one, each installed
// while it rests and while it sounds. The convolution's block position moves on while it rests,
// so that the blocks fall where they fall in the full path when sound returns.
TEST (IdleInstances, CabinetRestsWithAnyResponse)
{
    Lcg taps { 7u };
    std::vector<float> loud (2048);
    for (float& tap : loud)
        tap = 2.0f * taps.unit() - 1.0f;
    const std::vector<std::vector<float>> responses = { { 0.5f }, loud, std::vector<float> (300, 0.01f) };
    const std::vector<Stretch> script = {
        { 0.2, Fill::noise, Act::impulse },
        { 1.0, Fill::silence },
        { 0.3, Fill::nan },
        { 0.5, Fill::silence, Act::impulse },
        { 0.2, Fill::noise },
        { 1.0, Fill::silence },
        { 0.5, Fill::silence, Act::impulse },
        { 0.013, Fill::noise },
        { 0.7, Fill::silence, Act::values },
        { 0.1, Fill::noise, Act::impulse },
        { 0.5, Fill::silence },
    };
    for (const auto& [rate, channels] : { std::pair { 24000.0, 2 }, std::pair { 44100.0, 1 } })
    {
        long idle = 0;
        const std::string failure = compareIdle (53, rate, { 512, 37, 4096, 1, 300, 128 }, channels, script, idle, responses);
        EXPECT_TRUE (failure.empty()) << rate << " Hz: " << failure;
        EXPECT_GT (idle, (long) (1.5 * rate)) << rate << " Hz";
    }
}
