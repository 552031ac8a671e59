// The command line as parsed: defaults, accepted spellings, and what each option sets.

#include "catalog/factory_presets.h"
#include "tools/render/failure.h"
#include "tools/render/help_text.h"
#include "tools/render/options.h"

#include "tests/plugin/scratch_directory.h"

#include <gtest/gtest.h>

using tevrender::Command;
using tevrender::parseArguments;

// The second argument of parseArguments stands for the id the tool was built with. It becomes
// productId unless the command line names another product, so a single test binary can play builds
// of different products.
TEST (RenderOptions, DefaultsComeFromTheBuild)
{
    // Of two plain names the first is the input and the second the output.
    const auto o = parseArguments ({ "in.wav", "out.wav" }, 32);
    EXPECT_EQ (o.command, Command::render);
    EXPECT_EQ (o.productId, 32);
    EXPECT_EQ (o.blockSize, 512);
    EXPECT_EQ (o.bits, 32);
    // Left empty rather than set to a number, so "no --tail given" stays distinct from a tail of 0
    // seconds.
    EXPECT_FALSE (o.tailSeconds.has_value());
    EXPECT_FALSE (o.bypass);
    ASSERT_TRUE (o.input.has_value());
    // Relative names are resolved against the working directory at parse time, so the whole path
    // is compared, not just the file name.
    EXPECT_EQ (*o.input, juce::File::getCurrentWorkingDirectory().getChildFile ("in.wav"));
    EXPECT_EQ (o.output, juce::File::getCurrentWorkingDirectory().getChildFile ("out.wav"));

    // A build of a fallback id renders that id by default, though --product refuses it.
    EXPECT_EQ (parseArguments ({ "in.wav", "out.wav" }, 0).productId, 0);
    // With --demo the single plain name is the output, since there is no input file to read.
    EXPECT_EQ (parseArguments ({ "--demo", "out.wav" }, 63).productId, 63);
}

TEST (RenderOptions, EveryOptionSetsItsField)
{
    // Product 53 on the line must win over the build's 32. The three --set options must add up
    // rather than replace each other.
    const auto o = parseArguments ({ "--product", "53", "--set", "drive=+6", "--set", "mix=1e-1", "--set", "output=-3.5", "--preset",
                                     "a.tevpreset", "--ir", "/tmp/r.wav", "--bypass", "--block", "1", "--bits", "24", "--tail", "2.5",
                                     "in.aiff", "OUT.WAV" },
                                   32);
    EXPECT_EQ (o.productId, 53);
    // An ASSERT, because the lines below index up to settings[2] and would read past the end of a
    // shorter list.
    ASSERT_EQ (o.settings.size(), 3u);
    EXPECT_EQ (o.settings[0].id, "drive");
    EXPECT_EQ (o.settings[0].value, 6.0);
    // Compared exactly: "1e-1" has to parse to the same double as the literal 0.1, not merely
    // close to it.
    EXPECT_EQ (o.settings[1].value, 0.1);
    EXPECT_EQ (o.settings[2].value, -3.5);
    EXPECT_EQ (o.preset->getFileName(), "a.tevpreset");
    EXPECT_EQ (o.impulse->getFullPathName(), "/tmp/r.wav");
    EXPECT_TRUE (o.bypass);
    EXPECT_EQ (o.blockSize, 1);
    EXPECT_EQ (o.bits, 24);
    EXPECT_EQ (o.tailSeconds, 2.5);
    // The upper-case name comes through with its spelling unchanged.
    EXPECT_EQ (o.output.getFileName(), "OUT.WAV");
}

TEST (RenderOptions, RendersWithoutAnInputFile)
{
    const auto demo = parseArguments ({ "--demo", "--rate", "96000", "out" }, 32);
    EXPECT_TRUE (demo.demo);
    EXPECT_FALSE (demo.input.has_value());
    EXPECT_EQ (demo.sampleRate, 96000.0);

    // No --rate here, so the 48000 checked below is the default, whereas the demo above sets
    // 96000.
    const auto instrument = parseArguments ({ "--product", "60", "--midi", "song.mid", "out.wav" }, 32);
    EXPECT_FALSE (instrument.input.has_value());
    EXPECT_EQ (instrument.midi->getFileName(), "song.mid");
    EXPECT_EQ (instrument.sampleRate, 48000.0);
}

