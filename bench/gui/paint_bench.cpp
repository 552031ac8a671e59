// One full paint of the plate editor (panel, controls, meters, scope) at the base width and at
// the widest size, its face taken from the image the first paint made; the same with every
// knob redrawn (all values changed since the last frame); the face drawn afresh, as once per
// size; a 30 Hz tick with the meters and the scope moving, and one at rest, each with the
// repaint it asks for; the one-off cost of opening the editor; and the equalisers' spectrum view.
#include "plugin/processor.h"
#include "gui/editor.h"
#include "gui/panel_texture.h"
#include "gui/spectrum_view.h"
#include "tests/reliability/realtime_watch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace
{
// JUCE's list of objects deleted at shutdown is a function-local static made when the first
// such object registers (here, in the first paint), after the initialiser below; static
// destruction would then free the list before the initialiser's shutdown walks it. One object
// registered first makes the list outlive the initialiser. One initialiser for the whole binary.
struct RegistryAnchor final : juce::DeletedAtShutdown
{
};

void initialiseGui()
{
    static const bool registryFirst = [] {
        new RegistryAnchor(); // deleted by the shutdown it anchors
        return true;
    }();
    static juce::ScopedJuceInitialiser_GUI initialiser;
    juce::ignoreUnused (registryFirst);
}

void fillMeters (tev::Processor& processor)
{
    processor.inputPeak = 0.5f;
    processor.outputPeak = 0.3f;
    for (size_t i = 0; i < processor.scopeRing.size(); ++i)
        processor.scopeRing[i] = 0.6f * std::sin ((float) i * 0.2f);
}

// The plate's editor with its meters filled, at the benchmark's width, and the RGB image an
// opaque window of that size paints into.
struct PlateWindow
{
    explicit PlateWindow (const benchmark::State& state)
    {
        const int width = (int) state.range (0);
        editor.setBoundsConstrained ({ 0, 0, width, (int) std::lround (width * 581.0 / 1100.0) });
        frame = juce::Image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    }

    std::string size() const { return (juce::String (editor.getWidth()) + " x " + juce::String (editor.getHeight())).toStdString(); }

    tev::Processor processor { (initialiseGui(), 32) };
    bool filled = (fillMeters (processor), true);
    tev::Editor editor { processor };
    juce::Image frame;
};

void paintPlate (benchmark::State& state, bool knobsChanged)
{
    PlateWindow window (state);
    auto& editor = window.editor;

    for (auto _ : state)
    {
        if (knobsChanged)
            for (int i = 0; i < editor.controlCount(); ++i)
                editor.slider (i).repaint();
        juce::Graphics g (window.frame);
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
    state.SetLabel (window.size());
}

void paintPlateEditor (benchmark::State& state) { paintPlate (state, false); }
BENCHMARK (paintPlateEditor)->Arg (1100)->Arg (1650)->Unit (benchmark::kMillisecond);

void paintPlateEditorAllKnobsMoved (benchmark::State& state) { paintPlate (state, true); }
BENCHMARK (paintPlateEditorAllKnobsMoved)->Arg (1100)->Arg (1650)->Unit (benchmark::kMillisecond);

// What a new window size costs once: the whole panel drawn without its face image.
void paintPlateEditorFace (benchmark::State& state)
{
    PlateWindow window (state);
    for (auto _ : state)
    {
        juce::Graphics g (window.frame);
        window.editor.paintWithoutCache (g);
        benchmark::ClobberMemory();
    }
    state.SetLabel (window.size());
}
BENCHMARK (paintPlateEditorFace)->Arg (1100)->Arg (1650)->Unit (benchmark::kMillisecond);

// One tick: the readings taken and the areas it asks for painted, as the window would paint
// them. With `moving`, every tick brings new levels and a new scope trace (audio playing);
// without, nothing has changed (the editor at rest).
void plateTick (benchmark::State& state, bool moving)
{
    PlateWindow window (state);
    auto& processor = window.processor;
    auto& editor = window.editor;
    auto& frame = window.frame;
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
    }
    int tick = 0;
    double pixels = 0.0;
    for (auto _ : state)
    {
        if (moving)
        {
            ++tick;
            processor.inputPeak = 0.3f + 0.001f * (float) (tick % 100);
            processor.outputPeak = 0.2f + 0.001f * (float) (tick % 100);
            for (size_t i = 0; i < processor.scopeRing.size(); ++i)
                processor.scopeRing[i] = 0.6f * std::sin ((float) (i + (size_t) tick) * 0.2f);
        }
        const auto areas = editor.updateReadings();
        if (! areas.isEmpty())
        {
            juce::Graphics g (frame);
            g.reduceClipRegion (areas);
            editor.paintEntireComponent (g, true);
        }
        for (const auto& area : areas)
            pixels += (double) area.getWidth() * area.getHeight();
        benchmark::ClobberMemory();
    }
    state.counters["repainted_share"] = pixels / (double) state.iterations() / (double) (editor.getWidth() * editor.getHeight());
    state.SetLabel (window.size());
}

void plateTickMetersMoving (benchmark::State& state) { plateTick (state, true); }
BENCHMARK (plateTickMetersMoving)->Arg (1100)->Arg (1650)->Unit (benchmark::kMillisecond);

void plateTickAtRest (benchmark::State& state) { plateTick (state, false); }
BENCHMARK (plateTickAtRest)->Arg (1100)->Arg (1650)->Unit (benchmark::kMicrosecond);

void openPlateEditor (benchmark::State& state)
{
    initialiseGui();
    tev::Processor processor (32);
    for (auto _ : state)
    {
        tev::Editor editor (processor);
        benchmark::DoNotOptimize (&editor);
    }
}
BENCHMARK (openPlateEditor)->Unit (benchmark::kMillisecond);

void platePanelTexture (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (tevhardware::makePanelTexture (1100, 581, 0xFFB6BBBE, 32 * 1249));
}
BENCHMARK (platePanelTexture)->Unit (benchmark::kMillisecond);

// The equalisers' spectrum view as its 30 Hz tick runs it: one new 2048-frame block of noise
// analysed, then the view painted at its place in an editor 1100 wide (990 x 240), with its
// bands moved off 0 dB. Argument: the product id (16 has twelve bands, 17 and 18 two curves).
void fillSpectrumFeed (tev::SpectrumFeed& feed, juce::Random& random)
{
    for (int n = 0; n < 2048; ++n)
    {
        const uint32_t write = feed.spectrumWrite.load();
        feed.spectrumFifo[write & tev::SpectrumFeed::kMask] = { 0.3f * (random.nextFloat() - 0.5f), 0.3f * (random.nextFloat() - 0.5f) };
        feed.spectrumWrite.store (write + 1);
    }
}

void moveBands (tev::Processor& processor)
{
    const auto& d = processor.descriptor;
    for (int n = 0; n < d.parameterCount; ++n)
    {
        auto* parameter = processor.parameterState.getParameter (d.parameters[n].id);
        const auto& spec = d.parameters[n];
        // Alternate bands up and down by a third of their range, frequencies a little up.
        const float shift = (spec.maximum - spec.minimum) * (n % 2 == 0 ? 0.3f : -0.3f);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (juce::jlimit (spec.minimum, spec.maximum, spec.defaultValue + shift)));
    }
}

