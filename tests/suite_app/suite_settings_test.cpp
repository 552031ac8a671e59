// tev-suite's settings file: what a session keeps comes back in the next one, and a missing,
// damaged or unwritable file gives the defaults without losing the damaged file.

#include "tools/suite_app/suite_settings.h"

#include "plugin/processor.h"
#include "tests/plugin/scratch_directory.h"

#include <gtest/gtest.h>

using tevsuiteapp::SuiteSettings;

namespace
{
// Shared by the tests for missing, damaged and unwritable files. Besides the values, it requires
// that a failed productState leaves the caller's block empty.
void expectDefaults (const SuiteSettings& settings, const std::string& what)
{
    EXPECT_EQ (settings.lastProduct(), 32) << what;
    EXPECT_EQ (settings.deviceSetup(), nullptr) << what;
    EXPECT_TRUE (settings.inputMuted()) << what;
    juce::MemoryBlock state;
    EXPECT_FALSE (settings.productState (32, state)) << what;
    EXPECT_EQ (state.getSize(), 0u) << what;
}

// The values go in as they are, without escaping. A caller that puts XML inside an attribute must
// write &lt; and &quot; itself, or the whole document becomes malformed and a different case is
// tested.
juce::String propertiesFile (const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + values + "</PROPERTIES>\n";
}
} // namespace

TEST (SuiteSettings, AMissingFileGivesTheDefaults)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tevtest::ScratchDirectory folder ("tev_suite_settings");
    // The file is asked for inside a subfolder that the test never creates, as on a first start.
    SuiteSettings settings ((folder / "Tev Suite").getChildFile ("tev-suite.settings"));
    expectDefaults (settings, "missing");
}

TEST (SuiteSettings, ASessionComesBackInTheNext)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tevtest::ScratchDirectory folder ("tev_suite_settings");
    const auto file = (folder / "Tev Suite").getChildFile ("tev-suite.settings");

    // A plate with a longer decay, and a device setup as the device manager writes one.
    tev::Processor plate (32);
    // setValueNotifyingHost takes a value from 0 to 1, so the plain 6.0 goes through the
    // parameter's own range first. The same 6.0 is expected at the end, after the round trip.
    plate.parameterState.getParameter ("decay")->setValueNotifyingHost (
        plate.parameterState.getParameter ("decay")->convertTo0to1 (6.0f));
    juce::MemoryBlock blob;
    plate.getStateInformation (blob);
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    // The angle brackets, ampersand and quotes must survive being stored as XML inside the
    // settings file.
    setup.setAttribute ("audioOutputDeviceName", "Speakers <front> & \"rear\"");
    {
        // The block ends the first session: its object is gone before the next one opens the file,
        // so what comes back can only have come through the file.
        SuiteSettings settings (file);
        settings.setLastProduct (55);
        settings.setInputMuted (false);
        settings.setDeviceSetup (&setup);
        settings.setProductState (32, blob);
        ASSERT_TRUE (settings.save());
    }
    ASSERT_TRUE (file.existsAsFile());

    SuiteSettings next (file);
    EXPECT_EQ (next.lastProduct(), 55);
    EXPECT_FALSE (next.inputMuted());
    const auto restoredSetup = next.deviceSetup();
    ASSERT_NE (restoredSetup, nullptr);
    // With false the order of the attributes has to match too.
    EXPECT_TRUE (restoredSetup->isEquivalentTo (&setup, false));
    juce::MemoryBlock restored;
    ASSERT_TRUE (next.productState (32, restored));
    EXPECT_EQ (restored, blob);
    // States are kept per model: saving one for 32 must not make one appear for 31.
    EXPECT_FALSE (next.productState (31, restored));

    // The blob was just shown to equal what the file gave back, so loading it into a new processor
    // shows that a kept state really carries the decay.
    tev::Processor reopened (32);
    reopened.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (reopened.parameterState.getRawParameterValue ("decay")->load(), 6.0f);

    // Taking the device setup away removes it from the file.
    next.setDeviceSetup (nullptr);
    ASSERT_TRUE (next.save());
    // A fresh object reads the file again, so the removal is checked on disk and not only in the
    // memory of next.
    EXPECT_EQ (SuiteSettings (file).deviceSetup(), nullptr);
}