TEST (RenderOptions, NamesAfterDoubleDashAreFiles)
{
    // Without the "--" a leading dash would mark these names as options.
    const auto o = parseArguments ({ "--", "-in.wav", "-out.wav" }, 32);
    EXPECT_EQ (o.input->getFileName(), "-in.wav");
    EXPECT_EQ (o.output.getFileName(), "-out.wav");
}

TEST (RenderOptions, ListDescribeHelpVersion)
{
    EXPECT_EQ (parseArguments ({ "--list" }, 32).command, Command::list);
    // "-3" is taken as the value of --describe despite its dash, and parsing does not check
    // whether such a product exists.
    const auto describe = parseArguments ({ "--describe", "-3", "--json" }, 32);
    EXPECT_EQ (describe.command, Command::describe);
    EXPECT_EQ (describe.productId, -3);
    EXPECT_TRUE (describe.json);
    // Help wins over the rest of the line, which need not make a render.
    EXPECT_EQ (parseArguments ({ "--block", "5", "--help", "in.wav" }, 32).command, Command::help);
    EXPECT_EQ (parseArguments ({ "--version" }, 32).command, Command::version);
}

// --preset: an existing file of that name first, then a factory preset of the product by name in
// any case, then a name spelled as a file; anything else is a one-line usage error naming
// --presets.
TEST (RenderOptions, PresetByNameOrFile)
{
    tevtest::ScratchDirectory dir;
    // The working directory belongs to the whole process and preset names are looked up in it, so
    // the old one is kept here and put back at the end for the tests that follow.
    const juce::File previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (dir.get().setAsCurrentWorkingDirectory());
    // The text is no valid preset, yet parsing succeeds below: the existence of the file alone
    // decides, not its content.
    ASSERT_TRUE (dir.get().getChildFile ("Dark Plate").replaceWithText ("a file that shadows the preset"));

    const auto byName = parseArguments ({ "--preset", "vOCAL pLATE", "in.wav", "out.wav" }, 32);
    EXPECT_FALSE (byName.preset.has_value());
    // Program 0 is the default and factory presets follow from 1, so a program is the factory
    // index plus one: "Vocal Plate" at index 0 gives 1.
    EXPECT_EQ (byName.program, 1);
    EXPECT_EQ (parseArguments ({ "--preset", "Infinite Wash", "in.wav", "out.wav" }, 32).program, 1 + tev::findFactoryPreset (32, "Infinite Wash"));
    EXPECT_EQ (parseArguments ({ "--preset", "default", "in.wav", "out.wav" }, 32).program, 0);
    EXPECT_EQ (parseArguments ({ "--product", "9", "--preset", "DEFAULT", "in.wav", "out.wav" }, 32).program, 0);

    // A file match fills preset and leaves program empty; a match by factory name does the
    // reverse.
    const auto shadowed = parseArguments ({ "--preset", "Dark Plate", "in.wav", "out.wav" }, 32);
    EXPECT_FALSE (shadowed.program.has_value());
    EXPECT_EQ (shadowed.preset->getFileName(), "Dark Plate");

    // None of these exists in the scratch directory. An extension or a slash is enough to make the
    // name a file, even when its last part, as in "sub/Vocal Plate", is a factory preset's name.
    for (const char* file : { "missing.tevpreset", "sub/Vocal Plate", "./x" })
    {
        const auto o = parseArguments ({ "--preset", file, "in.wav", "out.wav" }, 32);
        EXPECT_FALSE (o.program.has_value()) << file;
        EXPECT_TRUE (o.preset.has_value()) << file;
    }

    // Names belong to the product given, wherever --product stands.
    EXPECT_EQ (parseArguments ({ "--preset", "snare plate", "--product", "32", "in.wav", "out.wav" }, 9).program, 2);
    // The first name is one letter off. The second is a real preset of product 32 but is asked of
    // product 9, so the build's 32 must not be used for the lookup.
    for (const auto& arguments : { std::vector<std::string> { "--preset", "Vocal Platee", "in.wav", "out.wav" },
                                   { "--product", "9", "--preset", "Vocal Plate", "in.wav", "out.wav" } })
    {
        try
        {
            parseArguments (arguments, 32);
            // Reached only when parsing did not throw, which is the failure this loop looks for.
            ADD_FAILURE() << arguments[1];
        }
        catch (const tevrender::Failure& failure)
        {
            EXPECT_EQ (failure.exitCode, 2);
            const std::string message = failure.what();
            EXPECT_NE (message.find ("no file and no factory preset of product"), std::string::npos) << message;
            EXPECT_NE (message.find ("lists the presets"), std::string::npos) << message;
            EXPECT_EQ (message.find ('\n'), std::string::npos) << message;
        }
    }
    ASSERT_TRUE (previous.setAsCurrentWorkingDirectory());
}

