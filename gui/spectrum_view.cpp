/*
 * Draws an equaliser plot with the output spectrum behind the response curves and lets the mouse
 * move its nodes. A 30 Hz timer drains the audio frames in the feed into spectrum and asks for a
 * repaint only if something differs from what paint() last recorded. paint() works from one
 * snapshot of the parameters, over a cached grid. Mouse handlers write parameters through
 * setPlain(), inside gestures kept in openGestures, and never move a node directly: its position
 * is computed from the parameter values each time.
 */
#include "gui/spectrum_view.h"

#include "engines/dynamics/equaliser_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tevspectrum
{
namespace
{
// The plain 84 and 60 used below for the plot's width and height are twice kMargin and kTop +
// kBottomMargin, so they have to change along with these.
constexpr float kMargin = 42.0f;         // plot edges left and right
constexpr float kTop = 28.0f;            // plot top
constexpr float kBottomMargin = 32.0f;   // plot bottom = height - 32
constexpr float kHitRadius = 24.0f;
constexpr float kSideNodeDrop = 7.0f;    // model 18 draws its side nodes this much lower
constexpr uint32_t kFftSize = (uint32_t) View::kFftSize;

using tevsuite::kMosaicFrequencies;
using tevsuite::kNeedleFrequencies;
using tevsuite::kTidalFrequencies;

const juce::Colour kBackground { 0xFF0D151B };
const juce::Colour kLabel { 0xFFB0BEC5 };
const juce::Colour kCaption { 0xFFD5E1E5 };
const juce::Colour kAnalyser { 0xFF69AAB5 };
const juce::Colour kPassColours[2] { juce::Colour (0xFFEFC478), juce::Colour (0xFF82D9CF) };
constexpr float kPassWidths[2] { 2.0f, 2.5f };

// Relies on the order in makeNodes(): for model 18 the mid nodes are 0 and 1 and the side nodes 2
// and 3. A side node shares its frequency slot with a mid node, so at equal gains the two would
// cover each other without the drop.
bool isSideNode (int productId, int index) { return productId == 18 && index >= 2; }

const char* captionText (int productId)
{
    if (productId == 17)
        return "DYNAMIC EQ  /  gold: range  |  teal: active response";
    if (productId == 18)
        return "MID / SIDE EQ  /  gold: mid  |  teal: side";
    return "SPECTRUM EQ  /  gold: filter response";
}

juce::String helpText (int productId)
{
    // These two models give all their nodes the same frequency slot and Q slot in makeNodes(), so
    // dragging one node sideways moves them all.
    if (productId == 15 || productId == 17)
        return juce::String ("Frequency and Q are linked across bands  |  vertical drag: individual ")
             + (productId == 15 ? "gain" : "range") + "  |  FFT: output";
    return "Drag nodes: gain / frequency  |  wheel: Q  |  double-click: reset   |   FFT: stereo output, dBFS";
}

juce::String frequencyLabel (int f)
{
    // Integer division drops the remainder, so above 999 only whole thousands read right; the grid
    // passes no others.
    return f < 1000 ? juce::String (f) : juce::String (f / 1000) + "k";
}

// `draw` rendered once into a transparent image of `width` x `height` units at `scale` pixels
// per unit.
template <typename Draw>
juce::Image renderImage (float width, float height, float scale, Draw&& draw)
{
    const int pixelWidth = juce::roundToInt (width * scale), pixelHeight = juce::roundToInt (height * scale);
    // A view narrower than its text margins asks for a width of zero or less. The invalid image
    // returned here is skipped by drawAt().
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return {};
    juce::Image image (juce::Image::ARGB, pixelWidth, pixelHeight, true);
    juce::Graphics g (image);
    // Lets the callback draw in units while the image holds real pixels: at scale 2 a 16-unit node
    // image is 32 pixels wide, and drawAt() shrinks it back by 1 / scale.
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}

// Draws an image made by renderImage with its top left corner at (x, y) units.
void drawAt (juce::Graphics& g, const juce::Image& image, float x, float y, float scale)
{
    if (image.isValid())
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (x, y));
}
} // namespace

