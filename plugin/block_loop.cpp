// The audio path: prepare, the per-frame block loop with smoothing, bypass crossfade and
// guards, MIDI at sample accuracy, and the values published for the editor.

#include "plugin/processor.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <climits>
#include <cmath>

namespace tev
{
namespace
{
// The rate the processor works at, by the engines' own rule: a host's NaN, zero or negative
// rate would turn the smoothing coefficient into NaN or a negative number, and the smoothers
// and the bypass crossfade would diverge.
double usableRate (double rate)
{
    if (! std::isfinite (rate))
        return 48000.0;
    return std::clamp (rate, 8000.0, 384000.0);
}

// Input beyond +80 dBFS is no signal but a fault upstream (a burst near the float maximum, an
// overflowed plug-in before this one). The engine takes it as silence, as it takes NaN and
// infinity, so that nothing it computes overflows; the dry path passes it on untouched.
constexpr float kMaxEngineInput = 1.0e4f;
// Engine output beyond +120 dBFS, or not finite, means its state has overflowed. Left alone
// such an engine stays silent (every output replaced by 0) until the next prepareToPlay.
constexpr float kMaxEngineOutput = 1.0e6f;

float engineInput (float x)
{
    return std::abs (x) <= kMaxEngineInput ? x : 0.0f;
}
// Four parameter slots side by side, and their bits.
using SmoothingLanes = float __attribute__ ((vector_size (16)));
using SmoothingBits = int32_t __attribute__ ((vector_size (16)));

// Four frames of one channel side by side, and their bits (a comparison gives all ones or zero).
using FrameLanes = float __attribute__ ((vector_size (16)));
using FrameBits = int32_t __attribute__ ((vector_size (16)));

FrameLanes loadLanes (const float* from)
{
    FrameLanes lanes;
    std::memcpy (&lanes, from, sizeof lanes);
    return lanes;
}

void storeLanes (float* to, FrameLanes lanes)
{
    std::memcpy (to, &lanes, sizeof lanes);
}

FrameBits bitsOf (FrameLanes lanes)
{
    return reinterpret_cast<FrameBits> (lanes);
}

FrameLanes absolute (FrameLanes lanes)
{
    return reinterpret_cast<FrameLanes> (bitsOf (lanes) & 0x7fffffff);
}

// The larger of two magnitudes as std::max takes it, lane by lane: a NaN first operand wins, a
// NaN second one loses (one maxps).
FrameLanes larger (FrameLanes a, FrameLanes b)
{
    return a < b ? b : a;
}

// The frames of a run after the engine while the crossfade rests on its weight: the engine's
// output guarded, weighed against the dry signal, non-finite sums replaced by 0, and both peaks,
// for four frames at a time with the arithmetic of one frame each. out may be in (the same
// frames); the peaks fold in only what the frame-by-frame fold would keep (never a NaN), and
// their order does not matter for values that are all finite or infinite and never -0.
struct SettledRun
{
    const float* inLeft;
    const float* inRight;
    const float* dryLeft;
    const float* dryRight;
    const float* wetLeft;
    const float* wetRight;
    float* outLeft;
    float* outRight;
    int count;
    float weight;
};

// Returns true when some engine output was beyond kMaxEngineOutput or not finite.
bool mixSettledRun (const SettledRun& run, float& inPeak, float& outPeak)
{
    const float wetWeight = run.weight, dryWeight = 1.0f - run.weight;
    bool failed = false;
    int j = 0;
    {
        const FrameLanes wetLanes = { wetWeight, wetWeight, wetWeight, wetWeight };
        const FrameLanes dryLanes = { dryWeight, dryWeight, dryWeight, dryWeight };
        const FrameLanes maxOutput = { kMaxEngineOutput, kMaxEngineOutput, kMaxEngineOutput, kMaxEngineOutput };
        FrameLanes inMax {}, outMax {};
        FrameBits unusable {};
        for (; j + 4 <= run.count; j += 4)
        {
            const FrameLanes inL = absolute (loadLanes (run.inLeft + j)), inR = absolute (loadLanes (run.inRight + j));
            inMax = larger (inMax, larger (inL, inR));

            const FrameLanes rawL = loadLanes (run.wetLeft + j), rawR = loadLanes (run.wetRight + j);
            const FrameBits usableL = absolute (rawL) <= maxOutput, usableR = absolute (rawR) <= maxOutput;
            unusable |= ~(usableL & usableR);
            const FrameLanes wetL = reinterpret_cast<FrameLanes> (bitsOf (rawL) & usableL);
            const FrameLanes wetR = reinterpret_cast<FrameLanes> (bitsOf (rawR) & usableR);

            FrameLanes outL = wetL * wetLanes + loadLanes (run.dryLeft + j) * dryLanes;
            FrameLanes outR = wetR * wetLanes + loadLanes (run.dryRight + j) * dryLanes;
            outL = reinterpret_cast<FrameLanes> (bitsOf (outL) & ((bitsOf (outL) & 0x7fffffff) < 0x7f800000));
            outR = reinterpret_cast<FrameLanes> (bitsOf (outR) & ((bitsOf (outR) & 0x7fffffff) < 0x7f800000));
            storeLanes (run.outLeft + j, outL);
            storeLanes (run.outRight + j, outR);
            outMax = larger (outMax, larger (absolute (outL), absolute (outR)));
        }
        for (int lane = 0; lane < 4; ++lane)
        {
            inPeak = std::max (inPeak, inMax[lane]);
            outPeak = std::max (outPeak, outMax[lane]);
            failed = failed || unusable[lane] != 0;
        }
    }
    for (; j < run.count; ++j)
    {
        const float inL = run.inLeft[j], inR = run.inRight[j];
        inPeak = std::max (inPeak, std::max (std::abs (inL), std::abs (inR)));
        float wetL = run.wetLeft[j], wetR = run.wetRight[j];
        if (! (std::abs (wetL) <= kMaxEngineOutput && std::abs (wetR) <= kMaxEngineOutput))
        {
            failed = true;
            wetL = std::abs (wetL) <= kMaxEngineOutput ? wetL : 0.0f;
            wetR = std::abs (wetR) <= kMaxEngineOutput ? wetR : 0.0f;
        }
        float outL = wetL * wetWeight + run.dryLeft[j] * dryWeight;
        float outR = wetR * wetWeight + run.dryRight[j] * dryWeight;
        if (! std::isfinite (outL))
            outL = 0.0f;
        if (! std::isfinite (outR))
            outR = 0.0f;
        run.outLeft[j] = outL;
        run.outRight[j] = outR;
        outPeak = std::max (outPeak, std::max (std::abs (outL), std::abs (outR)));
    }
    return failed;
}
} // namespace

void Processor::prepareToPlay (double newSampleRate, int)
{
    {
        // A state restore or an impulse import on the message thread installs the cabinet
        // response under the callback lock: the rate, the engine and the response change
        // together or not at all.
        const juce::ScopedLock lock (getCallbackLock());
        sampleRate = usableRate (newSampleRate);
        spectrumFeed.publishedSampleRate.store (sampleRate);
        engine->prepare (sampleRate);

        if (productId == 53 && ! cabinetImpulse.empty())
            engine->setImpulseResponse (resampleImpulse (cabinetImpulse, cabinetRate, sampleRate));
        // An impulse installed from the message thread also wakes a resting engine, under this lock.
        silentFrames = 0;
        engineResting = false;
        idleQueryCountdown = 0;
    }

    setLatencySamples (engine->latencySamples());

    const int latency = engine->latencySamples();
    const size_t ringLength = latency + 1 > 0 ? (size_t) latency + 1 : 1;
    dryDelayLeft.assign (ringLength, 0.0f);
    dryDelayRight.assign (ringLength, 0.0f);
    dryWriteIndex = 0;

    for (int n = 0; n < descriptor.parameterCount; ++n)
        currentValues[(size_t) n] = parameterValues[(size_t) n]->load();

    // A run of no frames only tells whether the engine has a run path.
    engineRunsFrames = engine->processRun (nullptr, nullptr, 0, currentValues.data(), 0);

    smoothingCoefficient = (float) (1.0 - std::exp (-1.0 / (0.015 * sampleRate)));
    wetGain = bypassValue->load() > 0.5f ? 0.0f : 1.0f;

    noteHeld.fill (false);
    noteSustained.fill (false);
    sustainPedal = false;
    engine->allNotesOff();
    keyboardState.reset();
    keyboardNotes.discard();
}

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    runBlock (buffer, midi, false);
}

