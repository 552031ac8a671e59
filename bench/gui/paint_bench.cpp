// One full paint of the plate editor (panel, controls, meters, scope), as the 30 Hz timer
// triggers it, at the base width and at the widest size; the same with every knob redrawn
// (all values changed since the last frame); and the one-off cost of opening the editor.
#include "plugin/processor.h"
#include "gui/editor.h"
#include "gui/panel_texture.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
struct Gui
{
    juce::ScopedJuceInitialiser_GUI initialiser;
};

void fillMeters (tev::Processor& processor)
{
    processor.inputPeak = 0.5f;
    processor.outputPeak = 0.3f;
    for (size_t i = 0; i < processor.scopeRing.size(); ++i)
        processor.scopeRing[i] = 0.6f * std::sin ((float) i * 0.2f);
}

void paintPlate (benchmark::State& state, bool knobsChanged)
{
    static Gui gui;
    tev::Processor processor (32);
    fillMeters (processor);
    tev::Editor editor (processor);
    const int width = (int) state.range (0);
    editor.setBoundsConstrained ({ 0, 0, width, (int) std::lround (width * 581.0 / 1100.0) });
    // An opaque window paints into an RGB image.
    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        if (knobsChanged)
            for (int i = 0; i < editor.controlCount(); ++i)
                editor.slider (i).repaint();
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
    state.SetLabel ((juce::String (editor.getWidth()) + " x " + juce::String (editor.getHeight())).toStdString());
}

void paintPlateEditor (benchmark::State& state) { paintPlate (state, false); }
BENCHMARK (paintPlateEditor)->Arg (1100)->Arg (1650)->Unit (benchmark::kMillisecond);

void paintPlateEditorAllKnobsMoved (benchmark::State& state) { paintPlate (state, true); }
BENCHMARK (paintPlateEditorAllKnobsMoved)->Arg (1100)->Arg (1650)->Unit (benchmark::kMillisecond);

void openPlateEditor (benchmark::State& state)
{
    static Gui gui;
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
} // namespace
