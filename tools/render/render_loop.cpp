/*
 * Drives a processor through a whole render in blocks and sorts each block's output into three
 * consecutive parts: latency frames to drop, body frames to write as they are, and tail frames to
 * trim. Body frames go straight to the output callback even when silent. Tail frames pass through
 * TailTrim, which keeps state between blocks, so they must reach it in time order.
 */
#include "tools/render/render_loop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tevrender
{
namespace
{
// Holds back tail output that is below the silence level, and passes it on only when something
// audible follows. What is still held at the end is the silent rest of the tail.
class TailTrim
{
public:
    explicit TailTrim (const OutputFunction& outputToUse) : output (outputToUse) {}

    // Returns the frames passed on by this call, earlier held ones included. With 300 held and the
    // last loud frame at index 9, it returns 310.
    juce::int64 push (const float* left, const float* right, int count)
    {
        int lastLoud = -1;
        for (int i = 0; i < count; ++i)
            if (std::abs (left[i]) > kSilenceLevel || std::abs (right[i]) > kSilenceLevel)
                lastLoud = i;
        if (lastLoud < 0)
        {
            heldLeft.insert (heldLeft.end(), left, left + count);
            heldRight.insert (heldRight.end(), right, right + count);
            return 0;
        }
        const auto released = (juce::int64) heldLeft.size() + lastLoud + 1;
        // Held frames are older than this block, so they must go out first.
        if (! heldLeft.empty())
            output (heldLeft.data(), heldRight.data(), (int) heldLeft.size());
        heldLeft.clear();
        heldRight.clear();
        output (left, right, lastLoud + 1);
        heldLeft.assign (left + lastLoud + 1, left + count);
        heldRight.assign (right + lastLoud + 1, right + count);
        return released;
    }

private:
    // A reference, not a copy: the callback must outlive this object.
    const OutputFunction& output;
    std::vector<float> heldLeft, heldRight;
};
} // namespace

juce::int64 renderBlocks (tev::Processor& processor, const RenderPlan& plan, const InputFunction& input,
                          MidiSchedule* midi, const OutputFunction& output, const ProgressFunction& progress)
{
    const juce::int64 latency = std::max (0, processor.getLatencySamples());
    const juce::int64 total = plan.bodyFrames + latency + plan.tailFrames;
    // Output frame f of the processor belongs to input frame f - latency.
    const juce::int64 bodyEnd = plan.bodyFrames + latency;

    juce::AudioBuffer<float> block (2, plan.blockSize);
    juce::MidiBuffer events;
    TailTrim tail (output);
    juce::int64 emitted = 0;

    for (juce::int64 start = 0; start < total; start += plan.blockSize)
    {
        const int count = (int) std::min<juce::int64> (plan.blockSize, total - start);
        block.setSize (2, count, false, false, true);
        // The buffer still holds the previous block's output; without clearing, that would be fed
        // back in as input once the body ends.
        block.clear();
        if (input && start < plan.bodyFrames)
            input (block, start, (int) std::min<juce::int64> (count, plan.bodyFrames - start));
        events.clear();
        if (midi != nullptr)
            midi->fillBlock (events, start, count);

        processor.processBlock (block, events);

        const float* left = block.getReadPointer (0);
        const float* right = block.getReadPointer (1);
        // With latency 700, body 1000 and blocks of 512, the first block is skipped whole, the
        // second skips 188 and writes 324, the third writes 512, and the fourth writes 164 and
        // leaves the rest to the tail: 1000 body frames in all.
        const int skip = (int) std::clamp<juce::int64> (latency - start, 0, count);
        const int bodyCount = (int) std::clamp<juce::int64> (bodyEnd - start, skip, count) - skip;
        if (bodyCount > 0)
        {
            output (left + skip, right + skip, bodyCount);
            emitted += bodyCount;
        }
        const int tailFrom = skip + bodyCount;
        if (tailFrom < count)
            emitted += tail.push (left + tailFrom, right + tailFrom, count - tailFrom);

        if (progress)
            progress (start + count, total);
    }
    // Frames still held by the trimmer are dropped here and are not in the count.
    return emitted;
}
} // namespace tevrender
