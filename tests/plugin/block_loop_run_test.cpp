// The block loop over runs of frames (the plate's run path, every other product frame by frame
// inside each run, an instrument's runs ending at its MIDI events) against the loop frame by frame: the same output floats, meters and
// scope, bit for bit, whatever the rate, block size, signal, automation, bypass or bad input.

#include "plugin/processor.h"
#include "tests/plugin/quiet_engine.h"
#include "tests/engines/time/plate_run_signals.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using tev::Processor;

namespace
{
enum class Control
{
    held,       // the defaults throughout
    jumping,    // every parameter jumps to a new value (some beyond the range) every block
    nonFinite,  // NaN or infinite raw values in some blocks, finite ones in between
    bypass      // bypass switched every few blocks, and some blocks bypassed by the host
};

struct Scenario
{
    std::string name;
    double rate;
    std::vector<int> blocks;  // cycled
    timetest::RunSignal input;
    Control control;
    int channels;
    double seconds;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The same raw values into both processors, as the host would hand them.
void setControls (Control control, int block, Processor& a, Processor& b, timetest::TestNoise& noise)
{
    const auto& d = a.descriptor;
    for (int n = 0; n < d.parameterCount; ++n)
    {
        const auto& slot = d.parameters[n];
        float value = slot.defaultValue;
        if (control == Control::jumping)
            value = slot.minimum + (slot.maximum - slot.minimum) * (noise.next() * 0.6f + 0.5f);
        else if (control == Control::nonFinite)
        {
            const float u = noise.next();
            value = block % 3 != 1 ? slot.defaultValue : u < -0.5f ? kNaN : u < 0.0f ? -kInf : u < 0.5f ? kInf : slot.maximum;
        }
        a.parameterState.getRawParameterValue (slot.id)->store (value);
        b.parameterState.getRawParameterValue (slot.id)->store (value);
    }
    if (control == Control::bypass)
    {
        const float bypass = (block / 3) % 2 == 1 ? 1.0f : 0.0f;
        a.parameterState.getRawParameterValue ("bypass")->store (bypass);
        b.parameterState.getRawParameterValue ("bypass")->store (bypass);
    }
}

// Empty when both processors gave the same floats, meters and scope throughout.
std::string compareBlockLoops (const Scenario& s, int productId = 32)
{
    Processor byFrame (productId), byRun (productId);
    byFrame.framesOnly = true;
    int largest = 0;
    for (int b : s.blocks)
        largest = std::max (largest, b);
    byFrame.prepareToPlay (s.rate, largest);
    byRun.prepareToPlay (s.rate, largest);

    const int frames = static_cast<int> (s.rate * s.seconds);
    const std::vector<float> input = timetest::runSignal (s.input, frames, s.rate);
    timetest::TestNoise controls (9u), notes (5u);
    std::size_t blockIndex = 0;
    for (int start = 0; start < frames; ++blockIndex)
    {
        const int length = std::min (s.blocks[blockIndex % s.blocks.size()], frames - start);
        juce::AudioBuffer<float> a (s.channels, length), b (s.channels, length);
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < s.channels; ++c)
                a.setSample (c, i, input[2 * static_cast<std::size_t> (start + i) + static_cast<std::size_t> (c)]);
        b.makeCopyOf (a);
        setControls (s.control, static_cast<int> (blockIndex), byFrame, byRun, controls);
        // An instrument gets a few notes on and off at frames inside the block, some at its first
        // and on the same frame, and a bend now and then; the processors empty the buffer.
        juce::MidiBuffer midi;
        if (productId >= 55)
            for (int e = 0; e < 3; ++e)
            {
                const int at = e == 0 ? 0 : static_cast<int> ((notes.next() * 0.5f + 0.5f) * static_cast<float> (length - 1));
                const int note = 40 + static_cast<int> ((notes.next() * 0.5f + 0.5f) * 40.0f);
                midi.addEvent (notes.next() < 0.3f ? juce::MidiMessage::noteOff (1, note) : juce::MidiMessage::noteOn (1, note, 0.8f), at);
                if (e == 2 && blockIndex % 5 == 0)
                    midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + static_cast<int> (notes.next() * 4000.0f)), at);
            }
        juce::MidiBuffer midiCopy (midi);
        if (s.control == Control::bypass && blockIndex % 7 == 5)
        {
            byFrame.processBlockBypassed (a, midi);
            byRun.processBlockBypassed (b, midiCopy);
        }
        else
        {
            byFrame.processBlock (a, midi);
            byRun.processBlock (b, midiCopy);
        }
        for (int c = 0; c < s.channels; ++c)
            if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), static_cast<std::size_t> (length) * sizeof (float)) != 0)
                for (int i = 0; i < length; ++i)
                    if (std::bit_cast<uint32_t> (a.getSample (c, i)) != std::bit_cast<uint32_t> (b.getSample (c, i)))
                        return "channel " + std::to_string (c) + " frame " + std::to_string (start + i) + ": "
                               + juce::String (a.getSample (c, i), 9).toStdString() + " frame by frame, "
                               + juce::String (b.getSample (c, i), 9).toStdString() + " by runs";
        if (std::bit_cast<uint32_t> (byFrame.inputPeak.load()) != std::bit_cast<uint32_t> (byRun.inputPeak.load())
            || std::bit_cast<uint32_t> (byFrame.outputPeak.load()) != std::bit_cast<uint32_t> (byRun.outputPeak.load()))
            return "peaks differ after the block at frame " + std::to_string (start);
        start += length;
    }
    if (byFrame.copyScope() != byRun.copyScope() || byFrame.scopeWrite.load() != byRun.scopeWrite.load())
        return "scopes differ";
    return {};
}
} // namespace

