// The metadata mends of a JUCE-written LV2 bundle: both files of the plate as JUCE writes them,
// the variants JUCE writes for other products, the refusals, a bundle of the plate with one and
// with many presets in lv2_validate and lv2info, and the command-line tool's file handling.
#include "tools/lv2/lv2_metadata.h"
#include "tools/lv2/lv2_units.h"
#include "tests/lv2/lv2_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using lv2test::replaced;

// Must equal the subject of the plug-in block in the fixtures: mendedDsp looks for it after a
// blank line, and lv2info is asked for the plug-in by it.
const std::string kUri = "https://tev-audio.example/plugins/quartz-veil";

// The plate's files as JUCE's LV2 helper writes them, with the build's maker e-mail (the dsp.ttl
// fixture was written before the build had one).
std::string rawDsp()
{
    return replaced (lv2test::readFile (TEV_LV2_FIXTURE_DIR "/tev32_dsp.ttl"), "\t\tfoaf:mbox <> ;\n",
                     "\t\tfoaf:mbox <" TEV_COMPANY_EMAIL "> ;\n");
}

std::string rawUi()
{
    return lv2test::readFile (TEV_LV2_FIXTURE_DIR "/tev32_ui.ttl");
}

// manifest.ttl as JUCE writes it for `programs` programs, the first named "Default".
std::string rawManifest (int programs)
{
    auto manifest = lv2test::readFile (TEV_LV2_FIXTURE_DIR "/tev32_manifest.ttl");
    // With 3 programs the loop adds :preset2, "Factory 1" with Program 1, and :preset3, "Factory
    // 2" with Program 2; the preset number runs one ahead of the program index. With 1 program it
    // adds nothing.
    for (int i = 1; i < programs; ++i)
        manifest += "<" + kUri + ":preset" + std::to_string (i + 1) + ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" + kUri
                    + "> ;\n\trdfs:label \"Factory " + std::to_string (i) + "\" ;\n\tstate:state [ <" + kUri + ":Program> \""
                    + std::to_string (i) + "\"^^xsd:int ; ] .\n\n";
    return manifest;
}

// JUCE's maintainer and release statements of the plate, with the given foaf:mbox object.
std::string maintainerAndRelease (const std::string& indent, const std::string& mbox)
{
    // The text ends in "] ;" and a newline, as a statement that others follow. mendedDsp relies on
    // those last three characters when it turns the semicolon into the dot that closes the project
    // block.
    return indent + "doap:maintainer [\n" + indent + "\ta foaf:Person ;\n" + indent + "\tfoaf:name \"Tev Audio\" ;\n" + indent
           + "\tfoaf:homepage <https://tev-audio.example> ;\n" + indent + "\tfoaf:mbox <" + mbox + "> ;\n" + indent + "] ;\n" + indent
           + "doap:release [\n" + indent + "\ta doap:Version ;\n" + indent + "\tdoap:revision \"0.4.0\" ;\n" + indent + "] ;\n";
}

// The plate's dsp.ttl as the mend writes it from `raw`, whose maintainer has `rawMbox`: the
// maintainer and release on the plug-in's project, the Program property defined before the
// plug-in block, the e-mail a mailto: IRI and no port properties on a parameter.
std::string mendedDsp (const std::string& raw, const std::string& rawMbox = TEV_COMPANY_EMAIL)
{
    // The whole text, e-mail included, is the search pattern, so rawMbox has to be exactly what
    // raw holds. One lv2:project reference takes the place of both statements.
    auto expected = replaced (raw, maintainerAndRelease ("\t", rawMbox), "\tlv2:project plug:project ;\n");
    auto project = "plug:project\n\ta doap:Project ;\n\tdoap:name \"Tev Quartz Veil\" ;\n" + maintainerAndRelease ("\t", "mailto:" TEV_COMPANY_EMAIL);
    project.replace (project.size() - 3, 3, " .\n");
    // The blank line before the IRI and the newline after it pick out the start of the plug-in
    // block, not a mention of the IRI inside another statement.
    expected = replaced (expected, "\n\n<" + kUri + ">\n", "\n\n" + project + "\n" + std::string (tev::kLv2ProgramDefinition) + "\n<" + kUri + ">\n");
    // replaced takes out the first match only. A raw file with port properties of another form
    // needs a further removal by the caller, as the test of other products' variants does.
    expected = replaced (expected, "\tlv2:portProperty lv2:enumeration , lv2:toggled ;\n", "");
    return expected;
}

