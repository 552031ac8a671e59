// The processor's program list: "Default" followed by the model's factory presets, chosen as
// the host's automation would set the values, and recognised again after a state restore.

#include "catalog/factory_presets.h"
#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

using tev::Processor;

namespace
{
// Begin, change and end per parameter index, in the order the host would see them.
struct GestureLog final : juce::AudioProcessorListener
{
    // Each entry is the kind of event and the parameter index, such as "begin 0". The new value is
    // not kept, so the values need their own check.
    std::vector<std::string> events;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ("set " + std::to_string (index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ("begin " + std::to_string (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ("end " + std::to_string (index)); }
};

// The setting a preset should leave, as the parameters store it (on their 0.001 grid).
tev::SlotValues expectedSetting (Processor& p, int program)
{
    tev::SlotValues values {};
    // An ASSERT cannot be used in a function that returns a value, so a refused program is
    // recorded as a failure and the zeros are carried on.
    EXPECT_TRUE (p.programSetting (program, values));
    for (int n = 0; n < p.descriptor.parameterCount; ++n)
    {
        auto* parameter = p.parameterState.getParameter (p.descriptor.parameters[n].id);
        // Converting to the 0 to 1 form and back snaps to the parameter's interval: in a range
        // starting at 0, 0.1234 comes back as 0.123. Slots past the parameter count are left as
        // programSetting wrote them.
        values[(size_t) n] = parameter->convertFrom0to1 (parameter->convertTo0to1 (values[(size_t) n]));
    }
    return values;
}
} // namespace

TEST (Programs, DefaultThenTheFactoryPresetsForEveryId)
{
    for (int id = 0; id <= 63; ++id)
    {
        SCOPED_TRACE (id);
        Processor p (id);
        const auto list = tev::factoryPresets (id);
        ASSERT_EQ (p.getNumPrograms(), 1 + list.count);
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.getProgramName (0), "Default");
        for (int i = 0; i < list.count; ++i)
            EXPECT_EQ (p.getProgramName (i + 1), juce::String::fromUTF8 (list.presets[i].name));
        // With six presets the valid programs are 0 to 6, so count + 1 = 7 is the first one past
        // the end. The two extremes would overflow index arithmetic done before the range check.
        for (int outside : { -1, list.count + 1, INT_MAX, INT_MIN })
            EXPECT_EQ (p.getProgramName (outside), "");
    }
}

TEST (Programs, ChoosingOneSetsEveryModelSlotWithAGestureAndLeavesBypass)
{
    // Id 0 has no parameter but bypass, so choosing its program must produce no gestures at all.
    for (int id : { 32, 0, 9, 55 })
    {
        Processor p (id);
        GestureLog log;
        p.addListener (&log);
        auto* bypass = p.getBypassParameter();
        // Bypass is switched on before the first program is chosen, so a program that touched it
        // would show in its value or as an extra gesture. The event this call causes is cleared
        // below.
        bypass->setValueNotifyingHost (1.0f);
        // Counting down makes "Default" the last choice, so where there are presets it is reached
        // from one of them and has values to put back.
        for (int program = p.getNumPrograms() - 1; program >= 0; --program)
        {
            SCOPED_TRACE ("product " + std::to_string (id) + ", program " + std::to_string (program));
            log.events.clear();
            p.setCurrentProgram (program);
            EXPECT_EQ (p.getCurrentProgram(), program);
            const auto expected = expectedSetting (p, program);
            const auto now = p.currentSetting();
            // The tolerance is relative above 1 and fixed below it: 9000 allows 0.009, while 0.5
            // allows 0.000001.
            for (int n = 0; n < p.descriptor.parameterCount; ++n)
                EXPECT_NEAR (now[(size_t) n], expected[(size_t) n], 1e-6f * std::max (1.0f, std::abs (expected[(size_t) n])))
                    << p.descriptor.parameters[n].id;
            EXPECT_EQ (bypass->getValue(), 1.0f);
            std::vector<std::string> gestures;
            for (int n = 0; n < p.descriptor.parameterCount; ++n)
            {
                gestures.push_back ("begin " + std::to_string (n));
                gestures.push_back ("set " + std::to_string (n));
                gestures.push_back ("end " + std::to_string (n));
            }
            // A parameter already at its value is set all the same; JUCE then reports no change.
            std::vector<std::string> seen;
            // Searching back from position 0 matches only a prefix, so "set 3" is dropped and
            // "begin 3" is kept. What remains must read begin 0, end 0, begin 1, end 1: each
            // gesture closes before the next one opens.
            for (const auto& e : log.events)
                if (e.rfind ("set", 0) != 0)
                    seen.push_back (e);
            std::vector<std::string> expectedGestures;
            for (const auto& e : gestures)
                if (e.rfind ("set", 0) != 0)
                    expectedGestures.push_back (e);
            EXPECT_EQ (seen, expectedGestures);
            EXPECT_EQ (p.presetSession.choice().name, p.getProgramName (program).toStdString());
            EXPECT_FALSE (p.presetSession.modified (p.currentSetting()));
        }
        // The log is declared after the processor and so is destroyed first; without this the
        // processor would be left holding a dangling listener.
        p.removeListener (&log);
    }
}

TEST (Programs, PresetsMoveThePlateAwayFromItsDefaults)
{
    Processor p (32);
    ASSERT_GE (p.getNumPrograms(), 2);
    p.setCurrentProgram (1);  // "Vocal Plate": decay 1.8 s, predelay 35 ms, damping 9000 Hz
    EXPECT_FLOAT_EQ (p.parameterState.getRawParameterValue ("decay")->load(), 1.8f);
    // Predelay and damping have skewed ranges, so their values pass through a power curve and back
    // and need a wider tolerance than the linear decay.
    EXPECT_NEAR (p.parameterState.getRawParameterValue ("predelay")->load(), 35.0f, 1e-3f);
    EXPECT_NEAR (p.parameterState.getRawParameterValue ("damping")->load(), 9000.0f, 1e-3f);
    EXPECT_FLOAT_EQ (p.parameterState.getRawParameterValue ("width")->load(), 1.0f);  // not named: its default
    // The reset must also move the current program back to 0, not only the values.
    p.resetToDefaults();
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_FLOAT_EQ (p.parameterState.getRawParameterValue ("decay")->load(), 2.5f);
}

TEST (Programs, OutOfRangeChangesNothing)
{
    Processor p (32);
    p.setCurrentProgram (2);
    // Moves one slot after program 2 is chosen, so a refused call that reloaded program 2 would be
    // caught by the comparison with the earlier setting.
    p.parameterState.getParameter ("mix")->setValueNotifyingHost (0.9f);
    const auto before = p.currentSetting();
    const auto name = p.presetSession.choice().name;
    // Programs count from 0, so getNumPrograms() is itself the first invalid index.
    for (int outside : { -1, p.getNumPrograms(), p.getNumPrograms() + 5, INT_MAX, INT_MIN })
    {
        p.setCurrentProgram (outside);
        EXPECT_EQ (p.getCurrentProgram(), 2) << outside;
        EXPECT_EQ (p.currentSetting(), before) << outside;
        EXPECT_EQ (p.presetSession.choice().name, name) << outside;
    }
    // An id without presets has only "Default".
    Processor none (63);
    none.setCurrentProgram (1);
    EXPECT_EQ (none.getCurrentProgram(), 0);
}

TEST (Programs, StateAfterAProgramRestoresItsValuesInItsOldForm)
{
    for (int program = 0; program < Processor (32).getNumPrograms(); ++program)
    {
        SCOPED_TRACE (program);
        Processor chosen (32);
        chosen.setCurrentProgram (program);
        juce::MemoryBlock blob;
        chosen.getStateInformation (blob);

        // The blob is what the same values set by hand give: no program in it.
        Processor byHand (32);
        const auto values = chosen.currentSetting();
        for (int n = 0; n < byHand.descriptor.parameterCount; ++n)
        {
            // Sets the values one by one without choosing a program, so this processor still has
            // "Default" as its choice. Equal blobs then show that the choice leaves no trace in
            // the state.
            auto* parameter = byHand.parameterState.getParameter (byHand.descriptor.parameters[n].id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[(size_t) n]));
        }
        juce::MemoryBlock handBlob;
        byHand.getStateInformation (handBlob);
        EXPECT_EQ (blob, handBlob);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (xml, nullptr);
        // A program saved as an attribute of the root element would make this two.
        EXPECT_EQ (xml->getNumAttributes(), 1);

        Processor restored (32);
        // A new processor already holds the default values, so restoring program 0 into it would
        // prove nothing. Moving to the last program first gives the restore something to change.
        if (program == 0)
            restored.setCurrentProgram (restored.getNumPrograms() - 1);
        restored.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (restored.currentSetting(), chosen.currentSetting());
        // The restore recognises the program whose setting it holds.
        EXPECT_EQ (restored.getCurrentProgram(), program);
        // The blob carries no program, so the name can only have been found again from the values.
        EXPECT_EQ (restored.presetSession.choice().name, chosen.getProgramName (program).toStdString());
    }
}

TEST (Programs, ARestoreOfOtherValuesKeepsTheChoiceAndShowsItModified)
{
    Processor source (32);
    // Only decay moves, to 0.77 of its travel, and the rest stay at their defaults. The test
    // relies on no program having this setting; otherwise the restore would pick that program.
    source.parameterState.getParameter ("decay")->setValueNotifyingHost (0.77f);
    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    Processor p (32);
    p.setCurrentProgram (3);
    p.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (p.getCurrentProgram(), 3);
    // The comparison is still with program 3's own setting, not with the restored values, which is
    // why the mark shows.
    EXPECT_TRUE (p.presetSession.modified (p.currentSetting()));
}
