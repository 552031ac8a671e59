// tev-suite's main window (see suite_window.h).

#include "tools/suite_app/suite_window.h"

#include "catalog/catalog.h"
#include "tools/suite_app/model_menu.h"

#include <algorithm>

namespace tevsuiteapp
{
namespace
{
// Menu item ids: the Model menu uses the product ids (2 to 62).
enum MenuItem
{
    deviceSettingsItem = 1001,
    muteInputItem,
    quitItem
};

constexpr juce::uint32 kBackground = 0xFF1D2221;
constexpr int kMenuBarHeight = 24;
// Room for the desktop's title bar above the window, which the native title bar leaves out.
constexpr int kTitleBarAllowance = 40;
} // namespace

// The window's content: the status strip and, below it, the model's panel, whose size the
// window follows.
class SuiteWindow::Content final : public juce::Component
{
public:
    Content() { addAndMakeVisible (strip); }

    ~Content() override { setEditor (nullptr); }

    // The panel shown below the strip; null removes (and deletes) the one shown.
    void setEditor (std::unique_ptr<juce::AudioProcessorEditor> next)
    {
        if (editor != nullptr)
            removeChildComponent (editor.get());
        editor = std::move (next);
        if (editor != nullptr)
        {
            addAndMakeVisible (editor.get());
            fitEditor();
        }
    }

    void resized() override
    {
        strip.setBounds (getLocalBounds().removeFromTop (StatusStrip::kHeight));
        if (editor != nullptr)
            editor->setTopLeftPosition (0, StatusStrip::kHeight);
    }

    // The editor resizes itself (its corner resizer); the window follows.
    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            fitEditor();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (kBackground)); }

    // Scales the panel down, to no less than 0.9 of its size (the editor's own lower limit),
    // when it is taller than `height` pixels.
    void fitPanelInto (int height)
    {
        if (editor == nullptr || editor->getHeight() + StatusStrip::kHeight <= height)
            return;
        const double scale = std::max (0.9, (double) (height - StatusStrip::kHeight) / editor->getHeight());
        editor->setSize (juce::roundToInt (editor->getWidth() * scale), juce::roundToInt (editor->getHeight() * scale));
    }

    StatusStrip strip;

private:
    void fitEditor()
    {
        setSize (editor->getWidth(), editor->getHeight() + StatusStrip::kHeight);
        resized();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

SuiteWindow::SuiteWindow (AudioHost& hostToUse, SuiteSettings& settingsToUse, const juce::String& errorText)
    : juce::DocumentWindow ("Tev Suite", juce::Colour (kBackground), juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton),
      host (hostToUse),
      settings (settingsToUse),
      deviceError (errorText),
      content (std::make_unique<Content>())
{
    setUsingNativeTitleBar (true);
    setMenuBar (this, kMenuBarHeight);
    content->strip.onMuteChanged = [this] (bool muted) {
        host.setInputMuted (muted);
        settings.setInputMuted (muted);
        updateStatus();
        menuItemsChanged();
    };
    setContentNonOwned (content.get(), true);
    setResizable (false, false);
    host.devices().addChangeListener (this);
}

SuiteWindow::~SuiteWindow()
{
    host.devices().removeChangeListener (this);
    if (deviceDialog != nullptr)
        delete deviceDialog.getComponent();
    setMenuBar (nullptr);
    clearContentComponent();
    // The panel goes before its processor.
    content.reset();
    host.play (nullptr).reset();
}

void SuiteWindow::openProduct (int id)
{
    if (! tev::isCatalogModel (id))
        return;
    keepSettings();
    content->setEditor (nullptr);
    std::unique_ptr<tev::Processor> next (tev::createProcessor (id));
    juce::MemoryBlock state;
    if (settings.productState (id, state))
        next->setStateInformation (state.getData(), (int) state.getSize());
    // The old processor comes back off the audio thread and is deleted here.
    host.play (std::move (next)).reset();
    productId = id;
    content->setEditor (std::unique_ptr<juce::AudioProcessorEditor> (host.processor()->createEditorIfNeeded()));
    // The instruments' panels are the tallest: on a small screen the window keeps inside it.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        content->fitPanelInto (display->userArea.getHeight() - kMenuBarHeight - kTitleBarAllowance);
    setName ("Tev Suite \u2014 " + host.processor()->getName());
    settings.setLastProduct (id);
    settings.save();
    updateStatus();
    menuItemsChanged();
}

void SuiteWindow::keepSettings()
{
    if (auto* processor = host.processor())
    {
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        settings.setProductState (processor->productId, state);
        settings.setLastProduct (processor->productId);
    }
    settings.setDeviceSetup (host.devices().createStateXml().get());
    settings.setInputMuted (host.isInputMuted());
    settings.save();
}

void SuiteWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

juce::StringArray SuiteWindow::getMenuBarNames()
{
    return { "Model", "Options" };
}

juce::PopupMenu SuiteWindow::getMenuForIndex (int index, const juce::String&)
{
    juce::PopupMenu menu;
    if (index == 0)
    {
        for (const auto& family : modelMenu())
        {
            juce::PopupMenu models;
            bool holdsCurrent = false;
            for (const auto& item : family.items)
            {
                models.addItem (item.productId, juce::String::fromUTF8 (item.text.c_str()), true, item.productId == productId);
                holdsCurrent = holdsCurrent || item.productId == productId;
            }
            menu.addSubMenu (family.title, models, true, nullptr, holdsCurrent);
        }
    }
    else
    {
        menu.addItem (deviceSettingsItem, "Audio/MIDI Settings...");
        menu.addItem (muteInputItem, "Mute audio input", productId < 55, host.isInputMuted());
        menu.addSeparator();
        menu.addItem (quitItem, "Quit");
    }
    return menu;
}

void SuiteWindow::menuItemSelected (int itemId, int)
{
    if (itemId == deviceSettingsItem)
        showDeviceSettings();
    else if (itemId == muteInputItem)
        content->strip.onMuteChanged (! host.isInputMuted());
    else if (itemId == quitItem)
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
    else if (itemId != productId)
        openProduct (itemId);
}

void SuiteWindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The device setup changed (the settings dialog, or a device that went away).
    deviceError.clear();
    settings.setDeviceSetup (host.devices().createStateXml().get());
    settings.save();
    updateStatus();
}

void SuiteWindow::showDeviceSettings()
{
    if (deviceDialog != nullptr)
    {
        deviceDialog->toFront (true);
        return;
    }
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (host.devices(), 0, 2, 0, 2, true, false, true, false);
    selector->setSize (520, 460);
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (selector.release());
    options.dialogTitle = "Audio/MIDI Settings";
    options.dialogBackgroundColour = juce::Colour (kBackground);
    options.componentToCentreAround = this;
    options.useNativeTitleBar = true;
    options.resizable = false;
    deviceDialog = options.launchAsync();
}

void SuiteWindow::updateStatus()
{
    auto text = host.deviceStatus();
    if (deviceError.isNotEmpty() && host.devices().getCurrentAudioDevice() == nullptr)
        text << " (" << deviceError << ")";
    content->strip.show (productId >= 55, text, host.enabledMidiInputs(), host.isInputMuted());
}
} // namespace tevsuiteapp