// Writes a bundle folder of the plate's three files.
void writeBundle (const std::filesystem::path& folder, const std::string& dsp, const std::string& ui, const std::string& manifest)
{
    std::filesystem::create_directories (folder);
    lv2test::writeFile (folder / "dsp.ttl", dsp);
    lv2test::writeFile (folder / "ui.ttl", ui);
    lv2test::writeFile (folder / "manifest.ttl", manifest);
}
} // namespace

TEST (Lv2Metadata, ThePlatesFilesGetExactlyTheirMends)
{
    const auto dsp = tev::mendLv2PluginTtl (rawDsp());
    ASSERT_TRUE (dsp.ok) << dsp.error;
    EXPECT_EQ (dsp.text, mendedDsp (rawDsp()));

    const auto ui = tev::mendLv2UiTtl (rawUi());
    ASSERT_TRUE (ui.ok) << ui.error;
    // Neighbouring lines are part of both patterns because the same names stand in two lists. The
    // first takes ui:noUserResize out of lv2:extensionData, the second takes opts:interface out of
    // lv2:optionalFeature.
    auto expected = replaced (rawUi(), "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n", "\t\topts:interface ,\n\t\tui:resize ;\n");
    expected = replaced (expected, "\t\tui:resize ,\n\t\topts:interface ,\n\t\topts:options ;\n", "\t\tui:resize ,\n\t\topts:options ;\n");
    EXPECT_EQ (ui.text, expected);
}

TEST (Lv2Metadata, ASecondRunChangesNothingAndTheUnitsStepMayRunBeforeOrAfter)
{
    const auto once = tev::mendLv2PluginTtl (rawDsp());
    ASSERT_TRUE (once.ok) << once.error;
    // The input now has the project block, the Program property and the mailto: address. The run
    // has to accept them as its own work, neither adding them again nor refusing them as it does a
    // plug:Program defined otherwise.
    const auto twice = tev::mendLv2PluginTtl (once.text);
    ASSERT_TRUE (twice.ok) << twice.error;
    EXPECT_EQ (twice.text, once.text);

    const auto ui = tev::mendLv2UiTtl (rawUi());
    const auto uiTwice = tev::mendLv2UiTtl (ui.text);
    ASSERT_TRUE (uiTwice.ok) << uiTwice.error;
    EXPECT_EQ (uiTwice.text, ui.text);

    const auto plate = tev::describeModel (32);
    const auto unitsFirst = tev::addLv2Units (rawDsp(), plate);
    ASSERT_TRUE (unitsFirst.ok) << unitsFirst.error;
    // One path adds the units and then mends, the other adds the units to the text mended above.
    // Equal bytes at the end mean that neither step needs the other to have run first or disturbs
    // what it wrote.
    const auto thenMended = tev::mendLv2PluginTtl (unitsFirst.text);
    const auto thenUnits = tev::addLv2Units (once.text, plate);
    ASSERT_TRUE (thenMended.ok) << thenMended.error;
    ASSERT_TRUE (thenUnits.ok) << thenUnits.error;
    EXPECT_EQ (thenMended.text, thenUnits.text);
}

