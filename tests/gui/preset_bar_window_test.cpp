// The preset bar in a real window (under Xvfb): the plate's editor on the desktop, its buttons
// clicked and its menu opened and driven from the keyboard through JUCE's own event loop, as a
// user would. With --screenshot FILE it writes the window with the menu open as a PNG.
//
// Usage: gui_window_tests [--screenshot FILE]

#include "gui/editor.h"
#include "tests/gui/pixels.h"
#include "tests/plugin/scratch_directory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
juce::File screenshotFile;

// Xlib and the X server's client libraries keep allocations for the life of the process, which
// LeakSanitizer would report at exit: under a sanitizer the window is not opened.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TEV_SANITIZED_BUILD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TEV_SANITIZED_BUILD 1
#endif

float raw (tev::Processor& p, const char* id)
{
    return p.parameterState.getRawParameterValue (id)->load();
}

// Runs one step per tick of the message loop's timer, so that every click is delivered and
// every repaint happens between two steps, then ends the loop. A watchdog ends a stuck run.
class Script final : private juce::Timer
{
public:
    void add (std::function<void()> step) { steps.push_back (std::move (step)); }

    void run()
    {
        startTimer (120);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

private:
    void timerCallback() override
    {
        if (next >= steps.size() || ++ticks > 400)
        {
            EXPECT_LT (ticks, 400) << "the script did not finish";
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }
        steps[next++]();
    }

    std::vector<std::function<void()>> steps;
    size_t next = 0;
    int ticks = 0;
};

// The open popup menu: a desktop window that is neither the editor nor a tooltip.
juce::Component* openMenu (juce::Component& editor)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* c = desktop.getComponent (i);
        if (c != &editor && c->isShowing() && dynamic_cast<juce::TooltipWindow*> (c) == nullptr)
            return c;
    }
    return nullptr;
}

// What the screen shows of the editor with the menu over it.
juce::Image windowWithMenu (juce::Component& editor, juce::Component* menu)
{
    auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    if (menu != nullptr)
    {
        juce::Graphics g (image);
        const auto at = menu->getScreenPosition() - editor.getScreenPosition();
        g.drawImageAt (menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f), at.x, at.y);
    }
    return image;
}
} // namespace

