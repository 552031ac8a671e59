// The preset bar in the editor: its place in the title band for every model, its menu of
// factory and user presets, previous and next, the modified mark and the A/B pair.

#include "gui/editor.h"
#include "gui/panel_layout.h"
#include "tests/plugin/juce_environment.h"
#include "tests/plugin/scratch_directory.h"

#include <gtest/gtest.h>

namespace
{
// Tests here drive a real processor and editor by calling the buttons' onClick, menuItemChosen or
// step directly, so no menu opens and no mouse is needed. They then compare what the bar shows
// with the processor's program, raw parameter values and currentSetting. Menus are built as
// juce::PopupMenu objects and flattened into rows that can be indexed. Where a test changes the
// processor itself and next reads the modified mark, it calls refresh in between. Each editor is
// declared after its processor and so is destroyed before it.
struct MenuEntry
{
    int id;
    juce::String text;
    bool enabled, ticked, header;
};

// Walks only the top level, as the iterator does not enter submenus by default. Order is kept and
// section headers count as rows, which the index sums in the tests rely on.
std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    // The iterator starts before the first item, so next() has to succeed before getItem() may be
    // called; an empty menu gives an empty vector.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSectionHeader });
    }
    return entries;
}

// Gives the value in the parameter's own units, not 0 to 1, so a decay of 2.5 reads as 2.5. The id
// must exist, since the lookup returns null for an unknown one.
float raw (tev::Processor& p, const char* id)
{
    return p.parameterState.getRawParameterValue (id)->load();
}

// setValueNotifyingHost takes a normalised value, hence the conversion from plain units. It sends
// no gesture begin or end, so a tweak made this way leaves the gesture counts alone.
void setPlain (tev::Processor& p, const char* id, float value)
{
    auto* parameter = p.parameterState.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Has to be removed from the processor before it goes out of scope: the tests declare it after the
// processor, so it dies first and would leave a dangling pointer in the listener list.
struct GestureCounter final : juce::AudioProcessorListener
{
    int begun = 0, ended = 0, changed = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changed; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }
};
} // namespace

// The bar takes free room in the title band: below the title, right of every model's subtitle
// as drawn, clear of the buttons; the buttons keep their places.
TEST (PresetBarPlace, InTheTitleBandsFreeRoomForEveryModel)
{
    const auto bar = tev::presetBarBounds();
    EXPECT_GE (bar.getY(), 78);       // the title's box ends at 30 + 48
    EXPECT_LE (bar.getBottom(), 120); // the display window and the panel start at 120
    for (int id = 0; id <= 63; ++id)
    {
        // Adds the id to every failure message in this pass of the loop.
        SCOPED_TRACE (id);
        tev::Processor processor (id);
        tev::Editor editor (processor);
        EXPECT_EQ (editor.presetBar().getBounds(), bar);
        EXPECT_TRUE (editor.presetBar().isVisible());
        for (juce::Component* button : std::initializer_list<juce::Component*> { &editor.save(), &editor.load(), &editor.reset(), &editor.bypass(), &editor.loadIr() })
            EXPECT_FALSE (button->getBounds().intersects (bar)) << button->getName();
        EXPECT_EQ (editor.save().getBounds(), juce::Rectangle<int> (770, 35, 75, 28));
        EXPECT_EQ (editor.bypass().getBounds(), juce::Rectangle<int> (905, 79, 130, 28));
        EXPECT_EQ (editor.loadIr().getBounds(), juce::Rectangle<int> (740, 79, 145, 28));

        // Measures with the bold face at height 14, rounding the width up so that a partly covered
        // pixel counts as covered.
        const juce::Font subtitle = juce::Font (32.0f, juce::Font::bold).withHeight (14.0f);
        const int subtitleRight = 57 + (int) std::ceil (subtitle.getStringWidthFloat (processor.descriptor.subtitle));
        EXPECT_LT (subtitleRight, bar.getX()) << processor.descriptor.subtitle;
        const juce::Font title (32.0f, juce::Font::bold);
        // The title is centred in its 48 high box, so its middle is at 30 + 24 = 54. Half the font
        // height of 32 adds 16, which puts the bottom of the text at 70.
        const int titleBottom = 30 + 24 + (int) std::ceil (title.getHeight() * 0.5f);
        EXPECT_LE (titleBottom, bar.getY());
        for (int i = 0; i < editor.controlCount(); ++i)
            EXPECT_FALSE (editor.slider (i).getBounds().intersects (bar)) << i;
    }
    // It scales with the window like every control.
    tev::Processor processor (32);
    tev::Editor editor (processor);
    // 1.5 * 581 is 871.5, rounded up to 872; cutting it to 871 would make the height ratio fall
    // just below 1.5.
    editor.setSize (1650, (int) std::ceil (1.5 * 581));
    EXPECT_EQ (editor.presetBar().getBounds(), juce::Rectangle<int> (592, 118, 502, 42));
}

