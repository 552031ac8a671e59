// Reads the dsp.ttl of a built LV2 bundle and checks that every parameter of the product with a
// unit in the catalog carries it, and that the file still parses.
// Usage: lv2_bundle_tests --product <id> --ttl <path to the bundle's dsp.ttl>
#include "tools/lv2/lv2_units.h"
#include "tests/lv2/lv2_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
int productId = 32;
std::filesystem::path ttlPath;

// Cuts one parameter's block out of the TTL, from its subject line up to but not including the
// blank line that ends it. The result is empty if no line consists of just plug: and the id.
std::string blockOf (const std::string& ttl, const std::string& id)
{
    // The newlines on both sides make the id match a whole line, so "q" does not find plug:qx.
    const auto start = ttl.find ("\nplug:" + id + "\n");
    if (start == std::string::npos)
        return {};
    // If no blank line follows, find gives npos and the length stays so large that substr simply
    // stops at the end of the text.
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
        if (object.empty())
        {
            EXPECT_EQ (block.find ("units:unit"), std::string::npos) << block;
            continue;
        }
        ++withUnit;
        const std::string last = "\n\tunits:unit " + object + " .";
        // The min keeps the start position inside a block shorter than the expected line, so the
        // check fails instead of substr throwing.
        EXPECT_EQ (block.substr (block.size() - std::min (block.size(), last.size())), last) << block;
        // First and last occurrence coincide when the unit is not repeated; the check above covers
        // a block with none.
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
    EXPECT_EQ (parsed.err, "");
    if (productId == 32)
    {
        EXPECT_NE (parsed.out.find ("<https://tev-audio.example/plugins/quartz-veil:damping> "
                                    "<http://lv2plug.in/ns/extensions/units#unit> <http://lv2plug.in/ns/extensions/units#hz> .\n"),
                   std::string::npos);
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Stops one short of the end because a flag needs a value after it; a flag given last is
    // ignored.
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp (argv[i], "--product") == 0)
            productId = std::atoi (argv[i + 1]);
        else if (std::strcmp (argv[i], "--ttl") == 0)
            ttlPath = argv[i + 1];
    }
    return RUN_ALL_TESTS();
}
