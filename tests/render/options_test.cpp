// The command line as parsed: defaults, accepted spellings, and what each option sets.

#include "tools/render/failure.h"
#include "tools/render/options.h"

#include <gtest/gtest.h>

using tevrender::Command;
using tevrender::parseArguments;

TEST (RenderOptions, DefaultsComeFromTheBuild)
{
    // The second argument is the build's own product id, which holds unless --product replaces it.
    const auto o = parseArguments ({ "in.wav", "out.wav" }, 32);
    EXPECT_EQ (o.command, Command::render);
    EXPECT_EQ (o.productId, 32);
    EXPECT_EQ (o.blockSize, 512);
    EXPECT_EQ (o.bits, 32);
    // An empty optional keeps "no --tail given" distinct from a tail of zero seconds.
    EXPECT_FALSE (o.tailSeconds.has_value());
    EXPECT_FALSE (o.bypass);
    ASSERT_TRUE (o.input.has_value());
    // Relative names are resolved against the working directory during parsing, so the options
    // already hold full paths.
    EXPECT_EQ (*o.input, juce::File::getCurrentWorkingDirectory().getChildFile ("in.wav"));
    EXPECT_EQ (o.output, juce::File::getCurrentWorkingDirectory().getChildFile ("out.wav"));

    // A build of a fallback id renders that id by default, though --product refuses it.
    EXPECT_EQ (parseArguments ({ "in.wav", "out.wav" }, 0).productId, 0);
    EXPECT_EQ (parseArguments ({ "--demo", "out.wav" }, 63).productId, 63);
}

TEST (RenderOptions, EveryOptionSetsItsField)
{
    // Each --set adds an entry, in command-line order, instead of replacing the one before. The
    // values also cover a leading plus, an exponent and a negative number, which must not be taken
    // for an option.
    const auto o = parseArguments ({ "--product", "53", "--set", "drive=+6", "--set", "mix=1e-1", "--set", "output=-3.5", "--preset",
                                     "a.tevpreset", "--ir", "/tmp/r.wav", "--bypass", "--block", "1", "--bits", "24", "--tail", "2.5",
                                     "in.aiff", "OUT.WAV" },
                                   32);
    EXPECT_EQ (o.productId, 53);
    ASSERT_EQ (o.settings.size(), 3u);
    EXPECT_EQ (o.settings[0].id, "drive");
    EXPECT_EQ (o.settings[0].value, 6.0);
    EXPECT_EQ (o.settings[1].value, 0.1);
    EXPECT_EQ (o.settings[2].value, -3.5);
    EXPECT_EQ (o.preset->getFileName(), "a.tevpreset");
    EXPECT_EQ (o.impulse->getFullPathName(), "/tmp/r.wav");
    EXPECT_TRUE (o.bypass);
    EXPECT_EQ (o.blockSize, 1);
    EXPECT_EQ (o.bits, 24);
    // Comparing an optional with a plain value is false when it is empty, so this also checks that
    // the tail was set.
    EXPECT_EQ (o.tailSeconds, 2.5);
    EXPECT_EQ (o.output.getFileName(), "OUT.WAV");
}

TEST (RenderOptions, RendersWithoutAnInputFile)
{
    // With --demo the single file name is the output, not the input, and it needs no extension to
    // parse.
    const auto demo = parseArguments ({ "--demo", "--rate", "96000", "out" }, 32);
    EXPECT_TRUE (demo.demo);
    EXPECT_FALSE (demo.input.has_value());
    EXPECT_EQ (demo.sampleRate, 96000.0);

    const auto instrument = parseArguments ({ "--product", "60", "--midi", "song.mid", "out.wav" }, 32);
    // With --midi, too, the only file name left is the output.
    EXPECT_FALSE (instrument.input.has_value());
    EXPECT_EQ (instrument.midi->getFileName(), "song.mid");
    EXPECT_EQ (instrument.sampleRate, 48000.0);
}

TEST (RenderOptions, NamesAfterDoubleDashAreFiles)
{
    // Without the double dash, names that begin with a dash would read as options.
    const auto o = parseArguments ({ "--", "-in.wav", "-out.wav" }, 32);
    EXPECT_EQ (o.input->getFileName(), "-in.wav");
    EXPECT_EQ (o.output.getFileName(), "-out.wav");
}

TEST (RenderOptions, ListDescribeHelpVersion)
{
    EXPECT_EQ (parseArguments ({ "--list" }, 32).command, Command::list);
    // The -3 is taken as the value of --describe although it starts with a dash, and an id outside
    // the catalog is accepted here.
    const auto describe = parseArguments ({ "--describe", "-3", "--json" }, 32);
    EXPECT_EQ (describe.command, Command::describe);
    EXPECT_EQ (describe.productId, -3);
    EXPECT_TRUE (describe.json);
    // Help wins over the rest of the line, which need not make a render.
    EXPECT_EQ (parseArguments ({ "--block", "5", "--help", "in.wav" }, 32).command, Command::help);
    EXPECT_EQ (parseArguments ({ "--version" }, 32).command, Command::version);
}

TEST (RenderOptions, StrictNumbers)
{
    EXPECT_EQ (tevrender::parseInteger ("-12"), -12);
    // The whole string must be a decimal integer that fits an int: leading spaces, trailing
    // characters, hex and overflow all give an empty result, not a partial one such as 12 for
    // "12a".
    for (const char* bad : { "", "1.0", "12a", " 1", "0x10", "99999999999" })
        EXPECT_FALSE (tevrender::parseInteger (bad).has_value()) << bad;
    EXPECT_EQ (tevrender::parseNumber ("+6"), 6.0);
    EXPECT_EQ (tevrender::parseNumber ("-0.25"), -0.25);
    EXPECT_EQ (tevrender::parseNumber ("2e3"), 2000.0);
    // Only finite numbers with a decimal point and at most one sign pass. 1e400 is well formed but
    // exceeds the largest double, about 1.8e308, so it is refused instead of becoming infinity.
    for (const char* bad : { "", "+", "1,5", "nan", "inf", "-inf", "1e400", "2 ", "++1" })
        EXPECT_FALSE (tevrender::parseNumber (bad).has_value()) << bad;
}
