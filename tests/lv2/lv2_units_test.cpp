// Units added to a JUCE-written dsp.ttl: the pure function over a small file, the catalog's units
// and ids, and the command-line tool's file handling.
#include "tools/lv2/lv2_units.h"
#include "catalog/catalog_fill.h"
#include "tests/lv2/lv2_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
using lv2test::replaced;

// A dsp.ttl as JUCE's LV2 helper writes them, cut down to four parameters and bypass.
constexpr const char* kFixture = R"(@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .
@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .
@prefix plug:  <https://tev-audio.example/plugins/fixture:> .
@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .
@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .
@prefix units: <http://lv2plug.in/ns/extensions/units#> .

plug:cutoff
	a lv2:Parameter ;
	rdfs:label "Cutoff" ;
	rdfs:range atom:Float ;
	lv2:default 1000 ;
	lv2:minimum 20 ;
	lv2:maximum 20000 .

plug:drive
	a lv2:Parameter ;
	rdfs:label "Drive" ;
	rdfs:range atom:Float ;
	lv2:default 0.5 ;
	lv2:minimum 0 ;
	lv2:maximum 1 .

plug:mix
	a lv2:Parameter ;
	rdfs:label "Mix" ;
	rdfs:range atom:Float ;
	lv2:default 100 ;
	lv2:minimum 0 ;
	lv2:maximum 100 .

plug:q
	a lv2:Parameter ;
	rdfs:label "Q" ;
	rdfs:range atom:Float ;
	lv2:default 0.7 ;
	lv2:minimum 0.3 ;
	lv2:maximum 5 .

plug:bypass
	a lv2:Parameter ;
	rdfs:label "Bypass" ;
	rdfs:range atom:Float ;
	lv2:default 0 ;
	lv2:minimum 0 ;
	lv2:maximum 1	 ;
	lv2:portProperty lv2:enumeration , lv2:toggled ;
	lv2:scalePoint [
		rdfs:label "Off" ;
		rdf:value 0 ;
	], [
		rdfs:label "On" ;
		rdf:value 1 ;
	] .

<https://tev-audio.example/plugins/fixture>
	a lv2:Plugin ;
	lv2:port [
		a lv2:OutputPort , lv2:ControlPort ;
		lv2:symbol "latency" ;
		lv2:index 0 ;
		units:unit units:frame ;
	] .
)";

// The catalog side of kFixture: the ids here match the plug: blocks there. Bypass is left out, as
// it is JUCE's own parameter, so addLv2Units has to cope with a block that has no entry in the
// model.
tev::ModelDescriptor fixtureModel()
{
    tev::ModelDescriptor d {};
    // Each entry is id, name, minimum, maximum, default and unit; "drive" has an empty unit so
    // that the unitless path is covered as well.
    tev::fillModel (d, "Fixture", "Four parameters", 0xFF000000U,
                    {
                        { "cutoff", "Cutoff", 20.0f, 20000.0f, 1000.0f, "Hz" },
                        { "drive", "Drive", 0.0f, 1.0f, 0.5f, "" },
                        { "mix", "Mix", 0.0f, 100.0f, 100.0f, "%" },
                        { "q", "Q", 0.3f, 5.0f, 0.7f, "Q" },
                    });
    return d;
}

std::string fixture()
{
    return kFixture;
}


} // namespace

TEST (Lv2Units, EachUnitGoesInsideItsBlockBeforeTheFinalDot)
{
    const auto result = tev::addLv2Units (fixture(), fixtureModel());
    ASSERT_TRUE (result.ok) << result.error;
    // Unitless "drive", JUCE's bypass and the plug-in block stay as they were.
    auto expected = replaced (fixture(), "\tlv2:maximum 20000 .\n", "\tlv2:maximum 20000 ;\n\tunits:unit units:hz .\n");
    // The semicolon takes the place of the dot that closed the block, and the unit statement
    // brings the new closing dot. For mix, "lv2:maximum 100 ." becomes "lv2:maximum 100 ;"
    // followed by "units:unit units:pc ."
    expected = replaced (expected, "\tlv2:maximum 100 .\n", "\tlv2:maximum 100 ;\n\tunits:unit units:pc .\n");
    // Q is not mapped to a vocabulary term, so its unit is written out as an inline node with a
    // label, a symbol and a render format.
    expected = replaced (expected, "\tlv2:maximum 5 .\n",
                         "\tlv2:maximum 5 ;\n"
                         "\tunits:unit [ a units:Unit ; rdfs:label \"quality factor\" ; units:symbol \"Q\" ; units:render \"%f Q\" ] .\n");
    EXPECT_EQ (result.text, expected);
}

