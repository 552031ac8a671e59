// The editor: controls bound to the parameters, buttons, resizing, the timer, and opening and
// closing while audio runs.
#include "gui/editor.h"
#include "gui/panel_layout.h"
#include "tests/gui/pixels.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <malloc.h>
#include <memory>
#include <thread>

namespace
{
// Tests the plug-in editor from both sides: a test opens an editor on a processor, changes a
// control or a parameter, and reads the effect on the other side, in the layout or in a rendered
// snapshot. Until the last test no message loop is run here, so those checks rely on changes
// arriving synchronously and call the timer by hand. The last test runs the loop itself and opens
// and closes editors beside an audio thread, comparing heap use and gesture counts. The helpers
// below look up parameters by id, render components and forge mouse events.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

juce::RangedAudioParameter& parameter (tev::Processor& p, const char* id)
{
    auto* parameter = p.parameterState.getParameter (id);
    EXPECT_NE (parameter, nullptr) << id;
    return *parameter;
}

// Reads the value in the parameter's own units from the atomic that the parameter state keeps, not
// the 0 to 1 value that hosts see.
float rawValue (tev::Processor& p, const char* id)
{
    return p.parameterState.getRawParameterValue (id)->load();
}

void setPlain (tev::Processor& p, const char* id, float value)
{
    auto& param = parameter (p, id);
    // The host-side setter takes a value from 0 to 1, so the plain value goes through the
    // parameter's range first. Callers read the slider or the lever right after this, so the
    // notification has to reach the editor within the call.
    param.setValueNotifyingHost (param.convertTo0to1 (value));
}

juce::Image snapshot (juce::Component& c)
{
    // Scale 1 makes one image pixel one component unit, so tests can use layout coordinates as
    // pixel coordinates.
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// A left-button press and drag on a component, as the mouse would deliver them.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> downAt)
{
    const auto now = juce::Time::getCurrentTime();
    // The last argument says whether the mouse has moved since the press. It is false for a press,
    // where both points are equal, and true for a drag away from downAt.
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now, 1, position != downAt };
}

// Presses at the centre and moves 30 units up, but never sends the release. The drag is thus still
// in progress on return, which the lifetime test needs in order to close an editor in the middle
// of a gesture.
void startDrag (juce::Slider& slider)
{
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    slider.mouseDown (mouseAt (slider, centre, centre));
    slider.mouseDrag (mouseAt (slider, centre.translated (0.0f, -30.0f), centre));
}

// Counts change gestures as a host sees them.
struct GestureCounter final : juce::AudioProcessorListener
{
    // Atomic because a listener is called on whichever thread makes the change, and an audio
    // thread is running while these are counted.
    std::atomic<int> begun { 0 }, ended { 0 };
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begun; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }
};

TEST (PlateEditor, OpensAt1100By581WithSevenKnobsInThreeSections)
{
    tev::Processor processor (32);
    tev::Editor editor (processor);
    EXPECT_EQ (editor.getWidth(), 1100);
    EXPECT_EQ (editor.getHeight(), 581);
    EXPECT_EQ (editor.getBaseHeight(), 581);
    ASSERT_EQ (editor.controlCount(), 7);

    // The expected bounds come from the same layout function with the same descriptor, so this
    // test ties the editor to the layout; only the sizes and counts are fixed numbers here.
    const auto layout = tev::computePanelLayout (32, processor.descriptor);
    ASSERT_EQ (layout.sectionCount, 3);
    int perSection[3] = {};
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE (i);
        auto& slider = editor.slider (i);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_TRUE (slider.isVisible());
        EXPECT_EQ (slider.getParentComponent(), &editor);
        EXPECT_EQ (slider.getBounds(), layout.knobBounds[(size_t) i]);
        EXPECT_EQ (editor.caption (i).getBounds(), layout.captionBounds[(size_t) i]);
        // A knob counts for a section only if it lies wholly inside it, so one that sticks out
        // leaves a count short of the 2, 3 and 2 expected below.
        for (int s = 0; s < 3; ++s)
            perSection[s] += layout.sections[(size_t) s].bounds.contains (slider.getBounds()) ? 1 : 0;
    }
    EXPECT_EQ (perSection[0], 2);
    EXPECT_EQ (perSection[1], 3);
    EXPECT_EQ (perSection[2], 2);
}