TEST (PresetBarWindow, MenuStepsMarkAndABInARealWindow)
{
#ifdef TEV_SANITIZED_BUILD
    GTEST_SKIP() << "sanitizer build: no X connection";
#endif
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "no display (run under xvfb-run)";

    tevtest::ScratchDirectory folder;
    {
        tev::Processor source (32);
        source.setCurrentProgram (3);
        source.parameterState.getParameter ("width")->setValueNotifyingHost (0.9f);
        ASSERT_FALSE (tev::savePreset (source, folder / "Wide Dark.tevpreset").failed);
        tev::Processor other (31);
        ASSERT_FALSE (tev::savePreset (other, folder / "Hall of another product.tevpreset").failed);
        ASSERT_TRUE ((folder / "Broken.tevpreset").replaceWithText ("half a preset"));
    }

    tev::Processor processor (32);
    tev::Editor editor (processor);
    auto& bar = editor.presetBar();
    bar.userFolder = folder.get();
    editor.addToDesktop (0);
    editor.setTopLeftPosition (20, 20);
    editor.setVisible (true);

    using Side = tev::PresetSession::Side;
    const int last = processor.getNumPrograms() - 1;
    const auto lastName = processor.getProgramName (last);
    Script script;
    script.add ([&] {
        EXPECT_TRUE (editor.isShowing());
        EXPECT_TRUE (bar.isShowing());
        EXPECT_EQ (bar.shownName(), "Default");
        bar.nextButton().triggerClick();
    });
    script.add ([&] {
        EXPECT_EQ (bar.shownName(), "Vocal Plate");
        EXPECT_FLOAT_EQ (raw (processor, "decay"), 1.8f);
        // The knob follows the program change.
        EXPECT_NEAR (editor.slider (0).getValue(), 1.8, 1e-3);
        bar.previousButton().triggerClick();
    });
    script.add ([&] {
        EXPECT_EQ (bar.shownName(), "Default");
        bar.previousButton().triggerClick();  // wraps to the last preset
    });
    script.add ([&] {
        EXPECT_EQ (bar.shownName(), lastName);
        EXPECT_EQ (processor.getCurrentProgram(), last);
        EXPECT_FALSE (bar.shownModified());
        // The user turns the mix knob: the bar's own timer puts up the mark.
        editor.slider (6).setValue (0.6, juce::sendNotificationSync);
    });
    script.add ([] {});  // the bar's timer runs at 10 Hz
    script.add ([&] {
        EXPECT_TRUE (bar.shownModified());
        // The amber dot at the right end of the name window, as drawn on screen.
        const auto name = bar.nameButton().getScreenBounds() - editor.getScreenPosition();
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        int amber = 0;
        for (int x = name.getRight() - name.getHeight(); x < name.getRight(); ++x)
            for (int y = name.getY(); y < name.getBottom(); ++y)
                amber += tevtest::sameRgb (image.getPixelAt (x, y), juce::Colour (tevhardware::Look::kModifiedMark), 24) ? 1 : 0;
        EXPECT_GT (amber, 10) << "no modified mark on screen";
        bar.sideButton (Side::b).triggerClick();
    });
    script.add ([&] {
        EXPECT_TRUE (bar.sideButton (Side::b).getToggleState());
        EXPECT_EQ (bar.shownName(), "Default");
        EXPECT_FLOAT_EQ (raw (processor, "mix"), 0.35f);
        bar.sideButton (Side::a).triggerClick();
    });
    script.add ([&] {
        EXPECT_EQ (bar.shownName(), lastName);
        EXPECT_NEAR (raw (processor, "mix"), 0.6f, 1e-3f);
        EXPECT_TRUE (bar.shownModified());
        bar.copyButton().triggerClick();
    });
    script.add ([&] { bar.sideButton (Side::b).triggerClick(); });
    script.add ([&] {
        EXPECT_EQ (bar.shownName(), lastName);
        EXPECT_NEAR (raw (processor, "mix"), 0.6f, 1e-3f);
        EXPECT_EQ (bar.copyButton().getButtonText(), "B>A");
        // The window has the keyboard focus, as a window the user clicks in does: a menu closes
        // when its application is not the foreground one.
        editor.toFront (true);
        bar.nameButton().triggerClick();  // opens the menu
    });
    script.add ([] {});
    script.add ([&] {
        auto* menu = openMenu (editor);
        ASSERT_NE (menu, nullptr) << "the menu did not open";
        EXPECT_TRUE (menu->isShowing());
        EXPECT_EQ (bar.lastUserList().files.size(), 1u);
        EXPECT_EQ (bar.lastUserList().skipped, 2);
        if (screenshotFile != juce::File())
        {
            juce::FileOutputStream out (screenshotFile);
            ASSERT_TRUE (out.openedOk() && out.setPosition (0) && out.truncate().wasOk());
            juce::PNGImageFormat png;
            ASSERT_TRUE (png.writeImageToStream (windowWithMenu (editor, menu), out));
        }
        // Down through "Default" and the factory presets to the user's own, then return.
        for (int i = 0; i <= last + 1; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    });
    script.add ([] {});
    script.add ([&] {
        EXPECT_EQ (openMenu (editor), nullptr);
        EXPECT_EQ (bar.shownName(), "Wide Dark");
        EXPECT_FALSE (bar.shownModified());
        EXPECT_FLOAT_EQ (raw (processor, "decay"), 4.5f);
        EXPECT_NEAR (raw (processor, "width"), 1.8f, 1e-3f);
        EXPECT_NEAR (editor.slider (5).getValue(), 1.8, 1e-3);
    });
    script.run();
    editor.removeFromDesktop();
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--screenshot")
            screenshotFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[i + 1]));
    // JUCE sets up Xlib for threads and installs its X error handlers only for an application of
    // its own; without them the first X error it expects (probing window properties) ends the
    // process. This test is such an application, though it never creates one.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
