// A built LV2 bundle. Lv2Bundle: every parameter of the product with a unit in the catalog carries
// it in dsp.ttl, and the file still parses. Lv2BundleMetadata: lv2_validate finds no error in the
// bundle, and lv2info shows the plug-in's class, the maker with an e-mail address and every preset
// of the manifest.
// Usage: lv2_bundle_tests --product <id> --ttl <path to the bundle's dsp.ttl> [--gtest_filter=...]
#include "tools/lv2/lv2_units.h"
#include "tests/lv2/lv2_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Both globals are written by main before the tests run and only read afterwards. Without
// --product the id stays 32, the one product for which some tests also check fixed values.
int productId = 32;
std::filesystem::path ttlPath;

// Cuts out one subject's block: from the line that holds only "plug:" and the id up to the next
// blank line, or an empty string if there is no such line. The newlines on both sides of the id
// keep "gain" from matching "gain2".
std::string blockOf (const std::string& ttl, const std::string& id)
{
    const auto start = ttl.find ("\nplug:" + id + "\n");
    if (start == std::string::npos)
        return {};
    // start + 1 skips the leading newline. With start 100 and the blank line at 180, this takes 79
    // characters, 101 to 179. For a last block with no blank line after it, find gives npos and
    // substr stops at the end of the text.
    return ttl.substr (start + 1, ttl.find ("\n\n", start + 1) - start - 1);
}
} // namespace

TEST (Lv2Bundle, EveryParameterWithAUnitCarriesIt)
{
    const auto ttl = lv2test::readFile (ttlPath);
    ASSERT_FALSE (ttl.empty()) << ttlPath;
    const auto d = tev::describeModel (productId);
    int withUnit = 0;
    for (int n = 0; n < d.parameterCount; ++n)
    {
        const std::string id = d.parameters[n].id;
        const auto block = blockOf (ttl, id);
        ASSERT_FALSE (block.empty()) << id;
        const auto object = tev::lv2UnitObject (d.parameters[n].unit);
        // An empty object means there is no unit to write for this parameter, so its block must
        // not mention one.
        if (object.empty())
        {
            EXPECT_EQ (block.find ("units:unit"), std::string::npos) << block;
            continue;
        }
        ++withUnit;
        const std::string last = "\n\tunits:unit " + object + " .";
        // Compares the block's tail, so the unit has to be the statement that closes the block.
        // The min keeps the start position from wrapping below zero: a block shorter than the
        // expected tail is compared whole and fails instead of throwing.
        EXPECT_EQ (block.substr (block.size() - std::min (block.size(), last.size())), last) << block;
        // The first and last hit being the same position means the unit is written exactly once.
        EXPECT_EQ (block.find ("units:unit"), block.rfind ("units:unit")) << block;
    }
    EXPECT_EQ (blockOf (ttl, "bypass").find ("units:unit"), std::string::npos);
    if (productId == 32)
    {
        EXPECT_EQ (withUnit, 3); // decay s, predelay ms, damping Hz
    }
}

TEST (Lv2Bundle, FileParsesAsTurtle)
{
    if (! lv2test::serdiAvailable())
        GTEST_SKIP() << "serdi is not installed";
    const auto parsed = lv2test::parseTurtle (ttlPath);
    EXPECT_EQ (parsed.exitCode, 0) << parsed.err;
    // A warning printed with exit code 0 fails here too.
    EXPECT_EQ (parsed.err, "");
    if (productId == 32)
    {
        // The full URIs show that the prefixes resolve as well as parse.
        EXPECT_NE (parsed.out.find ("<https://tev-audio.example/plugins/quartz-veil:damping> "
                                    "<http://lv2plug.in/ns/extensions/units#unit> <http://lv2plug.in/ns/extensions/units#hz> .\n"),
                   std::string::npos);
    }
}

// The plug-in's URI: JUCE's dsp.ttl declares "@prefix plug: <URI:>".
std::string pluginUri (const std::string& dsp)
{
    const std::string prefix = "\n@prefix plug:  <";
    const auto start = dsp.find (prefix);
    // A missing prefix passes npos on to end, so one check below covers both failures.
    const auto end = start == std::string::npos ? start : dsp.find (":> .\n", start);
    return end == std::string::npos ? std::string() : dsp.substr (start + prefix.size(), end - start - prefix.size());
}