// Each entry gives the gain, frequency and Q slots, then the fixed frequency, frequency scale and
// gain scale. A slot of -1 means the node has no such parameter. The order matters: the index is
// the number drawn on the disc less one, picks its colour, and tells mid from side in model 18. An
// unknown id gives an empty list, and so a plot without nodes.
std::vector<EqNode> makeNodes (int productId)
{
    std::vector<EqNode> nodes;
    switch (productId)
    {
        case 11:
            // The second node of each pair shares the first one's frequency slot and negates its
            // own gain: with slot 2 at 80 it sits at 144 Hz, and a slot 1 value of 6 is drawn at
            // -6 dB.
            nodes = { { 0, 2, -1, 80.0f, 1.0f, 1.0f }, { 1, 2, -1, 80.0f, 1.8f, -1.0f },
                      { 3, 5, 6, 8000.0f, 1.0f, 1.0f }, { 4, 5, -1, 8000.0f, 1.3f, -1.0f } };
            break;
        case 12:
            nodes = { { -1, 0, -1, 20.0f, 1.0f, 1.0f }, { 1, -1, -1, 110.0f, 1.0f, 1.0f },
                      { 3, 2, 4, 1000.0f, 1.0f, 1.0f }, { 5, -1, -1, 9000.0f, 1.0f, 1.0f } };
            break;
        case 13: nodes = { { 1, 0, 2, 10000.0f, 1.0f, 1.0f } }; break;
        case 14: nodes = { { -1, 0, 3, 25.0f, 1.0f, 1.0f }, { 2, 1, -1, 80.0f, 1.0f, 1.0f } }; break;
        case 15:
            // The band frequency is also the frequency scale, so the shared slot 6 acts as a
            // multiplier: at 1 each node sits on its own band frequency.
            for (size_t i = 0; i < kNeedleFrequencies.size(); ++i)
                nodes.push_back ({ (int) i, 6, 7, kNeedleFrequencies[i], kNeedleFrequencies[i], 1.0f });
            break;
        case 16:
            for (size_t i = 0; i < kMosaicFrequencies.size(); ++i)
                nodes.push_back ({ (int) i, -1, -1, kMosaicFrequencies[i], 1.0f, 1.0f });
            break;
        case 17:
            for (size_t i = 0; i < kTidalFrequencies.size(); ++i)
                nodes.push_back ({ (int) i, 4, 5, kTidalFrequencies[i], kTidalFrequencies[i], 1.0f });
            break;
        case 18:
            nodes = { { 0, 4, -1, 180.0f, 1.0f, 1.0f }, { 1, 5, -1, 6000.0f, 1.0f, 1.0f },
                      { 2, 4, -1, 180.0f, 1.0f, 1.0f }, { 3, 5, -1, 6000.0f, 1.0f, 1.0f } };
            break;
        default: break;
    }
    return nodes;
}

// Multiplies acc by one section's transfer function, with the leading denominator coefficient
// taken as 1. Calling it for each section in turn gives the response of the sections in series.
void multiplyBiquadResponse (std::complex<double>& acc, std::complex<double> zInverse, const tevsuite::BiquadCoefficients& c)
{
    const auto z2 = zInverse * zInverse;
    acc *= (c.b0 + c.b1 * zInverse + c.b2 * z2) / (1.0 + c.a1 * zInverse + c.a2 * z2);
}

