#pragma once
// The preset bar in the title band: previous and next, the chosen preset's name with a mark
// when the values no longer match it, a menu of the factory presets and the user's own
// .tevpreset files, and the A/B pair. What it remembers lives in the processor's
// PresetSession; the bar only shows it and turns clicks into program changes, preset loads and
// settings put in place, each as the host's automation would.

#include "plugin/file_actions.h"
#include "plugin/processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tev
{
class PresetBar final : public juce::Component, private juce::Timer
{
public:
    // Menu item ids: program p is kFirstProgramItem + p, user file i is kFirstUserItem + i.
    static constexpr int kFirstProgramItem = 1;
    static constexpr int kFirstUserItem = 10000;

    explicit PresetBar (Processor& processor);
    ~PresetBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The menu as it opens now: reads the user folder afresh.
    juce::PopupMenu buildMenu();
    // What choosing a menu item does (0: dismissed, nothing).
    void menuItemChosen (int itemId);
    // Opens the menu under the name window, asynchronously.
    void showMenu();

    void step (int direction);
    void chooseSide (PresetSession::Side side);
    void copyToOtherSide();

    // The name and mark as drawn now (refreshed by the bar's timer and after every click).
    const juce::String& shownName() const noexcept { return name; }
    bool shownModified() const noexcept { return modified; }
    void refresh();

    // Where the bar looks for user presets; the documents folder unless a test says otherwise.
    juce::File userFolder = userPresetFolder();
    // The user files of the last menu, in menu order.
    const UserPresetList& lastUserList() const noexcept { return userList; }

    juce::TextButton& previousButton() noexcept { return previous; }
    juce::TextButton& nextButton() noexcept { return next; }
    juce::TextButton& nameButton() noexcept { return nameWindow; }
    juce::TextButton& sideButton (PresetSession::Side side) noexcept { return side == PresetSession::Side::a ? sideA : sideB; }
    juce::TextButton& copyButton() noexcept { return copy; }

private:
    void timerCallback() override { refresh(); }
    void loadUserFile (const juce::File& file);

    // The name window: a button so that it takes clicks and focus, drawn by the bar.
    class NameWindow final : public juce::TextButton
    {
    public:
        explicit NameWindow (PresetBar& b) : bar (b) {}
        void paintButton (juce::Graphics& g, bool, bool) override;

    private:
        PresetBar& bar;
    };

    Processor& processor;
    juce::TextButton previous { "<" }, next { ">" }, sideA { "A" }, sideB { "B" }, copy { "A>B" };
    NameWindow nameWindow { *this };
    UserPresetList userList;
    juce::String name;
    bool modified = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
} // namespace tev
