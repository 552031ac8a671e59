/*
 * Plays one of several instrument models, chosen by id when the engine is built, and turns note
 * events into stereo samples. Note events fill or release slots in voices and keep activeMask in
 * step with them; the render loops walk that mask, so slot and bit have to change together. A
 * sounding frame first has its parameter row cleaned and its coefficients derived into frame, then
 * moves the LFO, then steps, renders and mixes the active voices. prepare has to come first, as
 * renderFrame writes silence until it has run. processRun reaches the same voices in blocks when
 * one parameter row holds for the whole run, and restSilence moves the clocks through idle
 * stretches without rendering.
 */
#include "engines/instrument/instrument_engine.h"

#include "engines/dsp/fast_math.h"
#include "engines/instrument/fm_wide.h"
#include "engines/instrument/voice_parts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tevsuite
{
namespace
{
// These models play on voice 0 alone: noteOn keeps a stack of held keys for them, the pitch
// glides, and the output gain is higher because voices don't add up.
bool isMonophonic (int id) noexcept
{
    return id == 56 || id == 62;
}

// Slot of the rate that drives the engine LFO, or -1 for the models without one.
int lfoRateSlotOf (int id) noexcept
{
    switch (id)
    {
        case 55: return 12; // vibrato
        case 58: return 10; // table scan
        case 59: return 8;  // tremolo
        case 60: return 18; // rotary pan
        default: return -1;
    }
}

// Gives 8 for any id but 56, so the result means something only once isMonophonic has said yes.
int glideSlotOf (int id) noexcept
{
    return id == 56 ? 11 : 8;
}

// std::clamp would hand a NaN straight back, hence the test first. An infinity also becomes the
// fallback, not the nearer limit.
float sanitised (float value, float lowest, float highest, float fallback) noexcept
{
    return std::isfinite (value) ? std::clamp (value, lowest, highest) : fallback;
}
} // namespace

// Copies the model's ranges and defaults out of the descriptor, so cleaning a parameter row needs
// only three arrays. A model with too few parameters for its LFO slot gets -1, which turns the LFO
// off instead of reading past the row.
InstrumentEngine::InstrumentEngine (int productId) : id (productId)
{
    tev::describeInstrumentModel (productId, descriptor);
    for (int k = 0; k < descriptor.parameterCount; ++k)
    {
        const auto& spec = descriptor.parameters[k];
        defaults[static_cast<std::size_t> (k)] = spec.defaultValue;
        lowest[static_cast<std::size_t> (k)] = spec.minimum;
        highest[static_cast<std::size_t> (k)] = spec.maximum;
    }
    const int slot = lfoRateSlotOf (id);
    lfoRateSlot = slot < descriptor.parameterCount ? slot : -1;
    if (id == 58)
        buildWavetables();
}

// Puts the engine back to silence at a new sample rate. A rate that is not finite or lies below 8
// kHz becomes 48 kHz; advanceLfo counts on that floor for its single wrap.
void InstrumentEngine::prepare (double sampleRate)
{
    rate = std::isfinite (sampleRate) && sampleRate >= 8000.0 ? sampleRate : 48000.0;
    voices.fill (Voice {});
    activeMask = 0;
    heldStamp.fill (0);
    heldVelocity.fill (0.0f);
    pitchBend = 0.0;
    lfo = 0.0;
    noteClock = 0;
    smoothing.fill (0.0f);
    noiseState = kNoiseSeed;

    // Wheel i stands 12 above the note of the same pitch: wheel 81 gives 2^0 and so 440 Hz, wheel
    // 69 gives 220 Hz.
    wheelAnchorPhase.fill (0);
    for (int i = 0; i < kWheelCount; ++i)
        wheelFrequency[static_cast<std::size_t> (i)] = 440.0 * std::pow (2.0, (i - 12 - 69) / 12.0);
    wheelStamp.fill (~uint64_t { 0 });
    frameCount = 0;
    wheelAnchorFrame = 0;
    fillWheelSteps();

    // The derived coefficients and the LFO step both contain the rate. Without these two resets an
    // unchanged parameter row would keep the values of the old rate.
    parametersValid = false;
    lfoRateMemo.reset();
    prepared = true;
}

// Model 60 counts its wheel phases from an anchor frame with one step per wheel, so a new bend
// must first bank the phase gathered under the old one. The other models simply take the new
// value.
void InstrumentEngine::setPitchBend (double semitones) noexcept
{
    const double bend = std::isfinite (semitones) ? std::clamp (semitones, -48.0, 48.0) : 0.0;
    if (id == 60 && bend != pitchBend)
    {
        // The frames since the anchor ran at the old bend: anchor the phases here. (Several
        // changes between two frames cost one anchoring.)
        if (frameCount != wheelAnchorFrame)
        {
            // Silent frames advance frameCount without refilling the steps, so they can still be
            // out of date here. pitchBend is assigned last in this method, so at this point it
            // still holds the bend those frames ran under.
            if (wheelStepsStale)
                fillWheelSteps();
            const uint64_t frames = frameCount - wheelAnchorFrame;
            for (std::size_t i = 0; i < kWheelCount; ++i)
                wheelAnchorPhase[i] += frames * wheelStep[i];
            wheelAnchorFrame = frameCount;
        }
        // The refill waits until the next sounding frame or the next anchoring, so a burst of
        // bends does not recompute the wheels each time.
        wheelStepsStale = true;
    }
    pitchBend = bend;
}

// Maps a key to the kit's sound number. -1 marks a key without a sound, which noteOn drops; 3 is
// the open hat that keys 42 and 44 cut off.
int InstrumentEngine::drumTypeOf (int note) noexcept
{
    switch (note)
    {
        case 35: case 36: return 0;
        case 37: case 38: case 40: return 1;
        case 39: return 4;
        case 41: case 43: case 45: case 47: case 48: case 50: return 5;
        case 42: case 44: return 2;
        case 46: return 3;
        case 49: case 51: case 52: case 53: case 55: case 57: case 59: return 6;
        case 56: return 7;
        default: return -1;
    }
}

// True only while the gate is open: a voice in its release still carries its note but does not
// count. On the monophonic models a held key hidden behind a newer one gives false.
bool InstrumentEngine::isNoteOn (int note) const noexcept
{
    for (const auto& v : voices)
        if (v.note == note && v.gate && note >= 0)
            return true;
    return false;
}

int InstrumentEngine::soundingNotes() const noexcept
{
    int count = 0;
    for (const auto& v : voices)
        count += v.note >= 0 && v.gate ? 1 : 0;
    return count;
}

// Resets the whole slot, so a retriggered note starts from fresh phases and envelope. Setting
// pitch to the note means a new monophonic attack does not glide in from the previous one; only
// legato notes do.
void InstrumentEngine::startVoice (int index, int note, float velocity) noexcept
{
    Voice& v = voices[static_cast<std::size_t> (index)];
    v = Voice {};
    v.note = note;
    v.gate = true;
    v.stage = 1;
    v.velocity = velocity;
    v.pitch = note;
    v.age = ++noteClock;
    v.drumType = id == 61 ? drumTypeOf (note) : 0;
    activeMask |= 1u << index;
    ++wheelEpoch;
}

// Clears the slot and its mask bit together. The render loops walk a copy of activeMask, so a
// voice may be freed in the middle of such a loop.
void InstrumentEngine::freeVoice (int index) noexcept
{
    voices[static_cast<std::size_t> (index)] = Voice {};
    activeMask &= ~(1u << index);
    ++wheelEpoch;
}

// A voice already on this note is reused first, even in its release, so one key never holds two
// voices. Then comes a free slot, then stealing.
int InstrumentEngine::allocateVoice (int note) const noexcept
{
    for (int i = 0; i < kVoiceCount; ++i)
        if (voices[static_cast<std::size_t> (i)].note == note)
            return i;
    for (int i = 0; i < kVoiceCount; ++i)
        if (voices[static_cast<std::size_t> (i)].note < 0)
            return i;
    // Steal: a released voice before a held one, the oldest among equals.
    int best = 0;
    // With slot 0 held at age 5 and slots 1 and 2 released at ages 7 and 9, slot 1 wins: it beats
    // the held voice despite being newer, and slot 2 is newer still.
    for (int i = 1; i < kVoiceCount; ++i)
    {
        const Voice& candidate = voices[static_cast<std::size_t> (i)];
        const Voice& chosen = voices[static_cast<std::size_t> (best)];
        if ((! candidate.gate && chosen.gate) || (candidate.gate == chosen.gate && candidate.age < chosen.age))
            best = i;
    }
    return best;
}

void InstrumentEngine::noteOn (int note, float velocity) noexcept
{
    // An id without a model has no voices to play (they would never render, so never end).
    if (note < 0 || note > 127 || ! std::isfinite (velocity) || descriptor.parameterCount == 0)
        return;
    if (velocity <= 0.0f)
    {
        noteOff (note); // the kit ignores it there
        return;
    }
    velocity = std::min (velocity, 1.0f);

    if (id == 61)
    {
        // Keys without a sound leave before a voice is taken, so they cannot steal one.
        if (drumTypeOf (note) < 0)
            return;
        // A closed or pedal hat chokes the open hat.
        if (note == 42 || note == 44)
            for (int i = 0; i < kVoiceCount; ++i)
                if (voices[static_cast<std::size_t> (i)].note >= 0 && voices[static_cast<std::size_t> (i)].drumType == 3)
                    freeVoice (i);
    }

    if (isMonophonic (id))
    {
        // The clock is raised before it is stored, so a held key's stamp is at least 1 and 0 can
        // mean that the key is up.
        heldStamp[static_cast<std::size_t> (note)] = ++noteClock;
        heldVelocity[static_cast<std::size_t> (note)] = velocity;
        Voice& v = voices[0];
        // Only an open gate counts as legato. A voice that is already releasing falls through to
        // startVoice and gets a new attack.
        if (v.note >= 0 && v.gate)
        {
            // Legato: the pitch glides to the new note, the envelope runs on.
            v.note = note;
            v.age = noteClock;
            v.velocity = velocity;
            return;
        }
        startVoice (0, note, velocity);
        return;
    }

    startVoice (allocateVoice (note), note, velocity);
}

// The kit ignores key releases, since its sounds end by themselves. On the monophonic models,
// pressing 60, 64 and 67 gives the stamps 1, 3 and 4; letting go of 67 returns to 64, then letting
// go of 64 returns to 60. Letting go of 64 while 67 sounds only clears its stamp, as no voice
// carries that note.
void InstrumentEngine::noteOff (int note) noexcept
{
    if (note < 0 || note > 127 || id == 61)
        return;
    if (isMonophonic (id))
    {
        heldStamp[static_cast<std::size_t> (note)] = 0;
        Voice& v = voices[0];
        if (v.note == note)
        {
            // Back to the most recent key still down, without a new attack.
            int latest = -1;
            for (int n = 0; n < 128; ++n)
                if (heldStamp[static_cast<std::size_t> (n)] > 0
                    && (latest < 0 || heldStamp[static_cast<std::size_t> (n)] > heldStamp[static_cast<std::size_t> (latest)]))
                    latest = n;
            if (latest >= 0)
            {
                v.note = latest;
                v.velocity = heldVelocity[static_cast<std::size_t> (latest)];
                return;
            }
        }
    }
    releaseNote (note);
}

// The voice stays in activeMask through its release; the render loop frees it once stepEnvelope
// returns false.
void InstrumentEngine::releaseNote (int note) noexcept
{
    for (auto& v : voices)
    {
        if (v.note == note)
        {
            v.gate = false;
            v.stage = 4;
        }
    }
}

// Cuts the sound at once, without a release, and clears the smoothing so that no tail follows. The
// clock may restart at 0 because the ages and stamps it is compared with are cleared too. The LFO
// phase and the bend carry on.
void InstrumentEngine::allNotesOff() noexcept
{
    voices.fill (Voice {});
    activeMask = 0;
    heldStamp.fill (0);
    heldVelocity.fill (0.0f);
    noteClock = 0;
    smoothing.fill (0.0f);
}

// Callers must check that lfoRateSlot is not -1, since it is used as an index here. The rate comes
// from the raw row, not from params, because silent frames move the LFO without calling sanitise.
void InstrumentEngine::advanceLfo (const float* given) noexcept
{
    const auto k = static_cast<std::size_t> (lfoRateSlot);
    if (lfoRateMemo.changed (given[k]))
        lfoStep = static_cast<double> (sanitised (given[k], lowest[k], highest[k], defaults[k])) / rate;
    // The step is below 0.002 of a cycle (15 Hz at 8 kHz at most): one subtraction wraps.
    lfo += lfoStep;
    if (lfo >= 1.0)
        lfo -= 1.0;
}

// Compares the row with the last one byte by byte, so a steady row costs one memcmp. A NaN that
// stays the same also counts as unchanged, where a float comparison would derive everything again
// each frame.
void InstrumentEngine::sanitise (const float* given) noexcept
{
    const auto count = static_cast<std::size_t> (descriptor.parameterCount);
    if (parametersValid && std::memcmp (given, lastGiven.data(), count * sizeof (float)) == 0) [[likely]]
        return;
    std::memcpy (lastGiven.data(), given, count * sizeof (float));
    parametersValid = true;
    for (std::size_t k = 0; k < count; ++k)
        params[k] = sanitised (given[k], lowest[k], highest[k], defaults[k]);
    deriveFromParameters();
}

void InstrumentEngine::deriveFromParameters() noexcept
{
    const float* p = params.data();
    // The kit is left out because it reads slots 2 and 4 as parts of lengthScale below, not as
    // envelope times.
    if (id != 61)
    {
        // A linear step per frame: 0.01 s at 48 kHz is 480 frames, so the step is 1/480.
        frame.attackStep = static_cast<float> (1.0 / (static_cast<double> (p[1]) * rate));
        // Applied over p[2] seconds, this leaves e^-6 of the distance, about 0.25 %. It is stored
        // as the share covered per frame, while the release below is stored as the factor that
        // remains: e^-9 after p[4] seconds.
        frame.decayCoefficient = static_cast<float> (1.0 - exponential (-6.0 / (static_cast<double> (p[2]) * rate)));
        frame.releaseCoefficient = static_cast<float> (exponential (-9.0 / (static_cast<double> (p[4]) * rate)));
    }
    if (isMonophonic (id))
    {
        const double glide = p[glideSlotOf (id)];
        // A glide of 0 would divide by zero, so it becomes 1, which renderFrame reads as a jump
        // straight to the note.
        frame.glideCoefficient = glide > 0.0 ? 1.0 - exponential (-1.0 / (glide * rate)) : 1.0;
    }
    // p[0] is in decibels: -6 gives about 0.5, and with the polyphonic factor 0.35 about 0.175.
    frame.outputGain = std::pow (10.0f, 0.05f * p[0]) * (isMonophonic (id) ? 0.8f : 0.35f);

    switch (id)
    {
        case 55:
            frame.detuneRatio = twoToThe (static_cast<double> (p[6]) / 2400.0);
            break;
        case 58:
            frame.filterG = voiceparts::lowPassG (p[8], rate);
            frame.filterK = voiceparts::lowPassK (p[9]);
            frame.filterScale = voiceparts::lowPassScale (frame.filterG, frame.filterK);
            // The lower family is held at 0 or 1 so that a next one remains to blend with: 0.3
            // gives family 0 with blend 0.3, and 2.0 gives family 1 with blend 1, not family 2
            // with blend 0.
            frame.family0 = static_cast<int> (p[5]) > 0 ? 1 : 0;
            frame.familyBlend = p[5] - static_cast<float> (frame.family0);
            break;
        case 57:
            frame.fadeStep[0] = exponential (-1.0 / (static_cast<double> (p[14]) * rate));
            for (auto& v : voices)
                v.fadesCountdown = 0;
            break;
        case 59:
            // The fades restart from their direct values under the new decay.
            for (int k = 0; k < 4; ++k)
                frame.fadeStep[k] = exponential (-(1.8 * k + 1.0) / (static_cast<double> (p[2]) * rate));
            // Unlike the four above, this fade ignores the decay parameter: it falls by e^-6 in
            // one second.
            frame.fadeStep[4] = exponential (-6.0 / rate);
            for (auto& v : voices)
                v.fadesCountdown = 0;
            break;
        case 60:
            ++wheelEpoch;
            frame.fadeStep[0] = exponential (-1.0 / (static_cast<double> (p[16]) * rate));
            for (auto& v : voices)
                v.fadesCountdown = 0;
            for (std::size_t j = 0; j < 9; ++j)
            {
                const float d = p[5 + j];
                float gain = 0.0f;
                // 8 gives a gain of 1 and 7 about 0.71. At 0.5 the curve gives 0.075 and the fade
                // halves it to 0.037. The dB curve alone never reaches zero, so without the fade a
                // bar would jump as it leaves 0.
                if (d > 0.0f)
                {
                    // 3 dB per step below 8, faded out linearly below 1.
                    gain = std::pow (10.0f, (d - 8.0f) * 0.15f);
                    if (d < 1.0f)
                        gain *= d;
                }
                frame.drawbarGain[j] = gain;
            }
            break;
        case 61:
            frame.kitPitch = twoToThe (static_cast<double> (p[5]) / 12.0);
            frame.lengthScale = (p[4] + 0.5f) * p[2];
            // One-pole coefficient for a corner that runs from 900 Hz at p[6] = 0 to 10900 Hz at
            // 1.
            frame.noiseCoefficient = static_cast<float> (
                1.0 - exponential (-kTwoPi * (static_cast<double> (p[6]) * 10000.0 + 900.0) / rate));
            break;
        case 62:
        {
            const double tune = std::fabs (static_cast<double> (p[5]));
            // The size below which the remaining drop no longer matters: 2^-55 of tune is too
            // small to change a double of tune's size when added to it. dropSettled is the
            // exponent at which p[6] has decayed that far; 24 with a tune of 0 gives ln (6e16) +
            // 1, about 39.6.
            const double negligible = tune == 0.0 ? 4.0e-16 : tune * 0x1p-55;
            // One e-fold of margin for the rounding of the exponential.
            frame.dropSettled = p[6] > 0.0f ? std::log (static_cast<double> (p[6]) / negligible) + 1.0 : 0.0;
            break;
        }
        default:
            break;
    }
}

// Renders the voices named in indices side by side. Any id but 57 goes to the tine code, so only
// 57 and 59 may come here.
template <int Lanes>
void InstrumentEngine::renderLanes (const int* indices, const double* frequencies, VoiceOutput* out) noexcept
{
    Voice* v[Lanes];
    double f[Lanes];
    VoiceOutput lanes[Lanes];
    for (int l = 0; l < Lanes; ++l)
    {
        v[l] = &voices[static_cast<std::size_t> (indices[l])];
        f[l] = frequencies[l];
    }
    if (id == 57)
        fmVoices<Lanes> (v, f, lanes);
    else
        tineVoices<Lanes> (v, f, lanes);
    for (int l = 0; l < Lanes; ++l)
        out[l] = lanes[l];
}

// Voices alone don't decide it: models 57 and 62 smooth their output, which rings on after the
// last voice, so both smoothing values must be exactly 0 as well.
bool InstrumentEngine::isIdle (const float*) const noexcept
{
    return prepared && (descriptor.parameterCount == 0 || (activeMask == 0 && smoothing[0] == 0.0f && smoothing[1] == 0.0f));
}

// Leaves the LFO and frame count where that many silent frames would have. It doesn't touch voices
// or smoothing, so it fits only while isIdle is true. For 64 frames, one advanceLfo is followed by
// 63 plain steps.
void InstrumentEngine::restSilence (int frames, const float* parameters) noexcept
{
    if (! prepared || descriptor.parameterCount == 0 || frames <= 0)
        return;
    // The first frame sets the step from the rate (its memo); the others add it as advanceLfo does.
    if (lfoRateSlot >= 0)
    {
        advanceLfo (parameters != nullptr ? parameters : defaults.data());
        lfo = phaseAfterSteps (lfo, lfoStep, frames - 1);
    }
    frameCount += static_cast<uint64_t> (frames);
}

void InstrumentEngine::processFrame (float& left, float& right, const float* parameters) noexcept
{
    bool checked = false;
    renderFrame (left, right, parameters != nullptr ? parameters : defaults.data(), checked);
}

// The block routes clean the parameters once, so they need a stride of 0, meaning one row for the
// whole run; null parameters force that with the defaults. The voices are looked at again before
// each block, because the last one may have ended in the block before.
bool InstrumentEngine::processRun (float* left, float* right, int frames, const float* parameters, int parameterStride) noexcept
{
    const float* rows = parameters != nullptr ? parameters : defaults.data();
    const int stride = parameters != nullptr ? parameterStride : 0;
    if (stride == 0 && id == 57 && hasWideLanes())
    {
        // Blocks are capped at kVoiceRunFrames, the size of the stack arrays that hold a run's
        // frames. Blocks without a voice still go through renderFrames, which plays out the
        // smoothing tail.
        for (int j = 0; j < frames; j += kVoiceRunFrames)
        {
            const int count = std::min (kVoiceRunFrames, frames - j);
            if (! prepared || activeMask == 0)
                renderFrames (left + j, right + j, count, rows, 0);
            else
                fmRun (left + j, right + j, count, rows);
        }
        return true;
    }
    if (stride == 0 && (id == 55 || id == 58 || id == 59))
    {
        // Voice by voice (59: pair by pair) where voices sound.
        for (int j = 0; j < frames; j += kVoiceRunFrames)
        {
            const int count = std::min (kVoiceRunFrames, frames - j);
            if (! prepared || descriptor.parameterCount == 0 || activeMask == 0)
                renderFrames (left + j, right + j, count, rows, 0);
            else if (id == 59)
                tineRun (left + j, right + j, count, rows);
            else
                voicesRun (left + j, right + j, count, rows);
        }
        return true;
    }
    if (stride == 0 && id == 62)
    {
        for (int j = 0; j < frames; j += kVoiceRunFrames)
        {
            const int count = std::min (kVoiceRunFrames, frames - j);
            // The monophonic voice is voice 0.
            if (! prepared || activeMask != 1u)
                renderFrames (left + j, right + j, count, rows, 0);
            else
                dropBassRun (left + j, right + j, count, rows);
        }
        return true;
    }
    renderFrames (left, right, frames, rows, stride);
    return true;
}

// With a stride of 0 the row is cleaned once, at the first sounding frame. With a stride each
// frame has its own row, so the flag is cleared every time.
void InstrumentEngine::renderFrames (float* left, float* right, int frames, const float* rows, int stride) noexcept
{
    bool checked = false;
    for (int j = 0; j < frames; ++j)
    {
        if (stride != 0)
            checked = false;
        renderFrame (left[j], right[j], rows + j * stride, checked);
    }
}

// Swaps renderFrame's loops so that each voice runs through all frames before the next starts. The
// caller has already made sure that the engine is prepared and a voice is active.
void InstrumentEngine::voicesRun (float* left, float* right, int count, const float* given) noexcept
{
    if (id == 55)
    {
        subtractiveRun (left, right, count, given);
        return;
    }
    sanitise (given);
    const float* p = params.data();

    // What the voices read of each frame: the LFO moves whether or not a voice still sounds.
    int table0[kVoiceRunFrames];
    float tableBlend[kVoiceRunFrames];
    // frame holds the table values of one moment only, so they are worked out for the whole run
    // first and put back frame by frame for each voice.
    for (int j = 0; j < count; ++j)
    {
        advanceLfo (given);
        wavetableFrameValues();
        table0[j] = frame.table0;
        tableBlend[j] = frame.tableBlend;
    }

    // Voice by voice through the run, each frame's sums in voice order as renderFrame adds
    // them (a sum that is never -0 stays as it was where a voice has ended).
    float outL[kVoiceRunFrames] {}, outR[kVoiceRunFrames] {};
    const float sustain = p[3];
    for (uint32_t mask = activeMask; mask != 0; mask &= mask - 1)
    {
        const int index = std::countr_zero (mask);
        Voice& v = voices[static_cast<std::size_t> (index)];
        for (int j = 0; j < count; ++j)
        {
            v.pitch = v.note;
            if (! stepEnvelope (v, sustain))
            {
                freeVoice (index);
                break;
            }
            const double f = frequencyOf (v);
            frame.table0 = table0[j];
            frame.tableBlend = tableBlend[j];
            mixVoice (v, wavetableVoice (v, f), outL[j], outR[j]);
        }
    }
    for (int j = 0; j < count; ++j)
    {
        left[j] = outL[j] * frame.outputGain;
        right[j] = outR[j] * frame.outputGain;
    }
    frameCount += static_cast<uint64_t> (count);
}

// Renders one frame. The order matters: parameters are cleaned before anything reads them, and the
// LFO moves before the values that all voices share are taken from it. checked tells the caller's
// loop whether the row has been cleaned yet.
void InstrumentEngine::renderFrame (float& left, float& right, const float* given, bool& checked) noexcept
{
    left = 0.0f;
    right = 0.0f;
    if (! prepared || descriptor.parameterCount == 0)
        return;

    if (activeMask == 0 && smoothing[0] == 0.0f && smoothing[1] == 0.0f)
    {
        // Nothing sounds: only the LFO moves (and the frame count the tonewheels read).
        if (lfoRateSlot >= 0)
            advanceLfo (given);
        ++frameCount;
        return;
    }

    if (! checked)
    {
        sanitise (given);
        checked = true;
    }
    const float* p = params.data();
    if (lfoRateSlot >= 0)
        advanceLfo (given);
    switch (id)
    {
        case 55:
        {
            const float vibrato = static_cast<float> (sinCycle (lfo)) * p[13];
            frame.vibrato = twoToThe (static_cast<double> (vibrato) / 12.0);
            break;
        }
        case 58: wavetableFrameValues(); break;
        // Swings between 1 and 1 - p[9]: with p[9] at 0.4 the gain is 0.6 at the sine's top and 1
        // at its bottom.
        case 59: frame.tremolo = 1.0f - (static_cast<float> (sinCycle (lfo)) * 0.5f + 0.5f) * p[9]; break;
        case 60:
        {
            const float pan = p[19] * 0.7f * static_cast<float> (sinCycle (lfo));
            frame.panLeft = panGainLeft (pan);
            frame.panRight = panGainRight (pan);
            // The steps must match the current bend before prepareWheels uses the wheels.
            if (wheelStepsStale)
                fillWheelSteps();
            prepareWheels();
            break;
        }
        default: break;
    }

    const bool mono = isMonophonic (id);
    const double timeStep = 1.0 / rate;
    const float sustain = p[3];
    float outL = 0.0f, outR = 0.0f;
    const auto mix = [&] (Voice& v, VoiceOutput out) { mixVoice (v, out, outL, outR); };
    int pending[kVoiceCount];
    double pendingFrequency[kVoiceCount];
    int pendingCount = 0;
    for (uint32_t mask = activeMask; mask != 0; mask &= mask - 1)
    {
        const int index = std::countr_zero (mask);
        Voice& v = voices[static_cast<std::size_t> (index)];

        if (mono)
        {
            // Each frame covers a fixed share of what is left: from 60 to 64 with a coefficient of
            // 0.25, the pitch goes to 61, then 61.75.
            double d = v.note - v.pitch;
            if (frame.glideCoefficient < 1.0)
                d *= frame.glideCoefficient;
            v.pitch += d;
        }
        else
        {
            v.pitch = v.note;
        }

        if (id == 61)
        {
            // Drums skip the envelope and end by themselves (a freed voice has velocity 0).
            const float s = drumVoice (v);
            const float y = s * v.velocity;
            outL += 0.70710677f * y;
            outR += 0.70710677f * y;
            // A drum that has just ended has already reset its slot, so only the mask bit is left
            // to clear.
            if (v.note >= 0)
                v.time += timeStep;
            else
                activeMask &= ~(1u << index);
            continue;
        }

        if (! stepEnvelope (v, sustain))
        {
            freeVoice (index);
            continue;
        }

        const double f = id != 60 ? frequencyOf (v) : 0.0;
        VoiceOutput out { 0.0f, 0.0f };
        switch (id)
        {
            case 55: out = subtractiveVoice (v, f); break;
            case 56: out = leadVoice (v, f); break;
            case 57:
            case 59:
                // Rendered two at a time below.
                pending[pendingCount] = index;
                pendingFrequency[pendingCount++] = f;
                continue;
            case 58: out = wavetableVoice (v, f); break;
            case 60: out = organVoice (v); break;
            case 62: out = dropBassVoice (v, f); break;
            default: break;
        }
        mix (v, out);
    }

    if (pendingCount > 0)
    {
        // Four voices at a time, the rest two and one at a time.
        VoiceOutput out[kVoiceCount];
        // Seven voices go as 4 + 2 + 1. pending was filled in rising slot order, so the sums below
        // are added in that order too.
        int k = 0;
        for (; k + 4 <= pendingCount; k += 4)
            renderLanes<4> (pending + k, pendingFrequency + k, out + k);
        for (; k + 2 <= pendingCount; k += 2)
            renderLanes<2> (pending + k, pendingFrequency + k, out + k);
        if (k < pendingCount)
            renderLanes<1> (pending + k, pendingFrequency + k, out + k);
        for (int k = 0; k < pendingCount; ++k)
            mix (voices[static_cast<std::size_t> (pending[k])], out[k]);
    }

    // Counted after rendering, so prepareWheels saw this frame's own number.
    ++frameCount;
    if (id == 57 || id == 62)
    {
        // One-pole smoothing: a jump to 1 reads 0.896, then 0.989. It keeps running after the last
        // voice has ended, and the silence test at the top needs it to reach exactly 0, which is
        // why each value passes through flushTiny.
        smoothing[0] = flushTiny (smoothing[0] + (outL - smoothing[0]) * 0.89585245f);
        smoothing[1] = flushTiny (smoothing[1] + (outR - smoothing[1]) * 0.89585245f);
        outL = smoothing[0];
        outR = smoothing[1];
    }
    left = outL * frame.outputGain;
    right = outR * frame.outputGain;
}
} // namespace tevsuite