ResponseChain designResponseChain (int productId, const float* p, double fs, const float* liveGains, int pass)
{
    // The engine's own chain: the same stages, designed by the same function.
    static constexpr float kFlat[4] {};
    // Pass 0 takes the bell gains from the start of the parameter values, pass 1 from the live
    // gains, or four zeros when there are none.
    const float* bellGains = pass == 1 ? (liveGains != nullptr ? liveGains : kFlat) : p;
    const auto layout = tevsuite::equaliserLayout (productId, p, bellGains);

    // Axis Tint lists its mid chain, then its side chain: one pass draws each.
    int first = 0, count = layout.count;
    if (productId == 18)
    {
        first = pass == 1 ? 2 : 0;
        count = 2;
    }

    // The loop below appends without a bounds check; this guarantees that every stage a layout can
    // hold has room in the chain.
    static_assert (ResponseChain::kMaxSections >= tevsuite::EqualiserLayout::kMaxStages);
    ResponseChain chain;
    for (int i = first; i < first + count; ++i)
    {
        const auto& stage = layout.stages[(size_t) i];
        chain.sections[(size_t) chain.sectionCount++] = tevsuite::designBiquad (stage.shape, stage.frequency, stage.q, stage.gainDb, fs);
    }
    // Decibels to a linear factor: 6 dB gives about 1.995. evaluateResponse() applies it to the
    // filtered part only, not to the dry part of the mix.
    chain.gain = std::pow (10.0, layout.outputDb / 20.0);
    chain.mix = layout.mix;
    return chain;
}

std::complex<double> evaluateResponse (const ResponseChain& chain, double frequency, double fs)
{
    // The point on the unit circle for this frequency, as z to the power -1: at a quarter of the
    // sample rate it is -j.
    const auto zInverse = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / fs);
    std::complex<double> product (1.0, 0.0);
    for (int i = 0; i < chain.sectionCount; ++i)
        multiplyBiquadResponse (product, zInverse, chain.sections[(size_t) i]);
    // Dry and filtered parts are added as complex numbers, so phase cancellation between them
    // shows in the curve. A mix of 0 gives exactly 1, a flat 0 dB line.
    return (1.0 - chain.mix) + chain.mix * chain.gain * product;
}

std::complex<double> computeResponse (int productId, const float* values, double frequency, double fs, const float* liveGains, int pass)
{
    return evaluateResponse (designResponseChain (productId, values, fs, liveGains, pass), frequency, fs);
}

View::View (int id, const tev::ModelDescriptor& model, juce::AudioProcessorValueTreeState& state, tev::SpectrumFeed& spectrumFeed,
            std::array<std::atomic<float>, 4>& bandMeters)
    : productId (id), descriptor (model), parameterState (&state), feed (spectrumFeed), liveBands (&bandMeters), nodes (makeNodes (id))
{
    // The same floor that silence decays to in updateSpectrum(), so the analyser starts empty.
    spectrum.fill (-100.0f);
    openGestures.reserve (3); // gain, frequency and Q at most: opening one never allocates

    // Keeps a descriptor's count within the fixed arrays. An id the state doesn't know leaves a
    // null pointer, which the methods below test for before use.
    const int count = juce::jlimit (0, tev::kMaxParameters, (int) descriptor.parameterCount);
    for (int n = 0; n < count; ++n)
    {
        rawValues[(size_t) n] = parameterState->getRawParameterValue (descriptor.parameters[n].id);
        parameters[(size_t) n] = parameterState->getParameter (descriptor.parameters[n].id);
    }
    bypassValue = parameterState->getRawParameterValue ("bypass");

    // Hann window 0.5 - 0.5 cos(2 pi n / 2047), not normalised: a full-scale sine reads 0 dB.
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), window.size(),
                                                              juce::dsp::WindowingFunction<float>::hann, false);

    setName ("Interactive spectrum EQ");
    updateSpectrum();
    startTimerHz (30);
}

View::~View()
{
    // The timer stops first, then any drag still under way is closed, so the host is not left with
    // an open gesture.
    stopTimer();
    endGestures();
}

double View::sampleRate() const noexcept
{
    // The processor publishes only usable rates; this keeps the arithmetic finite regardless.
    const double fs = feed.publishedSampleRate.load();
    return std::isfinite (fs) && fs >= 8000.0 ? fs : 48000.0;
}

double View::maximumFrequency() const noexcept
{
    const double fs = sampleRate();
    // The plot's right edge: 20 kHz at 48 kHz, but 19845 Hz at 44.1 kHz. As sampleRate() never
    // returns less than 8000, this is at least 3600, which keeps the log(fmax / 20) used as a
    // divisor above zero.
    return 0.45 * fs < 20000.0 ? 0.45 * fs : 20000.0;
}

