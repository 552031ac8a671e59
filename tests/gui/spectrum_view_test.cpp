// The equalisers' spectrum view: the analyser fed from the processor's queue, the axis, the
// response curves against the processor's own rendering, and the nodes writing host parameters
// inside change gestures.
#include "gui/editor.h"
#include "gui/spectrum_view.h"
#include "tests/gui/pixels.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr double kTwoPi = 6.283185307179586476925286766559;
const juce::Colour kBackground (0xFF0D151B);
const juce::Colour kGold (0xFFEFC478);

float rawValue (tev::Processor& p, const char* id)
{
    return p.parameterState.getRawParameterValue (id)->load();
}

void setPlain (tev::Processor& p, const char* id, float value)
{
    auto* parameter = p.parameterState.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The view as the editor makes it, on the processor's tree and feed, at its place in an
// editor of the base size.
std::unique_ptr<tevspectrum::View> makeView (tev::Processor& p)
{
    auto view = std::make_unique<tevspectrum::View> (p.productId, p.descriptor, p.parameterState, p.spectrumFeed, p.bandMeters);
    view->setBounds (0, 0, 990, 240);
    return view;
}

juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// A left-button event at `position` on `c`, pressed at `downAt`, with a click count.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> downAt, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now, clicks, position != downAt };
}

void drag (tevspectrum::View& view, juce::Point<float> from, juce::Point<float> to)
{
    view.mouseDown (mouseAt (view, from, from));
    view.mouseDrag (mouseAt (view, to, from));
    view.mouseUp (mouseAt (view, to, from));
}

void doubleClick (tevspectrum::View& view, juce::Point<float> at)
{
    view.mouseDown (mouseAt (view, at, at));
    view.mouseUp (mouseAt (view, at, at));
    view.mouseDown (mouseAt (view, at, at, 2));
    view.mouseDoubleClick (mouseAt (view, at, at, 2));
    view.mouseUp (mouseAt (view, at, at, 2));
}

void wheel (tevspectrum::View& view, juce::Point<float> at, float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    view.mouseWheelMove (mouseAt (view, at, at), details);
}

