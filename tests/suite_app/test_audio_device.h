/*
 * Drives an audio callback from an ordinary thread, so that host code can be tested without a
 * sound card. The device type hands its device to JUCE's device manager and keeps a pointer
 * through which the test reaches it. Starting the device prepares the callback and launches the
 * thread; stopping it joins the thread before the callback is told. The test and the thread meet
 * in a few atomics: the thread raises the peak and counts blocks, while the test resets the peak
 * and waits on the count.
 */
#pragma once
// An audio device for tests: a thread that calls the device callback block after block, as a
// sound card's driver would, with a 440 Hz sine at -12 dBFS on both inputs, and keeps the
// largest output sample it was given since the last reset.

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace tevtest
{
class TestAudioDevice final : public juce::AudioIODevice
{
public:
    static constexpr int kBlock = 256;
    static constexpr double kRate = 48000.0;

    TestAudioDevice() : juce::AudioIODevice ("Test device", "Tev test") {}
    // The thread must be joined before its std::thread member is destroyed, otherwise the program
    // is terminated.
    ~TestAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return { "Left", "Right" }; }
    juce::Array<double> getAvailableSampleRates() override { return { kRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { kBlock }; }
    int getDefaultBufferSize() override { return kBlock; }

    // The requested rate and block size are ignored, since only one of each is offered. The
    // channel masks are kept because their bit counts become the channel counts passed to the
    // callback.
    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double, int) override
    {
        activeInputs = inputs;
        activeOutputs = outputs;
        opened = true;
        return {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }

    // The callback must not be null and must outlive the playing. The order matters: stop() first,
    // since assigning to a std::thread that is still joinable terminates the program; then the
    // callback prepares itself before any block arrives; then running is set, or the new thread
    // would leave its loop at once.
    void start (juce::AudioIODeviceCallback* callback) override
    {
        stop();
        callback->audioDeviceAboutToStart (this);
        running = true;
        driver = std::thread ([this, callback] { run (*callback); });
        playingCallback = callback;
    }
    // Does nothing when not playing, so close() and start() can call it freely. The join comes
    // before audioDeviceStopped, so no block is being played when the callback hears of the stop.
    // It must not be called from the driver thread, which cannot join itself.
    void stop() override
    {
        if (! running)
            return;
        running = false;
        driver.join();
        playingCallback->audioDeviceStopped();
        playingCallback = nullptr;
    }
    bool isPlaying() override { return running; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return kBlock; }
    double getCurrentSampleRate() override { return kRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // Waits (at most `seconds`) for `count` more blocks to have been played.
    bool waitForBlocks (int count, double seconds = 10.0) const
    {
        // Counts from the present total: at 10 blocks, a count of 2 waits for 12. A block already
        // under way counts as the first, so only the second is sure to have begun after the call.
        // If the device is not playing, the wait runs into the time limit and returns false.
        const auto target = blocks.load() + count;
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        while (blocks.load() < target)
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
            juce::Thread::sleep (1);
        }
        return true;
    }

    std::atomic<float> outputPeak { 0.0f };
    std::atomic<int> blocks { 0 };

private:
    void run (juce::AudioIODeviceCallback& callback)
    {
        juce::AudioBuffer<float> in (2, kBlock), out (2, kBlock);
        // Kept outside the loop so that the sine runs on across blocks: a period is 48000 / 440,
        // about 109 samples, and does not divide 256 evenly.
        double phase = 0.0;
        while (running)
        {
            for (int i = 0; i < kBlock; ++i)
            {
                const auto sample = (float) (0.25 * std::sin (phase));
                phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / kRate;
                in.setSample (0, i, sample);
                in.setSample (1, i, sample);
            }
            // A callback that writes nothing then counts as silence instead of repeating the last
            // block.
            out.clear();
            // The buffers have two channels each, so the masks given to open() may have at most
            // two bits set.
            callback.audioDeviceIOCallbackWithContext (in.getArrayOfReadPointers(), activeInputs.countNumberOfSetBits(),
                                                       out.getArrayOfWritePointers(), activeOutputs.countNumberOfSetBits(),
                                                       kBlock, {});
            const float peak = std::max (out.getMagnitude (0, 0, kBlock), out.getMagnitude (1, 0, kBlock));
            if (peak > outputPeak.load())
                outputPeak.store (peak);
            // Counted after the peak is stored, so a test that sees the new count also sees that
            // block's peak.
            blocks.fetch_add (1);
            // Far faster than real time, so that the test is short; a driver's thread pace.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    juce::BigInteger activeInputs, activeOutputs;
    bool opened = false;
    std::atomic<bool> running { false };
    std::thread driver;
    juce::AudioIODeviceCallback* playingCallback = nullptr;
};

// The type that offers the one test device; the device it creates is remembered for the test.
class TestAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    TestAudioDeviceType() : juce::AudioIODeviceType ("Tev test") {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Test device" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    // The names are ignored, as there is one device. The caller takes ownership, and created
    // points to the latest device only as long as that owner keeps it.
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        created = new TestAudioDevice();
        return created;
    }

    TestAudioDevice* created = nullptr;  // owned by the device manager
};
} // namespace tevtest