float View::xOfFrequency (double frequency) const noexcept
{
    const double fmax = maximumFrequency();
    const double f = std::clamp (frequency, 20.0, fmax);
    // Logarithmic from 20 Hz to fmax: in a view 684 wide with fmax at 20 kHz, 200 Hz is a third of
    // the way along 600 units, at x = 242. mouseDrag() holds the inverse and must match.
    return kMargin + (float) ((double) (getWidth() - 84) * std::log (f / 20.0) / std::log (fmax / 20.0));
}

float View::yOfGain (double gainDb) const noexcept
{
    const double plotHeight = (double) getHeight() - 60.0;
    // The plot spans 48 dB with 0 dB in the middle: in a view 300 high, 0 dB is at y = 148 and +12
    // dB at 88. Gains beyond 24 dB either way stay on the edge.
    return (float) (kTop + 0.5 * plotHeight - plotHeight * std::clamp (gainDb, -24.0, 24.0) / 48.0);
}

// Callers take one snapshot and use it throughout, so the curves, the nodes and the record of the
// last paint agree even if a parameter changes meanwhile.
View::Values View::readValues() const
{
    // The engine's rule: a value outside the range is clamped, a non-finite one is the default.
    Values v;
    for (int n = 0; n < tev::kMaxParameters; ++n)
    {
        if (rawValues[(size_t) n] == nullptr)
            continue;
        const auto& spec = descriptor.parameters[n];
        const float raw = rawValues[(size_t) n]->load();
        v.plain[(size_t) n] = std::isfinite (raw) ? std::clamp (raw, spec.minimum, spec.maximum) : spec.defaultValue;
    }
    for (size_t b = 0; b < 4; ++b)
    {
        const float live = (*liveBands)[b].load();
        v.live[b] = std::isfinite (live) ? live : 0.0f;
    }
    v.bypassed = bypassValue != nullptr && bypassValue->load() > 0.5f;
    return v;
}

juce::Point<float> View::nodePosition (int index, const Values& values) const
{
    const auto& node = nodes[(size_t) index];
    const double frequency = node.frequencySlot >= 0 ? (double) values.plain[(size_t) node.frequencySlot] * node.frequencyScale
                                                     : (double) node.fixedFrequency;
    const double gain = node.gainSlot >= 0 ? (double) values.plain[(size_t) node.gainSlot] * node.gainScale : 0.0;
    // The drop is added after the gain is mapped, so it shifts only the drawing and the hit area;
    // mouseDrag() takes it out again.
    return { xOfFrequency (frequency), yOfGain (gain) + (isSideNode (productId, index) ? kSideNodeDrop : 0.0f) };
}

juce::Point<float> View::nodePosition (int index) const
{
    return nodePosition (index, readValues());
}

// Returns the nearest node less than 24 units away, or -1. The strict comparison leaves a tie with
// the lower index.
int View::hitNode (juce::Point<float> position) const
{
    const auto values = readValues();
    int best = -1;
    float bestDistance = kHitRadius;
    for (int k = 0; k < (int) nodes.size(); ++k)
    {
        const float distance = nodePosition (k, values).getDistanceFrom (position);
        if (distance < bestDistance)
        {
            best = k;
            bestDistance = distance;
        }
    }
    return best;
}

// Ignores a missing parameter and a slot that is already open, so each begin gets exactly one end
// and endGestures() can use the listed slots without testing them.
void View::openGesture (int slot)
{
    if (slot < 0 || parameters[(size_t) slot] == nullptr
        || std::find (openGestures.begin(), openGestures.end(), slot) != openGestures.end())
        return;
    parameters[(size_t) slot]->beginChangeGesture();
    openGestures.push_back (slot);
}

void View::endGestures()
{
    for (const int slot : openGestures)
        parameters[(size_t) slot]->endChangeGesture();
    openGestures.clear();
}