// What a host sees of the parameters: each gesture call in order, and each change.
struct HostLog final : juce::AudioProcessorListener
{
    struct Call
    {
        char kind; // 'b' begin, 'e' end
        int index;
        bool operator== (const Call&) const = default;
    };
    std::vector<Call> gestures;
    std::vector<int> changed;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { gestures.push_back ({ 'b', index }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { gestures.push_back ({ 'e', index }); }
};

// Writes frames into the queue as the block loop does (the view is the consumer).
void pushFrames (tev::SpectrumFeed& feed, int count, const std::function<std::array<float, 2> (int)>& frame)
{
    for (int n = 0; n < count; ++n)
    {
        const uint32_t write = feed.spectrumWrite.load();
        ASSERT_LE (write - feed.spectrumRead.load(), tev::SpectrumFeed::kMask);
        feed.spectrumFifo[write & tev::SpectrumFeed::kMask] = frame (n);
        feed.spectrumWrite.store (write + 1);
    }
}

void pushSine (tev::SpectrumFeed& feed, double frequency, double rate, float amplitude = 1.0f)
{
    pushFrames (feed, 2048, [=] (int n) {
        const auto v = amplitude * (float) std::sin (kTwoPi * frequency * n / rate);
        return std::array<float, 2> { v, v };
    });
}

uint32_t pending (const tev::SpectrumFeed& feed)
{
    return feed.spectrumWrite.load() - feed.spectrumRead.load();
}

TEST (SpectrumAxis, EndsAt19845HzAt44100AndAt20kHzWithItsGridLineAt48000)
{
    tev::Processor processor (16);
    auto view = makeView (processor);
    const int rightEdge = 990 - 42;

    processor.spectrumFeed.publishedSampleRate = 44100.0;
    EXPECT_DOUBLE_EQ (view->maximumFrequency(), 19845.0);
    EXPECT_FLOAT_EQ (view->xOfFrequency (19845.0), (float) rightEdge);
    // No 20 kHz line: the plot's last column is bare background above the curve.
    EXPECT_TRUE (tevtest::sameRgb (snapshot (*view).getPixelAt (rightEdge, 60), kBackground));

    processor.spectrumFeed.publishedSampleRate = 48000.0;
    EXPECT_DOUBLE_EQ (view->maximumFrequency(), 20000.0);
    EXPECT_FLOAT_EQ (view->xOfFrequency (20000.0), (float) rightEdge);
    const auto lit = snapshot (*view).getPixelAt (rightEdge, 60);
    EXPECT_GT (tevtest::brightness (lit), tevtest::brightness (kBackground) + 20.0f);
    EXPECT_FLOAT_EQ (view->xOfFrequency (20.0), 42.0f);
}

TEST (SpectrumAnalyser, FullScaleSineInBothChannelsReadsZeroDb)
{
    tev::Processor processor (16);
    auto view = makeView (processor);
    // Bin 93 at 48 kHz: 2179.7 Hz, in the middle of its bin.
    pushSine (processor.spectrumFeed, 93.0 * 48000.0 / 2048.0, 48000.0);
    view->updateSpectrum();
    EXPECT_EQ (pending (processor.spectrumFeed), 0u);
    // The window's coherent gain is 1023.5 / 2048 (a 2047 period), 0.004 dB short of one half.
    EXPECT_NEAR (view->levels()[93], 20.0 * std::log10 (1023.5 / 1024.0), 2.0e-4);
    EXPECT_LT (view->levels()[80], -60.0f);
}

TEST (SpectrumAnalyser, HannWindowHasPeriod2047)
{
    // A unit impulse at sample n in one channel reads 8 w[n]^2 / 2048^2 in every bin.
    for (const int n : { 100, 512, 1023, 1535, 1947 })
    {
        SCOPED_TRACE (n);
        tev::Processor processor (16);
        auto view = makeView (processor);
        pushFrames (processor.spectrumFeed, 2048, [n] (int i) { return std::array<float, 2> { i == n ? 1.0f : 0.0f, 0.0f }; });
        view->updateSpectrum();
        const double w = 0.5 - 0.5 * std::cos (kTwoPi * n / 2047.0);
        const double expected = 10.0 * std::log10 (8.0 * w * w / 4194304.0);
        EXPECT_NEAR (view->levels()[1], expected, 1.0e-3);
        EXPECT_NEAR (view->levels()[700], expected, 1.0e-3);
    }
}

TEST (SpectrumAnalyser, FallsFourDbPerSilentFrameAndOneAndAHalfPerEmptyTickToMinus100)
{
    tev::Processor processor (16);
    auto view = makeView (processor);
    pushSine (processor.spectrumFeed, 93.0 * 48000.0 / 2048.0, 48000.0);
    view->updateSpectrum();
    const float peak = view->levels()[93];

    // Two frames of silence in one tick: 4 dB each.
    pushFrames (processor.spectrumFeed, 4096, [] (int) { return std::array<float, 2> {}; });
    view->updateSpectrum();
    EXPECT_FLOAT_EQ (view->levels()[93], peak - 8.0f);

    // Ticks with nothing to analyse: 1.5 dB each, down to -100 and no further.
    view->updateSpectrum();
    EXPECT_FLOAT_EQ (view->levels()[93], peak - 9.5f);
    view->updateSpectrum();
    EXPECT_FLOAT_EQ (view->levels()[93], peak - 11.0f);
    for (int tick = 0; tick < 70; ++tick)
        view->updateSpectrum();
    for (const float level : view->levels())
        ASSERT_EQ (level, -100.0f);
}

TEST (SpectrumRepaint, ATickRepaintsOnlyWhenTheViewWouldDrawSomethingNew)
{
    tev::Processor processor (12);
    auto view = makeView (processor);
    juce::Image image (juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
    const auto paint = [&] {
        juce::Graphics g (image);
        view->paintEntireComponent (g, true);
    };
    EXPECT_TRUE (view->differsFromLastPaint()); // never painted
    paint();
    for (int tick = 0; tick < 10; ++tick)
    {
        view->timerCallback();
        EXPECT_FALSE (view->differsFromLastPaint()) << tick; // silence on the floor stays there
    }

    // Sound lifts the levels; once it stops they fall a tick at a time, then rest on the floor.
    pushSine (processor.spectrumFeed, 1000.0, 48000.0);
    view->updateSpectrum();
    EXPECT_TRUE (view->differsFromLastPaint());
    int ticksUntilRest = 0;
    for (; ticksUntilRest < 200 && view->differsFromLastPaint(); ++ticksUntilRest)
    {
        paint();
        view->updateSpectrum();
    }
    EXPECT_GT (ticksUntilRest, 30);
    EXPECT_LT (ticksUntilRest, 80);

    // A moved band, a live value, the bypass, a selected node and a new rate are news too.
    const auto news = [&] (const std::function<void()>& change) {
        paint();
        change();
        return view->differsFromLastPaint();
    };
    auto* gain = processor.parameterState.getParameter (processor.descriptor.parameters[3].id);
    EXPECT_TRUE (news ([&] { gain->setValueNotifyingHost (0.9f); }));
    EXPECT_TRUE (news ([&] { processor.bandMeters[1] = -3.0f; }));
    EXPECT_TRUE (news ([&] { processor.parameterState.getParameter ("bypass")->setValueNotifyingHost (1.0f); }));
    EXPECT_TRUE (news ([&] { processor.spectrumFeed.publishedSampleRate = 44100.0; }));
    EXPECT_TRUE (news ([&] { view->mouseDown (mouseAt (*view, view->nodePosition (0), view->nodePosition (0))); }));
    paint();
    EXPECT_FALSE (view->differsFromLastPaint());
}

TEST (SpectrumQueue, AQueueFilledWhileTheEditorWasClosedIsTakenEightFramesAtATime)
{
    tev::Processor processor (16);
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    auto play = [&] (int blocks) {
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 512; ++i)
            {
                const auto v = 0.5f * (float) std::sin (0.1 * (b * 512 + i));
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            processor.processBlock (buffer, midi);
        }
    };

    // A second with nobody reading: the queue fills to its capacity and then drops frames.
    play (94);
    EXPECT_EQ (pending (processor.spectrumFeed), tev::SpectrumFeed::kCapacity);

    // Opening the view takes the eight whole frames at once; the audio then queues again.
    auto view = makeView (processor);
    EXPECT_EQ (pending (processor.spectrumFeed), 0u);
    EXPECT_GT (view->levels()[33], -40.0f); // 0.1 rad per sample is bin 32.6
    play (9);
    EXPECT_EQ (pending (processor.spectrumFeed), 9u * 512u);
    view->updateSpectrum();
    EXPECT_EQ (pending (processor.spectrumFeed), 9u * 512u - 2u * 2048u);
}

TEST (SpectrumQueue, CountersFurtherApartThanTheQueueResynchroniseAtOnceWithoutReading)
{
    tev::Processor processor (16);
    auto view = makeView (processor);
    pushSine (processor.spectrumFeed, 1000.0, 48000.0);
    view->updateSpectrum();
    const auto levels = view->levels();

    // The reader ahead of the writer (write - read wraps to nearly 2^32): draining it 2048 at a
    // time would take hours of ticks, and every slot would be read as a stale frame.
    auto& feed = processor.spectrumFeed;
    feed.spectrumRead = feed.spectrumWrite.load() + 5000u;
    feed.spectrumFifo.fill ({ 1.0e9f, -1.0e9f });
    view->updateSpectrum();
    EXPECT_EQ (feed.spectrumRead.load(), feed.spectrumWrite.load());
    for (size_t k = 0; k < levels.size(); ++k)
        ASSERT_EQ (view->levels()[k], std::max (-100.0f, levels[k] - 1.5f)) << k; // nothing analysed

    // Counters that wrap past 2^32 while the view reads them work as any others.
    feed.spectrumWrite = 0xFFFFF000u;
    feed.spectrumRead = 0xFFFFF000u;
    pushSine (feed, 1000.0, 48000.0);
    pushSine (feed, 1000.0, 48000.0);
    view->updateSpectrum();
    EXPECT_EQ (feed.spectrumRead.load(), 0x00000000u);
    EXPECT_EQ (pending (feed), 0u);
}

TEST (SpectrumRate, ARateChangedBetweenTicksMovesTheAxisTheNodesAndTheBins)
{
    tev::Processor processor (16);
    auto view = makeView (processor);
    auto& feed = processor.spectrumFeed;

    feed.publishedSampleRate = 48000.0;
    pushSine (feed, 1000.0, 48000.0);
    view->updateSpectrum();
    const auto atHigherRate = snapshot (*view);
    const float node16kAt48 = view->nodePosition (11).x;
    EXPECT_GT (view->levels()[43], -10.0f); // 1 kHz is bin 42.7 at 48 kHz

    // The host re-prepares at 44.1 kHz between two ticks.
    feed.publishedSampleRate = 44100.0;
    pushSine (feed, 1000.0, 44100.0);
    view->timerCallback();
    EXPECT_DOUBLE_EQ (view->maximumFrequency(), 19845.0);
    EXPECT_GT (view->nodePosition (11).x, node16kAt48); // a shorter axis puts 16 kHz further right
    EXPECT_GT (view->levels()[46], -10.0f);              // and 1 kHz in bin 46.4
    const auto atLowerRate = snapshot (*view);
    EXPECT_FALSE (tevtest::identical (atHigherRate, atLowerRate));
    EXPECT_TRUE (tevtest::sameRgb (atLowerRate.getPixelAt (948, 60), kBackground)); // the 20 kHz line went
}

TEST (SpectrumBadInput, NonFiniteValuesOddRatesTinySizesAndTwiceTheScaleStayDrawable)
{
    tev::Processor processor (15);
    auto view = makeView (processor);

    // A non-finite raw value is drawn as the engine uses it: the default; one out of range at
    // its bound.
    processor.parameterState.getRawParameterValue ("frequency")->store (std::numeric_limits<float>::quiet_NaN());
    processor.parameterState.getRawParameterValue ("gain2")->store (1.0e9f);
    EXPECT_FLOAT_EQ (view->nodePosition (0).x, view->xOfFrequency (60.0));
    EXPECT_FLOAT_EQ (view->nodePosition (1).y, view->yOfGain (18.0));
    snapshot (*view);

    // Rates the processor never publishes still give a finite axis.
    for (const double rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), 1.0e300 })
    {
        processor.spectrumFeed.publishedSampleRate = rate;
        EXPECT_TRUE (std::isfinite (view->maximumFrequency())) << rate;
        EXPECT_TRUE (std::isfinite (view->nodePosition (5).x)) << rate;
        snapshot (*view);
    }
    processor.spectrumFeed.publishedSampleRate = 48000.0;

