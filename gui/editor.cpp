/*
 * Builds the front panel of one processor, paints it and passes the user's actions back to that
 * processor. The constructor makes a slider, an attachment and a caption for each descriptor
 * parameter, so one slot index serves the descriptor, the layout bounds and the parallel vectors.
 * Painting has two layers: a face kept as an image, and readings drawn over it from the snapshot
 * in `shown`. The timer replaces that snapshot and repaints only the areas that differ. Positions
 * are in canvas units and are scaled to the window separately across and down.
 */
#include "gui/editor.h"

#include "gui/panel_drawing.h"
#include "gui/panel_keyboard.h"
#include "gui/panel_layout.h"
#include "gui/panel_texture.h"

#include <cmath>

namespace tev
{
namespace
{
// Picks the side cheeks in paintFace(): 44 and ids from 55 up get wood grain, so 54 keeps plain
// strips and 55 does not.
bool isWoodModel (int productId) { return productId == 44 || productId >= 55; }

// A peak magnitude as dBFS; silence and anything at or below -90 read as -90.
float peakToDb (float peak)
{
    // Written as a negation so that NaN, which fails every comparison, also reads as silence. Zero
    // must not reach log10, which would give minus infinity.
    if (! (peak > 0.0f))
        return -90.0f;
    // A peak of 1.0 gives 0 dB and 0.5 about -6; 0.00001 gives -100, which the next line raises to
    // -90. There is no upper limit: a peak of 2.0 reads about +6.
    const float db = 20.0f * std::log10 (peak);
    return db > -90.0f ? db : -90.0f;
}

juce::Rectangle<int> scaled (juce::Rectangle<int> r, float sx, float sy)
{
    // Position and size are each truncated on their own, so a right edge can land a pixel short.
    // At 0.9, a button at x 855 and 75 wide becomes x 769 and width 67, ending at 836, while its
    // canvas edge 930 maps to 837.
    return { (int) ((float) r.getX() * sx), (int) ((float) r.getY() * sy),
             (int) ((float) r.getWidth() * sx), (int) ((float) r.getHeight() * sy) };
}

juce::Font titleFont() { return juce::Font (32.0f, juce::Font::bold); }

void setFontHeight (juce::Graphics& g, float height)
{
    // Keeps the face and weight of whatever font was set last, so callers must set the title font
    // before the first call.
    g.setFont (g.getCurrentFont().withHeight (height));
}

void drawWoodCheek (juce::Graphics& g, float b, int baseHeight)
{
    const auto h = (float) baseHeight;
    // `b` is the left edge of a strip 30 units wide; the gradient runs across it only, so the
    // colour is the same from top to bottom.
    juce::ColourGradient wood (juce::Colour (0xFF795132), b, 0.0f, juce::Colour (0xFF24170F), b + 30.0f, 0.0f, false);
    wood.addColour (0.35, juce::Colour (0xFF67432B));
    g.setGradientFill (wood);
    g.fillRect (b, 0.0f, 30.0f, h);

    for (int i = 0; i < 35; ++i)
    {
        const auto fi = (float) i;
        juce::Path grain;
        for (int y = 0; y <= baseHeight; y += 4)
        {
            const auto fy = (float) y;
            // The lines stand 0.85 apart and sway by at most 0.7 + 0.2. The last, i = 34, is
            // centred on 28.9 and so reaches 29.8 at most, just inside the strip. The phase
            // depends on i alone, so every redraw gives the same grain.
            const float x = b + 0.85f * fi + 0.7f * std::sin (0.018f * fy + 0.6f * fi) + 0.2f * std::sin (0.06f * fy + fi);
            if (y == 0)
                grain.startNewSubPath (x, fy);
            else
                grain.lineTo (x, fy);
        }
        g.setColour (i % 3 != 0 ? juce::Colours::black.withAlpha (0.15f) : juce::Colours::white.withAlpha (0.07f));
        g.strokePath (grain, juce::PathStrokeType (0.65f));
    }

    g.setColour (juce::Colours::white.withAlpha (0.15f));
    g.drawLine (b + 2.0f, 0.0f, b + 2.0f, h, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawLine (b + 29.0f, 0.0f, b + 29.0f, h, 1.0f);
}

void drawScrew (juce::Graphics& g, float x, float y)
{
    // Painted back to front: a shadow centred one unit below the head, the head lit from the upper
    // left, its rim, then a dark slot with a thin highlight along its lower side.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (x - 8.0f, y - 7.0f, 16.0f, 16.0f);
    juce::ColourGradient head (juce::Colour (0xFFD4D4CC), x - 5.0f, y - 6.0f, juce::Colour (0xFF373B3A), x + 5.0f, y + 6.0f, false);
    head.addColour (0.45, juce::Colour (0xFF92958D));
    head.addColour (0.6, juce::Colour (0xFF555956));
    g.setGradientFill (head);
    g.fillEllipse (x - 6.0f, y - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawEllipse (x - 5.5f, y - 5.5f, 11.0f, 11.0f, 0.6f);
    g.setColour (juce::Colour (0xFF171C1C));
    g.drawLine (x - 3.0f, y + 2.0f, x + 3.0f, y - 2.0f, 2.0f);
    g.setColour (juce::Colour (0xFFB9B9AD));
    g.drawLine (x - 2.5f, y + 3.0f, x + 3.5f, y - 1.0f, 0.6f);
}
} // namespace

bool isFader (int productId, int slot)
{
    // The slots are positions in the descriptor's parameter array, so reordering the parameters of
    // a listed model means changing its case here too. Ids without a case show knobs only.
    switch (productId)
    {
        case 6: return slot == 0 || slot == 1;
        case 9: return slot == 0 || slot == 3;
        case 10: return slot >= 2 && slot <= 4;
        case 15: return slot >= 0 && slot <= 5;
        case 16: return slot >= 0 && slot <= 12;
        case 17: return slot >= 0 && slot <= 3;
        case 60: return slot >= 5 && slot <= 13;
        case 61: return slot >= 7 && slot <= 12;
        default: return false;
    }
}

juce::String footerText (int productId)
{
    // Padding only widens: 7 becomes "07" while 53 stays as it is. The bullet is given as UTF-8
    // bytes through CharPointer_UTF8, because a juce::String made from a plain char pointer
    // expects ASCII.
    return "BENCH SERIES / " + juce::String (productId).paddedLeft ('0', 2)
         + juce::String (juce::CharPointer_UTF8 ("     \xe2\x80\xa2     SOLO FRAME 0.4"));
}

FileActionOutcome runFileAction (Processor& processor, ChooserMode mode, const juce::File& file)
{
    switch (mode)
    {
        case ChooserMode::loadPreset: return loadPreset (processor, file);
        case ChooserMode::savePreset: return savePreset (processor, file);
        // The import goes through a hook on the processor that may be unset. In that case the file
        // is not read and a default-constructed outcome is returned.
        case ChooserMode::loadImpulseResponse:
            return processor.impulseImport != nullptr ? processor.impulseImport (processor, file, {}) : FileActionOutcome {};
    }
    return {};
}

// Members are initialised in the order the class declares them, not in the order of this list. The
// texture needs `baseHeight` and the preset bar needs `processor`, so both must stay declared
// ahead of their users.
Editor::Editor (Processor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      baseHeight (editorBaseHeight (p.productId, p.descriptor)),
      panelTexture (tevhardware::makePanelTexture (kCanvasWidth, baseHeight, p.descriptor.accentColour,
                                                   (int) ((uint32_t) p.productId * 1249u)))
{
    look.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xFFEEE7D3));
    look.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xFF242825));
    look.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xFF71716A));
    look.setColour (juce::TextButton::textColourOffId, juce::Colour (0xFFEEE7D3));
    look.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF282C29));
    look.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xFF73736C));
    setLookAndFeel (&look);
    setOpaque (true); // the panel texture covers every pixel

    const auto& d = processor.descriptor;
    const auto textColour = panelTextColour (d.accentColour);
    // A negative count gives no controls and one above kMaxParameters is cut to it. The same
    // number sizes `dragOpen` and bounds the loop, which keeps the four per-slot vectors equally
    // long.
    const int count = juce::jlimit (0, kMaxParameters, (int) d.parameterCount);
    dragOpen.assign ((size_t) count, false);

    for (int i = 0; i < count; ++i)
    {
        const auto& slot = d.parameters[i];
        const juce::String label (slot.label);

        auto slider = std::make_unique<juce::Slider> (isFader (processor.productId, i) ? juce::Slider::LinearVertical
                                                                                       : juce::Slider::RotaryHorizontalVerticalDrag,
                                                      juce::Slider::TextBoxBelow);
        // The `false` leaves the box editable, which the tooltip's advice to type a value relies
        // on.
        slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 115, 25);
        slider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xFF232B2B));
        slider->setColour (juce::Slider::textBoxTextColourId, juce::Colours::ivory);
        slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xFF78827A));
        slider->setTextValueSuffix (" " + juce::String (slot.unit));
        slider->setName (label);
        slider->setTooltip (label + ": Shift-drag for fine control; double-click resets; type in the value box.");
        slider->setDoubleClickReturnValue (true, slot.defaultValue);
        slider->setWantsKeyboardFocus (true);
        // A knob is a hundred antialiased shapes; between changes of its value the 30 Hz
        // repaint of the panel blits the last rendering instead.
        slider->setBufferedToImage (true);
        // The slot is captured by value and used as an index. The flag tells endOpenDrags() which
        // gestures the host still sees as open.
        slider->onDragStart = [this, i] { dragOpen[(size_t) i] = true; };
        slider->onDragEnd = [this, i] { dragOpen[(size_t) i] = false; };
        addAndMakeVisible (*slider);

        // The attachment gives the slider its range and current value. A slot whose id is not in
        // the parameter tree keeps a null attachment, which is still pushed below so that later
        // indexes do not shift.
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
        if (processor.parameterState.getParameter (slot.id) != nullptr)
            attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.parameterState, slot.id, *slider);

        auto caption = std::make_unique<juce::Label>();
        caption->setText (label, juce::dontSendNotification);
        caption->setJustificationType (juce::Justification::centred);
        caption->setFont (juce::Font (13.0f, juce::Font::bold));
        caption->setColour (juce::Label::textColourId, textColour);
        addAndMakeVisible (*caption);

        sliders.push_back (std::move (slider));
        sliderAttachments.push_back (std::move (attachment));
        labels.push_back (std::move (caption));
    }

    addAndMakeVisible (saveButton);
    addAndMakeVisible (loadButton);
    addAndMakeVisible (defaultButton);
    saveButton.onClick = [this] { dialog (ChooserMode::savePreset); };
    loadButton.onClick = [this] { dialog (ChooserMode::loadPreset); };
    defaultButton.onClick = [this] { processor.resetToDefaults(); };

    addAndMakeVisible (presets);

    addAndMakeVisible (bypassButton);
    bypassButton.setColour (juce::ToggleButton::textColourId, textColour);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.parameterState, "bypass", bypassButton);

    if (processor.productId == 53)
    {
        // For other ids the button never gets a parent, so resized() can set its bounds without it
        // appearing.
        addAndMakeVisible (loadIrButton);
        loadIrButton.onClick = [this] { dialog (ChooserMode::loadImpulseResponse); };
    }

    if (processor.productId > 54)
    {
        keyboard = std::make_unique<PanelKeyboard> (processor.keyboardState);
        // 24 to 96 is 73 keys, six octaves and the closing C; the view starts an octave above the
        // lowest one.
        keyboard->setAvailableRange (24, 96);
        keyboard->setLowestVisibleKey (36);
        addAndMakeVisible (*keyboard);
    }

    if (processor.productId >= 11 && processor.productId <= 18)
    {
        spectrumView = std::make_unique<tevspectrum::View> (processor.productId, processor.descriptor, processor.parameterState,
                                                            processor.spectrumFeed, processor.bandMeters);
        addAndMakeVisible (*spectrumView);
    }

    // Taken before the first paint and the first tick: the one needs figures to draw, the other a
    // snapshot to compare with.
    shown = readingsNow();

    // The tallest window is rounded up: truncating 1.5 x an odd height would stop the
    // fixed-ratio constrainer one pixel short of 1650 wide.
    setResizable (true, true);
    // The widths are 0.9 and 1.5 times the canvas width. For a base height of 501 the heights run
    // from 450 to 752.
    setResizeLimits (990, (int) (0.9 * baseHeight), 1650, (int) std::ceil (1.5 * baseHeight));
    getConstrainer()->setFixedAspectRatio ((double) kCanvasWidth / (double) baseHeight);
    // Calls resized() at once, so every control, the keyboard and the spectrum view must exist by
    // now or they would be left without bounds.
    setSize (kCanvasWidth, baseHeight);

    startTimerHz (30);
}

