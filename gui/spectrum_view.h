#pragma once
// The equalisers' interactive display (ids 11 to 18): the analysed spectrum of the plug-in's
// output, the response the current parameter values give, and one draggable node per band.
// Message thread only; the view is the single consumer of the processor's spectrum queue.

#include "engines/dynamics/biquad.h"
#include "plugin/processor.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <complex>
#include <vector>

namespace tevspectrum
{
// One band handle. A slot of -1 means the band has no such parameter.
struct EqNode
{
    int gainSlot = -1;           // none: the node sits at 0 dB
    int frequencySlot = -1;      // none: the node sits at fixedFrequency
    int qSlot = -1;
    float fixedFrequency = 1000.0f;
    float frequencyScale = 1.0f; // node frequency = frequency value x frequencyScale
    float gainScale = 1.0f;      // node gain = gain value x gainScale; negative for cut controls
};

// The bands of an equaliser; empty for any other id.
std::vector<EqNode> makeNodes (int productId);

// acc *= (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), with the coefficients of one
// section as the dynamics engine designs it (tevsuite::designBiquad).
void multiplyBiquadResponse (std::complex<double>& acc, std::complex<double> zInverse, const tevsuite::BiquadCoefficients& section);

// The sections of one model's chain with its output gain and mix, designed once for many
// frequencies: H = (1 - mix) + mix x gain x product of the sections.
struct ResponseChain
{
    static constexpr int kMaxSections = 12;
    std::array<tevsuite::BiquadCoefficients, kMaxSections> sections {};
    int sectionCount = 0;
    double gain = 1.0;
    double mix = 1.0;
};

// `values` holds the model's plain parameter values in slot order. Pass 0 is the static
// response (for 17 the full ranges, for 18 the mid chain); pass 1 is 17 with `liveGains` (the
// four band gains in dB; none means 0 dB) or 18's side chain. Other ids: H = 1.
ResponseChain designResponseChain (int productId, const float* values, double sampleRate, const float* liveGains, int pass);
std::complex<double> evaluateResponse (const ResponseChain& chain, double frequency, double sampleRate);
std::complex<double> computeResponse (int productId, const float* values, double frequency, double sampleRate,
                                      const float* liveGains, int pass);

class View final : public juce::Component, private juce::Timer
{
public:
    static constexpr int kFftSize = 2048;
    static constexpr int kBins = kFftSize / 2;
    static constexpr int kMaxFramesPerTick = 8;

    View (int productId, const tev::ModelDescriptor& descriptor, juce::AudioProcessorValueTreeState& parameterState,
          tev::SpectrumFeed& feed, std::array<std::atomic<float>, 4>& bandMeters);
    ~View() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // One 30 Hz tick: analyse what the queue holds, then repaint if the view would now draw
    // anything other than what it last painted.
    void timerCallback() override;
    // Takes up to eight frames of 2048 from the queue into `spectrum`, or lets it fall.
    void updateSpectrum();
    // True when a paint now would draw other levels, values, rate or selection than the last.
    bool differsFromLastPaint() const;

    // For the tests, the benchmark and the snapshot tool.
    const std::array<float, kBins>& levels() const noexcept { return spectrum; }
    const std::vector<EqNode>& bands() const noexcept { return nodes; }
    int selected() const noexcept { return selectedNode; }
    const std::vector<int>& gesturesOpen() const noexcept { return openGestures; }
    double maximumFrequency() const noexcept;           // right end of the frequency axis
    juce::Point<float> nodePosition (int index) const;  // where node `index` is drawn
    float xOfFrequency (double frequency) const noexcept;
    float yOfGain (double gainDb) const noexcept;

private:
    struct Values
    {
        std::array<float, tev::kMaxParameters> plain {};
        std::array<float, 4> live {};
        bool bypassed = false;
    };

    double sampleRate() const noexcept;
    Values readValues() const;
    juce::Point<float> nodePosition (int index, const Values& values) const;
    int hitNode (juce::Point<float> position) const;
    void openGesture (int slot);
    void endGestures();
    void setPlain (int slot, float value);
    void drawGrid (juce::Graphics& g, double fmax) const;

    // In the order the view's data are described: the model, its parameters, the feed, the
    // analysed levels, the bands and the interaction state.
    const int productId;
    const tev::ModelDescriptor descriptor;
    juce::AudioProcessorValueTreeState* const parameterState;
    tev::SpectrumFeed& feed;
    std::array<std::atomic<float>, 4>* const liveBands;
    std::array<float, kBins> spectrum {};
    std::vector<EqNode> nodes;
    int selectedNode = -1;
    std::vector<int> openGestures;

    // Looked up once: the raw values and parameter objects by slot (null for unknown ids).
    std::array<std::atomic<float>*, tev::kMaxParameters> rawValues {};
    std::array<juce::RangedAudioParameter*, tev::kMaxParameters> parameters {};
    std::atomic<float>* bypassValue = nullptr;

    // Analyser scratch, sized once.
    juce::dsp::FFT fft { 11 };
    std::array<float, kFftSize> window {};
    std::array<std::array<float, 2>, kFftSize> frames {};
    std::array<float, 2 * kFftSize> transform {};
    std::array<float, kBins> power {};

    // Paint state kept between paints, so that a steady paint allocates only what filling and
    // stroking the analyser and the curves take inside JUCE: the grid with its labels, the two
    // text lines and each node's disc with its number as images, made again only when the
    // size, the display scale or the axis end changes; the paths (the curve's stroke outline
    // too) keep their storage from one paint to the next.
    struct PaintCache
    {
        juce::Image grid, caption, help;
        std::vector<juce::Image> nodes;
        int width = 0, height = 0;
        float scale = 0.0f;
        double fmax = 0.0;
    };
    void refreshPaintCache (float scale, double fmax);
    PaintCache cache;
    juce::Path analyserPath, curvePath, curveOutline;

    // What the last paint drew from: the levels, the values, the rate and the selection.
    struct Painted
    {
        std::array<float, kBins> spectrum {};
        Values values;
        double sampleRate = 0.0;
        int selectedNode = -1;
        bool any = false;
    };
    Painted painted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (View)
};
} // namespace tevspectrum