TEST (PresetBarMenu, FactoryPresetsThenTheUsersOwnOfThisProduct)
{
    tevtest::ScratchDirectory dir;
    tev::Processor processor (32);
    {
        // Another id makes hall.tevpreset a well-formed preset of a different product, as opposed
        // to the broken file below.
        tev::Processor other (31);
        ASSERT_FALSE (tev::savePreset (other, dir / "hall.tevpreset").failed);
        ASSERT_FALSE (tev::savePreset (processor, dir / "mine.tevpreset").failed);
        ASSERT_TRUE ((dir / "broken.tevpreset").replaceWithText ("not a preset"));
    }
    tev::Editor editor (processor);
    auto& bar = editor.presetBar();
    // Must be set before the menu is built, so that the user section depends only on the three
    // files written above.
    bar.userFolder = dir.get();

    processor.setCurrentProgram (2);
    const int programs = processor.getNumPrograms();
    const auto user = (size_t) programs + 2;  // after the header, the programs and the second header
    auto entries = entriesOf (bar.buildMenu());
    // Two headers, the programs, one user preset and one note make programs + 4.
    ASSERT_EQ (entries.size(), (size_t) programs + 4);
    EXPECT_TRUE (entries[0].header);
    EXPECT_EQ (entries[0].text, "FACTORY PRESETS");
    for (int program = 0; program < programs; ++program)
    {
        const auto& e = entries[(size_t) program + 1];
        // Ids run on from kFirstProgramItem in program order, while the row is one further down
        // because of the header: program 2 is row 3.
        EXPECT_EQ (e.id, tev::PresetBar::kFirstProgramItem + program);
        EXPECT_EQ (e.text, processor.getProgramName (program));
        EXPECT_EQ (e.ticked, program == 2) << program;
    }
    EXPECT_EQ (entries[user - 1].text, "USER PRESETS");
    EXPECT_EQ (entries[user].text, "mine");
    EXPECT_EQ (entries[user].id, tev::PresetBar::kFirstUserItem);
    EXPECT_FALSE (entries[user + 1].enabled);
    EXPECT_EQ (entries[user + 1].text, "2 files passed over: broken or of another product");

    // Choosing the user preset loads it and ticks it; a program from the menu is a program change.
    setPlain (processor, "decay", 7.0f);
    // The file was saved from a fresh processor and decay has since moved to 7, so reading 2.5
    // proves that the values came from the file.
    bar.menuItemChosen (tev::PresetBar::kFirstUserItem);
    EXPECT_FLOAT_EQ (raw (processor, "decay"), 2.5f);
    EXPECT_EQ (bar.shownName(), "mine");
    EXPECT_FALSE (bar.shownModified());
    // The rows are a snapshot, so the menu is built again to see the new ticks. Row 3 is program
    // 2, which was ticked before.
    entries = entriesOf (bar.buildMenu());
    EXPECT_TRUE (entries[user].ticked);
    EXPECT_FALSE (entries[3].ticked);
    const int last = programs - 1;
    bar.menuItemChosen (tev::PresetBar::kFirstProgramItem + last);
    EXPECT_EQ (processor.getCurrentProgram(), last);
    EXPECT_EQ (bar.shownName(), processor.getProgramName (last));
    EXPECT_FALSE (bar.shownModified());

    // A dismissed menu and an item that no longer exists do nothing.
    const auto before = processor.currentSetting();
    // JUCE reports 0 when a menu is closed without a choice.
    bar.menuItemChosen (0);
    // The folder lists one user preset, so index 5 is past the end of the list.
    bar.menuItemChosen (tev::PresetBar::kFirstUserItem + 5);
    EXPECT_EQ (processor.currentSetting(), before);
}