void View::setPlain (int slot, float value)
{
    if (slot < 0 || parameters[(size_t) slot] == nullptr)
        return;
    const auto& spec = descriptor.parameters[slot];
    auto& parameter = *parameters[(size_t) slot];
    // The host works in normalised 0 to 1 values, so the plain value is clamped to its range and
    // then converted. Callers may therefore pass values from outside the plot.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (std::clamp (value, spec.minimum, spec.maximum)));
}

void View::mouseDown (const juce::MouseEvent& e)
{
    // Closes what an earlier press may have left open if its mouseUp never came. The gestures
    // opened below last until the button is released, so the host sees a drag as one change.
    // Pressing on empty space clears the selection.
    endGestures();
    selectedNode = hitNode (e.position);
    if (selectedNode >= 0)
    {
        openGesture (nodes[(size_t) selectedNode].gainSlot);
        openGesture (nodes[(size_t) selectedNode].frequencySlot);
    }
    repaint();
}

void View::mouseDrag (const juce::MouseEvent& e)
{
    const float plotWidth = (float) getWidth() - 84.0f;
    const float plotHeight = (float) getHeight() - 60.0f;
    // A view too small to hold a plot has no position to map: nothing is written.
    if (selectedNode < 0 || plotWidth <= 0.0f || plotHeight <= 0.0f)
        return;

    const auto& node = nodes[(size_t) selectedNode];
    if (node.frequencySlot >= 0)
    {
        const double t = std::clamp ((e.position.x - kMargin) / plotWidth, 0.0f, 1.0f);
        // Inverts xOfFrequency(), then divides by the node's scale to get the parameter: x = 242
        // in a 684-wide view with fmax at 20 kHz is 200 Hz, and a node scaled by 1.8 writes about
        // 111.
        setPlain (node.frequencySlot, (float) (20.0 * std::pow (maximumFrequency() / 20.0, t) / node.frequencyScale));
    }
    if (node.gainSlot >= 0)
    {
        const float drop = isSideNode (productId, selectedNode) ? kSideNodeDrop : 0.0f;
        // Inverts yOfGain(): in a view 300 high, y = 88 is 60 units above the middle, 60 * 48 /
        // 240 = 12 dB, written as -12 by a node whose gain scale is -1. Adding the drop keeps a
        // side node from jumping by 7 units' worth of gain.
        setPlain (node.gainSlot, (0.5f * plotHeight + kTop - e.position.y + drop) * 48.0f / plotHeight / node.gainScale);
    }
    repaint();
}

void View::mouseUp (const juce::MouseEvent&)
{
    endGestures();
}

void View::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int hit = hitNode (e.position);
    if (hit < 0)
        return;
    // Ends any drag gestures first, so the reset is reported as a change of its own. It also
    // covers the Q slot, which a drag does not touch.
    endGestures();
    const auto& node = nodes[(size_t) hit];
    for (const int slot : { node.gainSlot, node.frequencySlot, node.qSlot })
    {
        if (slot < 0)
            continue;
        openGesture (slot);
        setPlain (slot, descriptor.parameters[slot].defaultValue);
    }
    endGestures();
    repaint();
}

void View::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    int target = hitNode (e.position);
    // Away from every node the wheel still acts on the selected one, so Q can be set without
    // keeping the pointer on the disc.
    if (target < 0)
        target = selectedNode;
    if (target < 0)
        return;
    const int slot = nodes[(size_t) target].qSlot;
    if (slot < 0 || parameters[(size_t) slot] == nullptr)
        return;

    endGestures();
    openGesture (slot);
    const float q = readValues().plain[(size_t) slot];
    // Q changes by a ratio: a wheel delta of 1 doubles it, -1 halves it, and equal turns back and
    // forth cancel out unless the range limit is reached.
    setPlain (slot, q * std::pow (2.0f, wheel.deltaY));
    endGestures();
    repaint();
}

void View::timerCallback()
{
    updateSpectrum();
    if (differsFromLastPaint())
        repaint();
}

