/*
 * Shows the session's chosen preset and A/B side as a row of buttons and hands clicks on to the
 * processor. The bar holds no setting of its own: name and modified are copies that refresh()
 * takes from presetSession, after clicks and ten times a second, so changes made elsewhere show up
 * too. The menu works in two steps: buildMenu() reads the user folder into userList, and
 * menuItemChosen() later turns an item id back into a program or an entry of that list.
 */
#include "gui/preset_bar.h"

#include "gui/look.h"

namespace tev
{
namespace
{
constexpr juce::uint32 kLitSide = 0xFFF1A94E;
constexpr juce::uint32 kDimSide = 0xFF8E9289;
} // namespace

PresetBar::PresetBar (Processor& p) : processor (p)
{
    previous.setTooltip ("Previous factory preset");
    next.setTooltip ("Next factory preset");
    nameWindow.setTooltip ("Factory and user presets");
    sideA.setTooltip ("Setting A");
    sideB.setTooltip ("Setting B");
    copy.setTooltip ("Copy the current setting into the other side");
    nameWindow.setName ("Preset");
    // A click on A or B does not flip the button by itself; refresh() sets both toggles from the
    // session, so the lit letter follows the side in use.
    for (auto* side : { &sideA, &sideB })
    {
        side->setClickingTogglesState (false);
        side->setColour (juce::TextButton::textColourOnId, juce::Colour (kLitSide));
        side->setColour (juce::TextButton::textColourOffId, juce::Colour (kDimSide));
    }
    for (auto* button : { &previous, &next, &sideA, &sideB, &copy })
        addAndMakeVisible (*button);
    addAndMakeVisible (nameWindow);

    previous.onClick = [this] { step (-1); };
    next.onClick = [this] { step (1); };
    nameWindow.onClick = [this] { showMenu(); };
    sideA.onClick = [this] { chooseSide (PresetSession::Side::a); };
    sideB.onClick = [this] { chooseSide (PresetSession::Side::b); };
    copy.onClick = [this] { copyToOtherSide(); };

    refresh();
    startTimerHz (10);
}

PresetBar::~PresetBar()
{
    stopTimer();
}

// The ignored flags are hover and press, so the window looks the same in both. The text comes from
// the bar and not from the button, which is why refresh() has to ask for the repaint.
void PresetBar::NameWindow::paintButton (juce::Graphics& g, bool, bool)
{
    tevhardware::Look::drawNameWindow (g, getLocalBounds().toFloat(), bar.name, bar.modified);
}

void PresetBar::paint (juce::Graphics&) {}

void PresetBar::resized()
{
    // In the bar's own units, 335 x 28 at the canvas size; everything scales with the bar.
    const float sx = (float) getWidth() / 335.0f, sy = (float) getHeight() / 28.0f;
    // x and w are in design units and the results are cut to whole pixels: in a bar 670 wide sx is
    // 2, so the name window starts at 60 and is 330 wide.
    const auto place = [sx, sy] (juce::Component& c, int x, int w) {
        c.setBounds ((int) ((float) x * sx), 0, (int) ((float) w * sx), (int) (28.0f * sy));
    };
    place (previous, 0, 28);
    place (nameWindow, 30, 165);
    place (next, 197, 28);
    place (sideA, 233, 28);
    place (sideB, 259, 28);
    place (copy, 291, 44);
}

void PresetBar::refresh()
{
    const auto& session = processor.presetSession;
    const auto nowName = juce::String::fromUTF8 (session.choice().name.c_str());
    const bool nowModified = session.modified (processor.currentSetting());
    const bool onA = session.activeSide() == PresetSession::Side::a;
    // Compared first because the timer comes here ten times a second and an unchanged name needs
    // no repaint.
    if (nowName != name || nowModified != modified)
    {
        name = nowName;
        modified = nowModified;
        nameWindow.setTooltip (name + (modified ? " (modified)" : ""));
        nameWindow.repaint();
    }
    // Both buttons are tested because both start unlit: if side B is active at startup, A already
    // matches and only B's state shows that the pair and the copy label need setting.
    if (sideA.getToggleState() != onA || sideB.getToggleState() == onA)
    {
        sideA.setToggleState (onA, juce::dontSendNotification);
        sideB.setToggleState (! onA, juce::dontSendNotification);
        copy.setButtonText (onA ? "A>B" : "B>A");
    }
}

void PresetBar::step (int direction)
{
    processor.setCurrentProgram (processor.presetSession.stepProgram (direction));
    refresh();
}

void PresetBar::chooseSide (PresetSession::Side side)
{
    // switchSide() is not told which side to go to, so a click on the side already in use has to
    // stop here.
    if (side == processor.presetSession.activeSide())
        return;
    const auto setting = processor.presetSession.switchSide (processor.currentSetting());
    processor.applySetting (setting);
    refresh();
}

void PresetBar::copyToOtherSide()
{
    processor.presetSession.copyToOther (processor.currentSetting());
    refresh();
}

juce::PopupMenu PresetBar::buildMenu()
{
    const auto& choice = processor.presetSession.choice();
    juce::PopupMenu menu;
    menu.addSectionHeader ("FACTORY PRESETS");
    for (int program = 0; program < processor.getNumPrograms(); ++program)
        menu.addItem (kFirstProgramItem + program, processor.getProgramName (program), true, choice.program == program);

    // Replaces the list that menuItemChosen() indexes, so user item i of this menu is files[i]
    // until the next menu is built.
    userList = listUserPresets (processor.productId, userFolder);
    menu.addSectionHeader ("USER PRESETS");
    for (size_t i = 0; i < userList.files.size(); ++i)
    {
        const auto stem = userList.files[i].getFileNameWithoutExtension();
        // The tick needs a negative program as well as the name, so a user file named like the
        // chosen factory preset stays unticked.
        menu.addItem (kFirstUserItem + (int) i, stem, true, choice.program < 0 && choice.name == stem.toStdString());
    }
    const auto folderName = userList.folder.getFullPathName();
    if (! userList.folderReadable)
        menu.addItem (juce::PopupMenu::Item ("Cannot read " + folderName).setEnabled (false));
    else if (userList.files.empty())
        menu.addItem (juce::PopupMenu::Item ("None saved in " + folderName).setEnabled (false));
    if (userList.skipped > 0)
        menu.addItem (juce::PopupMenu::Item (juce::String (userList.skipped) + (userList.skipped == 1 ? " file" : " files")
                                             + " passed over: broken or of another product")
                          .setEnabled (false));
    if (userList.truncated)
        menu.addItem (juce::PopupMenu::Item ("Only the first " + juce::String (UserPresetList::kMaxListed) + " files are read")
                          .setEnabled (false));
    return menu;
}

void PresetBar::menuItemChosen (int itemId)
{
    // User ids are tested first because they also pass the factory test. Factory ids must
    // therefore stay below 10000.
    if (itemId >= kFirstUserItem)
    {
        const auto index = (size_t) (itemId - kFirstUserItem);
        if (index < userList.files.size())
            loadUserFile (userList.files[index]);
    }
    else if (itemId >= kFirstProgramItem)
    {
        processor.setCurrentProgram (itemId - kFirstProgramItem);
    }
    refresh();
}

void PresetBar::showMenu()
{
    // The menu returns at once and the choice arrives later, when the bar may be gone; the
    // SafePointer is then null and the choice is dropped.
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&nameWindow).withMinimumWidth (nameWindow.getWidth()),
                               [bar = juce::Component::SafePointer<PresetBar> (this)] (int itemId) {
                                   if (bar != nullptr)
                                       bar->menuItemChosen (itemId);
                               });
}

void PresetBar::loadUserFile (const juce::File& file)
{
    // The restore sets the parameters; the gestures around it let the host record it as one
    // change of each, as it records a program change.
    std::vector<juce::AudioProcessorParameter*> touched;
    for (int n = 0; n < processor.descriptor.parameterCount; ++n)
        if (auto* parameter = processor.parameterState.getParameter (processor.descriptor.parameters[n].id))
            touched.push_back (parameter);
    for (auto* parameter : touched)
        parameter->beginChangeGesture();
    const auto outcome = loadPreset (processor, file);
    // Runs over the same list as the begin loop and also after a failed load, so no gesture stays
    // open.
    for (auto* parameter : touched)
        parameter->endChangeGesture();
    if (outcome.failed)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, outcome.title, outcome.message);
}
} // namespace tev
