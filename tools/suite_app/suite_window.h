#pragma once
// tev-suite's main window: the Model and Options menus, the status strip and the panel of the
// model that plays. Opening a model saves the state of the one before, takes it off the audio
// thread and deletes it, then plays the new one with the state it had last time.

#include "tools/suite_app/audio_host.h"
#include "tools/suite_app/status_strip.h"
#include "tools/suite_app/suite_settings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tevsuiteapp
{
class SuiteWindow final : public juce::DocumentWindow,
                          private juce::MenuBarModel,
                          private juce::ChangeListener
{
public:
    // `host` and `settings` outlive the window.
    SuiteWindow (AudioHost& host, SuiteSettings& settings, const juce::String& deviceError);
    ~SuiteWindow() override;

    // Plays model `productId` (a catalog model) and shows its panel.
    void openProduct (int productId);
    int currentProduct() const noexcept { return productId; }

    // Keeps the current model's state, the device setup and the last model in the settings.
    void keepSettings();

    void closeButtonPressed() override;

private:
    class Content;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
    void menuItemSelected (int itemId, int topLevelMenuIndex) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void showDeviceSettings();
    void updateStatus();

    AudioHost& host;
    SuiteSettings& settings;
    juce::String deviceError;
    int productId = 0;
    std::unique_ptr<Content> content;
    juce::Component::SafePointer<juce::DialogWindow> deviceDialog;
};
} // namespace tevsuiteapp