TEST (Lv2Metadata, OtherProductsVariantsOfJucesFiles)
{
    // An instrument is an lv2:InstrumentPlugin; a discrete parameter that is not a switch has
    // lv2:enumeration alone; an address already written as mailto: stays.
    auto raw = replaced (rawDsp(), "\n\ta lv2:Plugin ;\n", "\n\ta lv2:InstrumentPlugin ;\n");
    // The parameter with maximum 0.8 becomes a discrete one: its final dot turns into a semicolon
    // and two statements follow. The scale point comes last because a block that ends with its
    // lv2:portProperty is refused.
    raw = replaced (raw, "\tlv2:maximum 0.8 .\n",
                    "\tlv2:maximum 0.8\t ;\n\tlv2:portProperty lv2:enumeration ;\n\tlv2:scalePoint [\n\t\trdfs:label \"Low\" ;\n\t\trdf:value 0 ;\n\t] .\n");
    raw = replaced (raw, "<" TEV_COMPANY_EMAIL ">", "<mailto:" TEV_COMPANY_EMAIL ">");
    const auto dsp = tev::mendLv2PluginTtl (raw);
    ASSERT_TRUE (dsp.ok) << dsp.error;
    // mendedDsp removes the line that has lv2:toggled, the outer call the line with
    // lv2:enumeration alone. The expected project block has one mailto: whatever rawMbox is, so a
    // doubled prefix would fail here.
    EXPECT_EQ (dsp.text, replaced (mendedDsp (raw, "mailto:" TEV_COMPANY_EMAIL), "\tlv2:portProperty lv2:enumeration ;\n", ""));

    // An editor that cannot be resized declares ui:noUserResize as an optional feature, which
    // is what the feature is for: that statement stays.
    const auto fixedSize = replaced (rawUi(), "\t\tui:resize ,\n\t\topts:interface ,\n", "\t\tui:noUserResize ,\n\t\topts:interface ,\n");
    const auto ui = tev::mendLv2UiTtl (fixedSize);
    ASSERT_TRUE (ui.ok) << ui.error;
    EXPECT_NE (ui.text.find ("\tlv2:optionalFeature\n\t\tui:noUserResize ,\n\t\topts:options ;\n"), std::string::npos) << ui.text;
    EXPECT_EQ (ui.text.find ("ui:noUserResize"), ui.text.rfind ("ui:noUserResize")) << ui.text;
}