TEST (BlockLoopRuns, PlateMatchesFrameByFrameAtEveryRateAndBlockSize)
{
    const std::vector<std::vector<int>> blockPatterns = { { 1 }, { 7 }, { 512 }, { 4096 }, { 37, 129, 1000, 3, 250 } };
    for (double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        for (const auto& blocks : blockPatterns)
        {
            const Scenario s { "noise, parameters jumping every block", rate, blocks, timetest::RunSignal::noise, Control::jumping, 2, 0.5 };
            const std::string failure = compareBlockLoops (s);
            EXPECT_TRUE (failure.empty()) << s.name << " at " << rate << " Hz, first block " << blocks[0] << ": " << failure;
        }
}

TEST (BlockLoopRuns, PlateMatchesFrameByFrameForEverySignalControlAndLayout)
{
    const std::vector<Scenario> scenarios = {
        { "defaults", 48000.0, { 512 }, timetest::RunSignal::noise, Control::held, 2, 1.0 },
        { "impulses", 44100.0, { 512 }, timetest::RunSignal::impulses, Control::held, 2, 1.0 },
        { "impulses, parameters jumping", 96000.0, { 4096 }, timetest::RunSignal::impulses, Control::jumping, 2, 0.5 },
        { "loud burst, then silence", 48000.0, { 512, 7 }, timetest::RunSignal::loudBurst, Control::held, 2, 3.0 },
        { "loud burst, then silence, jumping", 192000.0, { 4096 }, timetest::RunSignal::loudBurst, Control::jumping, 2, 1.0 },
        { "non-finite input", 48000.0, { 512, 33 }, timetest::RunSignal::nonFinite, Control::jumping, 2, 0.5 },
        { "non-finite parameters", 48000.0, { 512, 100 }, timetest::RunSignal::noise, Control::nonFinite, 2, 0.5 },
        { "bypass switching, host bypass", 48000.0, { 512, 4096, 7 }, timetest::RunSignal::noise, Control::bypass, 2, 1.0 },
        { "mono", 44100.0, { 512 }, timetest::RunSignal::noise, Control::jumping, 1, 0.5 },
        { "mono, non-finite input", 96000.0, { 1000 }, timetest::RunSignal::nonFinite, Control::nonFinite, 1, 0.5 },
    };
    for (const Scenario& s : scenarios)
    {
        const std::string failure = compareBlockLoops (s);
        EXPECT_TRUE (failure.empty()) << s.name << " at " << s.rate << " Hz: " << failure;
    }
}

TEST (BlockLoopRuns, EveryProductMatchesFrameByFrame)
{
    const std::vector<Scenario> scenarios = {
        { "noise, parameters jumping", 48000.0, { 37, 512, 1000 }, timetest::RunSignal::noise, Control::jumping, 2, 0.3 },
        { "loud burst, then silence", 44100.0, { 512 }, timetest::RunSignal::loudBurst, Control::held, 2, 0.5 },
        { "non-finite input and parameters", 96000.0, { 300 }, timetest::RunSignal::nonFinite, Control::nonFinite, 2, 0.2 },
        { "bypass switching, mono", 48000.0, { 512, 7 }, timetest::RunSignal::noise, Control::bypass, 1, 0.3 },
    };
    // Every product, instruments with notes, and ids without a model.
    for (int id = -1; id <= 63; ++id)
        for (const Scenario& s : scenarios)
        {
            const std::string failure = compareBlockLoops (s, id);
            EXPECT_TRUE (failure.empty()) << "id " << id << ", " << s.name << ": " << failure;
        }
}

namespace
{
// A small stateful engine with both paths: the block loop must hand it runs of at most 128
// frames, the settled parameters at stride 0 and moving ones row by row.
class RunEngine final : public tevtest::QuietEngine
{
public:
    int runs = 0;
    int longestRun = 0;
    long framesInRuns = 0;
    std::vector<int> strides;

    void prepare (double) override { state = 0.0f; }
    void processFrame (float& l, float& r, const float* p) override
    {
        state = state + (l - state) * 0.25f;
        l = state * p[0];
        r = r * p[6] + p[1];
    }
    bool processRun (float* left, float* right, int frames, const float* p, int stride) override
    {
        if (frames == 0)
            return true;
        ++runs;
        longestRun = std::max (longestRun, frames);
        framesInRuns += frames;
        if (strides.empty() || strides.back() != stride)
            strides.push_back (stride);
        for (int j = 0; j < frames; ++j)
            processFrame (left[j], right[j], p + j * stride);
        return true;
    }

private:
    float state = 0.0f;
};
} // namespace

TEST (BlockLoopRuns, RunsOfAtMost128FramesWithRowsOnlyWhileParametersMove)
{
    auto ownedByFrame = std::make_unique<RunEngine>();
    auto ownedByRun = std::make_unique<RunEngine>();
    RunEngine* frameEngine = ownedByFrame.get();
    RunEngine* runEngine = ownedByRun.get();
    Processor byFrame (32, std::move (ownedByFrame)), byRun (32, std::move (ownedByRun));
    byFrame.framesOnly = true;
    byFrame.prepareToPlay (48000.0, 1000);
    byRun.prepareToPlay (48000.0, 1000);
    timetest::TestNoise noise (3u);
    juce::MidiBuffer midi;
    long total = 0;
    for (int block = 0; block < 12; ++block)
    {
        // Settled for two blocks, then decay and width start to glide.
        if (block == 2)
            for (Processor* p : { &byFrame, &byRun })
            {
                p->parameterState.getRawParameterValue ("decay")->store (9.0f);
                p->parameterState.getRawParameterValue ("mix")->store (0.9f);
            }
        juce::AudioBuffer<float> a (2, 1000), b (2, 1000);
        for (int i = 0; i < 1000; ++i)
            for (int c = 0; c < 2; ++c)
                a.setSample (c, i, noise.next());
        b.makeCopyOf (a);
        byFrame.processBlock (a, midi);
        byRun.processBlock (b, midi);
        total += 1000;
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), 1000 * sizeof (float)), 0) << "block " << block;
    }
    EXPECT_EQ (frameEngine->runs, 0);
    EXPECT_EQ (runEngine->framesInRuns, total);
    EXPECT_EQ (runEngine->longestRun, 128);
    EXPECT_EQ (runEngine->runs, 12 * 8);  // 7 runs of 128 and one of 104 per block
    // Rows while the glide moves; some 7500 frames on, where the steps would round away and the
    // values take their targets, one row again.
    EXPECT_EQ (runEngine->strides, (std::vector<int> { 0, tev::kMaxParameters, 0 }));
}