bool View::differsFromLastPaint() const
{
    // Compares against what paint() stored. The view's size is not part of this, since the
    // component is repainted anyway when it is resized.
    const auto values = readValues();
    // Bit for bit, so that a value that stays NaN is no change.
    return ! painted.any || painted.sampleRate != sampleRate() || painted.selectedNode != selectedNode
        || painted.values.bypassed != values.bypassed
        || std::memcmp (painted.values.plain.data(), values.plain.data(), sizeof (values.plain)) != 0
        || std::memcmp (painted.values.live.data(), values.live.data(), sizeof (values.live)) != 0
        || std::memcmp (painted.spectrum.data(), spectrum.data(), sizeof (spectrum)) != 0;
}

void View::updateSpectrum()
{
    // Acquire keeps the reads of spectrumFifo below from moving ahead of this load. The counters
    // run on past the ring's size and wrap at 32 bits; unsigned subtraction still gives the
    // distance, so write = 5 and read = 4294967291 are 10 frames apart.
    const uint32_t write = feed.spectrumWrite.load (std::memory_order_acquire);
    uint32_t read = feed.spectrumRead.load (std::memory_order_relaxed);

    // The producer never runs more than the queue's capacity ahead; counters further apart
    // (a reader left behind by a wrap, or state from elsewhere) hold no frames worth reading,
    // and draining them 2048 at a time could take hours: start again from the write position.
    if (write - read > tev::SpectrumFeed::kCapacity)
    {
        read = write;
        feed.spectrumRead.store (read, std::memory_order_release);
    }

    int analysed = 0;
    // Takes whole blocks of 2048 frames and leaves a shorter rest for a later tick. The limit
    // bounds the work done on the message thread; blocks beyond it wait as well.
    while (write - read >= kFftSize && analysed < kMaxFramesPerTick)
    {
        for (uint32_t n = 0; n < kFftSize; ++n)
            frames[n] = feed.spectrumFifo[(read + n) & tev::SpectrumFeed::kMask];
        read += kFftSize;
        // Stored only once the block has been copied: from here on the producer may overwrite
        // those places in the ring.
        feed.spectrumRead.store (read, std::memory_order_release);

        power.fill (0.0f);
        for (size_t channel = 0; channel < 2; ++channel)
        {
            for (size_t n = 0; n < kFftSize; ++n)
                transform[n] = frames[n][channel] * window[n];
            // The transform works in place on an array twice the block's length: samples go in the
            // first half, and the result comes back as pairs of real and imaginary parts.
            std::fill (transform.begin() + kFftSize, transform.end(), 0.0f);
            fft.performRealOnlyForwardTransform (transform.data(), true);
            // 8 |X|^2 / 2048^2: a full-scale sine in both channels sums to 1 (0 dB).
            for (size_t k = 0; k < (size_t) kBins; ++k)
            {
                // A full-scale sine centred on a bin gives a magnitude near 2048 / 4 = 512 through
                // the Hann window, so each channel adds 8 * 512^2 / 2048^2 = 0.5. A sine in one
                // channel alone thus reads about -3 dB.
                const float re = transform[2 * k], im = transform[2 * k + 1];
                power[k] += 8.0f * (re * re + im * im) / 4194304.0f;
            }
        }
        // Peaks are taken at once; falls are limited to 4 dB per analysed frame.
        for (size_t k = 0; k < (size_t) kBins; ++k)
            spectrum[k] = std::max (spectrum[k] - 4.0f, 10.0f * std::log10 (std::max (power[k], 1.0e-10f)));
        ++analysed;
    }

    // Without a new block the trace sinks by 1.5 dB a tick, 45 dB a second, down to -100. This
    // also happens between blocks in normal play: at 48 kHz one takes about 43 ms to fill, longer
    // than a tick.
    if (analysed == 0)
        for (auto& level : spectrum)
            level = std::max (-100.0f, level - 1.5f);
}

