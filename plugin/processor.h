#pragma once
// The plug-in's audio processor: one product id, one engine, the host parameters, the block
// loop with smoothing and bypass, and the values the editor reads.

#include "catalog/catalog.h"
#include "engines/engine.h"
#include "plugin/preset_session.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tev
{
// Output frames for the spectrum analyser of the equalisers (ids 11 to 18). Single producer
// (the audio thread advances spectrumWrite), single consumer (the view advances spectrumRead).
struct SpectrumFeed
{
    static constexpr uint32_t kCapacity = 16384;
    static constexpr uint32_t kMask = kCapacity - 1;

    std::array<std::array<float, 2>, kCapacity> spectrumFifo {};
    std::atomic<uint32_t> spectrumWrite { 0 };
    std::atomic<uint32_t> spectrumRead { 0 };
    std::atomic<double> publishedSampleRate { 48000.0 };
};

// Notes between the editor's on-screen keyboard and the block loop. juce::MidiKeyboardState
// hands its queued events over only under its own lock; this queue listens to the keyboard
// state instead (on the message thread, where the keyboard component plays it) and lets the
// audio thread take the notes without a lock or an allocation. The host's notes travel the
// other way, for the keyboard to show them. Each direction is single producer, single consumer.
class KeyboardNoteQueue final : public juce::MidiKeyboardState::Listener
{
public:
    static constexpr uint32_t kCapacity = 256;

    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        if (! showingHostNotes)
            toAudio.push (juce::MidiMessage::noteOn (channel, note, velocity));
    }

    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        if (! showingHostNotes)
            toAudio.push (juce::MidiMessage::noteOff (channel, note, velocity));
    }

    // Audio thread: hands every waiting note to `handle`, oldest first.
    template <typename Handler>
    void drain (Handler&& handle)
    {
        toAudio.drain (handle);
    }

    // Audio thread: forgets what is waiting.
    void discard() { toAudio.discard(); }

    // Audio thread: a note the host played, for the on-screen keyboard to show.
    void hostNote (const juce::MidiMessage& message) { toKeyboard.push (message); }

    // Message thread: shows the host's notes on the keyboard state (the editor's timer), without
    // sending them back to the audio thread.
    void showHostNotes (juce::MidiKeyboardState& keyboard)
    {
        showingHostNotes = true;
        toKeyboard.drain ([&keyboard] (const juce::MidiMessage& message) {
            if (message.isNoteOn())
                keyboard.noteOn (message.getChannel(), message.getNoteNumber(), message.getFloatVelocity());
            else if (message.isNoteOff())
                keyboard.noteOff (message.getChannel(), message.getNoteNumber(), message.getFloatVelocity());
            else
                keyboard.allNotesOff (0);
        });
        showingHostNotes = false;
    }

private:
    // Three-byte messages from one thread to another; full means dropped.
    class Ring
    {
    public:
        void push (const juce::MidiMessage& message)
        {
            const uint32_t written = writeCount.load (std::memory_order_relaxed);
            if (written - readCount.load (std::memory_order_acquire) >= kCapacity)
                return;  // the other side is not taking them: the note is dropped
            const auto* data = message.getRawData();
            const int size = message.getRawDataSize();
            events[written & (kCapacity - 1)] = { data[0], (juce::uint8) (size > 1 ? data[1] : 0), (juce::uint8) (size > 2 ? data[2] : 0) };
            writeCount.store (written + 1, std::memory_order_release);
        }

        template <typename Handler>
        void drain (Handler&& handle)
        {
            uint32_t read = readCount.load (std::memory_order_relaxed);
            const uint32_t written = writeCount.load (std::memory_order_acquire);
            for (; read != written; ++read)
            {
                const auto& bytes = events[read & (kCapacity - 1)];
                handle (juce::MidiMessage (bytes[0], bytes[1], bytes[2]));
            }
            readCount.store (read, std::memory_order_release);
        }

        void discard() { readCount.store (writeCount.load (std::memory_order_acquire), std::memory_order_release); }

    private:
        std::array<std::array<juce::uint8, 3>, kCapacity> events {};
        std::atomic<uint32_t> writeCount { 0 }, readCount { 0 };
    };

    Ring toAudio, toKeyboard;
    bool showingHostNotes = false;  // message thread only
};

struct FileActionOutcome;

class Processor final : public juce::AudioProcessor
{
public:
    static constexpr int kScopeSize = 256;

