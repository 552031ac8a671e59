#include "tools/lv2/lv2_metadata.h"

#include <cstddef>
#include <string>

namespace tev
{
const std::string_view kLv2ProgramDefinition = "plug:Program\n"
                                               "\ta rdf:Property ;\n"
                                               "\trdfs:label \"Program\" ;\n"
                                               "\trdfs:comment \"The index of the factory program a preset recalls.\" ;\n"
                                               "\trdfs:range xsd:int .\n";

namespace
{
struct Prefix
{
    std::string_view name;
    std::string_view iri;
};

// The first prefix of `prefixes` that `ttl` does not declare, or empty.
template <std::size_t count>
std::string_view missingPrefix (std::string_view ttl, const Prefix (&prefixes)[count])
{
    for (const auto& prefix : prefixes)
        if (! declaresPrefix (ttl, prefix.name, prefix.iri))
            return prefix.name;
    return {};
}

std::size_t countOf (std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (auto at = text.find (part); at != std::string_view::npos; at = text.find (part, at + part.size()))
        ++count;
    return count;
}

// The line of `text` that starts at `start` (without its '\n').
std::string_view lineAt (std::string_view text, std::size_t start)
{
    const auto end = text.find ('\n', start);
    return text.substr (start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

bool endsWith (std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr (text.size() - end.size()) == end;
}

// The plug-in block: from its subject line "<uri>" to just after the line that ends it.
struct PluginBlock
{
    std::size_t start = std::string::npos;
    std::size_t end = std::string::npos;
};

PluginBlock findPluginBlock (const std::string& text, std::string& error)
{
    std::size_t type = std::string::npos;
    for (const std::string_view statement : { "\n\ta lv2:Plugin ;\n", "\n\ta lv2:InstrumentPlugin ;\n" })
    {
        const auto count = countOf (text, statement);
        if (count > 1 || (count == 1 && type != std::string::npos))
        {
            error = "more than one plug-in block";
            return {};
        }
        if (count == 1)
            type = text.find (statement);
    }
    if (type == std::string::npos)
    {
        error = "no lv2:Plugin";
        return {};
    }
    const auto blankLine = text.rfind ("\n\n", type);
    if (blankLine == std::string::npos || text[blankLine + 2] != '<')
    {
        error = "no blank line before the plug-in block";
        return {};
    }
    const auto end = text.find ("\n\n", type);
    return { blankLine + 2, end == std::string::npos ? text.size() : end + 1 };
}

// JUCE gives the plug-in doap:maintainer and doap:release, whose subject is a doap:Project. They
// move to the plug-in's project, plug:project, with the plug-in's name; the plug-in names it as
// its lv2:project, where hosts look for the maintainer too. (Typing the plug-in itself a
// doap:Project would not do: lilv then takes doap:Project for the plug-in's class.)
std::string maintainerOnProject (std::string& text, const PluginBlock& plugin)
{
    if (text.find ("\nplug:project\n") != std::string::npos)
        return text.find ("\n\tlv2:project plug:project ;\n") < plugin.end ? "" : "plug:project is not the plug-in's lv2:project";
    const auto block = std::string_view (text).substr (plugin.start, plugin.end - plugin.start);
    const auto statement = [&] (std::string_view opening) -> std::string_view
    {
        const auto at = block.find (opening);
        const auto close = at == std::string_view::npos ? at : block.find ("\n\t] ;\n", at);
        return close == std::string_view::npos ? std::string_view() : block.substr (at + 1, close + 5 - at);
    };
    const auto maintainer = statement ("\n\tdoap:maintainer [\n");
    const auto release = statement ("\n\tdoap:release [\n");
    if (maintainer.empty() || release.empty() || maintainer.data() + maintainer.size() != release.data())
        return "the plug-in block has no doap:maintainer followed by its doap:release";
    const auto nameAt = block.find ("\n\tdoap:name \"");
    if (nameAt == std::string_view::npos)
        return "the plug-in block has no doap:name";
    const auto name = lineAt (block, nameAt + 1);

    std::string project = "plug:project\n\ta doap:Project ;\n" + std::string (name) + "\n" + std::string (maintainer);
    project += release.substr (0, release.size() - 3);
    project += " .\n\n";
    const auto moved = (std::size_t) (maintainer.data() - text.data());
    text.replace (moved, maintainer.size() + release.size(), "\tlv2:project plug:project ;\n");
    text.insert (plugin.start, project);
    return {};
}

// JUCE writes the manufacturer's e-mail as given, "foaf:mbox <name@host> ;", a relative IRI.
std::string mailtoMaintainer (std::string& text)
{
    const std::string_view start = "\n\t\tfoaf:mbox <";
    if (countOf (text, start) != 1)
        return "the maintainer has no single foaf:mbox";
    const auto from = text.find (start) + start.size();
    const auto to = text.find ("> ;\n", from);
    if (to == std::string::npos || text.find ('\n', from) < to)
        return "the maintainer's foaf:mbox does not end with \"> ;\"";
    const auto address = std::string_view (text).substr (from, to - from);
    if (address.empty())
        return "the maintainer's e-mail is empty: juce_add_plugin needs a COMPANY_EMAIL";
    if (address.substr (0, 7) == "mailto:")
        return {};
    const auto at = address.find ('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == address.size()
        || address.find_first_of (":<>\" \t") != std::string_view::npos)
        return "the maintainer's e-mail \"" + std::string (address) + "\" is not an address";
    text.insert (from, "mailto:");
    return {};
}

// Port properties belong to ports. In dsp.ttl a one-tab "lv2:portProperty" line is a statement
// of a parameter block (a port's statements are indented twice, inside its brackets), which JUCE
// always follows with the parameter's lv2:scalePoint list.
std::string dropParameterPortProperties (std::string& text)
{
    const std::string_view start = "\n\tlv2:portProperty ";
    for (auto at = text.find (start); at != std::string::npos; at = text.find (start, at))
    {
        const auto line = lineAt (text, at + 1);
        if (! endsWith (line, " ;"))
            return "a parameter block ends with its lv2:portProperty";
        text.erase (at + 1, line.size() + 1);
    }
    return {};
}

// The presets in manifest.ttl recall a program by "<plug-in URI>:Program", plug:Program here.
// Its definition goes before the plug-in block, once.
std::string defineProgramProperty (std::string& text, const PluginBlock& plugin)
{
    const std::string_view header = "\nplug:Program\n";
    const auto defined = text.find (header);
    if (defined != std::string::npos)
    {
        const auto end = text.find ("\n\n", defined + 1);
        if (std::string_view (text).substr (defined + 1, end == std::string::npos ? std::string::npos : end - defined) != kLv2ProgramDefinition)
            return "plug:Program is defined otherwise";
        return {};
    }
    text.insert (plugin.start, std::string (kLv2ProgramDefinition) + "\n");
    return {};
}

// Removes the line "\t\t<item> ," or "\t\t<item> ;" from the list that follows the line
// "\t<predicate>" in `text`; the item before a removed last one takes its " ;".
std::string dropListItem (std::string& text, std::string_view predicate, std::string_view item)
{
    const std::string header = "\n\t" + std::string (predicate) + "\n";
    if (countOf (text, header) != 1)
        return "no single " + std::string (predicate) + " list";
    std::size_t previous = std::string::npos;
    for (auto at = text.find (header) + header.size(); at < text.size();)
    {
        const auto line = lineAt (text, at);
        const bool last = endsWith (line, " ;") || endsWith (line, " .");
        const auto entry = line.size() < 5 ? std::string_view() : line.substr (2, line.size() - 4);
        if (entry.empty() || line.substr (0, 2) != "\t\t" || ! (last || endsWith (line, " ,"))
            || entry.find_first_of (" \t,;") != std::string_view::npos)
            return "the " + std::string (predicate) + " list has a line \"" + std::string (line) + "\"";
        if (entry == item)
        {
            if (last && previous == std::string::npos)
                return "the " + std::string (predicate) + " list would be empty";
            const char end = line.back();
            text.erase (at, line.size() + 1);
            if (last)
                text[at - 2] = end;
            return {};
        }
        if (last)
            return {};
        previous = at;
        at += line.size() + 1;
    }
    return "the " + std::string (predicate) + " list does not end";
}

std::string notJuceFile (std::string_view file, std::string_view reason)
{
    return "not a " + std::string (file) + " written by JUCE's LV2 helper (" + std::string (reason) + ")";
}
} // namespace

TtlEdit mendLv2PluginTtl (std::string_view dspTtl)
{
    const Prefix prefixes[] = {
        { "doap", "<http://usefulinc.com/ns/doap#>" },
        { "foaf", "<http://xmlns.com/foaf/0.1/>" },
        { "lv2", "<http://lv2plug.in/ns/lv2core#>" },
        { "rdf", "<http://www.w3.org/1999/02/22-rdf-syntax-ns#>" },
        { "rdfs", "<http://www.w3.org/2000/01/rdf-schema#>" },
        { "xsd", "<http://www.w3.org/2001/XMLSchema#>" },
        { "plug", "<" },
    };
    if (const auto missing = missingPrefix (dspTtl, prefixes); ! missing.empty())
        return ttlEditFailure (notJuceFile ("dsp.ttl", "no " + std::string (missing) + ": prefix"));

    // Each mend finds the plug-in block anew, as the one before may have moved it.
    std::string text (dspTtl);
    for (const auto mend : { maintainerOnProject, defineProgramProperty })
    {
        std::string error;
        const auto plugin = findPluginBlock (text, error);
        if (! error.empty())
            return ttlEditFailure (notJuceFile ("dsp.ttl", error));
        if (error = mend (text, plugin); ! error.empty())
            return ttlEditFailure (error);
    }
    for (const auto mend : { mailtoMaintainer, dropParameterPortProperties })
        if (const auto error = mend (text); ! error.empty())
            return ttlEditFailure (error);
    return { true, std::move (text), {} };
}

TtlEdit mendLv2UiTtl (std::string_view uiTtl)
{
    const Prefix prefixes[] = {
        { "lv2", "<http://lv2plug.in/ns/lv2core#>" },
        { "opts", "<http://lv2plug.in/ns/ext/options#>" },
        { "ui", "<http://lv2plug.in/ns/extensions/ui#>" },
    };
    if (const auto missing = missingPrefix (uiTtl, prefixes); ! missing.empty())
        return ttlEditFailure (notJuceFile ("ui.ttl", "no " + std::string (missing) + ": prefix"));

    // ui:noUserResize is a feature: JUCE lists it as optional where the editor is not resizable,
    // and that statement stays.
    std::string text (uiTtl);
    if (auto error = dropListItem (text, "lv2:extensionData", "ui:noUserResize"); ! error.empty())
        return ttlEditFailure (error);
    if (auto error = dropListItem (text, "lv2:optionalFeature", "opts:interface"); ! error.empty())
        return ttlEditFailure (error);
    return { true, std::move (text), {} };
}
} // namespace tev