    // Twice the display scale: the grid images are made again at that scale, lines in place.
    const auto sharp = view->createComponentSnapshot (view->getLocalBounds(), true, 2.0f);
    ASSERT_EQ (sharp.getWidth(), 1980);
    EXPECT_GT (tevtest::brightness (sharp.getPixelAt (2 * 948, 120)), tevtest::brightness (kBackground) + 20.0f);
    EXPECT_TRUE (tevtest::sameRgb (sharp.getPixelAt (2 * 948 - 6, 120), kBackground));

    // A view too small for a plot paints its background and writes nothing when dragged.
    view->setBounds (0, 0, 60, 40);
    snapshot (*view);
    HostLog host;
    processor.addListener (&host);
    view->mouseDown (mouseAt (*view, { 30.0f, 20.0f }, { 30.0f, 20.0f }));
    view->mouseDrag (mouseAt (*view, { 10.0f, 5.0f }, { 30.0f, 20.0f }));
    view->mouseUp (mouseAt (*view, { 10.0f, 5.0f }, { 30.0f, 20.0f }));
    processor.removeListener (&host);
    for (const int index : host.changed)
        ADD_FAILURE() << "parameter " << index << " written";
}

// The view as the only consumer of the queue while an audio thread fills it as fast as it can:
// every tick takes its eight frames, the levels stay within what a signal can read, and the
// nodes keep writing parameters that the audio thread reads.
TEST (SpectrumThreads, TheViewConsumesWhileTheAudioThreadProduces)
{
    tev::Processor processor (16);
    processor.prepareToPlay (48000.0, 512);
    auto view = makeView (processor);
    std::atomic<bool> stop { false };
    std::atomic<long> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (16);
        while (! stop.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    for (int tick = 0; tick < 150; ++tick)
    {
        // At least a frame of new audio before each tick, however the threads are scheduled.
        const long due = blocks.load() + 4;
        while (blocks.load() < due)
            std::this_thread::yield();
        view->timerCallback();
        for (const float level : view->levels())
            ASSERT_TRUE (level >= -100.0f && level <= 10.0f) << level;
        if (tick % 10 == 0)
        {
            const auto node = view->nodePosition (tick / 10 % 12);
            drag (*view, node, node.translated (0.0f, tick % 20 == 0 ? -20.0f : 20.0f));
            snapshot (*view);
        }
    }
    stop = true;
    audio.join();
    EXPECT_LE (pending (processor.spectrumFeed), tev::SpectrumFeed::kCapacity);
    // White noise of +-0.5 reads about -36 dB per bin: the analyser shows it, not silence.
    EXPECT_GT (std::count_if (view->levels().begin(), view->levels().end(), [] (float level) { return level > -60.0f; }), 1000);
}

// The brightest row of the curve in column x, which the nodes leave free.
int curveRow (const juce::Image& image, int x) { return tevtest::brightestRow (image, x, 29, 240 - 32); }

TEST (SpectrumCurves, BypassFlattensTheCurveButNodesStillShowAndMove)
{
    tev::Processor processor (16);
    auto view = makeView (processor);
    setPlain (processor, "gain4", 12.0f); // 250 Hz
    const int column = 42 + 2 * (int) ((view->xOfFrequency (300.0) - 42.0f) / 2.0f); // a drawn point, beside the node
    const float values[13] = { 0, 0, 0, 12 };
    const double gain300 = 20.0 * std::log10 (std::abs (tevspectrum::computeResponse (16, values, 20.0 * std::pow (1000.0, (column - 42) / 906.0), 48000.0, nullptr, 0)));
    ASSERT_GT (gain300, 6.0);
    EXPECT_NEAR (curveRow (snapshot (*view), column), view->yOfGain (gain300), 1.5);

    setPlain (processor, "bypass", 1.0f);
    const auto flat = snapshot (*view);
    EXPECT_NEAR (curveRow (flat, column), view->yOfGain (0.0), 1.5);
    EXPECT_TRUE (tevtest::sameRgb (flat.getPixelAt (column, (int) view->yOfGain (0.0)), kGold, 40));
    EXPECT_FLOAT_EQ (view->nodePosition (3).y, view->yOfGain (12.0));

    drag (*view, view->nodePosition (3), { view->nodePosition (3).x, view->yOfGain (-6.0) });
    EXPECT_NEAR (rawValue (processor, "gain4"), -6.0f, 1.0e-3f);
}

TEST (SpectrumNodes, UmbraCurveCutNodesSitBelowTheLineAndTheLowCutAt1Point8Times)
{
    tev::Processor processor (11);
    auto view = makeView (processor);
    setPlain (processor, "low_cut", 6.0f);
    setPlain (processor, "high_cut", 9.0f);
    setPlain (processor, "low_freq", 100.0f);
    EXPECT_FLOAT_EQ (view->nodePosition (1).y, view->yOfGain (-6.0));
    EXPECT_FLOAT_EQ (view->nodePosition (3).y, view->yOfGain (-9.0));
    EXPECT_GT (view->nodePosition (1).y, view->yOfGain (0.0));
    EXPECT_NEAR (view->nodePosition (1).x, view->xOfFrequency (180.0), 1.0e-3);
    EXPECT_NEAR (view->nodePosition (3).x, view->xOfFrequency (1.3 * 8000.0), 1.0e-3);

    // Dragging the cut node up lowers the cut.
    drag (*view, view->nodePosition (1), { view->nodePosition (1).x, view->yOfGain (-2.0) });
    EXPECT_NEAR (rawValue (processor, "low_cut"), 2.0f, 1.0e-3f);
    EXPECT_NEAR (rawValue (processor, "low_freq"), 100.0f, 0.05f);
}

TEST (SpectrumNodes, NeedleArrayDragsTheSharedScaleSidewaysAndOneGainUpAndDown)
{
    tev::Processor processor (15);
    auto view = makeView (processor);
    const auto node = view->nodePosition (2); // 540 Hz
    drag (*view, node, { view->xOfFrequency (540.0 * 1.25), node.y });
    EXPECT_NEAR (rawValue (processor, "frequency"), 1.25f, 1.0e-3f);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR (view->nodePosition (k).x, view->xOfFrequency (tevspectrum::makeNodes (15)[(size_t) k].fixedFrequency * 1.25), 0.2) << k;
    for (const char* id : { "gain1", "gain2", "gain3", "gain4", "gain5", "gain6" })
        EXPECT_EQ (rawValue (processor, id), 0.0f) << id;

    const auto moved = view->nodePosition (2);
    drag (*view, moved, { moved.x, view->yOfGain (9.0) });
    EXPECT_NEAR (rawValue (processor, "gain3"), 9.0f, 1.0e-3f);
    EXPECT_NEAR (rawValue (processor, "frequency"), 1.25f, 1.0e-3f);
    for (const char* id : { "gain1", "gain2", "gain4", "gain5", "gain6" })
        EXPECT_EQ (rawValue (processor, id), 0.0f) << id;
}

TEST (SpectrumNodes, AxisTintSideNodesSitSevenUnitsBelowTheMidNodes)
{
    tev::Processor processor (18);
    auto view = makeView (processor);
    setPlain (processor, "mid_low", 4.0f);
    setPlain (processor, "side_low", 4.0f);
    EXPECT_FLOAT_EQ (view->nodePosition (2).y, view->nodePosition (0).y + 7.0f);
    EXPECT_FLOAT_EQ (view->nodePosition (3).y, view->nodePosition (1).y + 7.0f);
    EXPECT_FLOAT_EQ (view->nodePosition (2).x, view->nodePosition (0).x);

    // Grabbing a side node where it is drawn and lifting it 12 dB gives 16 dB.
    const auto side = view->nodePosition (2);
    view->mouseDown (mouseAt (*view, side, side));
    EXPECT_EQ (view->selected(), 2);
    const auto to = side.translated (0.0f, view->yOfGain (16.0) - view->yOfGain (4.0));
    view->mouseDrag (mouseAt (*view, to, side));
    view->mouseUp (mouseAt (*view, to, side));
    EXPECT_NEAR (rawValue (processor, "side_low"), 16.0f, 1.0e-3f);
    EXPECT_NEAR (rawValue (processor, "mid_low"), 4.0f, 1.0e-3f);
}

TEST (SpectrumNodes, WheelSetsTheQOfTheNodeUnderTheMouseElseOfTheSelectedOne)
{
    tev::Processor processor (12);
    HostLog host;
    processor.addListener (&host);
    {
        auto view = makeView (processor);
        const juce::Point<float> empty (500.0f, 40.0f);

        wheel (*view, empty, 1.0f); // nothing selected, nothing under the mouse
        EXPECT_FLOAT_EQ (rawValue (processor, "mid_q"), 0.8f);

        const auto mid = view->nodePosition (2);
        view->mouseDown (mouseAt (*view, mid, mid));
        view->mouseUp (mouseAt (*view, mid, mid));
        host.gestures.clear();
        wheel (*view, empty, 0.5f);
        EXPECT_NEAR (rawValue (processor, "mid_q"), 0.8f * std::sqrt (2.0f), 1.0e-3f);
        EXPECT_EQ (host.gestures, (std::vector<HostLog::Call> { { 'b', 4 }, { 'e', 4 } }));
        wheel (*view, mid, -10.0f); // far below the range: its minimum
        EXPECT_FLOAT_EQ (rawValue (processor, "mid_q"), 0.3f);

        // The low shelf node has no Q: the wheel over it does nothing, even with the mid selected.
        host.gestures.clear();
        wheel (*view, view->nodePosition (1), 1.0f);
        EXPECT_FLOAT_EQ (rawValue (processor, "mid_q"), 0.3f);
        EXPECT_TRUE (host.gestures.empty());
    }
    processor.removeListener (&host);
}

TEST (SpectrumNodes, WheelDoesNothingOnMosaicRowsWhichHasNoQ)
{
    tev::Processor processor (16);
    HostLog host;
    processor.addListener (&host);
    {
        auto view = makeView (processor);
        const auto node = view->nodePosition (5);
        view->mouseDown (mouseAt (*view, node, node));
        view->mouseUp (mouseAt (*view, node, node));
        host.gestures.clear();
        host.changed.clear();
        wheel (*view, node, 1.0f);
        wheel (*view, { 500.0f, 40.0f }, 1.0f);
        EXPECT_TRUE (host.gestures.empty());
        EXPECT_TRUE (host.changed.empty());
    }
    processor.removeListener (&host);
}

TEST (SpectrumNodes, DoubleClickOnIvoryPanelsHighPassResetsOnlyItsFrequency)
{
    tev::Processor processor (12);
    setPlain (processor, "hpf", 120.0f);
    setPlain (processor, "low", 5.0f);
    setPlain (processor, "mid_q", 2.0f);
    HostLog host;
    processor.addListener (&host);
    {
        auto view = makeView (processor);
        doubleClick (*view, view->nodePosition (0));
        EXPECT_FLOAT_EQ (rawValue (processor, "hpf"), 20.0f);
        EXPECT_FLOAT_EQ (rawValue (processor, "low"), 5.0f);
        EXPECT_FLOAT_EQ (rawValue (processor, "mid_q"), 2.0f);

        // A double-click beside the nodes does nothing.
        host.changed.clear();
        doubleClick (*view, { 700.0f, 40.0f });
        EXPECT_TRUE (host.changed.empty());
        EXPECT_EQ (view->selected(), -1);
    }
    processor.removeListener (&host);
    // Every gesture the host saw begun was ended, on the high-pass alone.
    int open = 0;
    for (const auto& call : host.gestures)
    {
        EXPECT_EQ (call.index, 0);
        open += call.kind == 'b' ? 1 : -1;
        EXPECT_GE (open, 0);
    }
    EXPECT_EQ (open, 0);
}

// The editor of Ivory Panel: drag the mid node with mouse events, then double-click it, and
// read what the host received.
TEST (SpectrumEditor, DraggingAndDoubleClickingANodeWritesTheHostParametersInsideGestures)
{
    tev::Processor processor (12);
    HostLog host;
    processor.addListener (&host);
    {
        tev::Editor editor (processor);
        auto* view = editor.spectrumDisplay();
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->getName(), "Interactive spectrum EQ");
        EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (55, 120, 990, 240));
        EXPECT_EQ (view->getParentComponent(), &editor);

        const auto node = view->nodePosition (2);
        EXPECT_NEAR (node.x, view->xOfFrequency (1000.0), 1.0e-3);
        const juce::Point<float> to (view->xOfFrequency (2500.0), view->yOfGain (7.5));
        view->mouseDown (mouseAt (*view, node, node));
        EXPECT_EQ (view->selected(), 2);
        EXPECT_EQ (host.gestures, (std::vector<HostLog::Call> { { 'b', 3 }, { 'b', 2 } })); // gain, then frequency
        view->mouseDrag (mouseAt (*view, node.translated (30.0f, -10.0f), node));
        view->mouseDrag (mouseAt (*view, to, node));
        EXPECT_EQ (host.gestures.size(), 2u); // still open while dragging
        view->mouseUp (mouseAt (*view, to, node));
        EXPECT_EQ (host.gestures, (std::vector<HostLog::Call> { { 'b', 3 }, { 'b', 2 }, { 'e', 3 }, { 'e', 2 } }));
        EXPECT_NEAR (rawValue (processor, "mid_freq"), 2500.0f, 0.01f);
        EXPECT_NEAR (rawValue (processor, "mid_gain"), 7.5f, 1.0e-3f);
        EXPECT_EQ (view->selected(), 2); // the selection survives mouse-up
        for (const int index : host.changed)
            EXPECT_TRUE (index == 2 || index == 3) << index;

        // The node moved with its parameters; a double-click on it resets gain, frequency, Q.
        setPlain (processor, "mid_q", 3.0f);
        host.gestures.clear();
        doubleClick (*view, view->nodePosition (2));
        EXPECT_FLOAT_EQ (rawValue (processor, "mid_gain"), 0.0f);
        EXPECT_FLOAT_EQ (rawValue (processor, "mid_freq"), 1000.0f);
        EXPECT_FLOAT_EQ (rawValue (processor, "mid_q"), 0.8f);
        // Each press opens gain and frequency and the release closes them; the double-click
        // then opens and sets gain, frequency and Q in that order and closes all three.
        EXPECT_EQ (host.gestures, (std::vector<HostLog::Call> { { 'b', 3 }, { 'b', 2 }, { 'e', 3 }, { 'e', 2 },
                                                                { 'b', 3 }, { 'b', 2 }, { 'e', 3 }, { 'e', 2 },
                                                                { 'b', 3 }, { 'b', 2 }, { 'b', 4 }, { 'e', 3 }, { 'e', 2 }, { 'e', 4 } }));

        // Closing the editor in the middle of a drag closes the open gestures.
        host.gestures.clear();
        const auto again = view->nodePosition (2);
        view->mouseDown (mouseAt (*view, again, again));
        view->mouseDrag (mouseAt (*view, again.translated (0.0f, -20.0f), again));
        EXPECT_EQ (host.gestures.size(), 2u);
    }
    EXPECT_EQ (host.gestures, (std::vector<HostLog::Call> { { 'b', 3 }, { 'b', 2 }, { 'e', 3 }, { 'e', 2 } }));
    processor.removeListener (&host);
}