TEST (PlateEditor, ControlsCarryTheCatalogLabelsUnitsAndTooltips)
{
    tev::Processor processor (32);
    tev::Editor editor (processor);
    for (int i = 0; i < editor.controlCount(); ++i)
    {
        // Labels, units and defaults are compared with the catalog's own slot, so editing the
        // catalog needs no change here. Text box size, caption height and colours are fixed
        // numbers and do need one.
        const auto& slot = processor.descriptor.parameters[i];
        SCOPED_TRACE (slot.id);
        auto& slider = editor.slider (i);
        EXPECT_EQ (slider.getName(), slot.label);
        EXPECT_EQ (slider.getTextValueSuffix(), " " + juce::String (slot.unit));
        EXPECT_EQ (slider.getTooltip(), juce::String (slot.label) + ": Shift-drag for fine control; double-click resets; type in the value box.");
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (slider.getTextBoxWidth(), 115);
        EXPECT_EQ (slider.getTextBoxHeight(), 25);
        EXPECT_TRUE (slider.isTextBoxEditable());
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
        EXPECT_NEAR (slider.getDoubleClickReturnValue(), slot.defaultValue, 0.002);
        EXPECT_TRUE (slider.getWantsKeyboardFocus());

        auto& caption = editor.caption (i);
        EXPECT_EQ (caption.getText(), slot.label);
        EXPECT_TRUE (caption.getFont().isBold());
        EXPECT_EQ (caption.getFont().getHeight(), 13.0f);
        EXPECT_EQ (caption.findColour (juce::Label::textColourId), juce::Colour (0xFF1C2524));
    }
    EXPECT_EQ (editor.bypass().getButtonText(), "BYPASS");
    EXPECT_EQ (editor.bypass().findColour (juce::ToggleButton::textColourId), juce::Colour (0xFF1C2524));
}

TEST (PlateEditor, MovingASliderMovesItsParameterAndAHostChangeMovesTheSlider)
{
    tev::Processor processor (32);
    tev::Editor editor (processor);
    struct Case
    {
        int slot;
        const char* id;
        double value;
    };
    // Each case runs both directions on one knob. For decay, the slider goes to 5.0 and the
    // parameter must follow within 0.01; then the parameter goes to 2.5 and the slider must follow
    // within the same 0.01.
    for (const auto& c : { Case { 0, "decay", 5.0 }, Case { 3, "damping", 1200.0 }, Case { 6, "mix", 0.8 } })
    {
        SCOPED_TRACE (c.id);
        // The synchronous notification calls the slider's listeners before setValue returns; an
        // asynchronous one would wait for a message loop that is not running here.
        editor.slider (c.slot).setValue (c.value, juce::sendNotificationSync);
        EXPECT_NEAR (rawValue (processor, c.id), c.value, 0.002 * c.value);

        setPlain (processor, c.id, (float) (c.value * 0.5));
        EXPECT_NEAR (editor.slider (c.slot).getValue(), c.value * 0.5, 0.002 * c.value);
    }
}

TEST (PlateEditor, DefaultResetsEveryParameterButBypass)
{
    tev::Processor processor (32);
    tev::Editor editor (processor);
    const auto& d = processor.descriptor;
    // Moves the parameters away from their defaults first, so that a reset that does nothing fails
    // for any slot whose default is not its maximum.
    for (int i = 0; i < d.parameterCount; ++i)
        setPlain (processor, d.parameters[i].id, d.parameters[i].maximum);
    setPlain (processor, "bypass", 1.0f);

    // Calls the button's handler directly, since a simulated click would be delivered through the
    // message loop.
    editor.reset().onClick();

    for (int i = 0; i < d.parameterCount; ++i)
    {
        SCOPED_TRACE (d.parameters[i].id);
        // The tolerance is 0.2 % of the default plus a small constant, which leaves some slack
        // where the default is zero.
        EXPECT_NEAR (rawValue (processor, d.parameters[i].id), d.parameters[i].defaultValue, 0.002f * d.parameters[i].defaultValue + 1.0e-4f);
        EXPECT_NEAR (editor.slider (i).getValue(), d.parameters[i].defaultValue, 0.002f * d.parameters[i].defaultValue + 1.0e-4f);
    }
    EXPECT_EQ (rawValue (processor, "bypass"), 1.0f);
    EXPECT_TRUE (editor.bypass().getToggleState());
}

