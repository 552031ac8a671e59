// Parses tev-render's arguments and refuses combinations that cannot work, before any file is
// opened or any processor built.

#include "tools/render/options.h"

#include "catalog/catalog.h"
#include "catalog/factory_presets.h"
#include "tools/render/failure.h"
#include "tools/render/product_text.h"
#include "tools/render/number_text.h"

#include <charconv>
#include <cmath>

namespace tevrender
{
// Accepts the text only if all of it is one decimal integer that fits an int: "12" and "-5" pass;
// "12x", " 12", "+5" and an overflowing number give nullopt.
std::optional<int> parseInteger (const std::string& text)
{
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars (text.data(), end, value);
    // from_chars succeeds on "12x" too and stops at the x; comparing `stop` with `end` is what
    // refuses trailing characters.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// Like parseInteger, but for decimals and exponents: "+6" gives 6 and "1e3" gives 1000. A lone "+"
// keeps its sign and fails.
std::optional<double> parseNumber (const std::string& text)
{
    double value = 0.0;
    const auto* end = text.data() + text.size();
    // from_chars takes no leading '+', which people do type for values like +6 dB.
    const auto* begin = text.size() > 1 && text[0] == '+' ? text.data() + 1 : text.data();
    const auto [stop, error] = std::from_chars (begin, end, value);
    // from_chars also reads "inf" and "nan", which would slip into settings as values; isfinite
    // keeps them out.
    if (text.empty() || error != std::errc() || stop != end || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

namespace
{
// Relative names start at the working directory, and absolute ones stay as they are. An empty name
// would resolve to the working directory itself, so it is refused. Whether the file exists is not
// looked at here.
juce::File fileArgument (const std::string& text, const std::string& what)
{
    if (text.empty())
        throw usageError ("empty " + what + " name");
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (text));
}

// Splits at the first '=': "mix=0.5" has it at index 3, giving the id "mix" and the value 0.5.
// "=4" has no id, and "a=b=1" fails because "b=1" is not a number. The id is not compared with the
// product's parameters here.
ParameterSetting parseSetting (const std::string& text)
{
    const auto equals = text.find ('=');
    const auto malformed = usageError ("malformed --set '" + text + "': expected ID=NUMBER, e.g. --set decay=2.5");
    if (equals == std::string::npos || equals == 0)
        throw malformed;
    const auto value = parseNumber (text.substr (equals + 1));
    if (! value)
        throw malformed;
    return { text.substr (0, equals), *value };
}

// Walks the argument list; each option that takes a value consumes the next argument.
class Reader
{
public:
    // Keeps a reference, so the argument list must outlive the reader and stay unchanged.
    explicit Reader (const std::vector<std::string>& a) : arguments (a) {}

    bool done() const { return position >= arguments.size(); }
    // Call only while done() is false; there is no bounds check here.
    const std::string& next() { return arguments[position++]; }

    // The next argument is taken whatever it looks like, so "--tail -5" reads -5 and fails on the
    // range, not as an unknown option.
    const std::string& valueOf (const std::string& option)
    {
        if (done())
            throw usageError (option + " needs a value");
        return next();
    }

    // Both bounds are allowed values. Text that is no integer and a number out of range get the
    // same message, which names the range.
    int integerOf (const std::string& option, int lowest, int highest)
    {
        const auto& text = valueOf (option);
        const auto value = parseInteger (text);
        if (! value || *value < lowest || *value > highest)
            throw usageError (option + " takes a whole number from " + std::to_string (lowest) + " to "
                              + std::to_string (highest) + ", not '" + text + "'");
        return *value;
    }

    // Takes any integer, since the ids in use are not a plain range; for a render, checkRender
    // decides whether the id is acceptable.
    int productIdOf (const std::string& option)
    {
        const auto& text = valueOf (option);
        const auto value = parseInteger (text);
        if (! value)
            throw usageError (option + " takes a product id (a whole number), not '" + text + "'");
        return *value;
    }

    // The fractional counterpart of integerOf, also with inclusive bounds; numberText keeps the
    // limits short in the message.
    double numberOf (const std::string& option, double lowest, double highest)
    {
        const auto& text = valueOf (option);
        const auto value = parseNumber (text);
        if (! value || *value < lowest || *value > highest)
            throw usageError (option + " takes a number from " + numberText (lowest) + " to " + numberText (highest)
                              + ", not '" + text + "'");
        return *value;
    }

private:
    const std::vector<std::string>& arguments;
    size_t position = 0;
};

// --preset takes a file, or the name of one of the product's factory presets when no file of
// that name exists. A name spelled as a file (a folder in it, or the .tevpreset extension)
// stays a file, so that a mistyped path says the file does not exist.
void resolvePreset (Options& o, const std::optional<std::string>& text)
{
    // Without --preset both o.preset and o.program keep their initial values.
    if (! text)
        return;
    // The file is tried first, so an existing file called "Default" wins over the program of that
    // name.
    const auto file = fileArgument (*text, "preset");
    if (file.exists())
    {
        o.preset = file;
        return;
    }
    // Program 0 has a name too, as the host's menus show it.
    if (juce::String (*text).equalsIgnoreCase ("Default"))
    {
        o.program = 0;
        return;
    }
    // The index counts factory presets from 0, but program 0 is Default, so the preset at index 0
    // becomes program 1. A negative index means no match.
    const int index = tev::findFactoryPreset (o.productId, text->c_str());
    if (index >= 0)
    {
        o.program = index + 1;
        return;
    }
    // Reached only when neither a file nor a preset matched: "sets/warm" or "warm.tevpreset" is
    // kept as a file, while plain "warm" gets the message below.
    const bool spelledAsFile = text->find ('/') != std::string::npos || file.hasFileExtension (".tevpreset");
    if (spelledAsFile)
    {
        o.preset = file;
        return;
    }
    // Built directly with exit code 2 because usageError would append its pointer to --help, and
    // --presets is the more useful hint here.
    throw Failure ("no file and no factory preset of " + productText (o.productId) + " is named '" + *text
                       + "'; tev-render --presets " + std::to_string (o.productId) + " lists the presets",
                   2);
}

// Checks a render's options against each other and fills in o.input and o.output. The product id
// comes first, since the later checks and their messages depend on it.
void checkRender (Options& o, const std::vector<std::string>& positional, bool rateGiven, int defaultProductId)
{
    // Fallback ids are rendered only when the build itself wraps one; anywhere else they are a typo.
    if (! tev::isCatalogModel (o.productId) && o.productId != defaultProductId)
        throw usageError ("no model has the id " + std::to_string (o.productId) + "; tev-render --list shows the ids");

    // The same limit as in the manual's index; --midi, the need for an input file and the messages
    // below all follow from it.
    const bool instrument = o.productId >= 55;
    if (o.demo && o.midi)
        throw usageError ("give either --demo or --midi, not both");
    if (o.midi && ! instrument)
        throw usageError ("--midi is for the instruments (ids 55 to 62), not " + productText (o.productId));
    if (o.impulse && o.productId != 53)
        throw usageError ("--ir is only for " + productText (53) + ", not " + productText (o.productId));

    // An effect reads a file unless --demo replaces it; an instrument never does. So "--product 55
    // --midi a.mid out.wav" expects one positional name, and an effect without --demo expects two.
    const bool needsInput = ! o.demo && ! instrument;
    if (instrument && ! o.demo && ! o.midi)
        throw usageError (productText (o.productId) + " is an instrument: give --midi FILE.mid (or --demo)");
    const size_t expected = needsInput ? 2 : 1;
    if (positional.size() != expected)
    {
        if (needsInput)
            throw usageError ("give an INPUT audio file and an OUTPUT.wav");
        // Two names for an instrument with --midi most likely mean that an input file was given as
        // well, so that case gets its own explanation.
        throw usageError (instrument && ! o.demo && positional.size() == 2
                              ? productText (o.productId) + " is an instrument and takes no input audio: give only OUTPUT.wav"
                              : "give only OUTPUT.wav with " + std::string (o.demo ? "--demo" : "--midi"));
    }
    if (needsInput && rateGiven)
        throw usageError ("--rate is for --demo and --midi renders; an input file brings its own rate");

    // The count has been checked above, so both accesses are in range: back() is the second name
    // when there is an input and the only one otherwise.
    if (needsInput)
        o.input = fileArgument (positional[0], "input");
    o.output = fileArgument (positional.back(), "output");
    // Lower-casing lets "OUT.WAV" pass, and a name without an extension passes too. For "song.mp3"
    // the message suggests "song.wav".
    const auto extension = o.output.getFileExtension().toLowerCase();
    if (extension.isNotEmpty() && extension != ".wav")
        throw usageError ("the output is a WAV file: name it '" + o.output.withFileExtension (".wav").getFileName().toStdString()
                          + "', not '" + o.output.getFileName().toStdString() + "'");
}
} // namespace

// Works in two passes: the loop collects options in any order, then the checks after it choose the
// command and refuse combinations. Where a single-valued option is repeated, the last one counts,
// while --set values accumulate in order.
Options parseArguments (const std::vector<std::string>& arguments, int defaultProductId)
{
    Options o;
    o.productId = defaultProductId;
    std::vector<std::string> positional;
    // Kept apart from o.command, so that conflicting commands are noticed in whatever order they
    // were typed.
    std::optional<int> describeId, presetsId;
    // Stays plain text until the end: a preset name can only be looked up once the product is
    // known, and --product may follow --preset.
    std::optional<std::string> presetText;
    std::optional<juce::File> manualDir;
    bool list = false, page = false, rateGiven = false;

    Reader reader (arguments);
    while (! reader.done())
    {
        const std::string& a = reader.next();
        if (a == "--help" || a == "-h")
            o.command = Command::help;
        else if (a == "--version")
            o.command = Command::version;
        else if (a == "--list")
            list = true;
        else if (a == "--describe")
            describeId = reader.productIdOf (a);
        else if (a == "--presets")
            presetsId = reader.productIdOf (a);
        else if (a == "--presets-page")
            page = true;
        else if (a == "--json")
            o.json = true;
        else if (a == "--manual")
            manualDir = fileArgument (reader.valueOf (a), "manual folder");
        else if (a == "--product")
            o.productId = reader.productIdOf (a);
        else if (a == "--set")
            o.settings.push_back (parseSetting (reader.valueOf (a)));
        else if (a == "--preset")
        {
            presetText = reader.valueOf (a);
            if (presetText->empty())
                throw usageError ("empty preset name");
        }
        else if (a == "--ir")
            o.impulse = fileArgument (reader.valueOf (a), "impulse response");
        else if (a == "--midi")
            o.midi = fileArgument (reader.valueOf (a), "MIDI file");
        else if (a == "--bypass")
            o.bypass = true;
        else if (a == "--demo")
            o.demo = true;
        else if (a == "--block")
            o.blockSize = reader.integerOf (a, kMinBlock, kMaxBlock);
        else if (a == "--bits")
        {
            // The range check still lets values such as 20 through, so the three formats are
            // tested separately.
            o.bits = reader.integerOf (a, 16, 32);
            if (o.bits != 16 && o.bits != 24 && o.bits != 32)
                throw usageError ("--bits takes 32 (float), 24 or 16, not " + std::to_string (o.bits));
        }
        else if (a == "--tail")
            o.tailSeconds = reader.numberOf (a, 0.0, kMaxTailSeconds);
        else if (a == "--rate")
        {
            // o.sampleRate cannot show whether it was typed, so the flag records it for
            // checkRender, which refuses --rate beside an input file.
            o.sampleRate = reader.numberOf (a, kMinRate, kMaxRate);
            rateGiven = true;
        }
        else if (a == "--")
        {
            // Everything after "--" is a file name, which allows names that begin with a hyphen. A
            // lone "-" counts as a name even without it.
            while (! reader.done())
                positional.push_back (reader.next());
        }
        else if (a.size() > 1 && a[0] == '-')
            throw usageError ("unknown option '" + a + "'");
        else
            positional.push_back (a);
    }

    // Help and version win over any combination refused below, but an unknown option or a bad
    // value has already thrown in the loop.
    if (o.command == Command::help || o.command == Command::version)
        return o;
    if (manualDir)
    {
        if (list || describeId || presetsId || page || o.json || ! positional.empty())
            throw usageError ("--manual takes its folder only");
        o.command = Command::manual;
        o.output = *manualDir;
        return o;
    }
    // Each flag counts as 0 or 1, so a sum above 1 means two commands were given.
    if ((int) list + (int) describeId.has_value() + (int) presetsId.has_value() + (int) page > 1)
        throw usageError ("give only one of --list, --describe, --presets and --presets-page");
    if (list || describeId || presetsId || page)
    {
        if (! positional.empty())
            throw usageError ("--list, --describe, --presets and --presets-page take no file names");
        if (page && o.json)
            throw usageError ("--presets-page writes Markdown; --json goes with --list, --describe or --presets");
        o.command = list ? Command::list : describeId ? Command::describe : presetsId ? Command::presets : Command::presetsPage;
        // The id given with the command replaces the one from --product.
        if (describeId)
            o.productId = *describeId;
        if (presetsId)
            o.productId = *presetsId;
        return o;
    }
    if (o.json)
        throw usageError ("--json goes with --list, --describe or --presets");
    // Has to come before checkRender, which would otherwise complain about missing file names.
    if (arguments.empty())
        throw usageError ("nothing to do");
    // resolvePreset looks on disk and searches the product's presets, so it runs only after the
    // product id and the file names have passed.
    checkRender (o, positional, rateGiven, defaultProductId);
    resolvePreset (o, presetText);
    return o;
}
} // namespace tevrender
