#pragma once
// A standard MIDI file as events at sample positions, handed to the block loop block by block.

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

namespace tevrender
{
class MidiSchedule
{
public:
    // `sequence` has its timestamps in seconds. Meta events are dropped: the block loop has no
    // use for them.
    MidiSchedule (const juce::MidiMessageSequence& sequence, double sampleRate);

    // Reads a standard MIDI file (all tracks, tempo map applied). Throws Failure for a file that
    // is no MIDI file or holds no notes.
    static MidiSchedule fromFile (const juce::File& file, double sampleRate);

    // One past the frame of the last event.
    juce::int64 endFrame() const;
    int noteCount() const;

    // Puts the events of frames [start, start + frames) into `block` at their offsets. Blocks
    // must come in order, as the renderer produces them.
    void fillBlock (juce::MidiBuffer& block, juce::int64 start, int frames);

private:
    std::vector<std::pair<juce::int64, juce::MidiMessage>> events;  // in time order
    size_t next = 0;
};
} // namespace tevrender