TEST (PlateEditor, BypassLeverFollowsTheParameterAndSetsIt)
{
    tev::Processor processor (32);
    tev::Editor editor (processor);
    EXPECT_FALSE (editor.bypass().getToggleState());
    // Rows count from the top, so a lever that moves up gives a smaller row. The off position has
    // to be measured before the parameter changes.
    const int offRow = tevtest::brightestRow (snapshot (editor.bypass()), 15, 0, editor.bypass().getHeight());

    setPlain (processor, "bypass", 1.0f);
    EXPECT_TRUE (editor.bypass().getToggleState());
    const int onRow = tevtest::brightestRow (snapshot (editor.bypass()), 15, 0, editor.bypass().getHeight());
    EXPECT_LT (onRow, offRow); // the lever went up

    editor.bypass().setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (rawValue (processor, "bypass"), 0.0f);
}

TEST (PlateEditor, ResizingKeepsTheProportionBetween990And1650Wide)
{
    tev::Processor processor (32);
    tev::Editor editor (processor);
    struct Case
    {
        int requestedWidth, requestedHeight;
        int width, height;
    };
    // The height follows the width at 581 / 1100 and is rounded to a whole pixel: 990 gives 522.9,
    // so 523; 1320 gives 697.2, so 697; 1650 gives 871.5, so 872. Requests outside the width
    // limits land on the nearer limit.
    const Case cases[] = {
        { 1100, 581, 1100, 581 }, { 990, 523, 990, 523 },    { 1650, 872, 1650, 872 }, { 1320, 697, 1320, 697 },
        { 500, 200, 990, 523 },   { 3000, 2000, 1650, 872 }, { 1650, 1650, 1650, 872 }, { 989, 522, 990, 523 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.requestedWidth) + " x " + juce::String (c.requestedHeight));
        // Goes through the editor's constrainer; a plain setBounds would skip the limits and the
        // proportion.
        editor.setBoundsConstrained ({ 0, 0, c.requestedWidth, c.requestedHeight });
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
    }

    // Out-of-proportion requests: which side wins is up to the constrainer, the proportion is not.
    for (const auto& request : { juce::Rectangle<int> (0, 0, 1650, 600), juce::Rectangle<int> (0, 0, 1200, 900),
                                 juce::Rectangle<int> (0, 0, 1000, 300), juce::Rectangle<int> (0, 0, 1600, 1000) })
    {
        SCOPED_TRACE (request.toString());
        editor.setBoundsConstrained (request);
        EXPECT_GE (editor.getWidth(), 990);
        EXPECT_LE (editor.getWidth(), 1650);
        // Rounding the height to a whole pixel can already cost 0.5, as at 1650 wide (871.5
        // against 872), hence a tolerance just above that.
        EXPECT_NEAR (editor.getWidth() * 581.0 / 1100.0, editor.getHeight(), 0.6);
    }
}

TEST (PlateEditor, EveryControlScalesWithTheWindow)
{
    tev::Processor processor (32);
    tev::Editor editor (processor);
    editor.setBoundsConstrained ({ 0, 0, 1650, 872 });
    // The two factors differ slightly, 1.5 across and about 1.5009 down, because the height 871.5
    // was rounded to 872.
    const float sx = 1650.0f / 1100.0f, sy = 872.0f / 581.0f;
    const auto scaled = [sx, sy] (juce::Rectangle<int> r) {
        // Each of the four numbers is scaled and cut to an integer on its own. The save button {
        // 770, 35, 75, 28 } becomes { 1155, 52, 112, 42 }: 52.5 and 112.5 are cut, not rounded,
        // and the right edge is not scaled separately.
        return juce::Rectangle<int> ((int) (r.getX() * sx), (int) (r.getY() * sy), (int) (r.getWidth() * sx), (int) (r.getHeight() * sy));
    };
    const auto layout = tev::computePanelLayout (32, processor.descriptor);
    for (int i = 0; i < editor.controlCount(); ++i)
    {
        EXPECT_EQ (editor.slider (i).getBounds(), scaled (layout.knobBounds[(size_t) i]));
        EXPECT_EQ (editor.caption (i).getBounds(), scaled (layout.captionBounds[(size_t) i]));
    }
    // These base rectangles are written out here, not taken from the layout, so moving a button in
    // the editor means changing them too.
    EXPECT_EQ (editor.save().getBounds(), scaled ({ 770, 35, 75, 28 }));
    EXPECT_EQ (editor.load().getBounds(), scaled ({ 855, 35, 75, 28 }));
    EXPECT_EQ (editor.reset().getBounds(), scaled ({ 940, 35, 95, 28 }));
    EXPECT_EQ (editor.bypass().getBounds(), scaled ({ 905, 79, 130, 28 }));

    // The canvas scales too: the display window's dark face where the canvas puts it.
    const auto image = snapshot (editor);
    // Two probes in one column on either side of an edge of the dark face: base row 245 lands on
    // 367 and must be dark, base row 262 lands on 393 and must not be.
    EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt ((int) (60 * sx), (int) (245 * sy)), juce::Colour (0xFF182326), 2));
    EXPECT_FALSE (tevtest::sameRgb (image.getPixelAt ((int) (60 * sx), (int) (262 * sy)), juce::Colour (0xFF182326), 2));
}

