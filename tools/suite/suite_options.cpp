/*
 * Turns the argument list into a SuiteOptions value and supplies the help text. Parsing goes
 * through the list once from the left and gives up at the first argument it cannot take. Nothing
 * is printed here and the program is not ended: the outcome travels back in the returned fields,
 * for the caller to act on.
 */
#include "tools/suite/suite_options.h"

#include "catalog/catalog.h"

#include <charconv>

namespace tevsuiteapp
{
namespace
{
// Starts from fresh options, so nothing parsed earlier survives: "--help --foo" comes back with
// help false and only the problem set.
SuiteOptions wrong (std::string problem)
{
    SuiteOptions options;
    options.problem = std::move (problem);
    return options;
}
} // namespace

SuiteOptions parseSuiteOptions (const std::vector<std::string>& arguments)
{
    SuiteOptions options;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& a = arguments[i];
        if (a == "--help" || a == "-h")
            options.help = true;
        else if (a == "--version")
            options.version = true;
        else if (a == "--product")
        {
            if (i + 1 >= arguments.size())
                return wrong ("--product needs a product id");
            // Whatever follows is taken as the value, even another option: "--product --help"
            // fails on the text "--help".
            const auto& text = arguments[++i];
            int id = 0;
            // from_chars skips no leading spaces, takes no plus sign and reports overflow as an
            // error. It also stops quietly at the first non-digit, so for "12x" it gives 12 and
            // only the check of `end` refuses it.
            const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), id);
            if (error != std::errc() || end != text.data() + text.size() || ! tev::isCatalogModel (id))
                return wrong ("--product takes the id of a model, 2 to 62 (got '" + text + "')");
            // A repeated --product overwrites the earlier one, so the last wins.
            options.productId = id;
        }
        else
            return wrong ("unknown argument '" + a + "'");
    }
    return options;
}

std::string suiteHelpText()
{
    return "tev-suite: plays any model of the Tev Suite live, through the audio and MIDI devices.\n"
           "\n"
           "  tev-suite [--product N]\n"
           "\n"
           "Options:\n"
           "  --product N   the model to open first, 2 to 62 (default: the last one opened, else 32);\n"
           "                tev-render --list names them all\n"
           "  --help        this text\n"
           "  --version     the program's version\n"
           "\n"
           "The Model menu opens any other model; Options > Audio and MIDI Settings chooses the devices,\n"
           "the sample rate and block size, and the MIDI inputs that play the instruments. The devices\n"
           "and the last model are kept for the next start. Effects take the input device's first two\n"
           "channels: mind feedback from a microphone into loudspeakers.\n";
}
} // namespace tevsuiteapp