Editor::~Editor()
{
    stopTimer();
    endOpenDrags();
    // The look is a member and is destroyed before the base class. JUCE requires that no component
    // still uses a look when it goes, so the editor lets go of it here.
    setLookAndFeel (nullptr);
}

void Editor::endOpenDrags()
{
    // A slider destroyed mid-drag reports the end of its drag only after its attachment is
    // gone, so the host would never see the gesture close: close it here.
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        // Matches the gesture the attachment began when the drag started. Without an attachment no
        // gesture was begun, so there is none to end.
        if (dragOpen[i] && sliderAttachments[i] != nullptr)
            if (auto* parameter = processor.parameterState.getParameter (processor.descriptor.parameters[i].id))
                parameter->endChangeGesture();
        dragOpen[i] = false;
        // `dragOpen` is declared after the sliders and so is destroyed before them. A slider that
        // reports the end of its drag while being destroyed would otherwise write to a dead vector
        // through this callback.
        sliders[i]->onDragStart = nullptr;
        sliders[i]->onDragEnd = nullptr;
    }
}

void Editor::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    // The face is drawn at the context's pixel scale, so that a scaled display gets the
    // pixels a direct paint would give it.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // An 1100-wide window at a pixel scale of 1.5 gets a face 1650 pixels wide. The lower limit of
    // 1 keeps the image valid when a tiny scale rounds to zero.
    const int width = juce::jmax (1, juce::roundToInt ((float) getWidth() * scale));
    const int height = juce::jmax (1, juce::roundToInt ((float) getHeight() * scale));
    // Only a change of size or pixel scale redraws the face. Anything that can change while both
    // stay the same belongs in paintReadings(), or it would freeze on screen. The exact float
    // comparison works because `faceScale` is a plain copy of an earlier `scale`.
    if (face.getWidth() != width || face.getHeight() != height || faceScale != scale)
    {
        // The image is left uncleared and has no alpha, which is fine only because paintFace()
        // starts by covering all of it with the texture.
        face = juce::Image (juce::Image::RGB, width, height, false);
        faceScale = scale;
        juce::Graphics layer (face);
        layer.addTransform (juce::AffineTransform::scale (scale));
        paintFace (layer);
    }
    // The inverse scale cancels the context's own: 1650 pixels drawn at 1/1.5 span 1100 units,
    // which the context spreads over 1650 pixels again, one for one.
    if (scale == 1.0f)
        g.drawImageAt (face, 0, 0);
    else
        g.drawImageTransformed (face, juce::AffineTransform::scale (1.0f / scale));
    paintReadings (g);
}