TEST (SpectrumEditor, OnlyTheEqualisersGetTheView)
{
    for (const int id : { 10, 11, 14, 18, 19, 32 })
    {
        tev::Processor processor (id);
        tev::Editor editor (processor);
        EXPECT_EQ (editor.spectrumDisplay() != nullptr, id >= 11 && id <= 18) << id;
    }
}

TEST (SpectrumNodes, EveryEqualiserHasItsBands)
{
    const std::pair<int, size_t> counts[] = { { 11, 4 }, { 12, 4 }, { 13, 1 }, { 14, 2 }, { 15, 6 }, { 16, 12 }, { 17, 4 }, { 18, 4 }, { 19, 0 } };
    for (const auto& [id, count] : counts)
        EXPECT_EQ (tevspectrum::makeNodes (id).size(), count) << id;
    const auto mosaic = tevspectrum::makeNodes (16);
    EXPECT_EQ (mosaic[7].fixedFrequency, 3000.0f);
    EXPECT_EQ (mosaic[11].fixedFrequency, 16000.0f);
    EXPECT_EQ (tevspectrum::makeNodes (14)[0].qSlot, 3);
}

// Known points of the chains, from the filters' own properties: a peak reaches its gain at its
// centre and leaves DC alone, a low shelf has its gain at DC and none at Nyquist, a high shelf
// the reverse, a high-pass blocks DC and passes Nyquist. Each row is one model's chain.
TEST (SpectrumResponse, ChainsGiveTheirGainsAtKnownFrequencies)
{
    struct Case
    {
        int id;
        std::vector<float> values;
        double frequency;
        int pass;
        double expectedDb;
    };
    const double nyquist = 24000.0;
    const auto db = [] (double gain) { return 20.0 * std::log10 (gain); };
    const Case cases[] = {
        // 11: +12 low boost, 6 dB low cut, +3 output at DC; the peak at its centre.
        { 11, { 12, 6, 80, 0, 0, 8000, 0.7f, 3 }, 0.0, 0, 9.0 },
        { 11, { 0, 0, 80, 5, 0, 4000, 2.0f, -1 }, 4000.0, 0, 4.0 },
        { 11, { 0, 0, 80, 0, 10, 4000, 0.7f, 0 }, nyquist, 0, -10.0 },
        // 12: the high-pass at DC leaves only the dry 30 %; the high shelf at Nyquist.
        { 12, { 50, 0, 1000, 0, 0.8f, 0, 6, 70 }, 0.0, 0, db (0.3) },
        { 12, { 20, 0, 1000, 0, 0.8f, 6, 0, 50 }, nyquist, 0, db (0.5 + 0.5 * std::pow (10.0, 6.0 / 20.0)) },
        { 12, { 20, 0, 2000, -9, 3.0f, 0, 2, 100 }, 2000.0, 0, -7.0 },
        // 13: a high shelf, half wet, at Nyquist and at DC.
        { 13, { 8000, 6, 0.7f, 0, 50 }, nyquist, 0, db (0.5 + 0.5 * std::pow (10.0, 6.0 / 20.0)) },
        { 13, { 8000, 6, 0.7f, -4, 100 }, 0.0, 0, -4.0 },
        // 14: DC blocked but for the dry part; at Nyquist the output gain alone.
        { 14, { 40, 80, 6, 2.0f, -3, 60 }, 0.0, 0, db (0.4) },
        { 14, { 40, 80, 6, 2.0f, -3, 100 }, nyquist, 0, -3.0 },
        // 15: the third band at its scaled centre.
        { 15, { 0, 0, 6, 0, 0, 0, 1.5f, 2 }, 810.0, 0, 6.0 },
        // 16: one band at its centre plus the master; flat bands are exactly flat.
        { 16, { 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, -3 }, 125.0, 0, 9.0 },
        { 16, { 0, 0, 0, 0, 0, 0, 0, 0, 0, -15, 0, 0, 0 }, 6000.0, 0, -15.0 },
        // 17: pass 0 shows the ranges, pass 1 the live gains.
        { 17, { 0, 9, 0, 0, 2.0f, 1.0f, -24, 100 }, 1200.0, 0, 9.0 },
        { 17, { 0, 9, 0, 0, 2.0f, 1.0f, -24, 100 }, 1200.0, 1, -4.0 },
        // 18: mid low shelf on pass 0, side low shelf on pass 1, both with the output gain.
        { 18, { 6, 0, -8, 0, 180, 6000, 2, 100 }, 0.0, 0, 8.0 },
        { 18, { 6, 0, -8, 0, 180, 6000, 2, 100 }, 0.0, 1, -6.0 },
        { 18, { 0, 5, 0, 0, 180, 6000, 0, 100 }, nyquist, 1, 0.0 },
    };
    const float live[4] = { 0.0f, -4.0f, 0.0f, 0.0f };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.frequency) + " Hz, pass " + juce::String (c.pass));
        const auto h = tevspectrum::computeResponse (c.id, c.values.data(), c.frequency, 48000.0, live, c.pass);
        EXPECT_NEAR (db (std::abs (h)), c.expectedDb, 1.0e-6);
    }
    const float none[32] = {};
    EXPECT_EQ (tevspectrum::computeResponse (32, none, 1000.0, 48000.0, nullptr, 0), std::complex<double> (1.0, 0.0));
}