TEST (EveryModel, OpensAtItsCanvasSizeWithItsControlsFadersAndExtras)
{
    for (int id = 2; id <= 62; ++id)
    {
        SCOPED_TRACE (id);
        tev::Processor processor (id);
        tev::Editor editor (processor);
        // The base height depends on the model, so the expected bounds, the keyboard position and
        // the proportion below are derived from it.
        const int height = tev::editorBaseHeight (id, processor.descriptor);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1100, height));
        ASSERT_EQ (editor.controlCount(), processor.descriptor.parameterCount);
        for (int i = 0; i < editor.controlCount(); ++i)
            EXPECT_EQ (editor.slider (i).getSliderStyle(),
                       tev::isFader (id, i) ? juce::Slider::LinearVertical : juce::Slider::RotaryHorizontalVerticalDrag);

        EXPECT_EQ (editor.loadIr().isVisible(), id == 53);
        // Elsewhere the button must not even be a child of the editor; hiding it is not enough.
        EXPECT_EQ (editor.loadIr().getParentComponent() != nullptr, id == 53);
        EXPECT_TRUE (editor.save().isVisible() && editor.load().isVisible() && editor.reset().isVisible());

        auto* keyboard = editor.onScreenKeyboard();
        EXPECT_EQ (keyboard != nullptr, id > 54);
        if (keyboard != nullptr)
        {
            // In base units the keyboard leaves 50 free on either side of the 1100 and 30 below it
            // (105 minus its height of 75).
            EXPECT_EQ (keyboard->getBounds(), juce::Rectangle<int> (50, height - 105, 1000, 75));
            EXPECT_EQ (keyboard->getRangeStart(), 24);
            EXPECT_EQ (keyboard->getRangeEnd(), 96);
            // Asked to start at 36, but the whole range fits in 1000 units, so the framework
            // shows it from its first key.
            EXPECT_EQ (keyboard->getLowestVisibleKey(), 24);
        }

        editor.setBoundsConstrained ({ 0, 0, 5000, 5000 });
        EXPECT_EQ (editor.getWidth(), 1650);
        // The height may be exactly half a pixel off, as 871.5 shown as 872 is for a base height
        // of 581. The tiny extra term keeps floating-point error from failing that case.
        EXPECT_NEAR (editor.getHeight(), 1650.0 * height / 1100.0, 0.5 + 1.0e-9);
        editor.setBoundsConstrained ({ 0, 0, 10, 10 });
        EXPECT_EQ (editor.getWidth(), 990);
    }
}

