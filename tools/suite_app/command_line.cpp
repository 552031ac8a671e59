// tev-suite's command line (see command_line.h).

#include "tools/suite_app/command_line.h"

#include "catalog/catalog.h"
#include "tools/render/options.h"
#include "tools/render/product_text.h"

namespace tevsuiteapp
{
namespace
{
// Builds a fresh result, so a product id accepted before the error is dropped. The message stays
// on one line, as main prints it after "tev-suite: ".
CommandLine failure (std::string message)
{
    CommandLine result;
    result.action = CommandLine::Action::fail;
    result.error = std::move (message) + " (see tev-suite --help)";
    return result;
}
} // namespace

// Reads from left to right, and the first --help, --version or error decides: "--help --foo" gives
// the help, "--foo --help" fails. With no arguments the action stays `run` and productId stays
// empty, so main opens settings->lastProduct().
CommandLine parseCommandLine (const std::vector<std::string>& arguments)
{
    CommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (argument == "--help" || argument == "-h")
        {
            result.action = CommandLine::Action::help;
            return result;
        }
        if (argument == "--version")
        {
            result.action = CommandLine::Action::version;
            return result;
        }
        if (argument != "--product")
            return failure ("unknown argument '" + argument + "'");
        if (i + 1 == arguments.size())
            return failure ("--product needs a product id");
        // Steps past the value so that the loop does not read it as an option. The next argument
        // is the value even when it starts with dashes.
        const auto& text = arguments[++i];
        const auto id = tevrender::parseInteger (text);
        if (! id)
            return failure ("--product takes a whole number, not '" + text + "'");
        // Checked apart from the parsing, so that a whole number with no model behind it gets a
        // different message from text that is no number.
        if (! tev::isCatalogModel (*id))
            return failure ("no model has the id " + text + "; the ids are 2 to 62");
        // With several --product options the last one wins, but each must be valid.
        result.productId = *id;
    }
    return result;
}

std::string helpText()
{
    // The 32 below is a literal of its own, not tied to the kDefaultProduct that
    // SuiteSettings::lastProduct falls back to; a change of the default has to be made in both
    // places. main adds no newline, so the text ends with one.
    return "tev-suite: plays any Tev Suite model live, with the audio and MIDI devices of this computer.\n"
           "\n"
           "  tev-suite [--product N]\n"
           "\n"
           "The Model menu opens any of the 61 models; Options > Audio/MIDI Settings... chooses the\n"
           "devices. An effect processes the audio input (muted until you unmute it, against\n"
           "feedback); an instrument (ids 55 to 62) plays from every enabled MIDI input and from its\n"
           "on-screen keyboard. The last model, the device setup and each model's settings are kept\n"
           "for the next start.\n"
           "\n"
           "Options:\n"
           "  --product N    open model N (2 to 62; tev-render --list names them) instead of the\n"
           "                 last one; the first start opens "
        + tevrender::productText (32) + "\n"
           "  --help         this text\n"
           "  --version      the program's version\n"
           "\n"
           "Files: the settings are kept in $XDG_CONFIG_HOME/Tev Suite/tev-suite.settings\n"
           "(~/.config/Tev Suite/ when XDG_CONFIG_HOME is not set); a missing or damaged file gives\n"
           "the defaults.\n"
           "\n"
           "Errors: one line on stderr, exit code 1.\n";
}
} // namespace tevsuiteapp