TEST (Lv2Units, AnInstrumentsFileGetsItsUnitsToo)
{
    const auto instrument = tev::addLv2Units (replaced (fixture(), "\ta lv2:Plugin ;", "\ta lv2:InstrumentPlugin ;"), fixtureModel());
    const auto effect = tev::addLv2Units (fixture(), fixtureModel());
    ASSERT_TRUE (instrument.ok) << instrument.error;
    // The class line is swapped in the effect's result and the two texts are compared whole, so
    // the units must not depend on the plug-in class.
    EXPECT_EQ (instrument.text, replaced (effect.text, "\ta lv2:Plugin ;", "\ta lv2:InstrumentPlugin ;"));
}

TEST (Lv2Units, ASecondRunChangesNothing)
{
    const auto once = tev::addLv2Units (fixture(), fixtureModel());
    ASSERT_TRUE (once.ok) << once.error;
    // The cutoff block now ends in "units:unit units:hz ." and the run must take that same unit as
    // done. A different one, such as units:khz, is refused in the next test.
    const auto twice = tev::addLv2Units (once.text, fixtureModel());
    ASSERT_TRUE (twice.ok) << twice.error;
    EXPECT_EQ (twice.text, once.text);
}

TEST (Lv2Units, RefusesFilesItCannotAnnotateWithOneLine)
{
    const auto text = fixture();
    const auto qStart = text.find ("plug:q\n");
    // Runs from plug:q up to the start of plug:bypass, blank line included, so that taking it out
    // leaves the other blocks intact.
    const auto qBlock = text.substr (qStart, text.find ("plug:bypass") - qStart);
    // The rows show the rules: a catalog parameter needs its block even when it has no unit, the
    // symbol must match in full (plug:qx is not plug:q), the block must end with " .", and another
    // unit already there is not overwritten. The empty file lacks everything, and its message
    // names the units: prefix.
    const struct
    {
        const char* what;
        std::string ttl;
        std::string error;
    } cases[] = {
        { "a catalog parameter without a block", replaced (fixture(), qBlock, ""), "parameter \"q\" has no plug:q block" },
        { "a unitless catalog parameter without a block", replaced (fixture(), "plug:drive\n", "plug:gain\n"),
          "parameter \"drive\" has no plug:drive block" },
        { "a symbol that only starts like the id", replaced (fixture(), "plug:q\n", "plug:qx\n"), "parameter \"q\" has no plug:q block" },
        { "an empty file", "", "not a dsp.ttl written by JUCE's LV2 helper (no units: prefix)" },
        { "a file of another writer", "plug:cutoff a lv2:Parameter .\n", "not a dsp.ttl written by JUCE's LV2 helper (no units: prefix)" },
        { "no rdfs: prefix for the inline unit's label", replaced (fixture(), "@prefix rdfs:", "@prefix rdfx:"),
          "not a dsp.ttl written by JUCE's LV2 helper (no rdfs: prefix)" },
        { "no plug-in block", replaced (fixture(), "\ta lv2:Plugin ;", "\ta lv2:Thing ;"),
          "not a dsp.ttl written by JUCE's LV2 helper (no lv2:Plugin)" },
        { "a block without its final dot", replaced (fixture(), "lv2:maximum 20000 .\n", "lv2:maximum 20000\n"),
          "the plug:cutoff block does not end with \" .\"" },
        { "a block that names another unit", replaced (fixture(), "lv2:maximum 20000 .", "lv2:maximum 20000 ;\n\tunits:unit units:khz ."),
          "the plug:cutoff block already names another unit" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = tev::addLv2Units (c.ttl, fixtureModel());
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, c.error);
        EXPECT_EQ (result.error.find ('\n'), std::string::npos);
    }
}