TEST (InstrumentKeyboard, ItsRangeFillsItsRectangleAtEveryWindowSize)
{
    for (int id : { 55, 62 })
    {
        tev::Processor processor (id);
        tev::Editor editor (processor);
        for (int width : { 990, 1100, 1237, 1375, 1650 })
        {
            SCOPED_TRACE (juce::String (id) + " at " + juce::String (width));
            // Asks for a height already in proportion, so that the constrainer has no reason to
            // change the width; the assertion after it confirms that.
            editor.setBoundsConstrained ({ 0, 0, width, (int) std::lround (width * editor.getBaseHeight() / 1100.0) });
            ASSERT_EQ (editor.getWidth(), width);
            auto& keyboard = *editor.onScreenKeyboard();
            const auto w = (float) keyboard.getWidth();
            EXPECT_EQ (keyboard.getLowestVisibleKey(), 24);
            EXPECT_EQ (keyboard.getRectangleForKey (24).getX(), 0.0f);
            // 24 to 96 is six octaves and one key: 43 white keys. The last one closes with a
            // line drawn just right of it, so it ends one pixel short of the edge.
            const float right = keyboard.getRectangleForKey (96).getRight();
            EXPECT_LE (right, w - 1.0f);
            // With the check before it, this pins the top key's right edge to the last hundredth
            // of a pixel before w - 1. For a keyboard 1000 wide that is above 998.99 and at most
            // 999.
            EXPECT_GT (right, w - 1.0f - 0.01f);
            // One pixel is kept for the closing line and the rest is shared by the 43 white keys:
            // at 1000 wide, 999 / 43 is about 23.23.
            EXPECT_NEAR (keyboard.getKeyWidth(), (w - 1.0f) / 43.0f, 1.0e-4f);
            for (int i = 0; i < keyboard.getNumChildComponents(); ++i)
                EXPECT_FALSE (keyboard.getChildComponent (i)->isVisible()); // no scroll buttons

            // Looked at: the last column is the closing line of the top key, not blank white.
            const auto image = snapshot (keyboard);
            // The separator colour may be translucent, so the expected pixel is that colour
            // blended over the white key, not the colour itself.
            const auto line = keyboard.findColour (juce::MidiKeyboardComponent::whiteNoteColourId)
                                  .overlaidWith (keyboard.findColour (juce::MidiKeyboardComponent::keySeparatorLineColourId));
            const int y = keyboard.getHeight() * 4 / 5; // below the black keys
            EXPECT_TRUE (tevtest::sameRgb (image.getPixelAt (keyboard.getWidth() - 1, y), line, 8));
            // The next column in must still be key, which shows that the line is one pixel wide
            // and sits at the very edge.
            EXPECT_FALSE (tevtest::sameRgb (image.getPixelAt (keyboard.getWidth() - 2, y), line, 8));
        }
    }
}

TEST (FaderTable, ListsTheVerticalFadersOfEachModel)
{
    struct Case
    {
        int productId;
        int faders; // number of fader slots
        int first, last;
    };
    // Where the count equals last - first + 1 the faders must be contiguous, as for 60: 5 to 13 is
    // nine slots. Model 9 has two faders between 0 and 3, so its gap is checked separately at the
    // end. -1 stands for no fader.
    const Case cases[] = { { 6, 2, 0, 1 },   { 9, 2, 0, 3 },   { 10, 3, 2, 4 },  { 15, 6, 0, 5 }, { 16, 13, 0, 12 },
                           { 17, 4, 0, 3 }, { 60, 9, 5, 13 }, { 61, 6, 7, 12 }, { 32, 0, -1, -1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.productId);
        int count = 0, first = -1, last = -1;
        // Scans up to the parameter limit, not the model's own count, so a fader reported beyond
        // the model's slots is caught as well.
        for (int slot = 0; slot < tev::kMaxParameters; ++slot)
            if (tev::isFader (c.productId, slot))
            {
                ++count;
                // Set by the first hit only, while last is overwritten by each hit.
                first = first < 0 ? slot : first;
                last = slot;
            }
        EXPECT_EQ (count, c.faders);
        EXPECT_EQ (first, c.first);
        EXPECT_EQ (last, c.last);
    }
    EXPECT_FALSE (tev::isFader (9, 1));
    EXPECT_FALSE (tev::isFader (9, 2));
}

TEST (Footer, ShowsTheIdWithTwoDigits)
{
    // Built through the UTF-8 pointer type because juce::String expects plain ASCII from an
    // ordinary char literal.
    const juce::String bullet (juce::CharPointer_UTF8 ("\xe2\x80\xa2"));
    EXPECT_EQ (tev::footerText (7), "BENCH SERIES / 07     " + bullet + "     SOLO FRAME 0.4");
    EXPECT_EQ (tev::footerText (32), "BENCH SERIES / 32     " + bullet + "     SOLO FRAME 0.4");
    EXPECT_EQ (tev::footerText (0), "BENCH SERIES / 00     " + bullet + "     SOLO FRAME 0.4");
}