void Editor::paintWithoutCache (juce::Graphics& g)
{
    // Leaves `face` and `faceScale` untouched, so a call here does not affect what the next
    // paint() reuses.
    paintFace (g);
    paintReadings (g);
}

void Editor::paintFace (juce::Graphics& g)
{
    const auto& d = processor.descriptor;
    const auto h = (float) baseHeight;
    const auto text = panelTextColour (d.accentColour);

    // The background goes in before the canvas transform, resampled to the window once with
    // the best quality rather than by the transform.
    if (getWidth() == kCanvasWidth && getHeight() == baseHeight)
        g.drawImageAt (panelTexture, 0, 0);
    else
        g.drawImageAt (panelTexture.rescaled (getWidth(), getHeight(), juce::Graphics::highResamplingQuality), 0, 0);

    // Restores the transform on return. Otherwise paintWithoutCache() would scale the readings
    // twice: in a window 1375 wide, 1.25 would become 1.5625.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::scale ((float) getWidth() / (float) kCanvasWidth, (float) getHeight() / h));

    const bool wood = isWoodModel (processor.productId);
    g.setColour (juce::Colour (wood ? 0xFF59351Fu : 0xFF252C2Cu));
    g.fillRect (0.0f, 0.0f, 30.0f, h);
    g.fillRect (1070.0f, 0.0f, 30.0f, h);
    if (wood)
    {
        drawWoodCheek (g, 0.0f, baseHeight);
        drawWoodCheek (g, 1070.0f, baseHeight);
    }

    g.setColour (juce::Colours::ivory.withAlpha (0.12f));
    g.drawRect (juce::Rectangle<float> (35.0f, 10.0f, 1030.0f, h - 20.0f), 2.0f);

    // 15 and 1085 are the middles of the two side strips.
    for (const auto& screw : { juce::Point<float> (15.0f, 20.0f), juce::Point<float> (15.0f, h - 20.0f),
                               juce::Point<float> (1085.0f, 20.0f), juce::Point<float> (1085.0f, h - 20.0f) })
        drawScrew (g, screw.x, screw.y);

    g.setColour (text);
    g.setFont (titleFont());
    // The final `true` lets a name too long for 700 units end in an ellipsis.
    g.drawText ("Tev / " + juce::String (d.name).toUpperCase(), juce::Rectangle<int> (55, 30, 700, 48), juce::Justification::centredLeft, true);
    setFontHeight (g, 14.0f);
    g.drawText (d.subtitle, juce::Rectangle<int> (57, 83, 690, 24), juce::Justification::centredLeft, false);

    drawPanelFace (g, processor.productId, d, baseHeight);
}

