// --presets and the generated presets page against the processor's program list.

#include "catalog/factory_presets.h"
#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"
#include "tests/render/render_support.h"
#include "tools/render/preset_text.h"

using namespace tevrendertest;

// For each id from 0 to 63, the parsed JSON is checked field by field against a fresh processor of
// the same id. The position in the presets array is the program number, so both the order and the
// count must match the processor's own list.
TEST (PresetText, JsonCarriesEveryProgramWithItsFullSetting)
{
    for (int id = 0; id <= 63; ++id)
    {
        SCOPED_TRACE (id);
        tev::Processor processor (id);
        const auto json = juce::JSON::parse (juce::String (tevrender::listPresets (id, true)));
        // An ASSERT here ends the whole test, not just this id; the checks below would be reading
        // into something that is not an object.
        ASSERT_TRUE (json.isObject());
        EXPECT_EQ ((int) json["id"], id);
        EXPECT_EQ (json["plugin"].toString(), processor.getName());
        const auto* presets = json["presets"].getArray();
        ASSERT_NE (presets, nullptr);
        ASSERT_EQ (presets->size(), processor.getNumPrograms());
        for (int program = 0; program < presets->size(); ++program)
        {
            const auto& entry = (*presets)[program];
            EXPECT_EQ ((int) entry["program"], program);
            EXPECT_EQ (entry["name"].toString(), processor.getProgramName (program));
            EXPECT_TRUE (entry["purpose"].toString().isNotEmpty());
            tev::SlotValues values {};
            ASSERT_TRUE (processor.programSetting (program, values));
            auto* settings = entry["settings"].getDynamicObject();
            ASSERT_NE (settings, nullptr);
            // The loop below looks up known parameter ids only, so this count is what catches a
            // surplus property in the settings.
            ASSERT_EQ (settings->getProperties().size(), processor.descriptor.parameterCount);
            // JSON numbers are read as double and narrowed to float, then compared exactly, so the
            // printed text must carry enough digits to give the same value back.
            for (int n = 0; n < processor.descriptor.parameterCount; ++n)
                EXPECT_EQ ((float) (double) settings->getProperty (processor.descriptor.parameters[n].id), values[(size_t) n])
                    << processor.descriptor.parameters[n].id;
        }
    }
}

TEST (PresetText, TextNamesEachPresetWithItsPurposeAndWhatItMoves)
{
    const auto text = juce::String (tevrender::listPresets (32, false));
    juce::StringArray lines;
    // Splitting into lines lets indexOf compare whole lines: the indent and the padding between
    // columns must match too, and -1 means the line is absent.
    lines.addLines (text);
    EXPECT_TRUE (lines[0].startsWith ("32  Tev Quartz Veil: " + juce::String (tev::Processor (32).getNumPrograms()) + " programs")) << text;
    EXPECT_GE (lines.indexOf ("     1  Vocal Plate             A bright, smooth plate that sits behind a lead vocal"), 0) << text;
    EXPECT_GE (lines.indexOf ("        decay 1.8 s, predelay 35 ms, damping 9000 Hz, modulation 0.3, mix 0.22"), 0) << text;
    // The space after "program" pins the singular: "1 programs" would not match.
    EXPECT_TRUE (juce::String (tevrender::listPresets (0, false)).startsWith ("0  Tev Dynamics / EQ: 1 program "));
}

// The committed page is what the tables give; after a table changes, the page is regenerated
// with `cmake --build build --target presets-page`.
TEST (PresetText, CommittedPageIsTheGeneratedOne)
{
    const juce::File page (TEV_PRESETS_PAGE);
    ASSERT_TRUE (page.existsAsFile()) << page.getFullPathName();
    EXPECT_EQ (page.loadFileAsString().toStdString(), tevrender::presetsPage())
        << "docs/presets.md is out of date: run cmake --build build --target presets-page";
}

TEST (PresetText, PageListsEveryModelAndEveryPreset)
{
    const auto page = juce::String (tevrender::presetsPage());
    for (int id = 2; id <= 62; ++id)
    {
        tev::Processor processor (id);
        // The line breaks on both sides make this match a complete heading, not a piece of a
        // longer one.
        EXPECT_TRUE (page.contains ("\n## " + juce::String (id) + " " + processor.getName() + "\n")) << id;
        // Counting starts at 1, so program 0 is not looked for in the tables.
        for (int program = 1; program < processor.getNumPrograms(); ++program)
            EXPECT_TRUE (page.contains ("| " + juce::String (program) + " | " + processor.getProgramName (program) + " | ")) << id;
    }
}

TEST (PresetText, CommandLinePrintsThem)
{
    ScratchDirectory dir;
    // The first element spells out its type so that the plain braced lists after it become vectors
    // of strings as well.
    for (const auto& arguments : { std::vector<std::string> { "--presets", "32" }, { "--presets", "32", "--json" }, { "--presets-page" } })
    {
        const auto run = runRenderer (arguments, dir.get());
        EXPECT_EQ (run.exitCode, 0) << arguments.back();
        EXPECT_FALSE (run.out.empty()) << arguments.back();
        EXPECT_TRUE (run.err.empty()) << run.err;
    }
    EXPECT_EQ (runRenderer ({ "--presets-page" }, dir.get()).out, tevrender::presetsPage());
}