TEST (ReductionFigure, FollowsTheMeterByAFifthPerTickAndShrugsOffNonFiniteReadings)
{
    tev::Processor processor (2);
    tev::Editor editor (processor);
    EXPECT_EQ (editor.getDisplayedReduction(), 0.0f);

    // Each tick moves the figure a fifth of the way to the meter: 0 + 10 / 5 = 2, then 2 + 8 / 5 =
    // 3.6.
    processor.meterGainReduction = 10.0f;
    editor.timerCallback();
    EXPECT_FLOAT_EQ (editor.getDisplayedReduction(), 2.0f);
    editor.timerCallback();
    EXPECT_FLOAT_EQ (editor.getDisplayedReduction(), 3.6f);

    // NaN has to act as a reading of zero, so the figure falls by a fifth: 3.6 * 0.8 = 2.88. If it
    // entered the smoothing, every later value would be NaN too.
    processor.meterGainReduction = kNaN;
    editor.timerCallback();
    EXPECT_FLOAT_EQ (editor.getDisplayedReduction(), 2.88f);
    processor.meterGainReduction = std::numeric_limits<float>::infinity();
    editor.timerCallback();
    EXPECT_TRUE (std::isfinite (editor.getDisplayedReduction()));

    // Shows that the figure recovers after bad readings. Sixty ticks shrink a gap by 0.8 to the
    // 60th power, about 1.5e-6, so even a gap of 10 ends far inside the tolerance.
    processor.meterGainReduction = 10.0f;
    for (int i = 0; i < 60; ++i)
        editor.timerCallback();
    EXPECT_NEAR (editor.getDisplayedReduction(), 10.0f, 0.01f);
}

TEST (BadInput, NonFiniteMetersAndWildScopeSamplesPaint)
{
    // Mixes models with different panels, among them 53 with its extra button and 55 with a
    // keyboard, and adds 0 and 63, which lie outside the range the model sweep covers.
    for (const int id : { 32, 2, 12, 17, 53, 55, 0, 63 })
    {
        SCOPED_TRACE (id);
        tev::Processor processor (id);
        processor.inputPeak = kNaN;
        processor.outputPeak = std::numeric_limits<float>::infinity();
        processor.meterGainReduction = -std::numeric_limits<float>::infinity();
        // Alternating the two puts a NaN next to a huge finite value throughout the ring, so that
        // drawing between neighbouring samples meets both.
        for (size_t i = 0; i < processor.scopeRing.size(); ++i)
            processor.scopeRing[i] = i % 2 == 0 ? kNaN : 1.0e9f;
        processor.scopeWrite = 77;
        // Opened only after the bad values are in place, so that construction meets them as well
        // as the tick and the painting.
        tev::Editor editor (processor);
        editor.timerCallback();
        const auto image = snapshot (editor);
        EXPECT_EQ (image.getWidth(), 1100);
    }
}

TEST (FileActions, EachDialogModeRunsItsOwnAction)
{
    tev::Processor processor (53);
    // The suffix has no dot, so the target file has no extension and the save has to add
    // .tevpreset itself.
    juce::TemporaryFile preset ("tevpreset");
    juce::TemporaryFile junk (".wav");
    ASSERT_TRUE (junk.getFile().replaceWithText ("not audio and not a preset"));

    const auto saved = tev::runFileAction (processor, tev::ChooserMode::savePreset, preset.getFile());
    EXPECT_FALSE (saved.failed);
    EXPECT_TRUE (preset.getFile().withFileExtension (".tevpreset").existsAsFile());

    // The same junk file goes to both load modes, and the differing titles show which action ran.
    const auto wrongPreset = tev::runFileAction (processor, tev::ChooserMode::loadPreset, junk.getFile());
    EXPECT_TRUE (wrongPreset.failed);
    EXPECT_EQ (wrongPreset.title, "Wrong preset");

    const auto wrongImpulse = tev::runFileAction (processor, tev::ChooserMode::loadImpulseResponse, junk.getFile());
    EXPECT_TRUE (wrongImpulse.failed);
    EXPECT_EQ (wrongImpulse.title, "IR load failed");
    // The temporary-file object deletes only the name it made; the saved preset has a different
    // name and must be removed here.
    preset.getFile().withFileExtension (".tevpreset").deleteFile();
}

