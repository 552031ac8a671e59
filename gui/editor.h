#pragma once
// The plug-in's editor: one hardware front panel for the processor's model, laid out in a
// canvas 1100 units wide and scaled to the window.

#include "plugin/file_actions.h"
#include "plugin/processor.h"
#include "gui/look.h"
#include "gui/panel_readings.h"
#include "gui/preset_bar.h"
#include "gui/spectrum_view.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <vector>

namespace tev
{
enum class ChooserMode
{
    loadPreset = 0,
    savePreset = 1,
    loadImpulseResponse = 2
};

// What a file dialog does with the chosen file; the dialog shows a warning box when it failed.
FileActionOutcome runFileAction (Processor& processor, ChooserMode mode, const juce::File& file);

// True where the editor shows a parameter as a vertical fader instead of a knob.
bool isFader (int productId, int slot);

// The line at the foot of the panel: "BENCH SERIES / 07     •     SOLO FRAME 0.4" for id 7.
juce::String footerText (int productId);

class Editor final : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    static constexpr int kCanvasWidth = 1100;

    explicit Editor (Processor& processor);
    ~Editor() override;

    // The panel's face comes from an image made once per window size; the readings the last
    // tick took are drawn over it.
    void paint (juce::Graphics& g) override;
    void resized() override;
    // Shows the host's notes on the keyboard and takes the readings; run by the 30 Hz timer.
    void timerCallback() override;

    // Smooths the reduction figure, reads the meters, the scope and the cabinet's name, and
    // repaints only where the panel then draws differently; returns those areas of the window.
    juce::RectangleList<int> updateReadings();

    // The same pixels as paint(), with the face drawn afresh instead of taken from its image.
    // Public for the tests.
    void paintWithoutCache (juce::Graphics& g);

    // Opens the asynchronous file dialog of `mode`; a new dialog replaces the previous one.
    void dialog (ChooserMode mode);

    int getBaseHeight() const noexcept { return baseHeight; }
    float getDisplayedReduction() const noexcept { return displayedReduction; }

    // The controls, in slot order; public for the tests and the snapshot tool.
    juce::Slider& slider (int slot) { return *sliders[(size_t) slot]; }
    juce::Label& caption (int slot) { return *labels[(size_t) slot]; }
    int controlCount() const noexcept { return (int) sliders.size(); }
    juce::ToggleButton& bypass() noexcept { return bypassButton; }
    juce::TextButton& save() noexcept { return saveButton; }
    juce::TextButton& load() noexcept { return loadButton; }
    juce::TextButton& reset() noexcept { return defaultButton; }
    juce::TextButton& loadIr() noexcept { return loadIrButton; }
    juce::MidiKeyboardComponent* onScreenKeyboard() noexcept { return keyboard.get(); }
    tevspectrum::View* spectrumDisplay() noexcept { return spectrumView.get(); }
    PresetBar& presetBar() noexcept { return presets; }

private:
    void endOpenDrags();
    void paintFace (juce::Graphics& g);
    void paintReadings (juce::Graphics& g);
    PanelReadings readingsNow() const;

    // Declaration order is destruction order reversed: the look outlives every control, the
    // attachments go before the controls they listen to.
    Processor& processor;
    tevhardware::Look look;
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<juce::Label>> labels;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<bool> dragOpen; // per slider: a drag (and so a parameter gesture) is in progress
    juce::ToggleButton bypassButton { "BYPASS" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    juce::TextButton saveButton { "SAVE" }, loadButton { "LOAD" }, defaultButton { "DEFAULT" }, loadIrButton { "LOAD IR" };
    PresetBar presets { processor };
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::TooltipWindow tooltipWindow { this, 600 };
    std::unique_ptr<juce::MidiKeyboardComponent> keyboard;
    std::unique_ptr<tevspectrum::View> spectrumView; // ids 11 to 18; closes its open gestures when destroyed
    const int baseHeight;
    const juce::Image panelTexture;
    juce::Image face;         // everything of paint() but the readings, at the window's size and pixel scale
    float faceScale = 0.0f;   // the pixel scale `face` was drawn for
    PanelReadings shown;      // what the last tick read: every paint draws these
    float displayedReduction = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace tev