void Editor::paintReadings (juce::Graphics& g)
{
    const auto& d = processor.descriptor;
    const auto text = panelTextColour (d.accentColour);

    juce::Graphics::ScopedSaveState saved (g);
    // Must stay the same mapping as in paintFace() and updateReadings(), or readings would drift
    // off the face and repaints would miss them.
    g.addTransform (juce::AffineTransform::scale ((float) getWidth() / (float) kCanvasWidth, (float) getHeight() / (float) baseHeight));
    // Every text below keeps the title's face and weight at its own height, as it would
    // straight after the subtitle.
    g.setFont (titleFont().withHeight (14.0f));

    // Takes the figures from `shown`, not from the processor. A partial repaint with fresher
    // values would leave old and new pieces of one reading side by side.
    drawPanelReadings (g, processor.productId, d, baseHeight, shown.inputDb, shown.outputDb, shown.reductionDb, shown.scope);

    if (processor.productId == 53)
    {
        g.setColour (text);
        setFontHeight (g, 12.0f);
        g.drawText (shown.cabinetName, juce::Rectangle<int> (55, baseHeight - 47, 990, 18), juce::Justification::centredLeft, false);
    }

    g.setColour (text.withAlpha (0.7f));
    setFontHeight (g, 11.0f);
    g.drawText (footerText (processor.productId), juce::Rectangle<int> (50, baseHeight - 25, 1000, 18), juce::Justification::centred, false);
}