TEST (RenderOptions, PresetsAndThePresetsPage)
{
    const auto presets = parseArguments ({ "--presets", "55", "--json" }, 32);
    EXPECT_EQ (presets.command, Command::presets);
    EXPECT_EQ (presets.productId, 55);
    EXPECT_TRUE (presets.json);
    // Id 0 can be listed here, although --product refuses it.
    EXPECT_EQ (parseArguments ({ "--presets", "0" }, 32).productId, 0);
    EXPECT_EQ (parseArguments ({ "--presets-page" }, 32).command, Command::presetsPage);
    // In order: no id, an id that is no number, a second command after --presets and after
    // --presets-page, --json with the page, and a leftover file name.
    for (const auto& bad : { std::vector<std::string> { "--presets" }, { "--presets", "x" }, { "--presets", "32", "--list" },
                             { "--presets-page", "--describe", "32" }, { "--presets-page", "--json" }, { "--presets", "32", "out.wav" } })
        EXPECT_THROW (parseArguments (bad, 32), tevrender::Failure) << bad.back();
}

// The help names every option the parser takes, with the forms of --preset.
TEST (RenderOptions, HelpNamesEveryOption)
{
    // The options are searched as plain substrings, so wording and spacing in the help must match
    // these strings exactly.
    const auto help = tevrender::helpText (32);
    for (const char* option : { "--product N", "--set ID=VALUE", "--preset FILE", "--preset NAME", "--ir FILE", "--bypass", "--block N",
                                "--bits 32|24|16", "--tail SECONDS", "--rate HZ", "--midi FILE", "--demo", "--json", "--list [--json]",
                                "--describe N [--json]", "--presets N [--json]", "--presets-page" })
        EXPECT_NE (help.find (option), std::string::npos) << option;
    EXPECT_NE (help.find ("default 32 (Tev Quartz Veil)"), std::string::npos);
}

TEST (RenderOptions, StrictNumbers)
{
    EXPECT_EQ (tevrender::parseInteger ("-12"), -12);
    // The whole text must be a decimal integer: "12a" and "1.0" are not cut down to 12 and 1. The
    // last one exceeds the 32-bit maximum of 2147483647 and must be refused, not wrapped.
    for (const char* bad : { "", "1.0", "12a", " 1", "0x10", "99999999999" })
        EXPECT_FALSE (tevrender::parseInteger (bad).has_value()) << bad;
    EXPECT_EQ (tevrender::parseNumber ("+6"), 6.0);
    EXPECT_EQ (tevrender::parseNumber ("-0.25"), -0.25);
    EXPECT_EQ (tevrender::parseNumber ("2e3"), 2000.0);
    // One leading plus is accepted, as in "+6", but not two or a plus alone. 1e400 is beyond the
    // largest double, about 1.8e308, and must be refused rather than become infinity.
    for (const char* bad : { "", "+", "1,5", "nan", "inf", "-inf", "1e400", "2 ", "++1" })
        EXPECT_FALSE (tevrender::parseNumber (bad).has_value()) << bad;
}
