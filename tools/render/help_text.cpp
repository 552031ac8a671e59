/*
 * Builds the --help text as one string that main prints as it stands, so it ends with its own
 * newline. The default product's name is looked up in the catalog, while limits, defaults and
 * product ids are written out as plain words. options.cpp enforces such limits with its own
 * constants and comparisons, so a change there has to be repeated in this text by hand.
 */
#include "tools/render/help_text.h"

#include "catalog/catalog.h"

namespace tevrender
{
// `defaultProductId` is the value main also hands to parseArguments, so the default named here is
// the one a command line without --product gets.
std::string helpText (int defaultProductId)
{
    // The leading std::to_string makes the whole chain a std::string; a product 7 named Foo would
    // give "7 (Tev Foo)".
    const std::string product = std::to_string (defaultProductId) + " (Tev " + tev::describeModel (defaultProductId).name + ")";
    // Neighbouring literals are joined before any + applies, which leaves three operands: the text
    // up to the default product, `product`, and the rest. Two plain literals cannot be added with
    // +, so a further inserted value should be a std::string as well.
    return "tev-render: runs audio through a Tev product offline, with the plug-in's own block loop.\n"
           "\n"
           "  tev-render [options] INPUT OUTPUT.wav          an effect on a WAV, AIFF or FLAC file\n"
           "  tev-render [options] --demo OUTPUT.wav         the built-in demo signal (or phrase, for instruments)\n"
           "  tev-render --product N --midi FILE.mid OUTPUT.wav   an instrument (ids 55 to 62)\n"
           "  tev-render --list [--json]                     every model\n"
           "  tev-render --describe N [--json]               one product's parameters: range, default, unit\n"
           "  tev-render --presets N [--json]                one product's programs: Default and its factory\n"
           "                                                 presets, each with its purpose and settings\n"
           "  tev-render --presets-page                      every model's factory presets as Markdown\n"
           "  tev-render --manual FOLDER                     the manual's pages of every model (Markdown)\n"
           "\n"
           "Options:\n"
           "  --product N       product id; default " + product + ", this build's\n"
           "  --set ID=VALUE    a parameter in its plain unit (repeatable), e.g. --set decay=4 --set mix=0.5\n"
           "  --preset FILE     a .tevpreset of the same product; --set values apply after it\n"
           "  --preset NAME     a factory preset of the product by name, in any case (see --presets N),\n"
           "                    or Default; a file of that name comes first\n"
           "  --ir FILE         a WAV, AIFF or FLAC impulse response (product 53 only)\n"
           "  --bypass          render with the plug-in bypassed\n"
           "  --block N         block size, 1 to 65536 (default 512)\n"
           "  --bits 32|24|16   output samples: 32-bit float (default), 24- or 16-bit integer\n"
           "  --tail SECONDS    longest tail after the input (default: the product's tail length,\n"
           "                    30 s for reverbs and echoes, 10 s for instruments, else 0)\n"
           "  --rate HZ         sample rate of --demo and --midi renders (default 48000); an input\n"
           "                    file keeps its own rate\n"
           "  --midi FILE       a standard MIDI file for an instrument, events at their sample positions\n"
           "  --demo            no input file: about 6 s of clicks, chords and noise bursts\n"
           "  --json            with --list, --describe and --presets: JSON instead of text\n"
           "\n"
           "The output is stereo (a mono input feeds both sides) and lines up with the input: a\n"
           "product's latency is compensated. After the input ends, silence is fed for the tail\n"
           "length, and the output is cut after its last sample above -120 dBFS. The output is\n"
           "written to a hidden temporary file and moved into place when complete; it never\n"
           "replaces an input file. Errors: one line on stderr, exit code 1 (2 for usage).\n";
}
} // namespace tevrender