TEST (Lv2Units, CatalogUnitsBecomeVocabularyTermsOrInlineUnits)
{
    // The catalog's unit text stands on the left, the object of the units:unit statement on the
    // right. An empty object belongs to a unitless parameter, which gets no statement.
    const struct
    {
        const char* unit;
        const char* object;
    } cases[] = {
        { "", "" },
        { "Hz", "units:hz" },
        { "ms", "units:ms" },
        { "s", "units:s" },
        { "dB", "units:db" },
        { "%", "units:pc" },
        { "st", "units:semitone12TET" },
        { "cent", "units:cent" },
        { "oct", "units:oct" },
        { "deg", "units:degree" },
        { "Q", R"([ a units:Unit ; rdfs:label "quality factor" ; units:symbol "Q" ; units:render "%f Q" ])" },
        { "x", R"([ a units:Unit ; rdfs:label "times" ; units:symbol "x" ; units:render "%f x" ])" },
        { "rad", R"([ a units:Unit ; rdfs:label "radians" ; units:symbol "rad" ; units:render "%f rad" ])" },
        { ":1", R"([ a units:Unit ; rdfs:label "ratio" ; units:symbol ":1" ; units:render "%f :1" ])" },
        { "ips", R"([ a units:Unit ; rdfs:label "inches per second" ; units:symbol "ips" ; units:render "%f ips" ])" },
        // A unit nobody named yet still reaches the host, quoted and with its '%' kept literal.
        { "\"%", R"([ a units:Unit ; rdfs:label "\"%" ; units:symbol "\"%" ; units:render "%f \"%%" ])" },
    };
    // Collects the units checked here. The catalog loop below fails on a unit that is not among
    // them, so a new catalog unit needs its own row in the table.
    std::set<std::string> mapped;
    for (const auto& c : cases)
    {
        EXPECT_EQ (tev::lv2UnitObject (c.unit), c.object) << "unit \"" << c.unit << "\"";
        mapped.insert (c.unit);
    }

    // Every unit of the catalog is one of the above, and every id is its own LV2 symbol: JUCE
    // writes plug:<URL-escaped id>, which leaves letters, digits and underscores alone.
    for (int id = 2; id <= 62; ++id)
    {
        const auto d = tev::describeModel (id);
        for (int n = 0; n < d.parameterCount; ++n)
        {
            const std::string parameter = d.parameters[n].id;
            EXPECT_TRUE (mapped.count (d.parameters[n].unit)) << "product " << id << " " << parameter << " unit \"" << d.parameters[n].unit << "\"";
            // An id with a space, say, would be written escaped, and a search for plug:<id> would
            // then miss its block.
            EXPECT_EQ (parameter.find_first_not_of ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), std::string::npos)
                << "product " << id << " " << parameter;
            // An LV2 symbol may not begin with a digit. The empty id needs its own test because
            // the check above finds no wrong character in it and passes.
            EXPECT_FALSE (parameter.empty() || (parameter[0] >= '0' && parameter[0] <= '9')) << "product " << id << " " << parameter;
        }
    }
}

TEST (Lv2Units, AnnotatedFileStillParsesAsTurtle)
{
    if (! lv2test::serdiAvailable())
        GTEST_SKIP() << "serdi is not installed";
    const auto result = tev::addLv2Units (fixture(), fixtureModel());
    ASSERT_TRUE (result.ok) << result.error;
    const lv2test::ScratchFolder folder ("lv2_units_tests");
    const auto path = folder.path / "fixture.ttl";
    lv2test::writeFile (path, result.text);
    // N-Triples writes prefixed names out in full and puts one triple on a line, so plain text
    // searches are enough below.
    const auto parsed = lv2test::parseTurtle (path);
    ASSERT_EQ (parsed.exitCode, 0) << parsed.err;
    const std::string plug = "<https://tev-audio.example/plugins/fixture:";
    const std::string unit = "<http://lv2plug.in/ns/extensions/units#unit>";
    EXPECT_NE (parsed.out.find (plug + "cutoff> " + unit + " <http://lv2plug.in/ns/extensions/units#hz> .\n"), std::string::npos);
    EXPECT_NE (parsed.out.find (plug + "mix> " + unit + " <http://lv2plug.in/ns/extensions/units#pc> .\n"), std::string::npos);
    // The inline unit becomes a blank node whose label the writer picks, so the search stops after
    // "_:". The next check finds the symbol by its predicate and value alone.
    EXPECT_NE (parsed.out.find (plug + "q> " + unit + " _:"), std::string::npos);
    EXPECT_NE (parsed.out.find ("<http://lv2plug.in/ns/extensions/units#symbol> \"Q\" .\n"), std::string::npos);
    EXPECT_EQ (parsed.out.find (plug + "drive> " + unit), std::string::npos);
    EXPECT_EQ (parsed.out.find (plug + "bypass> " + unit), std::string::npos);
}

