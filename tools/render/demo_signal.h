#pragma once
// The built-in demo material of --demo: no input file needed to hear a product.

#include <juce_audio_basics/juce_audio_basics.h>

namespace tevrender
{
// About six seconds of stereo: clicks left, right and centre, two chords, then noise bursts.
// The same samples on every call.
juce::AudioBuffer<float> demoSignal (double sampleRate);

// For the instruments: a short phrase of notes and a chord, timestamps in seconds.
juce::MidiMessageSequence demoPhrase();
} // namespace tevrender
