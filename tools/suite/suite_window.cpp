/*
 * Plays one model at a time in a desktop window: the device manager drives the player, the player
 * runs the current processor, and that processor's editor fills the window. The constructor
 * connects the devices and opens the first model; a menu choice reaches openModel through
 * menuItemSelected and swaps the model. Device changes and the destructor write the device setup
 * to the settings. Player, processor and editor refer to one another without shared ownership, so
 * both the swap and the teardown depend on their order.
 */
#include "tools/suite/suite_window.h"

#include "catalog/catalog.h"

namespace tevsuiteapp
{
namespace
{
constexpr int kDeviceSettingsItem = 1000;   // menu item ids below it are product ids
constexpr int kQuitItem = 1001;

const char* familyMenuName (tev::EngineFamily family)
{
    switch (family)
    {
        case tev::EngineFamily::Dynamics: return "Dynamics, EQ and Filters";
        case tev::EngineFamily::Colour: return "Colour";
        case tev::EngineFamily::Time: return "Time and Space";
        case tev::EngineFamily::Instrument: return "Instruments";
    }
    // Reached only for a value that matches none of the cases.
    return "";
}
} // namespace

SuiteWindow::SuiteWindow (int productId, juce::PropertiesFile& settingsToUse)
    : juce::DocumentWindow ("Tev Suite", juce::Colours::black, juce::DocumentWindow::allButtons),
      settings (settingsToUse)
{
    // Null when nothing usable is stored; initialise then opens the default devices. Its last
    // argument asks for the same fallback when the saved device cannot be opened.
    const auto savedDevices = settings.getXmlValue ("devices");
    deviceManager.initialise (2, 2, savedDevices.get(), true);
    // Only without a saved setup: that setup lists its own enabled inputs, and switching on every
    // input would undo the user's choice.
    if (savedDevices == nullptr)
        for (const auto& input : juce::MidiInput::getAvailableDevices())
            deviceManager.setMidiInputDeviceEnabled (input.identifier, true);
    deviceManager.addAudioCallback (&player);
    // The empty identifier stands for every enabled input, including ones enabled later in the
    // settings dialog.
    deviceManager.addMidiInputDeviceCallback ({}, &player);
    deviceManager.addChangeListener (this);

    setUsingNativeTitleBar (true);
    setMenuBar (this);
    setResizable (true, false);
    openModel (productId);
    setVisible (true);
}

SuiteWindow::~SuiteWindow()
{
    deviceManager.removeChangeListener (this);
    saveDeviceState();
    // The dialog's selector refers to deviceManager, so it must go before that member does. The
    // SafePointer is null if the user has already closed the dialog, which rules out a second
    // delete.
    if (deviceDialog != nullptr)
        delete deviceDialog.getComponent();
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (&player);
    // The menu bar holds this window as its model, so it is detached while the window is still
    // whole.
    setMenuBar (nullptr);
    clearContentComponent();
    player.setProcessor (nullptr);
    editor.reset();
    processor.reset();
}

void SuiteWindow::openModel (int productId)
{
    // The editor goes before its processor, and the player lets go of the processor before
    // either: the audio thread never sees a half-built or deleted one.
    clearContentComponent();
    player.setProcessor (nullptr);
    editor.reset();
    // The new processor is built before the assignment deletes the old one, so both exist for a
    // moment while the player holds neither.
    processor = std::make_unique<tev::Processor> (productId);
    player.setProcessor (processor.get());
    editor.reset (processor->createEditorIfNeeded());
    // The window does not own the editor, the unique_ptr does; `true` fits the window to the
    // editor's size.
    setContentNonOwned (editor.get(), true);
    setName ("Tev Suite: " + processor->getName());
    // The constructor's first model passes here too, so an id handed in at the start is also
    // remembered.
    settings.setValue ("product", productId);
    menuItemsChanged();
}

void SuiteWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

juce::StringArray SuiteWindow::getMenuBarNames()
{
    return { "Model", "Options" };
}

// Builds the menu afresh on each call, so the tick follows currentModel. Index 0 is "Model" by the
// order in getMenuBarNames.
juce::PopupMenu SuiteWindow::getMenuForIndex (int menuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    if (menuIndex == 0)
    {
        for (const auto family : { tev::EngineFamily::Dynamics, tev::EngineFamily::Colour, tev::EngineFamily::Time,
                                   tev::EngineFamily::Instrument })
        {
            juce::PopupMenu models;
            for (int id = 2; id <= 62; ++id)
                if (tev::familyOf (id) == family && tev::isCatalogModel (id))
                    models.addItem (id, juce::String (id) + "  Tev " + tev::describeModel (id).name + "  (" + tev::describeModel (id).subtitle + ")",
                                    true, id == currentModel());
            menu.addSubMenu (familyMenuName (family), models, true, nullptr, tev::familyOf (currentModel()) == family);
        }
        menu.addSeparator();
        menu.addItem (kQuitItem, "Quit");
    }
    else
        menu.addItem (kDeviceSettingsItem, "Audio and MIDI Settings...");
    return menu;
}

void SuiteWindow::menuItemSelected (int menuItemID, int)
{
    if (menuItemID == kDeviceSettingsItem)
        showDeviceSettings();
    else if (menuItemID == kQuitItem)
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
    else if (tev::isCatalogModel (menuItemID) && menuItemID != currentModel())
        openModel (menuItemID);
}

void SuiteWindow::showDeviceSettings()
{
    if (deviceDialog != nullptr)
    {
        deviceDialog->toFront (true);
        return;
    }
    // Offers 0 to 2 inputs and 1 to 2 outputs, shows the MIDI inputs but no MIDI output, and lists
    // channels as stereo pairs.
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (deviceManager, 0, 2, 1, 2, true, false, true, false);
    selector->setSize (500, 450);
    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (selector.release());
    options.dialogTitle = "Audio and MIDI Settings";
    options.dialogBackgroundColour = juce::Colour (0xFF282C29);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    // Returns at once; the dialog deletes itself when closed, which clears deviceDialog and lets
    // the next call open a new one.
    deviceDialog = options.launchAsync();
}

void SuiteWindow::saveDeviceState()
{
    // createStateXml gives null while no device setup has been chosen explicitly; the stored one
    // then stays. The save below still runs, since the product id may be waiting to be written.
    if (const auto state = deviceManager.createStateXml())
        settings.setValue ("devices", state.get());
    settings.saveIfNeeded();
}
} // namespace tevsuiteapp
