#include "tools/lv2/lv2_units.h"

#include <cstddef>

namespace tev
{
namespace
{
struct VocabularyUnit
{
    std::string_view catalogUnit;
    std::string_view term;
};

// Catalog units that the LV2 units vocabulary names.
constexpr VocabularyUnit kVocabularyUnits[] = {
    { "Hz", "units:hz" },   { "ms", "units:ms" },   { "s", "units:s" },
    { "dB", "units:db" },   { "%", "units:pc" },    { "st", "units:semitone12TET" },
    { "cent", "units:cent" }, { "oct", "units:oct" }, { "deg", "units:degree" },
};

struct NamedUnit
{
    std::string_view catalogUnit;
    std::string_view label;
};

// Units the vocabulary lacks get an inline unit; these have a readable name for its label.
constexpr NamedUnit kNamedUnits[] = {
    { "Q", "quality factor" }, { "x", "times" }, { "rad", "radians" },
    { ":1", "ratio" },         { "ips", "inches per second" },
};

std::string turtleString (std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The render text is a printf format: a '%' of the unit itself is written "%%".
std::string renderFormat (std::string_view unit)
{
    std::string format = "%f ";
    for (const char c : unit)
    {
        if (c == '%')
            format += '%';
        format += c;
    }
    return format;
}

std::string notJuceDspTtl (std::string_view reason)
{
    return "not a dsp.ttl written by JUCE's LV2 helper (" + std::string (reason) + ")";
}

} // namespace

std::string lv2UnitObject (std::string_view catalogUnit)
{
    if (catalogUnit.empty())
        return {};
    for (const auto& unit : kVocabularyUnits)
        if (unit.catalogUnit == catalogUnit)
            return std::string (unit.term);
    std::string_view label = catalogUnit;
    for (const auto& unit : kNamedUnits)
        if (unit.catalogUnit == catalogUnit)
            label = unit.label;
    return "[ a units:Unit ; rdfs:label " + turtleString (label) + " ; units:symbol " + turtleString (catalogUnit)
           + " ; units:render " + turtleString (renderFormat (catalogUnit)) + " ]";
}

Lv2UnitsResult addLv2Units (std::string_view ttl, const ModelDescriptor& descriptor)
{
    if (! declaresPrefix (ttl, "units", "<http://lv2plug.in/ns/extensions/units#>"))
        return ttlEditFailure (notJuceDspTtl ("no units: prefix"));
    if (! declaresPrefix (ttl, "rdfs", "<http://www.w3.org/2000/01/rdf-schema#>"))
        return ttlEditFailure (notJuceDspTtl ("no rdfs: prefix"));
    if (! declaresPrefix (ttl, "plug", "<"))
        return ttlEditFailure (notJuceDspTtl ("no plug: prefix"));
    // JUCE types an instrument lv2:InstrumentPlugin, any other plug-in lv2:Plugin.
    if (ttl.find ("\n\ta lv2:Plugin ;\n") == std::string_view::npos && ttl.find ("\n\ta lv2:InstrumentPlugin ;\n") == std::string_view::npos)
        return ttlEditFailure (notJuceDspTtl ("no lv2:Plugin"));

    std::string text (ttl);
    for (int n = 0; n < descriptor.parameterCount; ++n)
    {
        const auto& slot = descriptor.parameters[n];
        // JUCE names a parameter plug:<URL-escaped id>; catalog ids are letters, digits and
        // underscores, which it leaves as they are.
        const std::string id = slot.id;
        const std::string header = "\nplug:" + id + "\n\ta lv2:Parameter ;\n";
        const auto start = text.find (header);
        if (start == std::string::npos)
            return ttlEditFailure ("parameter \"" + id + "\" has no plug:" + id + " block");
        // Unitless parameters are looked up too: a file of another product is an error.
        const auto object = lv2UnitObject (slot.unit != nullptr ? slot.unit : "");
        if (object.empty())
            continue;
        // A block is statements ending " ;" on their lines, the last one " .", and a blank line
        // follows it: a " ." past that line would belong to another block.
        const auto end = text.find (" .\n", start + header.size());
        const auto blankLine = text.find ("\n\n", start + header.size());
        if (end == std::string::npos || blankLine < end)
            return ttlEditFailure ("the plug:" + id + " block does not end with \" .\"");

        const std::string statement = "\n\tunits:unit " + object;
        const std::string_view block (text.data() + start, end - start);
        if (block.find ("units:unit") != std::string_view::npos)
        {
            if (block.size() >= statement.size() && block.substr (block.size() - statement.size()) == statement)
                continue;
            return ttlEditFailure ("the plug:" + id + " block already names another unit");
        }
        text.replace (end, 2, " ;" + statement + " .");
    }
    return { true, std::move (text), {} };
}
} // namespace tev