// The amplitude of a steady sine at `frequency` through the processor, relative to its input.
double renderedGain (tev::Processor& processor, double frequency, double rate, bool side)
{
    constexpr int block = 512;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const int settle = (int) rate / 2;
    const int cycles = (int) std::ceil (0.25 * frequency);
    const int measured = (int) std::lround (cycles * rate / frequency); // whole cycles: sine and cosine stay orthogonal
    double sumSin = 0.0, sumCos = 0.0;
    for (int start = 0; start < settle + measured; start += block)
    {
        for (int i = 0; i < block; ++i)
        {
            const float x = 0.01f * (float) std::sin (kTwoPi * frequency * (start + i) / rate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, side ? -x : x);
        }
        processor.processBlock (buffer, midi);
        for (int i = 0; i < block; ++i)
        {
            const int n = start + i;
            if (n < settle || n >= settle + measured)
                continue;
            const double phase = kTwoPi * frequency * n / rate;
            sumSin += buffer.getSample (0, i) * std::sin (phase);
            sumCos += buffer.getSample (0, i) * std::cos (phase);
        }
    }
    return 2.0 * std::hypot (sumSin, sumCos) / measured / 0.01;
}

// The curves against the sound: every equaliser with its bands moved, rendered through the
// processor at a table of frequencies, matches the response the view draws.
TEST (SpectrumResponse, CurvesMatchWhatTheProcessorRenders)
{
    struct Case
    {
        int id;
        std::vector<std::pair<const char*, float>> settings;
        bool side;
    };
    const Case cases[] = {
        { 11, { { "low_boost", 9 }, { "low_cut", 4 }, { "high_boost", 6 }, { "bandwidth", 1.5f }, { "high_cut", 3 }, { "output", -2 } }, false },
        { 12, { { "hpf", 80 }, { "low", -5 }, { "mid_gain", 8 }, { "mid_freq", 1500 }, { "high", 4 }, { "mix", 70 } }, false },
        { 13, { { "frequency", 5000 }, { "gain", -9 }, { "slope", 0.4f }, { "mix", 80 } }, false },
        { 14, { { "low_cut", 40 }, { "resonance", 2.5f }, { "boost", 6 }, { "output", -3 } }, false },
        { 15, { { "gain1", 6 }, { "gain3", -8 }, { "gain5", 10 }, { "frequency", 1.2f }, { "q", 2 } }, false },
        { 16, { { "gain1", 3 }, { "gain4", -12 }, { "gain8", 15 }, { "gain12", -6 }, { "master", 2 } }, false },
        { 17, { { "range2", 12 }, { "mix", 60 } }, false }, // a quiet input: the bells stay at 0 dB
        { 18, { { "mid_low", 6 }, { "mid_high", -4 }, { "side_low", -6 }, { "side_high", 8 }, { "output", 1 } }, false },
        { 18, { { "mid_low", 6 }, { "mid_high", -4 }, { "side_low", -6 }, { "side_high", 8 }, { "output", 1 } }, true },
    };
    for (const auto& c : cases)
    {
        tev::Processor processor (c.id);
        for (const auto& [id, value] : c.settings)
            setPlain (processor, id, value);
        float values[32] = {};
        for (int n = 0; n < processor.descriptor.parameterCount; ++n)
            values[n] = rawValue (processor, processor.descriptor.parameters[n].id);
        for (const double frequency : { 40.0, 125.0, 750.0, 2400.0, 6000.0, 12000.0 }) // whole samples per cycle
        {
            SCOPED_TRACE (juce::String (c.id) + (c.side ? " side" : "") + " at " + juce::String (frequency) + " Hz");
            float live[4];
            for (size_t b = 0; b < 4; ++b)
                live[b] = processor.bandMeters[b].load();
            const double rendered = renderedGain (processor, frequency, 48000.0, c.side);
            for (size_t b = 0; b < 4; ++b)
                live[b] = processor.bandMeters[b].load();
            const double drawn = std::abs (tevspectrum::computeResponse (c.id, values, frequency, 48000.0, live, c.side || c.id == 17 ? 1 : 0));
            EXPECT_NEAR (20.0 * std::log10 (rendered), 20.0 * std::log10 (drawn), 0.02);
        }
    }
}
} // namespace