    explicit Processor (int productId);
    // For tests and benchmarks: drive a given engine instead of the id's family engine.
    Processor (int productId, std::unique_ptr<Engine> engineToUse);
    ~Processor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override;
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    // The programs are "Default" followed by the model's factory presets. Choosing one sets
    // every model parameter as the host's automation would (bypass untouched); an index out of
    // range does nothing. The state blob does not carry the program: a restore recognises the
    // program whose setting it holds.
    int getNumPrograms() override;
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Message thread (the editor's timer): lights the on-screen keyboard's keys for the notes
    // the host played since the last call.
    void showHostNotes() { keyboardNotes.showHostNotes (keyboardState); }

    // Every model parameter back to its catalog default, with change gestures; bypass untouched.
    // The same as choosing program 0.
    void resetToDefaults();

    // The full setting of program `index` in slot order; false (and nothing written) out of range.
    bool programSetting (int index, SlotValues& values) const;
    // Puts a setting in place: for every model slot, a change gesture around the new value, as
    // the host's automation would; bypass untouched.
    void applySetting (const SlotValues& values);
    // The plain value of every model slot now (0 after the last one).
    SlotValues currentSetting() const;

    // Message thread only: installs a mono response at `rate` with processing suspended.
    void installCabinetImpulse (std::vector<float> samples, double rate, const juce::String& name);

    Engine& getEngine() noexcept { return *engine; }

    // The LOAD IR button's import of an impulse file (importImpulseResponse), for the cabinet
    // (product 53) only: the id constructor sets it, and so does the cabinet's plug-in entry. It
    // stays null elsewhere, so that another product's module links no audio file code.
    using ImpulseImport = FileActionOutcome (*) (Processor&, const juce::File&, const std::function<bool()>&);
    ImpulseImport impulseImport = nullptr;

    // For tests: every frame through the frame-by-frame loop, which the loop over runs of frames
    // is checked against. That loop never skips a resting engine.
    bool framesOnly = false;
    // For tests and benchmarks: frames of silence the loop over runs wrote without the engine.
    int64_t idleFrames = 0;

private:
    void runBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool hostBypass);
    void handleMidiEvent (const juce::MidiMessage& message);

    std::unique_ptr<Engine> engine;
    // The block loop works through effects kRunFrames frames at a time, with one row of parameter
    // values per frame while they move; an engine that renders runs of frames (asked at prepare)
    // takes each run at once.
    static constexpr int kRunFrames = 128;
    bool engineRunsFrames = false;
    std::array<float, kRunFrames * kMaxParameters> runParameters {};
    std::array<std::atomic<float>*, kMaxParameters> parameterValues {};
    std::array<float, kMaxParameters> currentValues {};
    std::atomic<float>* bypassValue = nullptr;
    float smoothingCoefficient = 0.001f;
    float wetGain = 1.0f;
    std::vector<float> dryDelayLeft, dryDelayRight;
    size_t dryWriteIndex = 0;
    std::array<bool, 128> noteHeld {};
    std::array<bool, 128> noteSustained {};
    bool sustainPedal = false;
    KeyboardNoteQueue keyboardNotes;  // fed by keyboardState, drained by the block loop
    // Idle: frames of +0 input in a row (held at a bound), whether the engine said it rests and
    // has not run since, and the runs of silence left before it is asked again.
    int64_t silentFrames = 0;
    bool engineResting = false;
    int idleQueryCountdown = 0;

    // Tells the host, from the message loop, that the current program changed. Not at once: a
    // host that chose the program itself is still inside that call and has not taken its value.
    class ProgramNotice final : public juce::AsyncUpdater
    {
    public:
        explicit ProgramNotice (juce::AudioProcessor& p) : owner (p) {}
        void handleAsyncUpdate() override { owner.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true)); }

    private:
        juce::AudioProcessor& owner;
    };

    // After a restore: the program whose setting is in place now becomes the current one.
    void recogniseProgram();

public:
    // Read by the editor and the file actions on the message thread (see the comments).
    double sampleRate = 48000.0;                 // audio thread; the editor reads publishedSampleRate
    double cabinetRate = 48000.0;                // changed only with processing suspended
    std::vector<float> cabinetImpulse;           // changed only with processing suspended
    SpectrumFeed spectrumFeed;
    std::array<std::atomic<float>, 4> bandMeters {};
    const int productId;
    const ModelDescriptor descriptor;
    juce::AudioProcessorValueTreeState parameterState;
    juce::MidiKeyboardState keyboardState;
    std::atomic<float> inputPeak { 0.0f }, outputPeak { 0.0f }, meterGainReduction { 0.0f };
    std::array<std::atomic<float>, kScopeSize> scopeRing {};
    std::atomic<uint32_t> scopeWrite { 0 };
    uint32_t scopeCounter = 0;
    juce::String cabinetName { "Original procedural cabinet" };
    // The preset bar's memory (message thread): the chosen preset and the A/B pair.
    PresetSession presetSession;

private:
    int currentProgram = 0;  // message thread
    ProgramNotice programNotice { *this };

public:

    // The oldest-first copy of the scope the editor draws.
    std::array<float, kScopeSize> copyScope() const noexcept;
};

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int productId);

// A parameter's value as text, as it was set: at most six significant digits and three
// decimals (the 0.001 step), without trailing zeros ("6500", "0.15", "-24.5"). The host's
// parameter text, the editor's value boxes and tev-render show values this way.
juce::String parameterValueText (float value);

// The XML document of a state blob or preset file, as juce::AudioProcessor::getXmlFromBinary
// reads it, or null. Text that JUCE's XML parser cannot take safely gives null: text that is
// not well-formed UTF-8 (the parser would read past its end) and processing instructions after
// the declaration (the parser can loop for ever on one); so does an element with a repeated
// attribute, which XML does not allow.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

// True when JUCE's XML parser can read these bytes of text safely (the checks readStateXml makes
// before parsing): well-formed UTF-8, and no processing instruction after the declaration.
bool isParsableXmlText (const char* text, int textBytes);

// Linear-interpolation rate conversion of a cabinet response; at most 2048 samples out.
std::vector<float> resampleImpulse (const std::vector<float>& samples, double fromRate, double toRate);

// A processor for any product id, on the heap, with every family's engine at hand (tev-suite
// switches between them). A plug-in module builds its own product's engine instead
// (plugin_entry.cpp), so that it links only that family.
Processor* createProcessor (int productId);
} // namespace tev
