// The catalog as tev-render prints it. Names, ranges, defaults and units come from the
// processor of each product, so that they are what a host sees.

#include "tools/render/catalog_text.h"

#include "plugin/processor.h"
#include "tools/render/number_text.h"

#include <iomanip>
#include <sstream>

namespace tevrender
{
namespace
{
// Maps the family enum to the word printed in both text and JSON. The switch has no default, so a
// compiler that warns about unhandled enumerators points here when a family is added.
const char* familyName (int productId)
{
    switch (tev::familyOf (productId))
    {
        case tev::EngineFamily::Dynamics: return "dynamics";
        case tev::EngineFamily::Colour: return "colour";
        case tev::EngineFamily::Time: return "time";
        case tev::EngineFamily::Instrument: return "instrument";
    }
    return "";
}

const char* kindName (int productId)
{
    // Decided by the id alone: 54 gives "effect" and 55 gives "instrument"; the family is not
    // consulted.
    return productId >= 55 ? "instrument" : "effect";
}

// The catalog's floats as the doubles their shortest text names, so that JSON shows 0.15.
juce::var plain (float value)
{
    // Widening 0.15f directly would give about 0.150000006; parsing the text "0.15" gives the
    // double nearest to 0.15.
    return std::stod (numberText (value));
}

// Holds the properties that the list and the description share; each caller then adds its own
// parameter property to the returned object.
juce::var modelObject (const tev::Processor& processor)
{
    const auto& d = processor.descriptor;
    // The returned juce::var takes a counted reference to this object and frees it with the last
    // one, so there is no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty ("id", processor.productId);
    object->setProperty ("name", juce::String (d.name));
    object->setProperty ("plugin", processor.getName());
    object->setProperty ("subtitle", juce::String (d.subtitle));
    object->setProperty ("family", familyName (processor.productId));
    object->setProperty ("kind", kindName (processor.productId));
    object->setProperty ("model", tev::isCatalogModel (processor.productId));
    object->setProperty ("tailSeconds", processor.getTailLengthSeconds());
    return object;
}

juce::var parameterObject (const tev::ParameterSpec& p)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("id", juce::String (p.id));
    object->setProperty ("label", juce::String (p.label));
    object->setProperty ("minimum", plain (p.minimum));
    object->setProperty ("maximum", plain (p.maximum));
    object->setProperty ("default", plain (p.defaultValue));
    object->setProperty ("unit", juce::String (p.unit));
    return object;
}

std::string toJson (const juce::var& value)
{
    return juce::JSON::toString (value).toStdString() + "\n";
}
} // namespace

// Builds a processor for each id in turn and destroys it before the next, so the loop holds one at
// a time.
std::string listModels (bool json)
{
    juce::Array<juce::var> models;
    std::ostringstream text;
    // Both ends are inclusive, 61 ids in all; a product numbered above 62 stays unlisted until
    // this bound moves.
    for (int id = 2; id <= 62; ++id)
    {
        const tev::Processor processor (id);
        const auto& d = processor.descriptor;
        if (json)
        {
            auto model = modelObject (processor);
            // The var refers to a shared object, so a property set through the pointer is part of
            // what the array receives.
            model.getDynamicObject()->setProperty ("parameterCount", d.parameterCount);
            models.add (model);
            continue;
        }
        // setw pads only the next item and never shortens it, while left and right stay in force.
        // The return to right is what aligns the id of the following row.
        text << std::setw (3) << id << "  " << std::left << std::setw (22) << processor.getName().toStdString()
             << std::setw (11) << familyName (id) << std::setw (11) << kindName (id) << std::right << d.subtitle << "\n";
    }
    return json ? toJson (models) : text.str();
}

std::string describeProduct (int productId, bool json)
{
    const tev::Processor processor (productId);
    const auto& d = processor.descriptor;
    if (json)
    {
        auto model = modelObject (processor);
        juce::Array<juce::var> parameters;
        for (int n = 0; n < d.parameterCount; ++n)
            parameters.add (parameterObject (d.parameters[n]));
        model.getDynamicObject()->setProperty ("parameters", parameters);
        return toJson (model);
    }

    std::ostringstream text;
    text << productId << "  " << processor.getName() << ": " << d.subtitle << "\n";
    text << "    " << familyName (productId) << " family, " << kindName (productId) << ", tail "
         << numberText (processor.getTailLengthSeconds()) << " s"
         << (tev::isCatalogModel (productId) ? "" : ", no model: catalog fallback entry") << "\n";
    // The header widths 14, 18, 10, 10 and 10 have to equal those of the row loop below, or the
    // columns drift apart.
    if (d.parameterCount == 0)
        text << "    no parameters (only --bypass)\n";
    else
        text << "    " << std::left << std::setw (14) << "id" << std::setw (18) << "label" << std::right << std::setw (10)
             << "minimum" << std::setw (10) << "maximum" << std::setw (10) << "default" << "  unit\n";
    for (int n = 0; n < d.parameterCount; ++n)
    {
        const auto& p = d.parameters[n];
        text << "    " << std::left << std::setw (14) << p.id << std::setw (18) << p.label << std::right << std::setw (10)
             << numberText (p.minimum) << std::setw (10) << numberText (p.maximum) << std::setw (10)
             << numberText (p.defaultValue) << (p.unit[0] != '\0' ? "  " : "") << p.unit << "\n";
    }
    return text.str();
}
} // namespace tevrender