void spectrumViewTick (benchmark::State& state)
{
    initialiseGui();
    const int productId = (int) state.range (0);
    tev::Processor processor (productId);
    moveBands (processor);
    tevspectrum::View view (productId, processor.descriptor, processor.parameterState, processor.spectrumFeed, processor.bandMeters);
    view.setBounds (0, 0, 990, 240);
    juce::Random random (16);
    juce::Image frame (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    {
        juce::Graphics g (frame);
        view.paintEntireComponent (g, true); // the grid image is made once
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        fillSpectrumFeed (processor.spectrumFeed, random);
        state.ResumeTiming();
        view.updateSpectrum();
        juce::Graphics g (frame);
        view.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
    state.SetLabel ("product " + std::to_string (productId) + ", 990 x 240");
}
BENCHMARK (spectrumViewTick)->Arg (16)->Arg (17)->Arg (18)->Arg (11)->Unit (benchmark::kMillisecond);

// Heap allocations and lock acquisitions of one more paint, as counters beside the time.
void countOnePaint (benchmark::State& state, juce::Component& component, juce::Image& frame)
{
    if (! tevtest::RealtimeWatch::isAvailable())
        return;
    tevtest::RealtimeCounts counts;
    {
        tevtest::RealtimeWatch watch;
        juce::Graphics g (frame);
        component.paintEntireComponent (g, true);
        counts = watch.counts();
    }
    state.counters["allocations"] = (double) counts.allocations;
    state.counters["locks"] = (double) counts.locks;
}

// The view's paint alone, and the whole equaliser editor with the view in it at 1100 wide, each
// with the allocations and locks of one paint.
void spectrumViewPaint (benchmark::State& state)
{
    initialiseGui();
    tev::Processor processor (16);
    moveBands (processor);
    tevspectrum::View view (16, processor.descriptor, processor.parameterState, processor.spectrumFeed, processor.bandMeters);
    view.setBounds (0, 0, 990, 240);
    juce::Random random (16);
    fillSpectrumFeed (processor.spectrumFeed, random);
    view.updateSpectrum();
    juce::Image frame (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        view.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
    countOnePaint (state, view, frame);
}
BENCHMARK (spectrumViewPaint)->Unit (benchmark::kMillisecond);

void paintEqualiserEditor (benchmark::State& state)
{
    initialiseGui();
    tev::Processor processor (16);
    moveBands (processor);
    fillMeters (processor);
    tev::Editor editor (processor);
    juce::Random random (16);
    fillSpectrumFeed (processor.spectrumFeed, random);
    editor.spectrumDisplay()->updateSpectrum();
    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
    countOnePaint (state, editor, frame);
    state.SetLabel ((juce::String (editor.getWidth()) + " x " + juce::String (editor.getHeight())).toStdString());
}
BENCHMARK (paintEqualiserEditor)->Unit (benchmark::kMillisecond);
} // namespace