namespace
{
// A run-path engine whose output goes bad at frames of its own count (which prepare leaves
// alone, so that a recovery after the run and one after the frame give the same floats): NaN,
// infinities and values past the engine-output limit on either side or both, the limit itself,
// -0 and large finite values, at places inside the four-frame groups and in the run's tail.
class FaultyRunEngine final : public tevtest::QuietEngine
{
public:
    explicit FaultyRunEngine (int latencyToReport) : latency (latencyToReport) {}

    int prepares = 0;

    void prepare (double) override { ++prepares; }
    int latencySamples() override { return latency; }
    void processFrame (float& l, float& r, const float* p) override
    {
        const long n = frame++;
        l = l * p[0] + r * 0.25f;
        r = r * p[1] - 0.125f * l;
        switch (n % 389)
        {
            case 5: l = std::numeric_limits<float>::quiet_NaN(); break;
            case 31: l = -2.0e6f; r = std::numeric_limits<float>::quiet_NaN(); break;
            case 44: l = 1.0e6f; r = -1.0e6f; break;
            case 57: l = -0.0f; break;
            case 70: r = 9.0e5f; break;
            case 200: r = std::numeric_limits<float>::infinity(); break;
            case 301: r = 3.0e6f; break;
            default: break;
        }
    }
    bool processRun (float* left, float* right, int frames, const float* p, int stride) override
    {
        for (int j = 0; j < frames; ++j)
            processFrame (left[j], right[j], p + j * stride);
        return true;
    }

private:
    const int latency;
    long frame = 0;
};
} // namespace