size_t heapInUse()
{
    // The bytes that glibc counts as handed out and not yet freed. Memory the allocator merely
    // keeps for reuse is left out, so a rise points to blocks still held.
    return mallinfo2().uordblks;
}

// Runs the message loop until `step` returns false, one step per posted message, so that
// whatever a step posts (repaints, timer callbacks, async updates) is handled before the next,
// as on a live message thread. Stops the loop for good: keep it to the last test of the run.
void runMessageLoopSteps (std::function<bool()> step)
{
    // Declared before it is assigned because the lambda posts itself again. It captures next and
    // step by reference, which holds because this function does not return until the dispatch loop
    // has stopped.
    std::function<void()> next;
    next = [&] {
        if (step())
            juce::MessageManager::callAsync (next);
        else
            juce::MessageManager::getInstance()->stopDispatchLoop();
    };
    // The first step is queued before the loop starts, since nothing else would set it going.
    juce::MessageManager::callAsync (next);
    juce::MessageManager::getInstance()->runDispatchLoop();
}

TEST (EditorLifetime, OpeningAndClosingWhileAudioRunsLeaksNothingAndClosesEveryGesture)
{
    tev::Processor processor (32);
    // Must come before the audio thread starts, as that thread calls processBlock at once with
    // blocks of this size.
    processor.prepareToPlay (48000.0, 256);
    GestureCounter gestures;
    processor.addListener (&gestures);

    std::atomic<bool> running { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (3);
        while (running)
        {
            for (int i = 0; i < 256; ++i)
            {
                const float v = random.nextFloat() - 0.5f;
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            processor.processBlock (buffer, midi);
            // Sleeping less than a block lasts runs the audio faster than real time, so more
            // blocks overlap the opening and closing of editors, while the pause still leaves the
            // message thread time to work.
            std::this_thread::sleep_for (std::chrono::milliseconds (2)); // a block is 5.3 ms of audio
        }
    });

    int cycle = 0;
    size_t before = 0, after = 0;
    runMessageLoopSteps ([&] {
        // The first hundred editors fill the font and glyph caches and the singletons; the
        // next hundred must not add to the heap.
        if (cycle == 100)
            before = heapInUse();
        // Both heap readings are taken at the start of a step, when no editor is open and the
        // previous step's messages have been handled. Cycles 0 to 199 open an editor; the 201st
        // step only measures and ends the loop.
        if (cycle == 200)
        {
            after = heapInUse();
            return false;
        }
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto& panel = dynamic_cast<tev::Editor&> (*editor);
        panel.timerCallback();
        snapshot (panel);
        // Every other cycle leaves a drag open. Seven knobs is an odd number, so even cycles still
        // reach each of them: 0, 2, 4, 6, 1, 3, 5.
        if (cycle % 2 == 0)
            startDrag (panel.slider (cycle % panel.controlCount())); // closed mid-drag
        // Must precede the deletion: it makes the processor forget its active editor, which would
        // otherwise be left pointing at a destroyed object.
        processor.editorBeingDeleted (editor.get()); // as a plug-in wrapper closes the window
        editor.reset();
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
        // No mouse release was sent, so in a drag cycle the counts match only if closing the
        // editor ended the gesture.
        EXPECT_EQ (gestures.begun.load(), gestures.ended.load()) << "cycle " << cycle;
        ++cycle;
        return true;
    });

    // The flag has to be cleared before the join, or the audio loop would never end; the thread
    // uses the processor and must be finished before that goes away.
    running = false;
    audio.join();
    EXPECT_EQ (cycle, 200);
    EXPECT_EQ (gestures.begun.load(), 100); // the drags did open gestures, and each was closed
    // One editor holds about 2 MB (its texture alone); a leak of a few kB per editor would show.
    EXPECT_LT ((long long) after - (long long) before, 256 * 1024);

    // No attachment outlived its editor: parameter changes reach nobody.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (0.3f);
    // The counter is declared after the processor and so is destroyed first; without this the
    // processor would keep a pointer to a dead listener.
    processor.removeListener (&gestures);
}
} // namespace