// Each case starts from a bad file, expects the defaults, then saves a new value over it and
// checks both the new file and the copy set aside.
TEST (SuiteSettings, DamagedFilesGiveTheDefaultsAndAreKeptAside)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool keptAside;  // the file is not a settings file at all: kept as .damaged
    };
    // The byte count leaves out the terminating zero, so the block holds exactly the text that
    // goes into the file.
    auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };
    const unsigned char notUtf8[] = { '<', 'P', 'R', 'O', 0xC3, 0x28, 0xFF, 0xFE, '>', 0x80 };
    // Two kinds of damage. When the document cannot be read or has another root element, the file
    // is kept aside. When the document is sound and only its values are bad, each bad value falls
    // back to its default and no copy is made; ids 63 and 1 lie just outside the models 2 to 62.
    const std::vector<Case> cases {
        { "empty file", {}, false },
        { "bytes that are not UTF-8", juce::MemoryBlock (notUtf8, sizeof (notUtf8)), true },
        { "a processing instruction inside", text ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"lastProduct\" val=\"55\"><?x?>t</VALUE></PROPERTIES>"), true },
        { "cut short", text ("<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"lastProduct\" val=\"5"), true },
        { "another document", text ("<?xml version=\"1.0\"?><PLUGINLIST><VALUE name=\"lastProduct\" val=\"55\"/></PLUGINLIST>"), true },
        { "values that are not what they say",
          text (propertiesFile ("<VALUE name=\"lastProduct\" val=\"9x\"/><VALUE name=\"inputMuted\" val=\"\"/>"
                                "<VALUE name=\"state32\" val=\"!!not base 64!!\"/><VALUE name=\"audioDeviceSetup\" val=\"&lt;DEVICESETUP deviceType=&quot;AL\"/>")),
          false },
        { "a model id without a model", text (propertiesFile ("<VALUE name=\"lastProduct\" val=\"63\"/><VALUE name=\"state32\" val=\"QUJD\"/>"
                                                              "<VALUE name=\"audioDeviceSetup\" val=\"&lt;OTHER/&gt;\"/>")),
          false },
        { "base 64 cut short and a setup with an instruction",
          text (propertiesFile ("<VALUE name=\"lastProduct\" val=\"1\"/><VALUE name=\"state32\" val=\"QUJ\"/>"
                                "<VALUE name=\"audioDeviceSetup\" val=\"&lt;DEVICESETUP&gt;&lt;?x?&gt;t&lt;/DEVICESETUP&gt;\"/>")),
          false },
    };
    for (const auto& c : cases)
    {
        // A new folder for every case, so that a .damaged file from an earlier row cannot satisfy
        // or spoil a later one.
        tevtest::ScratchDirectory folder ("tev_suite_settings");
        const auto file = folder / "tev-suite.settings";
        // JUCE's replaceWithData deletes the target when given zero bytes, which is why the "empty
        // file" row ends up with no file.
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        {
            SuiteSettings settings (file);
            // The damaged state reads as none (the empty-text case aside, which is no file at all).
            expectDefaults (settings, c.what);
            settings.setLastProduct (40);
            ASSERT_TRUE (settings.save()) << c.what;
        }
        EXPECT_EQ (SuiteSettings (file).lastProduct(), 40) << c.what << ": a new file is written";
        const auto aside = folder / "tev-suite.settings.damaged";
        // Checked in both directions: a copy that should not exist fails the case as well.
        EXPECT_EQ (aside.existsAsFile(), c.keptAside) << c.what;
        if (c.keptAside)
        {
            juce::MemoryBlock kept;
            ASSERT_TRUE (aside.loadFileAsData (kept));
            EXPECT_EQ (kept, c.bytes) << c.what << ": kept byte for byte";
        }
    }
}

TEST (SuiteSettings, AnUnwritableFolderKeepsTheValuesInMemory)
{
    juce::ScopedJuceInitialiser_GUI juce;
    tevtest::ScratchDirectory folder ("tev_suite_settings");
    // The settings folder's name is taken by a file.
    ASSERT_TRUE ((folder / "Tev Suite").replaceWithText ("not a folder"));
    // The path leads through a plain file, so the folder can be neither opened nor created,
    // whatever rights the user running the test has.
    SuiteSettings settings ((folder / "Tev Suite").getChildFile ("tev-suite.settings"));
    expectDefaults (settings, "unwritable");
    settings.setLastProduct (44);
    // A failed save is reported by the return value alone; the object stays usable, keeps the
    // value for the session and leaves the file in its way untouched.
    EXPECT_FALSE (settings.save());
    EXPECT_EQ (settings.lastProduct(), 44);
    EXPECT_EQ ((folder / "Tev Suite").loadFileAsString(), "not a folder");
}