void View::drawGrid (juce::Graphics& g, double fmax) const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const float plotHeight = h - 60.0f;

    g.setColour (kBackground);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);

    g.setFont (11.0f);
    for (const int f : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        // At 44.1 kHz the plot ends at 19845 Hz; without this test xOfFrequency() would clamp the
        // 20k line on to the right edge.
        if ((double) f > fmax)
            continue;
        const float x = xOfFrequency (f);
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawVerticalLine ((int) x, kTop, h - kBottomMargin);
        g.setColour (kLabel);
        g.drawText (frequencyLabel (f), juce::Rectangle<float> (x - 18.0f, h - 29.0f, 36.0f, 16.0f), juce::Justification::centred, false);
    }

    const int analyserScale[] = { -96, -72, -48, -24, 0 };
    const int gains[] = { -24, -12, 0, 12, 24 };
    // Both scales share the five lines: gain on the left spans 48 dB, the analyser on the right 96
    // dB. The middle line is therefore 0 dB of gain but -48 dB of level, matching how paint() maps
    // each.
    for (size_t i = 0; i < 5; ++i)
    {
        const int y = (int) (kTop + 0.5f * plotHeight - plotHeight * (float) gains[i] / 48.0f);
        g.setColour (juce::Colours::white.withAlpha (gains[i] == 0 ? 0.25f : 0.08f));
        g.drawHorizontalLine (y, kMargin, w - kMargin);
        g.setColour (kLabel);
        g.drawText (juce::String (gains[i]), juce::Rectangle<int> (0, y - 7, 37, 14), juce::Justification::centredRight, false);
        g.drawText (juce::String (analyserScale[i]), juce::Rectangle<int> (getWidth() - 38, y - 7, 35, 14), juce::Justification::centredLeft, false);
    }
}

void View::refreshPaintCache (float scale, double fmax)
{
    // These four values are the whole key of the cached images. Anything new drawn into them that
    // depends on another changing value must be added here, or the old picture stays.
    if (cache.width == getWidth() && cache.height == getHeight() && cache.scale == scale && cache.fmax == fmax)
        return;
    cache.width = getWidth();
    cache.height = getHeight();
    cache.scale = scale;
    cache.fmax = fmax;
    const auto w = (float) cache.width, h = (float) cache.height;

    cache.grid = renderImage (w, h, scale, [this, fmax] (juce::Graphics& g) { drawGrid (g, fmax); });
    const auto textLine = [scale] (const juce::String& text, float width, float height) {
        return renderImage (width, height, scale, [&] (juce::Graphics& g) {
            g.setColour (kCaption);
            g.setFont (11.0f);
            g.drawText (text, juce::Rectangle<float> (0.0f, 0.0f, width, height), juce::Justification::centredLeft, true);
        });
    };
    cache.caption = textLine (captionText (productId), w - 28.0f, 18.0f);
    cache.help = textLine (helpText (productId), w - 24.0f, 16.0f);

    // Each node's disc and number, one unit of margin around the 14-unit disc.
    cache.nodes.clear();
    for (int k = 0; k < (int) nodes.size(); ++k)
        cache.nodes.push_back (renderImage (16.0f, 16.0f, scale, [k] (juce::Graphics& g) {
            // Steps around the colour circle and keeps the fraction: node 0 has hue 0.09, and node
            // 6 comes to 1.02, which wraps to 0.02.
            const float hue = 0.155f * (float) k + 0.09f;
            g.setColour (juce::Colour::fromHSV (hue - std::floor (hue), 0.65f, 0.98f, 1.0f));
            g.fillEllipse (1.0f, 1.0f, 14.0f, 14.0f);
            g.setColour (juce::Colours::black);
            g.setFont (10.0f);
            g.drawText (juce::String (k + 1), juce::Rectangle<int> (1, 1, 14, 14), juce::Justification::centred, false);
        }));
}