// The labels of the presets manifest.ttl lists, from its triples.
std::vector<std::string> manifestPresets (const std::filesystem::path& manifest)
{
    const auto parsed = lv2test::parseTurtle (manifest);
    EXPECT_EQ (parsed.exitCode, 0) << parsed.err;
    const std::string preset = " <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://lv2plug.in/ns/ext/presets#Preset> .";
    const std::string label = " <http://www.w3.org/2000/01/rdf-schema#label> \"";
    std::vector<std::string> subjects, labels;
    std::stringstream lines (parsed.out);
    for (std::string line; std::getline (lines, line);)
        if (line.size() > preset.size() && line.substr (line.size() - preset.size()) == preset)
            subjects.push_back (line.substr (0, line.size() - preset.size()));
    // A second pass, because a preset's label is a separate triple that may stand anywhere in the
    // output. EXPECT is used since ASSERT needs a void function.
    for (const auto& subject : subjects)
    {
        const auto at = parsed.out.find (subject + label);
        EXPECT_NE (at, std::string::npos) << subject << " has no label";
        if (at != std::string::npos)
        {
            const auto from = at + subject.size() + label.size();
            labels.push_back (parsed.out.substr (from, parsed.out.find ("\" .\n", from) - from));
        }
    }
    // Sorted so that file order does not matter; duplicates stay and count in the comparison.
    std::sort (labels.begin(), labels.end());
    return labels;
}

TEST (Lv2BundleMetadata, ValidatesWithoutAnError)
{
    // Missing tools fail this test, whereas the parse test above skips.
    ASSERT_TRUE (lv2test::onPath ("lv2_validate") && lv2test::onPath ("sord_validate"))
        << "lv2_validate needs lv2-dev and sordi (tools/deps.sh)";
    const lv2test::ScratchFolder folder ("lv2_bundle_tests");
    const auto validation = lv2test::validateBundle (ttlPath.parent_path(), folder.path);
    EXPECT_EQ (lv2test::errorsFound (validation), 0) << validation.out << validation.err;
    EXPECT_EQ (validation.exitCode, 0);
    // The three files JUCE writes, all of them validated.
    EXPECT_EQ (lv2test::ttlFilesOf (ttlPath.parent_path()).size(), 3u);
}

TEST (Lv2BundleMetadata, HostsSeeTheMakerAndEveryPreset)
{
    ASSERT_TRUE (lv2test::onPath ("lv2info")) << "lv2info needs lilv-utils (tools/deps.sh)";
    ASSERT_TRUE (lv2test::serdiAvailable()) << "serdi is not installed (tools/deps.sh)";
    const auto uri = pluginUri (lv2test::readFile (ttlPath));
    ASSERT_FALSE (uri.empty());
    const lv2test::ScratchFolder folder ("lv2_bundle_tests");
    const auto info = lv2test::describePlugin (ttlPath.parent_path(), uri, folder.path);
    ASSERT_EQ (info.exitCode, 0) << info.err;
    EXPECT_NE (info.out.find ("\tAuthor:            Tev Audio\n"), std::string::npos) << info.out;
    EXPECT_NE (info.out.find ("\tAuthor Email:      mailto:" TEV_COMPANY_EMAIL "\n"), std::string::npos) << info.out;
    // Hosts sort instruments by their class, which the plug-in's types give.
    const std::string pluginClass = productId >= 55 ? "Instrument Plugin" : "Plugin";
    // The tab before and newline after the name keep "Plugin" from matching "Instrument Plugin".
    // Product 54 expects the former, 55 the latter.
    EXPECT_NE (info.out.find ("\tClass:             " + pluginClass + "\n"), std::string::npos) << info.out;

    const auto expected = manifestPresets (ttlPath.parent_path() / "manifest.ttl");
    // Without this, two empty lists would compare equal.
    EXPECT_FALSE (expected.empty());
    auto listed = lv2test::listedPresets (info.out);
    std::sort (listed.begin(), listed.end());
    EXPECT_EQ (listed, expected) << info.out;
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // InitGoogleTest has already removed its own flags. The bound guarantees a value after each
    // flag, so a flag in last place is ignored; a repeated flag takes its last value.
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp (argv[i], "--product") == 0)
            productId = std::atoi (argv[i + 1]);
        else if (std::strcmp (argv[i], "--ttl") == 0)
            ttlPath = argv[i + 1];
    }
    return RUN_ALL_TESTS();
}