TEST (Lv2Metadata, RefusesFilesItCannotMendWithOneLine)
{
    const auto dsp = rawDsp();
    const auto ui = rawUi();
    const std::string notDsp = "not a dsp.ttl written by JUCE's LV2 helper ";
    const std::string notUi = "not a ui.ttl written by JUCE's LV2 helper ";
    // Rows made with replaced change one spot of a file that would otherwise be mended, so the
    // message belongs to that spot. The empty dsp.ttl lacks everything at once, and its message
    // shows that the doap: prefix is missed before the xsd: prefix or the plug-in block.
    const struct
    {
        const char* what;
        bool isUi;
        std::string ttl;
        std::string error;
    } cases[] = {
        { "an empty dsp.ttl", false, "", notDsp + "(no doap: prefix)" },
        { "no xsd: prefix for the program's range", false, replaced (dsp, "@prefix xsd:", "@prefix xsx:"), notDsp + "(no xsd: prefix)" },
        { "no plug-in block", false, replaced (dsp, "\ta lv2:Plugin ;", "\ta lv2:Thing ;"), notDsp + "(no lv2:Plugin)" },
        { "two plug-in blocks", false, replaced (dsp, "\ta pg:InputGroup ;", "\ta lv2:Plugin ;"), notDsp + "(more than one plug-in block)" },
        { "no maintainer e-mail", false, replaced (dsp, "\t\tfoaf:mbox <" TEV_COMPANY_EMAIL "> ;\n", ""), "the maintainer has no single foaf:mbox" },
        { "an empty maintainer e-mail, as JUCE writes it without COMPANY_EMAIL", false,
          replaced (dsp, "<" TEV_COMPANY_EMAIL ">", "<>"), "the maintainer's e-mail is empty: juce_add_plugin needs a COMPANY_EMAIL" },
        { "a web page for an e-mail", false, replaced (dsp, "<" TEV_COMPANY_EMAIL ">", "<https://tev-audio.example>"),
          "the maintainer's e-mail \"https://tev-audio.example\" is not an address" },
        { "a maintainer e-mail without a host", false, replaced (dsp, "<" TEV_COMPANY_EMAIL ">", "<support@>"),
          "the maintainer's e-mail \"support@\" is not an address" },
        { "port properties as a parameter's last statement", false,
          replaced (dsp, "\tlv2:portProperty lv2:enumeration , lv2:toggled ;\n\tlv2:scalePoint [",
                    "\tlv2:portProperty lv2:enumeration , lv2:toggled .\n\nplug:x\n\tlv2:scalePoint ["),
          "a parameter block ends with its lv2:portProperty" },
        { "a maintainer without its release", false, replaced (dsp, "\tdoap:release [\n\t\ta doap:Version ;\n\t\tdoap:revision \"0.4.0\" ;\n\t] ;\n", ""),
          "the plug-in block has no doap:maintainer followed by its doap:release" },
        { "a plug:project the plug-in does not name", false,
          replaced (dsp, "\nplug:input_group_1\n", "\nplug:project\n\ta doap:Project .\n\nplug:input_group_1\n"),
          "plug:project is not the plug-in's lv2:project" },
        { "another plug:Program", false,
          replaced (dsp, "\nplug:input_group_1\n", "\nplug:Program\n\ta rdf:Property ;\n\trdfs:label \"Preset\" .\n\nplug:input_group_1\n"),
          "plug:Program is defined otherwise" },
        { "a ui.ttl of another writer", true, "<x> a <y> .\n", notUi + "(no lv2: prefix)" },
        { "no extension data list", true, replaced (ui, "\tlv2:extensionData\n", "\tlv2:extension\n"), "no single lv2:extensionData list" },
        { "ui:noUserResize the only extension data", true,
          replaced (ui, "\t\tui:idleInterface ,\n\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n", "\t\tui:noUserResize ;\n"),
          "the lv2:extensionData list would be empty" },
        { "a list line of another shape", true, replaced (ui, "\t\topts:interface ,\n\t\topts:options ;\n", "\t\topts:interface , opts:options ;\n"),
          "the lv2:optionalFeature list has a line \"\t\topts:interface , opts:options ;\"" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = c.isUi ? tev::mendLv2UiTtl (c.ttl) : tev::mendLv2PluginTtl (c.ttl);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, c.error);
        EXPECT_EQ (result.error.find ('\n'), std::string::npos);
    }
}

TEST (Lv2Metadata, NoCatalogParameterTakesTheNamesTheMendAdds)
{
    // JUCE names a parameter plug:<id>, beside the mend's plug:project and plug:Program.
    for (int id = 2; id <= 62; ++id)
    {
        // In Turtle two blocks with one subject describe one resource, so a parameter called
        // project would mix its statements with those of the mend's project. The comparison is
        // case-sensitive: "program" would pass, "Program" would not.
        const auto d = tev::describeModel (id);
        for (int n = 0; n < d.parameterCount; ++n)
        {
            const std::string parameter = d.parameters[n].id;
            EXPECT_NE (parameter, "project") << "product " << id;
            EXPECT_NE (parameter, "Program") << "product " << id;
        }
    }
}

