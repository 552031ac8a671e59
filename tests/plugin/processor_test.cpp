/*
 * Builds a Processor from a bare product id and checks what a host would see of it: name, tail,
 * buses, programs, parameters and their ranges. Expected values come partly from the processor's
 * own descriptor and partly from literals, so the catalog and the processor are held against each
 * other while some known values stay pinned. No audio is processed and nothing is prepared first.
 * Each test makes its own processors, so no state passes from one test to the next.
 */
#include "catalog/factory_presets.h"
#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"

#include <gtest/gtest.h>

using tev::Processor;

namespace
{
// The ids come back in host index order, so comparing the joined string checks the order as well
// as the set. A parameter without an id fails the cast and is left out.
juce::StringArray parameterIds (Processor& p)
{
    juce::StringArray ids;
    for (auto* parameter : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            ids.add (withId->getParameterID());
    return ids;
}

juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout l;
    // A disabled input adds no input bus at all, instead of a bus with zero channels, so the
    // request has the bus count of a product without an input.
    if (! in.isDisabled())
        l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace

TEST (Processor, PlateIdentity)
{
    Processor p (32);
    EXPECT_EQ (p.getName(), "Tev Quartz Veil");
    EXPECT_EQ (p.getTailLengthSeconds(), 30.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (parameterIds (p).joinIntoString (","), "decay,diffusion,predelay,damping,modulation,width,mix,bypass");
    EXPECT_EQ (p.getNumPrograms(), 1 + tev::factoryPresets (32).count);  // "Default", then the plate's factory presets
    EXPECT_GE (p.getNumPrograms(), 7);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    // Compares pointers: the bypass the host uses and the one in the parameter state must be one
    // object, or the two could disagree.
    EXPECT_EQ (p.getBypassParameter(), p.parameterState.getParameter ("bypass"));
    EXPECT_EQ (p.getBypassParameter()->getName (100), "Bypass");
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
}

TEST (Processor, ParameterRangesFollowTheCatalog)
{
    Processor p (32);
    const auto& d = p.descriptor;
    for (int n = 0; n < d.parameterCount; ++n)
    {
        const auto& slot = d.parameters[n];
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (p.parameterState.getParameter (slot.id));
        ASSERT_NE (parameter, nullptr) << slot.id;
        const auto& range = parameter->range;
        EXPECT_EQ (range.start, slot.minimum);
        EXPECT_EQ (range.end, slot.maximum);
        EXPECT_EQ (range.interval, 0.001f);
        // A slot in Hz or ms gets skew 0.45, which gives low values more of the control's travel;
        // other units stay linear.
        const bool skewed = juce::String (slot.unit) == "Hz" || juce::String (slot.unit) == "ms";
        EXPECT_EQ (range.skew, skewed ? 0.45f : 1.0f) << slot.id;
        EXPECT_FALSE (range.symmetricSkew);
        // The default goes through the 0 to 1 form and back, so the allowed error grows with the
        // range: a maximum of 1000 allows 0.01.
        EXPECT_NEAR (parameter->get(), slot.defaultValue, 1e-5f * slot.maximum) << slot.id;
        EXPECT_EQ (parameter->getName (100), slot.label);
        EXPECT_TRUE (parameter->isAutomatable());
    }
    // The loop derives its expectation from the unit text, so a changed unit would move both sides
    // together. These fixed checks would notice it.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (p.parameterState.getParameter ("predelay"))->range.skew, 0.45f);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (p.parameterState.getParameter ("damping"))->range.skew, 0.45f);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat*> (p.parameterState.getParameter ("decay"))->range.skew, 1.0f);
}

TEST (Processor, IdentityOfOtherProducts)
{
    Processor instrument (55);
    EXPECT_EQ (instrument.getBusCount (true), 0);
    EXPECT_EQ (instrument.getBusCount (false), 1);
    EXPECT_TRUE (instrument.acceptsMidi());
    EXPECT_EQ (instrument.getTailLengthSeconds(), 10.0);

    EXPECT_EQ (Processor (41).getTailLengthSeconds(), 0.0);
    EXPECT_EQ (Processor (31).getTailLengthSeconds(), 30.0);
    EXPECT_EQ (Processor (40).getTailLengthSeconds(), 30.0);
    EXPECT_EQ (Processor (2).getTailLengthSeconds(), 0.0);

    // These ids must still construct, with bypass as the only parameter. So must 99 below, though
    // it gets a different name.
    for (int id : { 0, 1, -5 })
    {
        Processor fallback (id);
        EXPECT_EQ (parameterIds (fallback).joinIntoString (","), "bypass");
        EXPECT_EQ (fallback.getName(), "Tev Dynamics / EQ");
    }
    Processor unknown (99);
    EXPECT_EQ (unknown.getName(), "Tev Unknown Instrument");
    EXPECT_EQ (parameterIds (unknown).joinIntoString (","), "bypass");
}

TEST (Processor, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    Processor effect (32);
    EXPECT_TRUE (effect.checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (effect.checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (effect.checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (effect.checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (effect.checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
    // The request has no input bus while the effect has one, and JUCE refuses a layout whose bus
    // counts differ from the processor's.
    EXPECT_FALSE (effect.checkBusesLayoutSupported (layout (Set::disabled(), Set::stereo())));

    Processor instrument (57);
    EXPECT_TRUE (instrument.checkBusesLayoutSupported (layout (Set::disabled(), Set::stereo())));
    EXPECT_TRUE (instrument.checkBusesLayoutSupported (layout (Set::disabled(), Set::mono())));
    EXPECT_FALSE (instrument.checkBusesLayoutSupported (layout (Set::disabled(), Set::create5point1())));

    // The host can actually switch an effect to mono.
    EXPECT_TRUE (effect.setBusesLayout (layout (Set::mono(), Set::mono())));
    // The checks above only ask; setBusesLayout applies the layout, so the channel count has to
    // follow.
    EXPECT_EQ (effect.getTotalNumInputChannels(), 1);
}

TEST (Processor, ResetToDefaultsLeavesBypassAlone)
{
    Processor p (32);
    // 0.9 is in the 0 to 1 form, so it is valid whatever the parameter's own range. Bypass is in
    // this list too.
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (0.9f);
    p.resetToDefaults();
    const auto& d = p.descriptor;
    for (int n = 0; n < d.parameterCount; ++n)
        EXPECT_FLOAT_EQ (p.parameterState.getRawParameterValue (d.parameters[n].id)->load(), d.parameters[n].defaultValue)
            << d.parameters[n].id;
    // Bypass is not in the descriptor, so the loop above does not cover it. The 0.9 it was given
    // reads as 1.0, and the reset must keep that.
    EXPECT_EQ (p.parameterState.getRawParameterValue ("bypass")->load(), 1.0f);
}
