// Values read as they were set, with their unit: every parameter of every model at its default
// and at values a user types or gives to --set, in the host's parameter text, the editor's value
// boxes and --describe. The stored values stay the host's exact ones; only the text changes.

#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"
#include "tools/render/catalog_text.h"
#include "tools/render/parameter_settings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace
{
// The shortest text that reads back as the catalog's float: what its author typed.
std::string typed (float value)
{
    char text[32];
    return std::string (text, std::to_chars (text, text + sizeof (text), value).ptr);
}

// A value a user might type for slot `p`: 37 % of the way up its range, to two decimals (one
// above 10000, where the text keeps six digits).
std::string typedInRange (const tev::ParameterSpec& p)
{
    const double v = p.minimum + 0.37 * ((double) p.maximum - p.minimum);
    const int decimals = std::abs (v) >= 10000.0 ? 1 : 2;
    auto text = juce::String (v, decimals);
    text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? "0" : text.toStdString();
}

juce::Slider* valueBox (juce::Component& editor, const juce::String& label)
{
    for (auto* child : editor.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child); slider != nullptr && slider->getName() == label)
            return slider;
    return nullptr;
}
} // namespace

TEST (ParameterText, EveryDefaultReadsAsTheCatalogGivesItWithItsUnit)
{
    for (int id = 2; id <= 62; ++id)
    {
        tev::Processor processor (id);
        const auto& d = processor.descriptor;
        const auto described = tevrender::describeProduct (id, false);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        for (int n = 0; n < d.parameterCount; ++n)
        {
            const auto& p = d.parameters[n];
            SCOPED_TRACE (std::to_string (id) + " " + p.id);
            auto* parameter = processor.parameterState.getParameter (p.id);
            ASSERT_NE (parameter, nullptr);
            const auto expected = typed (p.defaultValue);

            EXPECT_EQ (parameter->getLabel().toStdString(), p.unit);
            EXPECT_EQ (parameter->getCurrentValueAsText().toStdString(), expected);
            EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 0).toStdString(), expected);
            auto* box = valueBox (*editor, p.label);
            ASSERT_NE (box, nullptr);
            EXPECT_EQ (box->getTextFromValue (box->getValue()).toStdString(), expected + " " + p.unit);
            EXPECT_NE (described.find (" " + expected + (p.unit[0] != '\0' ? "  " + std::string (p.unit) : "\n")), std::string::npos);

            // After the host's round trip through its normalised value (6500 Hz comes back as
            // 6500.0005 in float) the text is still the catalog's.
            const float hostValue = parameter->getDefaultValue();
            parameter->setValueNotifyingHost (hostValue);
            EXPECT_EQ (parameter->getCurrentValueAsText().toStdString(), expected);
            EXPECT_EQ (box->getTextFromValue (box->getValue()).toStdString(), expected + " " + p.unit);
        }
    }
}

TEST (ParameterText, TypedAndSetValuesReadAsTheUserGaveThem)
{
    for (int id = 2; id <= 62; ++id)
    {
        tev::Processor processor (id);
        const auto& d = processor.descriptor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        for (int n = 0; n < d.parameterCount; ++n)
        {
            const auto& p = d.parameters[n];
            auto* parameter = processor.parameterState.getParameter (p.id);
            auto* box = valueBox (*editor, p.label);
            ASSERT_NE (box, nullptr);
            for (const auto& text : { typed (p.minimum), typed (p.maximum), typedInRange (p) })
            {
                SCOPED_TRACE (std::to_string (id) + " " + p.id + " = " + text);
                // Typed into the value box, as the editor's text box hands it to the slider.
                box->setValue (box->getValueFromText (text), juce::sendNotificationSync);
                EXPECT_EQ (parameter->getCurrentValueAsText().toStdString(), text);
                EXPECT_EQ (box->getTextFromValue (box->getValue()).toStdString(), text + " " + p.unit);

                // Typed into the host's own field.
                parameter->setValueNotifyingHost (parameter->getValueForText (text));
                EXPECT_EQ (parameter->getCurrentValueAsText().toStdString(), text);

                // Given to tev-render --set.
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
                tevrender::applySettings (processor, { { p.id, std::stod (text) } });
                EXPECT_EQ (parameter->getCurrentValueAsText().toStdString(), text);
            }
        }
    }
}

// The text only: the plate's damping keeps the plain value the host's normalised default
// gives, float noise and all (the engine sees exactly what it saw before), and reads "6500".
TEST (ParameterText, StoredValuesAreTheHostsAsBefore)
{
    tev::Processor plate (32);
    auto* damping = plate.parameterState.getParameter ("damping");
    damping->setValueNotifyingHost (damping->getDefaultValue());
    const float stored = plate.parameterState.getRawParameterValue ("damping")->load();
    EXPECT_EQ (stored, 6500.00146484375f);
    EXPECT_EQ (damping->getCurrentValueAsText(), "6500");
}
