/*
 * Turns timed MIDI messages into a list sorted by sample frame and deals it out to consecutive
 * blocks. A file's tracks are converted to seconds and merged first, then the constructor places
 * them on frames, and the note and length checks read the finished list. The block cursor only
 * moves forward, so one schedule serves one pass from the start.
 */
#include "tools/render/midi_schedule.h"

#include "tools/render/failure.h"
#include "tools/render/file_checks.h"

#include <cmath>

namespace tevrender
{
namespace
{
constexpr double kMaxMidiSeconds = 3600.0;
}

MidiSchedule::MidiSchedule (const juce::MidiMessageSequence& sequence, double sampleRate)
{
    for (const auto* holder : sequence)
    {
        const auto& message = holder->message;
        // Tempo events can go by now: fromFile converts ticks to seconds before it builds the
        // schedule.
        if (message.isMetaEvent())
            continue;
        const double seconds = std::max (0.0, message.getTimeStamp());
        // Rounds to the nearest frame: 0.5 s at 44100 Hz lands on frame 22050.
        events.emplace_back ((juce::int64) std::llround (seconds * sampleRate), message);
    }
    // Tracks are merged by time; equal times keep the file's order.
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
}

MidiSchedule MidiSchedule::fromFile (const juce::File& file, double sampleRate)
{
    requireRegularFile (file, "MIDI file");
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        throw Failure ("cannot read MIDI file " + quoted (file) + ": " + stream.getStatus().getErrorMessage().toStdString());

    juce::MidiFile midiFile;
    if (! midiFile.readFrom (stream) || midiFile.getNumTracks() == 0)
        throw Failure ("MIDI file " + quoted (file) + " is not a standard MIDI file");
    midiFile.convertTimestampTicksToSeconds();

    juce::MidiMessageSequence merged;
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        merged.addSequence (*midiFile.getTrack (t), 0.0);

    MidiSchedule schedule (merged, sampleRate);
    if (schedule.noteCount() == 0)
        throw Failure ("MIDI file " + quoted (file) + " holds no notes");
    // A damaged header can put events days apart; rendering that would look like a hang.
    if ((double) schedule.endFrame() > kMaxMidiSeconds * sampleRate)
        throw Failure ("MIDI file " + quoted (file) + " lasts more than " + std::to_string ((int) kMaxMidiSeconds) + " s");
    return schedule;
}

juce::int64 MidiSchedule::endFrame() const
{
    return events.empty() ? 0 : events.back().first + 1;
}

int MidiSchedule::noteCount() const
{
    // With false, a note-on of velocity 0 is not counted, since it means note-off.
    return (int) std::count_if (events.begin(), events.end(), [] (const auto& e) { return e.second.isNoteOn (false); });
}

void MidiSchedule::fillBlock (juce::MidiBuffer& block, juce::int64 start, int frames)
{
    block.clear();
    while (next < events.size() && events[next].first < start + frames)
    {
        // Frame 700 in a block from 512 gets offset 188; an event before the block goes to its
        // start.
        block.addEvent (events[next].second, (int) std::max<juce::int64> (0, events[next].first - start));
        ++next;
    }
}
} // namespace tevrender
