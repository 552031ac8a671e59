// --list and --describe against the catalog itself, for every product id.

#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"
#include "tests/render/render_support.h"
#include "tools/render/catalog_text.h"

using namespace tevrendertest;

namespace
{
// The JSON value as the float the catalog holds.
float asFloat (const juce::var& v)
{
    // The parser yields a double, and narrowing it gives back the float nearest to the printed
    // text. Typed 0.15 becomes exactly 0.15f this way, while comparing as doubles would fail,
    // because 0.15f widened is not 0.15.
    return (float) (double) v;
}
} // namespace

TEST (CatalogText, DescribeJsonCarriesEveryParameterOfEveryProduct)
{
    std::vector<int> ids;
    // These are the same 61 ids that the list test expects, 2 to 62.
    for (int id = 2; id <= 62; ++id)
        ids.push_back (id);
    // Ids on both sides of that range, a negative one included, must still give a complete JSON
    // object that agrees with the fallback description.
    ids.insert (ids.end(), { 0, 1, -3, 63, 1000 });
    for (int id : ids)
    {
        SCOPED_TRACE (id);
        const auto d = tev::describeModel (id);
        // Parsing the printed text, rather than searching it, also proves that the output is
        // well-formed JSON.
        const auto json = juce::JSON::parse (juce::String (tevrender::describeProduct (id, true)));
        ASSERT_TRUE (json.isObject());
        EXPECT_EQ ((int) json["id"], id);
        EXPECT_EQ (json["name"].toString(), d.name);
        EXPECT_EQ (json["plugin"].toString(), juce::String ("Tev ") + d.name);
        EXPECT_EQ (json["subtitle"].toString(), d.subtitle);
        EXPECT_EQ (json["kind"].toString(), id >= 55 ? "instrument" : "effect");
        EXPECT_EQ ((bool) json["model"], tev::isCatalogModel (id));
        EXPECT_EQ ((double) json["tailSeconds"], tev::Processor (id).getTailLengthSeconds());
        const auto* parameters = json["parameters"].getArray();
        // The pointer is null when "parameters" is missing or not an array, so the test has to
        // stop here before it is dereferenced.
        ASSERT_NE (parameters, nullptr);
        // The loop indexes the JSON array up to the catalog's count, so a mismatch ends the test
        // instead of reading past the end.
        ASSERT_EQ (parameters->size(), d.parameterCount);
        for (int n = 0; n < d.parameterCount; ++n)
        {
            const auto& p = (*parameters)[n];
            const auto& spec = d.parameters[n];
            EXPECT_EQ (p["id"].toString(), spec.id);
            EXPECT_EQ (p["label"].toString(), spec.label);
            EXPECT_EQ (asFloat (p["minimum"]), spec.minimum) << spec.id;
            EXPECT_EQ (asFloat (p["maximum"]), spec.maximum) << spec.id;
            EXPECT_EQ (asFloat (p["default"]), spec.defaultValue) << spec.id;
            EXPECT_EQ (p["unit"].toString(), spec.unit);
        }
    }
}

TEST (CatalogText, JsonShowsTheCatalogsNumbersAsTyped)
{
    // Looks at the raw text because parsing would hide the difference: 0.15f widened to double
    // prints as 0.15000000596..., yet narrows back to the same float. The comma in each search
    // string proves that the number ends there.
    const auto text = tevrender::describeProduct (32, true);
    EXPECT_NE (text.find ("\"minimum\": 0.15,"), std::string::npos) << text;
    EXPECT_NE (text.find ("\"default\": 0.35,"), std::string::npos) << text;
}

TEST (CatalogText, ListHoldsTheSixtyOneModels)
{
    const auto json = juce::JSON::parse (juce::String (tevrender::listModels (true)));
    const auto* models = json.getArray();
    ASSERT_NE (models, nullptr);
    ASSERT_EQ (models->size(), 61);
    for (int i = 0; i < 61; ++i)
    {
        // Models are listed in id order without gaps, so index 0 holds id 2 and index 60 holds id
        // 62.
        const int id = i + 2;
        EXPECT_EQ ((int) (*models)[i]["id"], id);
        EXPECT_EQ ((*models)[i]["name"].toString(), tev::describeModel (id).name);
        EXPECT_EQ ((int) (*models)[i]["parameterCount"], tev::describeModel (id).parameterCount);
    }

    juce::StringArray lines;
    lines.addLines (juce::String (tevrender::listModels (false)));
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 61);
    // Index 30 of the text list is id 32 by the same offset of 2, provided that each model takes
    // exactly one line.
    EXPECT_TRUE (lines[30].contains ("32") && lines[30].contains ("Tev Quartz Veil") && lines[30].contains ("Cross-coupled all-pass plate"))
        << lines[30];
}

TEST (CatalogText, DescribeTextShowsRangesAndUnits)
{
    const auto text = juce::String (tevrender::describeProduct (32, false));
    EXPECT_TRUE (text.contains ("Tev Quartz Veil: Cross-coupled all-pass plate"));
    EXPECT_TRUE (text.contains ("tail 30 s"));
    juce::StringArray lines;
    lines.addLines (text);
    // The match is on a whole line, so it fixes the column widths and the number format as well as
    // the values. The index is -1 when no line is equal.
    const auto damping = lines.indexOf ("    damping       Damping                  500     18000      6500  Hz");
    EXPECT_GE (damping, 0) << text;
    EXPECT_TRUE (juce::String (tevrender::describeProduct (0, false)).contains ("no parameters"));
}

TEST (CatalogText, CommandLinePrintsThemOnStdout)
{
    ScratchDirectory dir;
    // The first element spells out its type because the loop deduces the element type from it; the
    // bare braced lists after it could not supply one.
    for (const auto& arguments : { std::vector<std::string> { "--list" }, { "--list", "--json" }, { "--describe", "55" },
                                   { "--describe", "55", "--json" }, { "--help" }, { "--version" } })
    {
        const auto run = runRenderer (arguments, dir.get());
        EXPECT_EQ (run.exitCode, 0) << arguments[0];
        EXPECT_FALSE (run.out.empty()) << arguments[0];
        EXPECT_TRUE (run.err.empty()) << run.err;
    }
    // The whole of stdout goes to the parser, so any extra line printed around the JSON would
    // break this.
    const auto json = juce::JSON::parse (juce::String (runRenderer ({ "--describe", "55", "--json" }, dir.get()).out));
    EXPECT_EQ (json["name"].toString(), tev::describeModel (55).name);
}
