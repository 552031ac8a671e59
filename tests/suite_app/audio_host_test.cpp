// The audio host on a test device whose thread plays blocks all the time: an instrument plays
// from the on-screen keyboard, an effect hears the input only when it is not muted, and models
// are swapped while the audio thread runs.

#include "tools/suite_app/audio_host.h"

#include "tests/suite_app/test_audio_device.h"

#include <gtest/gtest.h>

using tevsuiteapp::AudioHost;

namespace
{
struct HostOnTestDevice
{
    HostOnTestDevice()
    {
        auto type = std::make_unique<tevtest::TestAudioDeviceType>();
        deviceType = type.get();
        host.devices().addAudioDeviceType (std::move (type));
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "Tev test");
        setup.setAttribute ("audioOutputDeviceName", "Test device");
        setup.setAttribute ("audioInputDeviceName", "Test device");
        error = host.open (&setup);
    }

    tevtest::TestAudioDevice& device() { return *deviceType->created; }

    // The largest output sample over `blocks` blocks played from now on.
    float peakOver (int blocks)
    {
        device().waitForBlocks (2);  // whatever was under way before
        device().outputPeak.store (0.0f);
        EXPECT_TRUE (device().waitForBlocks (blocks));
        return device().outputPeak.load();
    }

    juce::ScopedJuceInitialiser_GUI juce;
    AudioHost host;
    tevtest::TestAudioDeviceType* deviceType = nullptr;
    juce::String error;
};
} // namespace

TEST (SuiteAudioHost, OpensTheDeviceAndSaysSo)
{
    HostOnTestDevice rig;
    EXPECT_TRUE (rig.error.isEmpty()) << rig.error;
    ASSERT_NE (rig.deviceType->created, nullptr);
    EXPECT_EQ (rig.host.deviceStatus(), "Audio: Test device, 48000 Hz, 256 samples");
    EXPECT_TRUE (rig.device().waitForBlocks (4));
    // Nothing to play yet: silence.
    EXPECT_EQ (rig.peakOver (8), 0.0f);
}

TEST (SuiteAudioHost, AnInstrumentPlaysFromTheOnScreenKeyboard)
{
    HostOnTestDevice rig;
    ASSERT_TRUE (rig.error.isEmpty()) << rig.error;
    rig.host.play (std::make_unique<tev::Processor> (55));
    EXPECT_EQ (rig.peakOver (20), 0.0f) << "no note yet";
    // What the panel's keyboard does when a key is pressed, on the message thread.
    rig.host.processor()->keyboardState.noteOn (1, 60, 0.8f);
    EXPECT_GT (rig.peakOver (40), 0.01f);
    rig.host.processor()->keyboardState.noteOff (1, 60, 0.0f);
}

TEST (SuiteAudioHost, AnEffectHearsTheInputOnlyUnmuted)
{
    HostOnTestDevice rig;
    ASSERT_TRUE (rig.error.isEmpty()) << rig.error;
    // A compressor's output follows its input at once (the plate's tail would blur the test).
    rig.host.play (std::make_unique<tev::Processor> (2));
    EXPECT_TRUE (rig.host.isInputMuted());
    EXPECT_EQ (rig.peakOver (40), 0.0f) << "muted: silence in, silence out";
    rig.host.setInputMuted (false);
    EXPECT_GT (rig.peakOver (40), 0.01f) << "the device's sine goes through";
    rig.host.setInputMuted (true);
    rig.peakOver (100);  // the compressor's release
    EXPECT_LT (rig.peakOver (40), 1.0e-3f);
}

TEST (SuiteAudioHost, ModelsSwapWhileTheAudioThreadPlays)
{
    HostOnTestDevice rig;
    ASSERT_TRUE (rig.error.isEmpty()) << rig.error;
    rig.host.setInputMuted (false);
    const int ids[] = { 32, 55, 2, 53, 16, 31, 62, 44 };
    for (int round = 0; round < 3; ++round)
        for (const int id : ids)
        {
            auto previous = rig.host.play (std::make_unique<tev::Processor> (id));
            // The returned processor is off the audio thread: deleting it now is safe.
            previous.reset();
            ASSERT_EQ (rig.host.processor()->productId, id);
            if (id >= 55)
                rig.host.processor()->keyboardState.noteOn (1, 64, 0.7f);
            ASSERT_TRUE (rig.device().waitForBlocks (3)) << "the audio thread keeps playing after the swap to " << id;
        }
    // The last one plays: an instrument with a held note.
    EXPECT_GT (rig.peakOver (20), 0.0f);
    rig.host.play (nullptr).reset();
    EXPECT_EQ (rig.host.processor(), nullptr);
    EXPECT_EQ (rig.peakOver (8), 0.0f);
}