void Editor::resized()
{
    const float sx = (float) getWidth() / (float) kCanvasWidth;
    const float sy = (float) getHeight() / (float) baseHeight;
    const auto place = [sx, sy] (juce::Component& c, juce::Rectangle<int> r) { c.setBounds (scaled (r, sx, sy)); };

    place (saveButton, { 770, 35, 75, 28 });
    place (loadButton, { 855, 35, 75, 28 });
    place (defaultButton, { 940, 35, 95, 28 });
    place (bypassButton, { 905, 79, 130, 28 });
    place (loadIrButton, { 740, 79, 145, 28 });
    place (presets, presetBarBounds());

    // Bounds come per slot from the same descriptor the constructor walked, so index i means the
    // same parameter in the layout and in both vectors.
    const auto layout = computePanelLayout (processor.productId, processor.descriptor);
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        place (*sliders[i], layout.knobBounds[i]);
        place (*labels[i], layout.captionBounds[i]);
    }

    // The keyboard ends 30 units above the bottom edge, clear of the footer line that starts at
    // 25.
    if (keyboard != nullptr)
        place (*keyboard, { 50, baseHeight - 105, 1000, 75 });
    if (spectrumView != nullptr)
        place (*spectrumView, { 55, 120, 990, 240 });
}

void Editor::timerCallback()
{
    if (keyboard != nullptr)
        processor.showHostNotes();
    updateReadings();
}