TEST (PresetBarMenu, MissingUnreadableOrEmptyFoldersSayWhy)
{
    tevtest::ScratchDirectory dir;
    tev::Processor processor (32);
    tev::Editor editor (processor);
    auto& bar = editor.presetBar();
    const struct
    {
        juce::File folder;
        juce::String note;
    } cases[] = { { dir / "gone", "Cannot read " + (dir / "gone").getFullPathName() },
                  { dir.get(), "None saved in " + dir.get().getFullPathName() } };
    for (const auto& c : cases)
    {
        bar.userFolder = c.folder;
        const auto entries = entriesOf (bar.buildMenu());
        // Two headers, the programs and a single disabled note: programs + 3.
        ASSERT_EQ (entries.size(), (size_t) processor.getNumPrograms() + 3);
        EXPECT_EQ (entries.back().text, c.note);
        EXPECT_FALSE (entries.back().enabled);
    }
}

TEST (PresetBarMenu, AnIdWithoutPresetsListsDefaultOnly)
{
    tev::Processor processor (0);
    tev::Editor editor (processor);
    auto& bar = editor.presetBar();
    tevtest::ScratchDirectory dir;
    bar.userFolder = dir.get();
    const auto entries = entriesOf (bar.buildMenu());
    ASSERT_GE (entries.size(), 2u);
    EXPECT_EQ (entries[1].text, "Default");
    EXPECT_EQ (entries[2].text, "USER PRESETS");
    // Default is the sole program here, so a step either way has only program 0 to land on.
    bar.step (1);
    bar.step (-1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (bar.shownName(), "Default");
}

TEST (PresetBarSteps, NextAndPreviousWrapAndGoThroughGestures)
{
    tev::Processor processor (32);
    tev::Editor editor (processor);
    auto& bar = editor.presetBar();
    GestureCounter gestures;
    processor.addListener (&gestures);
    EXPECT_EQ (bar.shownName(), "Default");
    bar.nextButton().onClick();
    EXPECT_EQ (bar.shownName(), "Vocal Plate");
    EXPECT_FLOAT_EQ (raw (processor, "decay"), 1.8f);
    EXPECT_EQ (gestures.begun, 7);
    EXPECT_EQ (gestures.ended, 7);
    // From program 1 the first press reaches 0 and the second wraps round to the last program.
    bar.previousButton().onClick();
    bar.previousButton().onClick();
    const int last = processor.getNumPrograms() - 1;
    EXPECT_EQ (bar.shownName(), processor.getProgramName (last));
    EXPECT_EQ (processor.getCurrentProgram(), last);
    bar.nextButton().onClick();
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (gestures.begun, gestures.ended);
    processor.removeListener (&gestures);
}

TEST (PresetBarMark, ShowsWhenAValueMovesAndGoesWhenItComesBack)
{
    tev::Processor processor (32);
    tev::Editor editor (processor);
    auto& bar = editor.presetBar();
    processor.setCurrentProgram (3);
    // The program was changed on the processor and not through the bar, so the bar is told to read
    // it again before the mark is checked.
    bar.refresh();
    EXPECT_FALSE (bar.shownModified());
    setPlain (processor, "damping", 2600.0f);
    bar.refresh();
    EXPECT_TRUE (bar.shownModified());
    EXPECT_EQ (bar.nameButton().getTooltip(), "Dark Plate (modified)");
    // Going back to the preset's own 2500 clears the mark, so it reflects a comparison of values
    // and not a flag set by any edit.
    setPlain (processor, "damping", 2500.0f);
    bar.refresh();
    EXPECT_FALSE (bar.shownModified());
    // Bypass is no part of a preset.
    processor.getBypassParameter()->setValueNotifyingHost (1.0f);
    bar.refresh();
    EXPECT_FALSE (bar.shownModified());
}

TEST (PresetBarAB, TwoSettingsASwitchAndACopy)
{
    tev::Processor processor (32);
    tev::Editor editor (processor);
    auto& bar = editor.presetBar();
    using Side = tev::PresetSession::Side;
    EXPECT_TRUE (bar.sideButton (Side::a).getToggleState());
    EXPECT_EQ (bar.copyButton().getButtonText(), "A>B");

    processor.setCurrentProgram (5);  // "Shimmer Wide" on A, then a tweak
    setPlain (processor, "mix", 0.5f);
    // Taken after the tweak, so it holds mix at 0.5 and not the preset's value.
    const auto settingA = processor.currentSetting();

    GestureCounter gestures;
    processor.addListener (&gestures);
    bar.sideButton (Side::b).onClick();  // B still holds the defaults
    EXPECT_EQ (gestures.begun, 7);
    EXPECT_TRUE (bar.sideButton (Side::b).getToggleState());
    EXPECT_FALSE (bar.sideButton (Side::a).getToggleState());
    EXPECT_EQ (bar.copyButton().getButtonText(), "B>A");
    EXPECT_EQ (bar.shownName(), "Default");
    EXPECT_FLOAT_EQ (raw (processor, "mix"), 0.35f);
    // The count staying at 7 shows that pressing the active side does not apply its setting again.
    bar.sideButton (Side::b).onClick();  // already on B: nothing
    EXPECT_EQ (gestures.begun, 7);

    bar.sideButton (Side::a).onClick();
    EXPECT_EQ (processor.currentSetting(), settingA);
    EXPECT_EQ (bar.shownName(), "Shimmer Wide");
    // A comes back with its tweak, so the mark returns along with the name.
    EXPECT_TRUE (bar.shownModified());

    // The copy goes from the active side to the other. B held the defaults until now, so finding
    // settingA there afterwards can only come from this press.
    bar.copyButton().onClick();  // A into B
    bar.sideButton (Side::b).onClick();
    EXPECT_EQ (processor.currentSetting(), settingA);
    EXPECT_EQ (bar.shownName(), "Shimmer Wide");
    processor.removeListener (&gestures);
}

// The bar's memory lives in the processor: a new editor shows the same preset and sides.
TEST (PresetBarAB, ANewEditorShowsWhatTheLastOneLeft)
{
    // Declared outside the block so that it outlives the first editor and carries the state over
    // to the second.
    tev::Processor processor (32);
    {
        tev::Editor editor (processor);
        // Puts Vocal Plate on A; the switch that follows leaves B active with its untouched
        // defaults.
        editor.presetBar().nextButton().onClick();
        editor.presetBar().sideButton (tev::PresetSession::Side::b).onClick();
    }
    tev::Editor editor (processor);
    EXPECT_EQ (editor.presetBar().shownName(), "Default");
    EXPECT_TRUE (editor.presetBar().sideButton (tev::PresetSession::Side::b).getToggleState());
    // Default on B could also be a fresh start, so going back to A checks that the side not in
    // view was kept as well.
    editor.presetBar().sideButton (tev::PresetSession::Side::a).onClick();
    EXPECT_EQ (editor.presetBar().shownName(), "Vocal Plate");
}
