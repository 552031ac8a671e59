// The Tev Suite app's command line.
#include "tools/suite/suite_options.h"

#include <gtest/gtest.h>

namespace
{
using tevsuiteapp::parseSuiteOptions;

// With no arguments the product id stays unset, so a caller can tell "none given" from a chosen
// model.
TEST (SuiteOptions, ProductIdsOfModelsAreTaken)
{
    EXPECT_FALSE (parseSuiteOptions ({}).productId.has_value());
    // 2 and 62 are the two ends of the accepted range; 0 and 63 in the next test are refused.
    for (const int id : { 2, 32, 53, 62 })
    {
        const auto options = parseSuiteOptions ({ "--product", std::to_string (id) });
        EXPECT_TRUE (options.problem.empty()) << id;
        // An empty optional never equals an int, so this also fails when no id was stored.
        EXPECT_EQ (options.productId, id);
    }
    EXPECT_TRUE (parseSuiteOptions ({ "--help" }).help);
    EXPECT_TRUE (parseSuiteOptions ({ "--version" }).version);
}

TEST (SuiteOptions, WrongArgumentsSayWhy)
{
    // Each row expects the whole message, so a change of wording fails here. The word after
    // --product is taken as its value even when it starts with a dash, as "-5" shows, and an
    // earlier --help does not hide a later unknown argument.
    const struct
    {
        std::vector<std::string> arguments;
        const char* problem;
    } cases[] = {
        { { "--product" }, "--product needs a product id" },
        { { "--product", "0" }, "--product takes the id of a model, 2 to 62 (got '0')" },
        { { "--product", "63" }, "--product takes the id of a model, 2 to 62 (got '63')" },
        { { "--product", "-5" }, "--product takes the id of a model, 2 to 62 (got '-5')" },
        { { "--product", "32x" }, "--product takes the id of a model, 2 to 62 (got '32x')" },
        { { "--product", "" }, "--product takes the id of a model, 2 to 62 (got '')" },
        { { "--product", "99999999999999" }, "--product takes the id of a model, 2 to 62 (got '99999999999999')" },
        { { "song.wav" }, "unknown argument 'song.wav'" },
        { { "--help", "--frobnicate" }, "unknown argument '--frobnicate'" },
    };
    for (const auto& c : cases)
    {
        const auto options = parseSuiteOptions (c.arguments);
        EXPECT_EQ (options.problem, c.problem);
        EXPECT_FALSE (options.productId.has_value());
    }
}
} // namespace