void View::paint (juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    const auto w = (float) width, h = (float) height;
    const float plotWidth = w - 84.0f, plotHeight = h - 60.0f;
    const double fs = sampleRate();
    const double fmax = maximumFrequency();

    const auto values = readValues();
    // Recorded before the early return below, so a view too small for a plot is not repainted on
    // every tick.
    painted.spectrum = spectrum;
    painted.values = values;
    painted.sampleRate = fs;
    painted.selectedNode = selectedNode;
    painted.any = true;

    // The images are rendered at the display's real pixel density; moving the window to a screen
    // with another scale makes refreshPaintCache() draw them again.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    refreshPaintCache (scale, fmax);
    drawAt (g, cache.grid, 0.0f, 0.0f, scale);

    if (plotWidth < 0.0f || plotHeight <= 0.0f)
        return;

    // Analyser: the level of the bin under each horizontal unit, -96 dB at the bottom line.
    const double logSpan = std::log (fmax / 20.0);
    analyserPath.clear();
    analyserPath.startNewSubPath (kMargin, h - kBottomMargin);
    for (int j = 0; (float) j <= plotWidth; ++j)
    {
        const double f = 20.0 * std::exp (logSpan * j / plotWidth);
        // Bins are fs / 2048 apart: 1000 Hz at 48 kHz falls in bin 42. Bin 0, the constant part of
        // the signal, is never shown; 20 Hz would land there and is moved up to bin 1.
        const int bin = juce::jlimit (1, kBins - 1, (int) (f * kFftSize / fs));
        const float level = juce::jlimit (0.0f, 1.0f, (spectrum[(size_t) bin] + 96.0f) / 96.0f);
        analyserPath.lineTo (kMargin + (float) j, h - kBottomMargin - level * plotHeight);
    }
    analyserPath.lineTo (kMargin + plotWidth, h - kBottomMargin);
    analyserPath.closeSubPath();
    g.setColour (kAnalyser.withAlpha (0.28f));
    g.fillPath (analyserPath);

    const int passes = productId == 17 || productId == 18 ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
    {
        // Designed once per pass, as only the evaluation depends on the frequency. Model 17's
        // second pass uses the live band gains, so its curve moves with the signal.
        const auto chain = designResponseChain (productId, values.plain.data(), fs,
                                                productId == 17 && pass == 1 ? values.live.data() : nullptr, pass);
        curvePath.clear();
        for (int i = 0; (float) i <= plotWidth; i += 2)
        {
            double gain = 0.0;
            if (! values.bypassed)
            {
                // The threshold keeps the logarithm away from zero. -24 loses nothing, as
                // yOfGain() puts everything lower on the same bottom edge. When bypassed, the
                // curve is a flat line at 0 dB.
                const double magnitude = std::abs (evaluateResponse (chain, 20.0 * std::exp (logSpan * i / plotWidth), fs));
                gain = magnitude > 1.0e-8 ? 20.0 * std::log10 (magnitude) : -24.0;
            }
            const float x = kMargin + (float) i, y = yOfGain (gain);
            if (i == 0)
                curvePath.startNewSubPath (x, y);
            else
                curvePath.lineTo (x, y);
        }
        // The scale is passed as extra accuracy, so the outline of the curve stays smooth on dense
        // displays.
        juce::PathStrokeType (kPassWidths[pass]).createStrokedPath (curveOutline, curvePath, {}, scale);
        g.setColour (kPassColours[pass]);
        g.fillPath (curveOutline);
    }

    // The discs go on whole units, where their numbers are centred.
    for (int k = 0; k < (int) nodes.size(); ++k)
    {
        const auto p = nodePosition (k, values);
        // The node image is 16 units wide with the disc centred at 8, hence the offset. The
        // selection ring below uses the exact position, so it can sit a fraction of a unit off the
        // disc.
        drawAt (g, cache.nodes[(size_t) k], (float) ((int) p.x - 8), (float) ((int) p.y - 8), scale);
        if (k == selectedNode)
        {
            g.setColour (juce::Colours::white);
            g.drawEllipse (p.x - 10.0f, p.y - 10.0f, 20.0f, 20.0f, 1.5f);
        }
    }

    drawAt (g, cache.caption, 14.0f, 5.0f, scale);
    drawAt (g, cache.help, 12.0f, h - 19.0f, scale);
}
} // namespace tevspectrum