// The tool as the build runs it, on the dsp.ttl JUCE wrote for product 32.
class Lv2UnitsTool : public ::testing::Test
{
protected:
    const lv2test::ScratchFolder folder { "lv2_units_tests" };
    const std::filesystem::path ttl = folder.path / "dsp.ttl";
    // readFile gives an empty string for a file it cannot open, which is why the first test below
    // asserts that there is text here.
    const std::string original = lv2test::readFile (TEV_LV2_FIXTURE_DIR "/tev32_dsp.ttl");

    // The tool works on a copy, so the fixture file itself stays unchanged.
    void SetUp() override { lv2test::writeFile (ttl, original); }

    lv2test::Run run (const std::string& productId, const std::filesystem::path& path)
    {
        return lv2test::runProgram ({ TEV_LV2_UNITS_TOOL, productId, path.string() });
    }

    // Counts the entries of the scratch folder: dsp.ttl alone gives 1, and a temporary file left
    // beside it would give 2.
    bool onlyTheFileInItsFolder()
    {
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator (folder.path))
            ++entries;
        return entries == 1;
    }
};

TEST_F (Lv2UnitsTool, AddsThePlateUnitsOnceAndLeavesNoTemporaryFile)
{
    ASSERT_FALSE (original.empty());
    const auto first = run ("32", ttl);
    ASSERT_EQ (first.exitCode, 0) << first.err;
    EXPECT_EQ (first.err, "");
    const auto once = lv2test::readFile (ttl);
    // The library function on the same input gives the expected text, so this comparison is about
    // the tool's reading and writing.
    const auto expected = tev::addLv2Units (original, tev::describeModel (32));
    ASSERT_TRUE (expected.ok);
    EXPECT_EQ (once, expected.text);
    // A literal check that does not rest on addLv2Units: the plate's parameter with maximum 18000
    // must have its unit in the file.
    EXPECT_NE (once.find ("lv2:maximum 18000 ;\n\tunits:unit units:hz .\n"), std::string::npos);

    const auto second = run ("32", ttl);
    EXPECT_EQ (second.exitCode, 0) << second.err;
    EXPECT_EQ (lv2test::readFile (ttl), once);
    // Looked at after both runs, so it covers the run that adds the units and the run that finds
    // them there.
    EXPECT_TRUE (onlyTheFileInItsFolder());
}

TEST_F (Lv2UnitsTool, AFailedRunSaysWhyInOneLineAndLeavesTheFileAsItWas)
{
    // In the first row the file has blocks for some of product 31's parameters but none for
    // "size". The run must refuse as a whole and not write the units of the parameters that do
    // fit.
    const struct
    {
        const char* what;
        std::string productId;
        std::filesystem::path path;
        std::string error;
    } cases[] = {
        // The chamber (31) has the plate's decay, predelay and damping, and a unitless "size".
        { "another product's file", "31", ttl, "tev-lv2-units: " + ttl.string() + ": parameter \"size\" has no plug:size block\n" },
        { "no such file", "32", ttl.parent_path() / "missing.ttl", "tev-lv2-units: cannot read " + (ttl.parent_path() / "missing.ttl").string() + "\n" },
        { "a product id that is not a number", "32x", ttl, "tev-lv2-units: not a product id: 32x\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = run (c.productId, c.path);
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_EQ (result.err, c.error);
        // Compared even in the row that names another path. The folder check after it also shows
        // that the tool did not create missing.ttl.
        EXPECT_EQ (lv2test::readFile (ttl), original);
        EXPECT_TRUE (onlyTheFileInItsFolder());
    }
}