void Processor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    runBlock (buffer, midi, true);
}

void Processor::handleMidiEvent (const juce::MidiMessage& message)
{
    // A note, pedal or bend may wake the engine: it is asked again.
    engineResting = false;
    // Raw bytes from a host may carry a note number above 127 (a data byte with its top bit
    // set): no such note, and no index into the 128 note flags.
    if (message.isNoteOnOrOff() && message.getNoteNumber() > 127)
        return;
    if (message.isNoteOn (false))
    {
        const int note = message.getNoteNumber();
        noteHeld[(size_t) note] = true;
        noteSustained[(size_t) note] = false;
        engine->noteOn (note, (float) message.getVelocity() / 127.0f);
    }
    else if (message.isNoteOff (true))
    {
        const int note = message.getNoteNumber();
        noteHeld[(size_t) note] = false;
        if (sustainPedal)
            noteSustained[(size_t) note] = true;
        else
            engine->noteOff (note);
    }
    else if (message.isController()
             && (message.getControllerNumber() == 123 || message.getControllerNumber() == 120))
    {
        engine->allNotesOff();
        noteHeld.fill (false);
        noteSustained.fill (false);
        sustainPedal = false;
    }
    else if (message.isPitchWheel())
    {
        engine->setPitchBend ((float) (message.getPitchWheelValue() - 8192) / 8192.0f * 2.0f);
    }
    else if (message.isController() && message.getControllerNumber() == 64)
    {
        sustainPedal = message.getControllerValue() > 63;
        if (! sustainPedal)
        {
            for (int note = 0; note < 128; ++note)
            {
                if (noteSustained[(size_t) note] && ! noteHeld[(size_t) note])
                {
                    engine->noteOff (note);
                    noteSustained[(size_t) note] = false;
                }
            }
        }
    }
}