PanelReadings Editor::readingsNow() const
{
    PanelReadings now;
    now.inputDb = peakToDb (processor.inputPeak.load());
    now.outputDb = peakToDb (processor.outputPeak.load());
    // This is the smoothed figure, not the processor's current one, so updateReadings() has to
    // advance it before calling here.
    now.reductionDb = displayedReduction;
    now.scope = processor.copyScope();
    now.cabinetName = processor.cabinetName;
    return now;
}

juce::RectangleList<int> Editor::updateReadings()
{
    // A non-finite reading would stick in the smoothed figure forever; it counts as none.
    float reduction = processor.meterGainReduction.load();
    if (! std::isfinite (reduction))
        reduction = 0.0f;
    // Two finite values can still overflow in the subtraction below; the figure then starts again
    // from zero on the next tick.
    if (! std::isfinite (displayedReduction))
        displayedReduction = 0.0f;
    // Each call closes a fifth of the gap: from 0 towards 10 it goes 2, 3.6, 4.88. The speed
    // therefore depends on the timer's rate, and any extra call moves the meter on as well.
    displayedReduction += (reduction - displayedReduction) * 0.2f;

    auto next = readingsNow();

    // Canvas areas to window pixels, with a pixel more all round for the antialiased edges.
    const auto toWindow = juce::AffineTransform::scale ((float) getWidth() / (float) kCanvasWidth, (float) getHeight() / (float) baseHeight);
    juce::RectangleList<int> areas;
    // Areas are rounded outwards and then widened. At 0.9, a span from 55 to 1045 becomes 49.5 to
    // 940.5, then 49 to 941, then 48 to 942. The clip below trims what this pushes past the
    // window.
    for (const auto& area : changedPanelAreas (processor.productId, baseHeight, shown, next))
        areas.add (area.toFloat().transformedBy (toWindow).getSmallestIntegerContainer().expanded (1));
    areas.clipTo (getLocalBounds());
    // Replaced only after the comparison, which needs the old snapshot. repaint() merely marks
    // areas, so the paint that follows draws the new one.
    shown = std::move (next);
    for (const auto& area : areas)
        repaint (area);
    return areas;
}

void Editor::dialog (ChooserMode mode)
{
    struct Kind
    {
        const char* title;
        const char* patterns;
        int flags;
    };
    using Browser = juce::FileBrowserComponent;
    const Kind kind = mode == ChooserMode::loadPreset ? Kind { "Load Tev preset", "*.tevpreset", Browser::openMode | Browser::canSelectFiles }
                    : mode == ChooserMode::savePreset ? Kind { "Save Tev preset", "*.tevpreset",
                                                               Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting }
                                                      : Kind { "Load cabinet impulse response", "*.wav;*.aiff;*.flac",
                                                               Browser::openMode | Browser::canSelectFiles };

    // The chooser must outlive this call because the dialog runs asynchronously; as a local it
    // would be destroyed on return and take the dialog with it.
    fileChooser = std::make_unique<juce::FileChooser> (kind.title, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                       kind.patterns, true, false, nullptr);
    // The editor may be closed while the dialog is open. The safe pointer is then null and the
    // callback leaves without touching the editor or its processor.
    fileChooser->launchAsync (kind.flags, [editor = juce::Component::SafePointer<Editor> (this), mode] (const juce::FileChooser& chooser) {
        if (editor == nullptr)
            return;
        const auto file = chooser.getResult();
        // Cancelling gives an empty File, so no action runs and no warning appears.
        if (file == juce::File())
            return;
        const auto outcome = runFileAction (editor->processor, mode, file);
        if (outcome.failed)
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, outcome.title, outcome.message);
    });
}

juce::AudioProcessorEditor* Processor::createEditor()
{
    // Ownership passes to the caller, as JUCE expects of createEditor(); the editor holds a
    // reference to this processor and must be deleted before it.
    return new Editor (*this);
}
} // namespace tev
