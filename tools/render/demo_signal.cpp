/*
 * Synthesises the demo audio and the demo notes from fixed numbers. The audio starts as a cleared
 * buffer, into which the helpers mix clicks, chords and noise, each converting seconds to frames
 * and stopping at the buffer's end. The noise bursts share one seeded generator, so their order
 * affects the samples. The notes need no sample rate, as their times stay in seconds.
 */
#include "tools/render/demo_signal.h"

#include <cmath>

namespace tevrender
{
namespace
{
constexpr double kSeconds = 6.0;
constexpr double kTwoPi = 6.283185307179586;

// Rounds to the nearest frame: 0.003 s is 144 frames at 48000 Hz and 132 at 44100 Hz.
int frameAt (double seconds, double rate)
{
    return (int) std::lround (seconds * rate);
}

// A 3 ms decaying click: short enough to show the reverb's own response.
void addClick (juce::AudioBuffer<float>& out, double rate, double at, float left, float right)
{
    const int start = frameAt (at, rate), length = frameAt (0.003, rate);
    for (int i = 0; i < length && start + i < out.getNumSamples(); ++i)
    {
        // The sign flips on every sample: at 48000 Hz the click starts at 0.7, then about -0.41,
        // and decays to under 1 % of its start.
        const float v = 0.7f * (float) std::exp (-5.0 * i / length) * (i % 2 == 0 ? 1.0f : -0.6f);
        out.addSample (0, start + i, v * left);
        out.addSample (1, start + i, v * right);
    }
}

// A chord of sines with two harmonics each, a quick attack and an exponential decay.
void addChord (juce::AudioBuffer<float>& out, double rate, double at, double length, std::initializer_list<double> notes)
{
    const int start = frameAt (at, rate), frames = frameAt (length, rate);
    const float scale = 0.35f / (float) notes.size();
    for (int i = 0; i < frames && start + i < out.getNumSamples(); ++i)
    {
        const double t = i / rate;
        // Rises linearly over 10 ms; the decay is down to about 5 % (e^-3) where the chord is cut
        // off.
        const double envelope = std::min (1.0, t / 0.01) * std::exp (-3.0 * t / length);
        for (double midi : notes)
        {
            // MIDI note 69 is 440 Hz and 12 notes double it, so note 60 gives about 261.6 Hz.
            const double f = 440.0 * std::pow (2.0, (midi - 69.0) / 12.0);
            const double v = std::sin (kTwoPi * f * t) + 0.4 * std::sin (kTwoPi * 2 * f * t) + 0.15 * std::sin (kTwoPi * 3 * f * t);
            // Each note a little off centre, so that the plate's width has something to work on.
            const float pan = (float) ((int) midi % 5) / 8.0f;
            // Note 60 has pan 0 and gains of 1.0 and 0.6; note 64 has pan 0.5 and gains of 0.5 and
            // 1.1.
            out.addSample (0, start + i, (float) (v * envelope) * scale * (1.0f - pan));
            out.addSample (1, start + i, (float) (v * envelope) * scale * (0.6f + pan));
        }
    }
}

// A burst of white noise with a raised-cosine envelope.
void addNoiseBurst (juce::AudioBuffer<float>& out, double rate, double at, double length, float left, float right, juce::Random& random)
{
    const int start = frameAt (at, rate), frames = frameAt (length, rate);
    for (int i = 0; i < frames && start + i < out.getNumSamples(); ++i)
    {
        const float envelope = 0.5f - 0.5f * (float) std::cos (kTwoPi * i / frames);
        // Each side draws its own number, mapped from 0..1 to -1..1, so left and right are
        // uncorrelated.
        out.addSample (0, start + i, 0.4f * envelope * left * (random.nextFloat() * 2.0f - 1.0f));
        out.addSample (1, start + i, 0.4f * envelope * right * (random.nextFloat() * 2.0f - 1.0f));
    }
}
} // namespace

juce::AudioBuffer<float> demoSignal (double rate)
{
    juce::AudioBuffer<float> out (2, frameAt (kSeconds, rate));
    // A new AudioBuffer holds undefined samples, and the helpers add to what is there.
    out.clear();
    addClick (out, rate, 0.05, 1.0f, 0.0f);
    addClick (out, rate, 0.55, 0.0f, 1.0f);
    addClick (out, rate, 1.05, 1.0f, 1.0f);
    addChord (out, rate, 1.6, 1.1, { 60, 64, 67, 72 });
    addChord (out, rate, 2.8, 1.1, { 57, 60, 64, 69 });
    juce::Random random (0x7e5);
    addNoiseBurst (out, rate, 4.2, 0.12, 1.0f, 0.3f, random);
    addNoiseBurst (out, rate, 4.7, 0.12, 0.3f, 1.0f, random);
    addNoiseBurst (out, rate, 5.2, 0.25, 1.0f, 1.0f, random);
    return out;
}

juce::MidiMessageSequence demoPhrase()
{
    juce::MidiMessageSequence phrase;
    auto note = [&phrase] (int number, double on, double off, int velocity) {
        phrase.addEvent (juce::MidiMessage::noteOn (1, number, (juce::uint8) velocity), on);
        phrase.addEvent (juce::MidiMessage::noteOff (1, number), off);
    };
    const int arpeggio[] = { 48, 55, 60, 64, 67, 72 };
    for (int i = 0; i < 6; ++i)
        note (arpeggio[i], 0.25 * i, 0.25 * i + 0.22, 90 - 5 * i);
    for (int number : { 57, 60, 64, 69 })
        note (number, 1.75, 3.25, 80);
    phrase.updateMatchedPairs();
    phrase.sort();
    return phrase;
}
} // namespace tevrender