// The plate's bundle as JUCE writes it fails lv2_validate; mended by the tool, it passes with one
// program or many, and lv2info sees the maker and every preset.
TEST (Lv2Metadata, AMendedBundleValidatesWithAnyNumberOfPresets)
{
    // A missing tool fails the test instead of skipping it, so a machine without the validators
    // cannot report a pass. sord_validate is looked for as well because the lv2_validate script
    // runs it.
    ASSERT_TRUE (lv2test::onPath ("lv2_validate") && lv2test::onPath ("sord_validate"))
        << "lv2_validate needs lv2-dev and sordi (tools/deps.sh)";
    ASSERT_TRUE (lv2test::onPath ("lv2info")) << "lv2info needs lilv-utils (tools/deps.sh)";
    const lv2test::ScratchFolder folder ("lv2_metadata_tests");
    const auto bundle = folder.path / "Tev Quartz Veil.lv2";

    writeBundle (bundle, rawDsp(), rawUi(), rawManifest (1));
    const auto raw = lv2test::validateBundle (bundle, folder.path);
    // This baseline shows that the validator does object to the raw files, so the zero below is
    // the mend's doing. errorsFound gives -1 when the closing line is missing, so a validator that
    // did not run matches neither number.
    EXPECT_EQ (lv2test::errorsFound (raw), 8) << raw.out;

    // 1 leaves the manifest without added presets; 7 and 40 add 6 and 39. The raw files are
    // written again for each count, because the previous round left mended ones in the folder.
    for (const int programs : { 1, 7, 40 })
    {
        SCOPED_TRACE (std::to_string (programs) + " programs");
        writeBundle (bundle, rawDsp(), rawUi(), rawManifest (programs));
        const auto mend = lv2test::runProgram ({ TEV_LV2_METADATA_TOOL, bundle.string() });
        ASSERT_EQ (mend.exitCode, 0) << mend.err;
        const auto validation = lv2test::validateBundle (bundle, folder.path);
        EXPECT_EQ (lv2test::errorsFound (validation), 0) << validation.out;
        EXPECT_EQ (validation.exitCode, 0);

        const auto info = lv2test::describePlugin (bundle, kUri, folder.path);
        ASSERT_EQ (info.exitCode, 0) << info.err;
        EXPECT_NE (info.out.find ("\tClass:             Plugin\n"), std::string::npos) << info.out;
        // The maintainer no longer stands in the plug-in block, so lv2info reaches the name and
        // the address through lv2:project.
        EXPECT_NE (info.out.find ("\tAuthor:            Tev Audio\n"), std::string::npos) << info.out;
        EXPECT_NE (info.out.find ("\tAuthor Email:      mailto:" TEV_COMPANY_EMAIL "\n"), std::string::npos) << info.out;
        // lv2info lists them in no particular order.
        auto presets = lv2test::listedPresets (info.out);
        // Text order puts "Factory 10" before "Factory 2", so the expected names are sorted by the
        // same rule instead of staying in number order. Comparing the vectors also catches a
        // preset listed twice.
        std::sort (presets.begin(), presets.end());
        std::vector<std::string> expected { "Default" };
        for (int i = 1; i < programs; ++i)
            expected.push_back ("Factory " + std::to_string (i));
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (presets, expected) << info.out;
    }
}

// Gives each test its own raw bundle on disk, on which the command-line tool runs as a separate
// process. The tests then look at its exit code, its stderr and what is left in the folder.
class Lv2MetadataTool : public ::testing::Test
{
protected:
    // Declared before bundle, which is built from its path: members are initialised in order of
    // declaration.
    const lv2test::ScratchFolder folder { "lv2_metadata_tests" };
    const std::filesystem::path bundle = folder.path / "Tev Quartz Veil.lv2";

    void SetUp() override { writeBundle (bundle, rawDsp(), rawUi(), rawManifest (1)); }

    // Names whatever is in the folder, so a temporary file left behind shows up in the comparison.
    // Sorted, because directory_iterator gives no fixed order.
    std::vector<std::string> filesInBundle()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (bundle))
            names.push_back (entry.path().filename().string());
        std::sort (names.begin(), names.end());
        return names;
    }
};