void Processor::runBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool hostBypass)
{
    juce::ScopedNoDenormals noDenormals;

    const int channels = buffer.getNumChannels();
    if (channels <= 0)
        return;

    // A host that skips prepareToPlay gets its audio back untouched rather than a crash.
    if (dryDelayLeft.empty())
    {
        midi.clear();
        return;
    }

    const int frames = buffer.getNumSamples();
    const bool isInstrument = productId >= 55;
    if (isInstrument)
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
        // The on-screen keyboard's notes start the block. (keyboardState would hand them over
        // only under its lock, and would grow the host's MIDI buffer to do it.)
        keyboardNotes.drain ([this] (const juce::MidiMessage& message) { handleMidiEvent (message); });
    }

    // getWritePointer marks the buffer as not clear.
    float* left = buffer.getWritePointer (0);
    float* right = channels >= 2 ? buffer.getWritePointer (1) : nullptr;

    const bool bypassed = hostBypass || bypassValue->load() > 0.5f;
    const float crossfadeTarget = bypassed ? 0.0f : 1.0f;

    const int parameterCount = descriptor.parameterCount;
    std::array<float, kMaxParameters> target {};
    bool settled = true;
    for (int n = 0; n < parameterCount; ++n)
    {
        target[(size_t) n] = parameterValues[(size_t) n]->load (std::memory_order_relaxed);
        settled = settled && target[(size_t) n] == currentValues[(size_t) n];
    }

    const float k = smoothingCoefficient;
    const size_t ringLength = dryDelayLeft.size();
    const bool feedsSpectrum = productId >= 11 && productId <= 18;

    auto midiEvent = midi.cbegin();
    const auto midiEnd = midi.cend();
    int nextEventFrame = (isInstrument && midiEvent != midiEnd) ? (*midiEvent).samplePosition : INT_MAX;

    float inPeak = 0.0f, outPeak = 0.0f;
    // A frame's engine output overflowed; the engine was already recovered in this block.
    bool engineFailed = false, engineRecovered = false;
    // An overflowed engine goes back to the state its prepare left, at the rate it was prepared
    // for: the adapters restore that state without allocating. Once a block at most, so that an
    // engine failing again at once costs no more than one prepare per block.
    const auto recoverEngine = [&]
    {
        if (engineFailed && ! engineRecovered)
        {
            engine->prepare (sampleRate);
            engineRecovered = true;
            engineResting = false;
        }
        engineFailed = false;
    };
    // Engine output beyond kMaxEngineOutput or not finite is silenced, channel by channel, and
    // marks the engine for recovery.
    const auto guardEngineOutput = [&] (float* wetLeft, float* wetRight, int count)
    {
        for (int j = 0; j < count; ++j)
        {
            if (! (std::abs (wetLeft[j]) <= kMaxEngineOutput && std::abs (wetRight[j]) <= kMaxEngineOutput)) [[unlikely]]
            {
                engineFailed = true;
                wetLeft[j] = std::abs (wetLeft[j]) <= kMaxEngineOutput ? wetLeft[j] : 0.0f;
                wetRight[j] = std::abs (wetRight[j]) <= kMaxEngineOutput ? wetRight[j] : 0.0f;
            }
        }
    };
    // Slots are smoothed four at a time, each lane with the arithmetic of one slot's step. The
    // glide ends exactly on its target, as the crossfade does: where the float step rounds away
    // (a hair short of the target) the value takes the target itself, so a value set while
    // audio runs reaches the engine as set. A group whose step leaves every value as it was
    // (bitwise) sits on its targets: every further step of this block would give those values
    // again, so the group leaves the set (before the first frame already when it settled in an
    // earlier block).
    const int groupCount = (parameterCount + 3) / 4;
    uint32_t glidingGroups = settled ? 0u : (1u << groupCount) - 1u;
    const SmoothingLanes step = { k, k, k, k };
    // The step's value where it is finite, else the target.
    const auto finiteOr = [] (SmoothingLanes value, SmoothingLanes goal)
    {
        const SmoothingBits finite = (reinterpret_cast<SmoothingBits> (value) & 0x7fffffff) < 0x7f800000;
        return reinterpret_cast<SmoothingLanes> ((reinterpret_cast<SmoothingBits> (value) & finite) | (reinterpret_cast<SmoothingBits> (goal) & ~finite));
    };
    // One step from `value` towards `goal`; the goal itself where the step no longer moves it.
    const auto glide = [step] (SmoothingLanes value, SmoothingLanes goal)
    {
        const SmoothingLanes moved = value + (goal - value) * step;
        const SmoothingBits still = moved == value;
        return reinterpret_cast<SmoothingLanes> ((reinterpret_cast<SmoothingBits> (moved) & ~still) | (reinterpret_cast<SmoothingBits> (goal) & still));
    };
    // Group g's values after one step; false when they are the values it has.
    const auto stepGroup = [&] (int g, SmoothingBits& next)
    {
        SmoothingLanes current, goal;
        std::memcpy (&current, currentValues.data() + 4 * g, sizeof current);
        std::memcpy (&goal, target.data() + 4 * g, sizeof goal);
        // A non-finite automation value must not poison the smoother for good: the engine
        // sees it (and falls back to the default) until a finite value returns.
        next = reinterpret_cast<SmoothingBits> (finiteOr (glide (current, goal), goal));
        return std::memcmp (&next, &current, sizeof next) != 0;
    };
    for (uint32_t groups = glidingGroups; groups != 0; groups &= groups - 1)
    {
        SmoothingBits next;
        if (! stepGroup (std::countr_zero (groups), next))
            glidingGroups &= ~(1u << std::countr_zero (groups));
    }
    // One frame's parameter smoothing.
    const auto smoothParameters = [&]
    {
        for (uint32_t groups = glidingGroups; groups != 0; groups &= groups - 1)
        {
            const int g = std::countr_zero (groups);
            SmoothingBits next;
            if (stepGroup (g, next))
                std::memcpy (currentValues.data() + 4 * g, &next, sizeof next);
            else
                glidingGroups &= ~(1u << g);
        }
    };
    // The smoothing of `count` frames while some group glides, each frame's values into a row
    // of their own. Two groups at a time, kept in registers from frame to frame (each group's
    // steps form one chain, the two chains overlap); groups that settled take the same steps,
    // which change nothing, and a group that settles in the run leaves the set after it. The
    // fallback for a non-finite step stays off the chains: a run that meets one is redone with
    // the fallback in every step.
    const auto smoothIntoRows = [&] (int count)
    {
        for (int g = 0; g < groupCount; g += 2)
        {
            // Group g + 1 may lie past the parameter count (every value 0, settled): still inside
            // the 32 slots.
            SmoothingLanes start[2], goal[2], value[2];
            std::memcpy (start, currentValues.data() + 4 * g, sizeof start);
            std::memcpy (goal, target.data() + 4 * g, sizeof goal);
            SmoothingBits nonFinite {};
            float* row = runParameters.data() + 4 * g;
            {
                // The two chains in named registers: an array here goes through the stack on
                // every frame on its way to the row. Each chain takes the plain step; a lane whose
                // step once left it as it was (where glide takes the goal, which it then keeps)
                // is marked, and the rows take the goal from there on. The mark stays off the
                // chain, which is then one subtraction, multiplication and addition a frame.
                SmoothingLanes low = start[0], high = start[1];
                const SmoothingLanes goalLow = goal[0], goalHigh = goal[1];
                SmoothingBits arrivedLow {}, arrivedHigh {};
                SmoothingLanes rowLow = low, rowHigh = high;
                for (int j = 0; j < count; ++j, row += kMaxParameters)
                {
                    const SmoothingLanes movedLow = low + (goalLow - low) * step;
                    const SmoothingLanes movedHigh = high + (goalHigh - high) * step;
                    arrivedLow |= movedLow == low;
                    arrivedHigh |= movedHigh == high;
                    low = movedLow;
                    high = movedHigh;
                    rowLow = reinterpret_cast<SmoothingLanes> ((reinterpret_cast<SmoothingBits> (low) & ~arrivedLow)
                                                               | (reinterpret_cast<SmoothingBits> (goalLow) & arrivedLow));
                    rowHigh = reinterpret_cast<SmoothingLanes> ((reinterpret_cast<SmoothingBits> (high) & ~arrivedHigh)
                                                                | (reinterpret_cast<SmoothingBits> (goalHigh) & arrivedHigh));
                    nonFinite |= ((reinterpret_cast<SmoothingBits> (rowLow) & 0x7fffffff) >= 0x7f800000)
                                 | ((reinterpret_cast<SmoothingBits> (rowHigh) & 0x7fffffff) >= 0x7f800000);
                    std::memcpy (row, &rowLow, sizeof rowLow);
                    std::memcpy (row + 4, &rowHigh, sizeof rowHigh);
                }
                value[0] = rowLow;
                value[1] = rowHigh;
            }
            if ((nonFinite[0] | nonFinite[1] | nonFinite[2] | nonFinite[3]) != 0) [[unlikely]]
            {
                value[0] = start[0];
                value[1] = start[1];
                row = runParameters.data() + 4 * g;
                for (int j = 0; j < count; ++j, row += kMaxParameters)
                {
                    for (int h = 0; h < 2; ++h)
                        value[h] = finiteOr (glide (value[h], goal[h]), goal[h]);
                    std::memcpy (row, value, sizeof value);
                }
            }
            std::memcpy (currentValues.data() + 4 * g, value, sizeof value);
        }
        for (uint32_t groups = glidingGroups; groups != 0; groups &= groups - 1)
        {
            SmoothingBits next;
            if (! stepGroup (std::countr_zero (groups), next))
                glidingGroups &= ~(1u << std::countr_zero (groups));
        }
    };
    // Everything after the engine for frames start to start + count - 1: dry ring, crossfade,
    // guards, feeds and peaks, frame by frame. The values carried from frame to frame stay in
    // locals over the run (as members they would make each frame wait on the last one's
    // stores). An engine without latency has its dry signal in the input; a settled crossfade
    // keeps its weight (its step adds (target - weight) k = 0).
    const bool latent = engine->latencySamples() != 0;
    const auto finishRun = [&] (int start, int count, const float* wetLeft, const float* wetRight)
    {
        float weight = wetGain, inMax = inPeak, outMax = outPeak;
        const bool fading = weight != crossfadeTarget;
        size_t w = dryWriteIndex;
        uint32_t scope = scopeCounter;
        for (int j = 0; j < count; ++j)
        {
            const int i = start + j;
            const float inL = left[i];
            const float inR = right != nullptr ? right[i] : inL;

            float dryL = inL, dryR = inR;
            if (latent)
            {
                const size_t r = w + 1 == ringLength ? 0 : w + 1;
                dryDelayLeft[w] = inL;
                dryDelayRight[w] = inR;
                dryL = dryDelayLeft[r];
                dryR = dryDelayRight[r];
                w = r;
            }

            inMax = std::max (inMax, std::max (std::abs (inL), std::abs (inR)));

            // The crossfade ends exactly on its target: where the float smoother's step rounds
            // away (a little short of 1), the weight takes the target itself. The weighted sum
            // then gives exactly the engine's output at full weight and exactly the dry input at
            // none, so a limiter's ceiling holds to the last bit.
            if (fading)
            {
                const float faded = weight + (crossfadeTarget - weight) * k;
                weight = faded == weight ? crossfadeTarget : faded;
            }
            float outL = wetLeft[j] * weight + dryL * (1.0f - weight);
            float outR = wetRight[j] * weight + dryR * (1.0f - weight);
            if (! std::isfinite (outL))
                outL = 0.0f;
            if (! std::isfinite (outR))
                outR = 0.0f;

            left[i] = outL;
            if (right != nullptr)
                right[i] = outR;

            if (feedsSpectrum)
            {
                const uint32_t write = spectrumFeed.spectrumWrite.load (std::memory_order_relaxed);
                const uint32_t read = spectrumFeed.spectrumRead.load (std::memory_order_acquire);
                if (write - read <= SpectrumFeed::kMask)
                {
                    spectrumFeed.spectrumFifo[write & SpectrumFeed::kMask] = { outL, outR };
                    spectrumFeed.spectrumWrite.store (write + 1, std::memory_order_release);
                }
            }

            if ((++scope & 7u) == 0)
            {
                const uint32_t slot = scopeWrite.load (std::memory_order_relaxed);
                scopeRing[slot & (kScopeSize - 1)].store (outL, std::memory_order_relaxed);
                scopeWrite.store (slot + 1, std::memory_order_relaxed);
            }

            outMax = std::max (outMax, std::max (std::abs (outL), std::abs (outR)));
        }
        wetGain = weight;
        inPeak = inMax;
        outPeak = outMax;
        dryWriteIndex = w;
        scopeCounter = scope;
    };

    // The spectrum's share of `count` output frames (zeros where `outLeft` is null), as much as
    // the queue has room for when the run starts.
    const auto feedSpectrum = [&] (int count, const float* outLeft, const float* outRight)
    {
        const uint32_t write = spectrumFeed.spectrumWrite.load (std::memory_order_relaxed);
        const uint32_t read = spectrumFeed.spectrumRead.load (std::memory_order_acquire);
        const uint32_t room = write - read <= SpectrumFeed::kMask ? SpectrumFeed::kCapacity - (write - read) : 0u;
        const uint32_t pushed = std::min (room, (uint32_t) count);
        for (uint32_t j = 0; j < pushed; ++j)
            spectrumFeed.spectrumFifo[(write + j) & SpectrumFeed::kMask] = { outLeft != nullptr ? outLeft[j] : 0.0f,
                                                                            outLeft != nullptr ? outRight[j] : 0.0f };
        if (pushed > 0)
            spectrumFeed.spectrumWrite.store (write + pushed, std::memory_order_release);
    };
    // The scope's share of `count` left output frames (zeros where `outLeft` is null): frame j
    // is the scope's when the frame count after it is a multiple of 8.
    // The count of values written moves on once, after them.
    const auto feedScope = [&] (int count, const float* outLeft)
    {
        uint32_t slot = scopeWrite.load (std::memory_order_relaxed);
        for (int j = (int) (7u - (scopeCounter & 7u)); j < count; j += 8, ++slot)
            scopeRing[slot & (kScopeSize - 1)].store (outLeft != nullptr ? outLeft[j] : 0.0f, std::memory_order_relaxed);
        scopeWrite.store (slot, std::memory_order_relaxed);
        scopeCounter += (uint32_t) count;
    };
    // finishRun for a run whose crossfade rests on its weight, with the engine output still to
    // be guarded: the same floats, peaks, ring, scope and spectrum, each stage over the whole
    // run. The dry signal of a latent engine comes out of the ring into a run of its own before
    // the ring takes the run's input; the scope and the spectrum take the run's output after it.
    // The spectrum sees the consumer's progress once a run.
    const auto finishSettledRun = [&] (int start, int count, const float* wetLeft, const float* wetRight)
    {
        float* outLeft = left + start;
        const float* inRight = right != nullptr ? right + start : outLeft;
        std::array<float, kRunFrames> monoRight, delayedLeft, delayedRight;
        SettledRun run { outLeft, inRight, outLeft, inRight, wetLeft, wetRight, outLeft,
                         right != nullptr ? right + start : monoRight.data(), count, wetGain };
        if (latent)
        {
            // Frame j's dry sample is the input of ringLength - 1 frames before it: out of the
            // ring from the slot after frame j's write, or from this run's own input.
            const size_t delay = ringLength - 1;
            const size_t fromRing = std::min (delay, (size_t) count);
            size_t slot = dryWriteIndex + 1 == ringLength ? 0 : dryWriteIndex + 1;
            for (size_t done = 0; done < fromRing;)
            {
                const size_t part = std::min (fromRing - done, ringLength - slot);
                std::copy_n (dryDelayLeft.data() + slot, part, delayedLeft.data() + done);
                std::copy_n (dryDelayRight.data() + slot, part, delayedRight.data() + done);
                done += part;
                slot = 0;
            }
            std::copy (outLeft, outLeft + (count - fromRing), delayedLeft.data() + fromRing);
            std::copy (inRight, inRight + (count - fromRing), delayedRight.data() + fromRing);
            // Only the run's last ringLength frames outlast it in the ring.
            const size_t kept = std::min (ringLength, (size_t) count);
            slot = (dryWriteIndex + (size_t) count - kept) % ringLength;
            for (size_t done = 0; done < kept;)
            {
                const size_t part = std::min (kept - done, ringLength - slot);
                std::copy_n (outLeft + (count - kept) + done, part, dryDelayLeft.data() + slot);
                std::copy_n (inRight + (count - kept) + done, part, dryDelayRight.data() + slot);
                done += part;
                slot = 0;
            }
            dryWriteIndex = (dryWriteIndex + (size_t) count) % ringLength;
            run.dryLeft = delayedLeft.data();
            run.dryRight = delayedRight.data();
        }

        engineFailed = mixSettledRun (run, inPeak, outPeak) || engineFailed;

        if (feedsSpectrum)
            feedSpectrum (count, run.outLeft, run.outRight);
        feedScope (count, outLeft);
    };

    // The MIDI events due at frame i or before it, in order.
    const auto handleEventsBefore = [&] (int i)
    {
        while (i >= nextEventFrame)
        {
            // Every event handled has at most three bytes. A longer one (system exclusive) is
            // ignored without building a MidiMessage, which would allocate for it.
            if ((*midiEvent).numBytes <= 3)
            {
                const auto message = (*midiEvent).getMessage();
                handleMidiEvent (message);
                // The on-screen keyboard shows the host's notes (the editor's timer takes them).
                if (message.isNoteOnOrOff()
                    || (message.isController() && (message.getControllerNumber() == 123 || message.getControllerNumber() == 120)))
                    keyboardNotes.hostNote (message);
            }
            ++midiEvent;
            nextEventFrame = midiEvent != midiEnd ? (*midiEvent).samplePosition : INT_MAX;
        }
    };

    // Idle: the frames of a run of +0 input, the dry ring all +0 (the input has been +0 for
    // longer than the ring), the parameters settled and the engine resting: the full path would
    // hand the engine +0 and get zero back, and every weighted sum of zeros after it is +0,
    // which the buffer already holds. What still moves is written as that path would: the
    // crossfade's weight, the ring's index, the scope and the spectrum feed, and the engine
    // moves on what moves with time in it. The peaks keep their values (a frame of zeros folds
    // in nothing).
    int restingFrames = 0;
    const auto restRun = [&] (int count)
    {
        if (wetGain != crossfadeTarget)
            for (int j = 0; j < count; ++j)
            {
                const float faded = wetGain + (crossfadeTarget - wetGain) * k;
                wetGain = faded == wetGain ? crossfadeTarget : faded;
            }
        if (latent)
            dryWriteIndex = (dryWriteIndex + (size_t) count) % ringLength;
        if (feedsSpectrum)
            feedSpectrum (count, nullptr, nullptr);
        feedScope (count, nullptr);
        restingFrames += count;
        idleFrames += count;
    };
    // The engine moves on over the frames it was spared, at once before it runs again.
    const auto catchUpRest = [&]
    {
        if (restingFrames > 0)
            engine->restSilence (restingFrames, currentValues.data());
        restingFrames = 0;
    };
    // Frames of +0 input (bits) at the end of frames start to start + count - 1.
    const auto silentTail = [&] (int start, int count)
    {
        int tail = 0;
        while (tail < count && std::bit_cast<uint32_t> (left[start + count - 1 - tail]) == 0u
               && (right == nullptr || std::bit_cast<uint32_t> (right[start + count - 1 - tail]) == 0u))
            ++tail;
        return tail;
    };
    // The engine is asked whether it rests once every this many runs of silence: the answer may
    // look at every state it keeps.
    constexpr int kIdleQueryRuns = 16;

    if (! framesOnly)
    {
        // Runs of frames, each ending before the next MIDI event's frame: the same smoothing
        // frame by frame (each frame's values in a row of their own while they move), the engine
        // over the run (frame by frame for an engine without a run path, recovered after the
        // frame that overflowed, as below), then the same crossfade, guards and feeds (frame by
        // frame while the crossfade moves, stage by stage over the run once it rests). The
        // frame-by-frame loop below is the reference the tests hold this one to.
        for (int start = 0; start < frames;)
        {
            // A note lands on the engine as it would after the frames it was spared.
            if (start >= nextEventFrame)
                catchUpRest();
            handleEventsBefore (start);
            const int count = std::min ({ kRunFrames, frames - start, nextEventFrame - start });
            // Once every slot has settled the run's rows would all be equal: one row serves.
            const bool moving = glidingGroups != 0;
            const int silent = silentTail (start, count);
            const bool restsAfterRing = ! moving && silent == count && silentFrames >= (int64_t) ringLength;
            if (restsAfterRing && ! engineResting && --idleQueryCountdown <= 0)
            {
                engineResting = engine->isIdle (currentValues.data());
                idleQueryCountdown = kIdleQueryRuns;
            }
            silentFrames = silent == count ? std::min<int64_t> (silentFrames + count, INT64_C (1) << 40) : silent;
            if (restsAfterRing && engineResting)
            {
                restRun (count);
                start += count;
                continue;
            }
            engineResting = false;
            catchUpRest();
            std::array<float, kRunFrames> runLeft, runRight;
            if (moving)
                smoothIntoRows (count);
            const float* inRight = right != nullptr ? right : left;
            for (int j = 0; j < count; ++j)
                runLeft[(size_t) j] = engineInput (left[start + j]);
            for (int j = 0; j < count; ++j)
                runRight[(size_t) j] = engineInput (inRight[start + j]);
            const float* rows = moving ? runParameters.data() : currentValues.data();
            const int stride = moving ? kMaxParameters : 0;
            // A run path's output is guarded with the mix that follows.
            if (! engineRunsFrames || ! engine->processRun (runLeft.data(), runRight.data(), count, rows, stride))
                for (int j = 0; j < count; ++j)
                {
                    engine->processFrame (runLeft[(size_t) j], runRight[(size_t) j], rows + j * stride);
                    guardEngineOutput (&runLeft[(size_t) j], &runRight[(size_t) j], 1);
                    recoverEngine();
                }
            if (wetGain == crossfadeTarget)
                finishSettledRun (start, count, runLeft.data(), runRight.data());
            else
            {
                guardEngineOutput (runLeft.data(), runRight.data(), count);
                finishRun (start, count, runLeft.data(), runRight.data());
            }
            recoverEngine();
            start += count;
        }
        catchUpRest();
    }
    else
    {
        silentFrames = 0;
        engineResting = false;
        for (int i = 0; i < frames; ++i)
        {
            handleEventsBefore (i);
            smoothParameters();

            float wetL = engineInput (left[i]);
            float wetR = right != nullptr ? engineInput (right[i]) : wetL;
            engine->processFrame (wetL, wetR, currentValues.data());
            guardEngineOutput (&wetL, &wetR, 1);
            finishRun (i, 1, &wetL, &wetR);
            recoverEngine();
        }
    }

    inputPeak.exchange (inPeak);
    outputPeak.exchange (outPeak);
    meterGainReduction.exchange (engine->gainReduction());
    for (int b = 0; b < 4; ++b)
        bandMeters[(size_t) b].exchange (engine->bandMeter (b));

    midi.clear();
}
} // namespace tev
