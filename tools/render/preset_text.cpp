// The factory presets as tev-render prints them. Names and settings come from the processor's
// program list, so that they are what a host's preset menu shows.

#include "tools/render/preset_text.h"

#include "catalog/factory_presets.h"
#include "plugin/processor.h"
#include "tools/render/number_text.h"

#include <iomanip>
#include <sstream>

namespace tevrender
{
namespace
{
// Puts a space and the unit after the number; a parameter whose unit is an empty string gets the
// bare number, with no trailing space.
std::string withUnit (float value, const char* unit)
{
    std::string text = numberText (value);
    if (unit[0] != '\0')
        text.append (" ").append (unit);
    return text;
}

// The slots a program moves away from the catalog defaults, as "decay 1.8 s, mix 0.22".
std::string movedText (const tev::ModelDescriptor& d, const tev::SlotValues& values)
{
    std::string text;
    for (int n = 0; n < d.parameterCount; ++n)
    {
        const auto& p = d.parameters[n];
        // The comparison is exact, with no tolerance: a slot counts as moved if it differs from
        // the default at all, even by a difference too small for the printed number to show.
        if (values[(size_t) n] == p.defaultValue)
            continue;
        if (! text.empty())
            text += ", ";
        text.append (p.id).append (" ").append (withUnit (values[(size_t) n], p.unit));
    }
    return text.empty() ? "the catalog defaults" : text;
}

// Program 0 is "Default" and has no row in the preset table, so the table index is one less than
// the program number: program 3 reads presets[2]. The callers pass only numbers below
// getNumPrograms().
const char* purposeOf (int productId, int program)
{
    if (program == 0)
        return "Every parameter at its catalog default";
    return tev::factoryPresets (productId).presets[program - 1].purpose;
}
} // namespace

// Builds a processor just to read its program list. Each program's values are copied out with
// programSetting, and no program is selected along the way. The JSON branch returns early; the
// text branch below prints one or two lines per program.
std::string listPresets (int productId, bool json)
{
    tev::Processor processor (productId);
    const auto& d = processor.descriptor;
    const int programs = processor.getNumPrograms();
    if (json)
    {
        juce::Array<juce::var> list;
        for (int program = 0; program < programs; ++program)
        {
            tev::SlotValues values {};
            processor.programSetting (program, values);
            auto* settings = new juce::DynamicObject();
            // The value goes through numberText and back, so that JSON carries the number the text
            // output shows. Widened directly, the float 0.15f would become about 0.15000000596 as
            // a double.
            for (int n = 0; n < d.parameterCount; ++n)
                settings->setProperty (d.parameters[n].id, std::stod (numberText (values[(size_t) n])));
            // Plain new is right here: DynamicObject is reference-counted, and the juce::var made
            // from the pointer takes ownership. The settings object passes to this one in the same
            // way, and this one to the list.
            auto* object = new juce::DynamicObject();
            object->setProperty ("program", program);
            object->setProperty ("name", processor.getProgramName (program));
            object->setProperty ("purpose", juce::String::fromUTF8 (purposeOf (productId, program)));
            object->setProperty ("settings", settings);
            list.add (object);
        }
        auto* product = new juce::DynamicObject();
        product->setProperty ("id", productId);
        product->setProperty ("plugin", processor.getName());
        product->setProperty ("presets", list);
        return juce::JSON::toString (juce::var (product)).toStdString() + "\n";
    }

    std::ostringstream text;
    text << productId << "  " << processor.getName() << ": " << programs << (programs == 1 ? " program" : " programs")
         << " (--preset NAME chooses one by name, in any case)\n";
    for (int program = 0; program < programs; ++program)
    {
        tev::SlotValues values {};
        processor.programSetting (program, values);
        // std::setw holds for the next item only, but std::left stays in force, so std::right has
        // to restore the alignment; otherwise the program number of the next row would stand at
        // the left of its six columns.
        text << std::setw (6) << program << "  " << std::left << std::setw (24) << processor.getProgramName (program).toStdString()
             << std::right << purposeOf (productId, program) << "\n";
        // Program 0 gets no second line, since its purpose already says that everything is at its
        // default. The eight spaces are the six columns of the number plus the two after it, which
        // puts the settings under the name.
        if (program > 0)
            text << std::setw (8) << "" << movedText (d, values) << "\n";
    }
    return text.str();
}

std::string presetsTable (int productId)
{
    tev::Processor processor (productId);
    const auto& d = processor.descriptor;
    const int programs = processor.getNumPrograms();
    // A count of one means that "Default" is the only program. The rows below start at program 1
    // for the same reason.
    if (programs == 1)
        return "No factory presets yet.\n";
    std::ostringstream table;
    table << "| # | Preset | Purpose | Settings |\n|---|---|---|---|\n";
    for (int program = 1; program < programs; ++program)
    {
        tev::SlotValues values {};
        processor.programSetting (program, values);
        table << "| " << program << " | " << processor.getProgramName (program) << " | " << purposeOf (productId, program) << " | "
              << movedText (d, values) << " |\n";
    }
    return table.str();
}

std::string presetsPage()
{
    std::ostringstream page;
    page << "# Factory presets\n\n"
         << "Every model's factory presets, in the order of the plug-in's program list (program 0 is\n"
         << "\"Default\", every parameter at its catalog default). Each row names the parameters the preset\n"
         << "moves; the others keep their defaults. This page is generated from the preset tables in\n"
         << "`catalog/`: after changing a table, run `cmake --build build --target presets-page`.\n";
    // The id range is written out here, so a product with an id outside 2 to 62 gets no section
    // until these bounds change.
    for (int id = 2; id <= 62; ++id)
    {
        const auto d = tev::describeModel (id);
        page << "\n## " << id << " Tev " << d.name << "\n\n" << d.subtitle << ".\n\n" << presetsTable (id);
    }
    return page.str();
}
} // namespace tevrender
