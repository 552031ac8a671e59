// tev-suite's command line: what runs, what prints, and one clear line for anything else.

#include "tools/suite_app/command_line.h"

#include <gtest/gtest.h>

using tevsuiteapp::CommandLine;
using tevsuiteapp::parseCommandLine;

// Every row must parse without an error. When --product is repeated the last one wins: 31 followed
// by 53 gives 53.
TEST (SuiteCommandLine, AcceptedArguments)
{
    struct Case
    {
        std::vector<std::string> arguments;
        CommandLine::Action action;
        std::optional<int> productId;
    };
    const std::vector<Case> cases {
        { {}, CommandLine::Action::run, std::nullopt },
        { { "--product", "32" }, CommandLine::Action::run, 32 },
        { { "--product", "2" }, CommandLine::Action::run, 2 },
        { { "--product", "62" }, CommandLine::Action::run, 62 },
        { { "--product", "55" }, CommandLine::Action::run, 55 },
        { { "--product", "31", "--product", "53" }, CommandLine::Action::run, 53 },
        { { "--help" }, CommandLine::Action::help, std::nullopt },
        { { "-h" }, CommandLine::Action::help, std::nullopt },
        { { "--version" }, CommandLine::Action::version, std::nullopt },
        { { "--product", "40", "--version" }, CommandLine::Action::version, std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto parsed = parseCommandLine (c.arguments);
        const auto shown = ::testing::PrintToString (c.arguments);
        EXPECT_EQ (parsed.action, c.action) << shown;
        // The product id is compared only when the app would run. For "--product 40 --version" the
        // table holds no id, and whatever the parser leaves in that field does not matter.
        if (c.action == CommandLine::Action::run)
        {
            EXPECT_EQ (parsed.productId, c.productId) << shown;
        }
        EXPECT_TRUE (parsed.error.empty()) << shown;
    }
}

// The rows hold only a fragment of the expected message, so the text around it may change. Two
// kinds of bad id are told apart: a number outside the models, such as 63 or -32, and text that is
// not accepted as a whole number.
TEST (SuiteCommandLine, RefusedArgumentsGiveOneLine)
{
    struct Case
    {
        std::vector<std::string> arguments;
        const char* says;
    };
    // 99999999999 does not fit a 32-bit int and gets the "whole number" message rather than "no
    // model has the id". A leading space is refused too. In the last row the bad id 99 decides the
    // result although --help follows it.
    const std::vector<Case> cases {
        { { "--product", "1" }, "no model has the id 1" },
        { { "--product", "63" }, "no model has the id 63" },
        { { "--product", "0" }, "no model has the id 0" },
        { { "--product", "-32" }, "no model has the id -32" },
        { { "--product", "99999999999" }, "whole number, not '99999999999'" },
        { { "--product", "3x" }, "whole number, not '3x'" },
        { { "--product", " 32" }, "whole number, not ' 32'" },
        { { "--product", "" }, "whole number, not ''" },
        { { "--product" }, "--product needs a product id" },
        { { "--products", "32" }, "unknown argument '--products'" },
        { { "32" }, "unknown argument '32'" },
        { { "--product", "99", "--help" }, "no model has the id 99" },
    };
    for (const auto& c : cases)
    {
        const auto parsed = parseCommandLine (c.arguments);
        const auto shown = ::testing::PrintToString (c.arguments);
        EXPECT_EQ (parsed.action, CommandLine::Action::fail) << shown;
        EXPECT_NE (parsed.error.find (c.says), std::string::npos) << shown << ": " << parsed.error;
        // Whatever the mistake, the message also points to the help option and has no line break,
        // not even at its end.
        EXPECT_NE (parsed.error.find ("tev-suite --help"), std::string::npos) << parsed.error;
        EXPECT_EQ (parsed.error.find ('\n'), std::string::npos) << parsed.error;
    }
}

TEST (SuiteCommandLine, HelpNamesEveryOptionAndTheDefaultModel)
{
    const auto help = tevsuiteapp::helpText();
    for (const char* text : { "--product N", "--help", "--version", "Tev Quartz Veil", "Audio/MIDI Settings...", "tev-suite.settings" })
        EXPECT_NE (help.find (text), std::string::npos) << text;
    // help2man makes the manual page from it: plain lines that fit a terminal.
    size_t start = 0;
    // Walks the text line by line; start is the first character of the current line, and the loop
    // ends when the last newline was the final character.
    while (start < help.size())
    {
        const auto end = help.find ('\n', start);
        // This has to stop the test rather than just record a failure: npos + 1 wraps round to 0,
        // and the loop would start over without end.
        ASSERT_NE (end, std::string::npos) << "the text ends with a newline";
        // The newline is not counted. The length is in bytes, so a character outside ASCII counts
        // more than once.
        EXPECT_LE (end - start, 100u) << help.substr (start, end - start);
        start = end + 1;
    }
}
