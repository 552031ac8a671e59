#pragma once
// The offline render: the processor's own block loop driven block by block, as a host would
// drive it, followed by the tail.

#include "plugin/processor.h"
#include "tools/render/midi_schedule.h"

#include <functional>

namespace tevrender
{
// -120 dBFS: output below this for the rest of the tail counts as silence and is cut.
constexpr float kSilenceLevel = 1.0e-6f;

struct RenderPlan
{
    int blockSize = 512;
    juce::int64 bodyFrames = 0;  // the input's length, or up to the last MIDI event
    juce::int64 tailFrames = 0;  // at most this much after the body, while the output rings on
};

// Fills channels 0 and 1 of the block from frame 0 with `count` input frames from `start`.
using InputFunction = std::function<void (juce::AudioBuffer<float>& block, juce::int64 start, int count)>;
using OutputFunction = std::function<void (const float* left, const float* right, int count)>;
// Called after every block; may throw to stop the render.
using ProgressFunction = std::function<void (juce::int64 done, juce::int64 total)>;

// Runs the body and the tail through the prepared processor. The output is aligned with the
// input: the processor's reported latency is taken off its start and rendered on at its end,
// as a host's delay compensation does. The tail ends at the last sample above kSilenceLevel.
// `input` may be empty (instruments: silence in); `midi` may be null. Returns the frames
// handed to `output`.
juce::int64 renderBlocks (tev::Processor& processor, const RenderPlan& plan, const InputFunction& input,
                          MidiSchedule* midi, const OutputFunction& output, const ProgressFunction& progress);
} // namespace tevrender