TEST_F (Lv2MetadataTool, MendsBothFilesOnceAndLeavesNoTemporaryFile)
{
    const auto first = lv2test::runProgram ({ TEV_LV2_METADATA_TOOL, bundle.string() });
    ASSERT_EQ (first.exitCode, 0) << first.err;
    EXPECT_EQ (first.err, "");
    // The expected text comes from the library functions themselves, so this checks what the tool
    // reads and writes; the mends are compared with separately built text in the tests above.
    EXPECT_EQ (lv2test::readFile (bundle / "dsp.ttl"), tev::mendLv2PluginTtl (rawDsp()).text);
    EXPECT_EQ (lv2test::readFile (bundle / "ui.ttl"), tev::mendLv2UiTtl (rawUi()).text);
    EXPECT_EQ (lv2test::readFile (bundle / "manifest.ttl"), rawManifest (1));

    const auto second = lv2test::runProgram ({ TEV_LV2_METADATA_TOOL, bundle.string() });
    EXPECT_EQ (second.exitCode, 0) << second.err;
    EXPECT_EQ (lv2test::readFile (bundle / "dsp.ttl"), tev::mendLv2PluginTtl (rawDsp()).text);
    EXPECT_EQ (filesInBundle(), (std::vector<std::string> { "dsp.ttl", "manifest.ttl", "ui.ttl" }));

    // A plug-in without an editor has no ui.ttl.
    std::filesystem::remove (bundle / "ui.ttl");
    // Raw again, since the file from the runs above is already mended and would match even if the
    // tool did nothing without a ui.ttl.
    lv2test::writeFile (bundle / "dsp.ttl", rawDsp());
    const auto withoutUi = lv2test::runProgram ({ TEV_LV2_METADATA_TOOL, bundle.string() });
    EXPECT_EQ (withoutUi.exitCode, 0) << withoutUi.err;
    EXPECT_EQ (lv2test::readFile (bundle / "dsp.ttl"), tev::mendLv2PluginTtl (rawDsp()).text);
}

TEST_F (Lv2MetadataTool, AFailedRunSaysWhyInOneLineAndLeavesBothFilesAsTheyWere)
{
    const auto brokenUi = replaced (rawUi(), "\tlv2:extensionData\n", "\tlv2:extension\n");
    const auto missing = folder.path / "missing.lv2";
    const struct
    {
        const char* what;
        std::vector<std::string> arguments;
        std::string ui;
        std::string error;
    } cases[] = {
        { "no folder given", { TEV_LV2_METADATA_TOOL }, rawUi(), "tev-lv2-metadata: usage: tev-lv2-metadata <bundle folder>\n" },
        { "no such folder", { TEV_LV2_METADATA_TOOL, missing.string() }, rawUi(), "tev-lv2-metadata: not a folder: " + missing.string() + "\n" },
        { "a file for a folder", { TEV_LV2_METADATA_TOOL, (bundle / "dsp.ttl").string() }, rawUi(),
          "tev-lv2-metadata: not a folder: " + (bundle / "dsp.ttl").string() + "\n" },
        // dsp.ttl could be mended, ui.ttl not: neither is written.
        { "a ui.ttl it cannot mend", { TEV_LV2_METADATA_TOOL, bundle.string() }, brokenUi,
          "tev-lv2-metadata: " + (bundle / "ui.ttl").string() + ": no single lv2:extensionData list\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // ui.ttl is set for each case, but dsp.ttl is not written again: a case that changed it
        // fails at its own comparison below.
        lv2test::writeFile (bundle / "ui.ttl", c.ui);
        const auto result = lv2test::runProgram (c.arguments);
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_EQ (result.err, c.error);
        EXPECT_EQ (lv2test::readFile (bundle / "dsp.ttl"), rawDsp());
        EXPECT_EQ (lv2test::readFile (bundle / "ui.ttl"), c.ui);
        EXPECT_EQ (filesInBundle(), (std::vector<std::string> { "dsp.ttl", "manifest.ttl", "ui.ttl" }));
    }

    std::filesystem::remove (bundle / "dsp.ttl");
    // dsp.ttl is required, unlike ui.ttl. The last case left the broken ui.ttl in place, yet the
    // message is about dsp.ttl, so a missing dsp.ttl is reported first.
    const auto noDsp = lv2test::runProgram ({ TEV_LV2_METADATA_TOOL, bundle.string() });
    EXPECT_EQ (noDsp.exitCode, 1);
    EXPECT_EQ (noDsp.err, "tev-lv2-metadata: cannot read " + (bundle / "dsp.ttl").string() + "\n");
}