// The run path's mixing over whole runs against the frame-by-frame loop with an engine whose
// output needs the guards: every latency (none, shorter and longer than a run), mono and
// stereo, an equaliser's spectrum queue, the crossfade settled at either end and moving, with
// odd block sizes; the same floats, peaks, scope, spectrum and recoveries.
TEST (BlockLoopRuns, GuardedMixOverRunsMatchesFrameByFrame)
{
    for (int latency : { 0, 3, 300 })
        for (int channels : { 1, 2 })
            for (int productId : { 32, 12 })
                for (bool bypassedAtStart : { false, true })
                {
                    SCOPED_TRACE ("latency " + std::to_string (latency) + ", " + std::to_string (channels) + " channels, id "
                                  + std::to_string (productId) + (bypassedAtStart ? ", bypassed at the start" : ""));
                    auto ownedByFrame = std::make_unique<FaultyRunEngine> (latency);
                    auto ownedByRun = std::make_unique<FaultyRunEngine> (latency);
                    FaultyRunEngine* frameEngine = ownedByFrame.get();
                    FaultyRunEngine* runEngine = ownedByRun.get();
                    Processor byFrame (productId, std::move (ownedByFrame)), byRun (productId, std::move (ownedByRun));
                    byFrame.framesOnly = true;
                    for (Processor* p : { &byFrame, &byRun })
                    {
                        p->parameterState.getRawParameterValue ("bypass")->store (bypassedAtStart ? 1.0f : 0.0f);
                        p->prepareToPlay (44100.0, 1000);
                    }
                    timetest::TestNoise noise (11u);
                    const int blocks[] = { 517, 1000, 3, 128, 1, 129, 1000, 64 };
                    long start = 0;
                    for (int block = 0; block < 96; ++block)
                    {
                        // Bypass on for blocks 20 to 59, host bypass for 26 and 27: a fade of some
                        // 58000 frames down to the dry signal, which a processor bypassed when it was
                        // prepared has from the start (up to block 59). From block 60 the fade back,
                        // from about block 83 on the engine's output alone again.
                        const float bypass = (block >= 20 || bypassedAtStart) && block < 60 ? 1.0f : 0.0f;
                        for (Processor* p : { &byFrame, &byRun })
                            p->parameterState.getRawParameterValue ("bypass")->store (bypass);
                        const int length = blocks[block % 8];
                        juce::AudioBuffer<float> a (channels, length), b (channels, length);
                        for (int i = 0; i < length; ++i)
                            for (int c = 0; c < channels; ++c)
                                a.setSample (c, i, (start + i) % 1501 == 7 ? std::numeric_limits<float>::infinity() : noise.next());
                        start += length;
                        b.makeCopyOf (a);
                        const auto process = [block] (Processor& p, juce::AudioBuffer<float>& buffer)
                        {
                            juce::MidiBuffer midi;
                            if (block == 26 || block == 27)
                                p.processBlockBypassed (buffer, midi);
                            else
                                p.processBlock (buffer, midi);
                        };
                        process (byFrame, a);
                        process (byRun, b);
                        for (int c = 0; c < channels; ++c)
                            ASSERT_EQ (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), (size_t) length * sizeof (float)), 0)
                                << "block " << block << ", channel " << c;
                        ASSERT_EQ (std::bit_cast<uint32_t> (byFrame.inputPeak.load()), std::bit_cast<uint32_t> (byRun.inputPeak.load()))
                            << "block " << block;
                        ASSERT_EQ (std::bit_cast<uint32_t> (byFrame.outputPeak.load()), std::bit_cast<uint32_t> (byRun.outputPeak.load()))
                            << "block " << block;
                        ASSERT_EQ (frameEngine->prepares, runEngine->prepares) << "block " << block;
                    }
                    EXPECT_GT (runEngine->prepares, 30);  // a recovery in most blocks
                    EXPECT_EQ (byFrame.copyScope(), byRun.copyScope());
                    EXPECT_EQ (byFrame.scopeWrite.load(), byRun.scopeWrite.load());
                    EXPECT_EQ (byFrame.spectrumFeed.spectrumWrite.load(), byRun.spectrumFeed.spectrumWrite.load());
                    EXPECT_EQ (std::memcmp (byFrame.spectrumFeed.spectrumFifo.data(), byRun.spectrumFeed.spectrumFifo.data(),
                                            sizeof byFrame.spectrumFeed.spectrumFifo),
                               0);
                }
}
