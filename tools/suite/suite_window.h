#pragma once
// The Tev Suite app's window: one model at a time, its panel under a menu bar that opens any
// other model and the audio and MIDI settings. The processor plays through the audio device
// and hears every enabled MIDI input.

#include "plugin/processor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace tevsuiteapp
{
class SuiteWindow final : public juce::DocumentWindow, private juce::MenuBarModel, private juce::ChangeListener
{
public:
    // `settings` keeps the devices and the last model between runs; it outlives the window.
    SuiteWindow (int productId, juce::PropertiesFile& settings);
    ~SuiteWindow() override;

    // Replaces the model that plays with product `productId`, a catalog model.
    void openModel (int productId);
    int currentModel() const noexcept { return processor != nullptr ? processor->productId : 0; }

    void closeButtonPressed() override;

private:
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int menuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { saveDeviceState(); }
    void showDeviceSettings();
    void saveDeviceState();

    juce::PropertiesFile& settings;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    std::unique_ptr<tev::Processor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Component::SafePointer<juce::DialogWindow> deviceDialog;
};
} // namespace tevsuiteapp
