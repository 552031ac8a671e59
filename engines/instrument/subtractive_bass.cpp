// Voices of the polyphonic subtractive synthesizer (55), the monophonic lead (56) and the
// pitch-drop bass (62).

#include "engines/instrument/instrument_engine.h"
#include "engines/dsp/vector_math.h"
#include "engines/instrument/voice_lanes.h"
#include "engines/instrument/voice_parts.h"

#include <bit>
#include <cstring>
#include <limits>

namespace tevsuite
{
using namespace voiceparts;

namespace
{
// Model 55's seven pan positions by note number, fanned out by "spread".
float subtractivePan (int note, float spread) noexcept
{
    return (static_cast<float> (note % 7) / 3.0f - 1.0f) * spread * 0.7f;
}
} // namespace

InstrumentEngine::VoiceOutput InstrumentEngine::subtractiveVoice (Voice& v, double f) noexcept
{
    const float* p = params.data();
    const float shape = p[5], width = p[7];

    // Vibrato, then half the detune each way.
    const double fv = f * frame.vibrato;
    const double step1 = oscillatorStep (fv / frame.detuneRatio, rate);
    const double step2 = oscillatorStep (fv * frame.detuneRatio, rate);
    const SawPulse osc1 = sawPulse (v.phase[0], step1, width);
    const SawPulse osc2 = sawPulse (v.phase[1], step2, width);
    advance (v.phase[0], step1);
    advance (v.phase[1], step2);
    const float x = ((((osc2.pulse - osc2.saw) * shape + osc2.saw) + osc1.saw) + (osc1.pulse - osc1.saw) * shape) * 0.5f;

    // The envelope opens the filter by "filterenv" octaves at full level; the corner follows
    // the key by "tracking".
    const float octaves = static_cast<float> (v.note - 60) * p[11] / 12.0f + v.level * p[10];
    const float k = lowPassK (p[9]);
    if (octaves != v.cornerOctaves || p[8] != v.cornerCutoff || k != v.cornerK)
    {
        v.cornerOctaves = octaves;
        v.cornerCutoff = p[8];
        v.cornerK = k;
        v.cornerG = lowPassG (static_cast<double> (p[8]) * twoToThe (octaves), rate);
        v.cornerScale = lowPassScale (v.cornerG, k);
    }
    const float s = lowPassScaled (x, v.cornerG, v.cornerScale, v.filterState1, v.filterState2);

    return { s, subtractivePan (v.note, p[14]) };
}

// Two voices of the subtractive synthesizer in a pair of lanes through a run (a voice alone
// fills both and keeps the first): what the stages leave for the filter, frame by frame.
struct InstrumentEngine::SubtractivePair
{
    Voice* voice[2];
    int lanes;
    int frames[2]; // the frames each lane sounds: a lane whose release ends stops there
    int span;      // the frames either lane sounds
    voicelanes::Float2 velocity;
    voicelanes::Float2 ic1, ic2;
    voicelanes::Float2 level[kVoiceRunFrames];
    voicelanes::Float2 x[kVoiceRunFrames];
    voicelanes::Float2 g[kVoiceRunFrames];
    voicelanes::Float2 scale[kVoiceRunFrames];
};

void InstrumentEngine::subtractiveRun (float* left, float* right, int count, const float* given) noexcept
{
    using voicelanes::Float2;
    sanitise (given);
    const float* p = params.data();

    // The vibrato factor of each frame: the LFO's phases first (it moves whether or not a voice
    // still sounds), then the factors two frames at a time.
    double lfoPhase[kVoiceRunFrames + 1];
    double vibrato[kVoiceRunFrames + 1];
    for (int j = 0; j < count; ++j)
    {
        advanceLfo (given);
        lfoPhase[j] = lfo;
    }
    lfoPhase[count] = lfo;
    Double2 octaves[kVoiceRunFrames / 2 + 1];
    for (int j = 0; j < count; j += 2)
    {
        const Float2 depth = voicelanes::toFloat (sinCyclePair (Double2 { lfoPhase[j], lfoPhase[j + 1] })) * p[13];
        octaves[j / 2] = voicelanes::toDouble (depth) / 12.0;
    }
    for (int j = 0; j < count; j += 2)
    {
        const Double2 factor = twoToThePair (octaves[j / 2]);
        vibrato[j] = factor[0];
        vibrato[j + 1] = factor[1];
    }

    // The voices in pairs as they come, each pair's stages through the run; the pan gains (the
    // pan does not move within a run) in voice order.
    SubtractivePair pairs[kVoiceCount / 2];
    Float2 gains[kVoiceCount];
    int pairCount = 0, voiceCount = 0;
    for (uint32_t mask = activeMask; mask != 0;)
    {
        SubtractivePair& pair = pairs[pairCount++];
        pair.lanes = 0;
        for (; mask != 0 && pair.lanes < 2; mask &= mask - 1)
        {
            Voice& v = voices[static_cast<std::size_t> (std::countr_zero (mask))];
            pair.voice[pair.lanes++] = &v;
            float gainLeft, gainRight;
            panGainsOf (v, subtractivePan (v.note, p[14]), gainLeft, gainRight);
            gains[voiceCount++] = Float2 { gainLeft, gainRight };
        }
        if (pair.lanes == 1)
            pair.voice[1] = pair.voice[0];
    }
    subtractiveEnvelopes (pairs, pairCount, count);
    for (int q = 0; q < pairCount; ++q)
        subtractiveLanes (pairs[q], vibrato, count);

    // The filters frame by frame, the pairs side by side, and each frame's sums (left and right
    // in two lanes) in voice order as renderFrame adds them; a voice adds nothing from the frame
    // its release ends.
    for (int j = 0; j < count; ++j)
    {
        Float2 out {};
        for (int q = 0; q < pairCount; ++q)
        {
            SubtractivePair& pair = pairs[q];
            if (j >= pair.span)
                continue;
            const Float2 s = voicelanes::lowPassScaled (pair.x[j], pair.g[j], pair.scale[j], pair.ic1, pair.ic2);
            const Float2 y = s * pair.level[j] * pair.velocity;
            if (j < pair.frames[0])
                out += gains[2 * q] * y[0];
            if (pair.lanes == 2 && j < pair.frames[1])
                out += gains[2 * q + 1] * y[1];
        }
        left[j] = out[0] * frame.outputGain;
        right[j] = out[1] * frame.outputGain;
    }

    for (int q = 0; q < pairCount; ++q)
    {
        const SubtractivePair& pair = pairs[q];
        for (int m = 0; m < pair.lanes; ++m)
        {
            Voice& v = *pair.voice[m];
            if (pair.frames[m] < count)
            {
                freeVoice (static_cast<int> (&v - voices.data()));
                continue;
            }
            v.filterState1 = pair.ic1[m];
            v.filterState2 = pair.ic2[m];
        }
    }
    frameCount += static_cast<uint64_t> (count);
}

void InstrumentEngine::subtractiveEnvelopes (SubtractivePair* pairs, int pairCount, int count) noexcept
{
    // Two pairs at a time in four lanes, each lane with stepEnvelope's arithmetic: every stage's
    // step worked out, the lane's own stage picked. A lane whose release ends keeps its last level
    // from that frame (and lanes without a voice keep theirs).
    const Float4 sustain = splat (params[3]);
    const Float4 attackStep = splat (frame.attackStep);
    const Float4 decayCoefficient = splat (frame.decayCoefficient);
    const Float4 releaseCoefficient = splat (frame.releaseCoefficient);
    const double timeStep = 1.0 / rate;
    const auto pick = [] (Int4 mask, Int4 a, Int4 b) { return (a & mask) | (b & ~mask); };
    voicelanes::Float2 spare[kVoiceRunFrames]; // the levels of the lanes beyond the last pair
    for (int q = 0; q < pairCount; q += 2)
    {
        SubtractivePair* const half[2] = { &pairs[q], q + 1 < pairCount ? &pairs[q + 1] : nullptr };
        Voice* lane[4] {};
        for (int h = 0; h < 2; ++h)
            for (int m = 0; half[h] != nullptr && m < half[h]->lanes; ++m)
                lane[2 * h + m] = half[h]->voice[m];
        float levelIn[4] {};
        int32_t stageIn[4] { 3, 3, 3, 3 }, soundingIn[4] {};
        double timeIn[4] {};
        for (int l = 0; l < 4; ++l)
            if (lane[l] != nullptr)
            {
                levelIn[l] = lane[l]->level;
                stageIn[l] = lane[l]->stage;
                soundingIn[l] = -1;
                timeIn[l] = lane[l]->time;
            }
        Float4 level = load4 (levelIn);
        Int4 stage { stageIn[0], stageIn[1], stageIn[2], stageIn[3] };
        Int4 sounding { soundingIn[0], soundingIn[1], soundingIn[2], soundingIn[3] };
        Double2 time01 { timeIn[0], timeIn[1] }, time23 { timeIn[2], timeIn[3] };
        int frames[4] { count, count, count, count };
        voicelanes::Float2* const low = half[0]->level;
        voicelanes::Float2* const high = half[1] != nullptr ? half[1]->level : spare;
        for (int j = 0; j < count; ++j)
        {
            const Float4 attacked = level + attackStep;
            const Float4 decayed = level + (sustain - level) * decayCoefficient;
            const Float4 released = releaseCoefficient * level;
            const Int4 inAttack = stage == 1, inDecay = stage == 2, inSustain = stage == 3;
            const Int4 attackDone = inAttack & (attacked >= 1.0f);
            const Int4 decayDone = inDecay & (absolute (decayed - sustain) < 1e-5f);
            const Int4 releaseDone = ~(inAttack | inDecay | inSustain) & (released < 1e-5f) & sounding;
            const Float4 next = select (inAttack, select (attackDone, splat (1.0f), attacked),
                                        select (inDecay, select (decayDone, sustain, decayed), select (inSustain, sustain, released)));
            level = select (sounding, next, level);
            stage = pick (attackDone, splatInt (2), pick (decayDone, splatInt (3), stage));
            const Int64x2 ends = reinterpret_cast<Int64x2> (releaseDone);
            if ((ends[0] | ends[1]) != 0) [[unlikely]]
            {
                for (int l = 0; l < 4; ++l)
                    if (releaseDone[l] != 0)
                        frames[l] = j;
                sounding &= ~releaseDone;
            }
            std::memcpy (&low[j], &level, sizeof low[j]);
            std::memcpy (&high[j], reinterpret_cast<const char*> (&level) + sizeof high[j], sizeof high[j]);
            time01 += timeStep;
            time23 += timeStep;
        }
        // A lane whose release ended is freed after the run: what it keeps does not matter.
        const double time[4] { time01[0], time01[1], time23[0], time23[1] };
        for (int l = 0; l < 4; ++l)
            if (lane[l] != nullptr)
            {
                lane[l]->level = level[l];
                lane[l]->stage = stage[l];
                lane[l]->time = time[l];
            }
        for (int h = 0; h < 2 && half[h] != nullptr; ++h)
        {
            half[h]->frames[0] = frames[2 * h];
            half[h]->frames[1] = half[h]->lanes == 2 ? frames[2 * h + 1] : frames[2 * h];
        }
    }
}

void InstrumentEngine::subtractiveLanes (SubtractivePair& pair, const double* vibrato, int count) noexcept
{
    using voicelanes::Float2;
    using voicelanes::Int32x2;
    const float* p = params.data();
    const float shape = p[5], cutoff = p[8], filterEnvelope = p[10];
    const double width = p[7];
    const float k = lowPassK (p[9]);
    Voice& a = *pair.voice[0];
    Voice& b = *pair.voice[1];
    const int lanes = pair.lanes;

    double f[2] {};
    for (int m = 0; m < lanes; ++m)
    {
        Voice& v = *pair.voice[m];
        v.pitch = v.note;
        f[m] = frequencyOf (v);
    }
    if (lanes == 1)
        f[1] = f[0];
    const int span = std::max (pair.frames[0], pair.frames[1]);
    pair.span = span;
    pair.velocity = Float2 { a.velocity, b.velocity };
    pair.ic1 = Float2 { a.filterState1, b.filterState1 };
    pair.ic2 = Float2 { a.filterState2, b.filterState2 };

    // The corner afresh in the frames where either lane's octaves moved (a lane whose octaves
    // stayed gets its kept corner again); a lane whose cutoff or resonance changed since its
    // corner was kept starts without one.
    float keptOctaves[2];
    for (int m = 0; m < 2; ++m)
    {
        const Voice& v = *pair.voice[m];
        keptOctaves[m] = v.cornerCutoff == cutoff && v.cornerK == k ? v.cornerOctaves : std::numeric_limits<float>::quiet_NaN();
    }
    const Float2 key { static_cast<float> (a.note - 60) * p[11] / 12.0f, static_cast<float> (b.note - 60) * p[11] / 12.0f };
    Float2 kept { keptOctaves[0], keptOctaves[1] };
    Float2 octaves[kVoiceRunFrames];
    int movedAt[kVoiceRunFrames];
    int moves = 0;
    for (int j = 0; j < span; ++j)
    {
        const Float2 o = key + pair.level[j] * filterEnvelope;
        const Int32x2 moved = o != kept;
        const bool any = (moved[0] | moved[1]) != 0;
        octaves[moves] = o;
        movedAt[moves] = j;
        moves += any ? 1 : 0;
        kept = any ? o : kept;
    }
    // Stage by stage, so that the long chains of different frames overlap.
    Double2 corner[kVoiceRunFrames];
    for (int i = 0; i < moves; ++i)
        corner[i] = static_cast<double> (cutoff) * twoToThePair (voicelanes::toDouble (octaves[i]));
    for (int i = 0; i < moves; ++i)
        corner[i] = voicelanes::cornerCycles (corner[i], rate);
    Float2 movedG[kVoiceRunFrames], movedScale[kVoiceRunFrames];
    for (int i = 0; i < moves; ++i)
        movedG[i] = voicelanes::lowPassGOfCycles (corner[i]);
    for (int i = 0; i < moves; ++i)
        movedScale[i] = voicelanes::lowPassScale (movedG[i], k);
    Float2 g { a.cornerG, b.cornerG }, scale { a.cornerScale, b.cornerScale };
    for (int j = 0, i = 0; j < span; ++j)
    {
        if (i < moves && movedAt[i] == j)
        {
            g = movedG[i];
            scale = movedScale[i];
            ++i;
        }
        pair.g[j] = g;
        pair.scale[j] = scale;
    }

    // The oscillators: vibrato, then half the detune each way.
    const Double2 frequency { f[0], f[1] };
    const double detune = frame.detuneRatio;
    Double2 phase1 { a.phase[0], b.phase[0] }, phase2 { a.phase[1], b.phase[1] };
    for (int j = 0; j < span; ++j)
    {
        const Double2 fv = frequency * vibrato[j];
        const Double2 step1 = voicelanes::oscillatorStep (fv / detune, rate);
        const Double2 step2 = voicelanes::oscillatorStep (fv * detune, rate);
        const voicelanes::SawPulse osc1 = voicelanes::sawPulse (phase1, step1, width);
        const voicelanes::SawPulse osc2 = voicelanes::sawPulse (phase2, step2, width);
        voicelanes::advance (phase1, step1);
        voicelanes::advance (phase2, step2);
        pair.x[j] = ((((osc2.pulse - osc2.saw) * shape + osc2.saw) + osc1.saw) + (osc1.pulse - osc1.saw) * shape) * 0.5f;
    }

    // What the lanes that sound on keep (their filter states once the filter has run).
    for (int m = 0; m < lanes; ++m)
    {
        if (pair.frames[m] < count)
            continue;
        Voice& v = *pair.voice[m];
        v.phase[0] = phase1[m];
        v.phase[1] = phase2[m];
        v.cornerOctaves = kept[m];
        v.cornerCutoff = cutoff;
        v.cornerK = k;
        v.cornerG = g[m];
        v.cornerScale = scale[m];
    }
}

InstrumentEngine::VoiceOutput InstrumentEngine::leadVoice (Voice& v, double f) noexcept
{
    const float* p = params.data();
    const float shape = p[5], width = p[6], sub = p[7], drive = p[12];

    const double step = oscillatorStep (f, rate);
    const double subStep = oscillatorStep (f * 0.5, rate);
    const SawPulse main = sawPulse (v.phase[0], step, width);
    const float square = sawPulse (v.phase[1], subStep, 0.5f).pulse;
    advance (v.phase[0], step);
    advance (v.phase[1], subStep);

    // Normalised by the sub level, then into the soft clipper.
    const float mix = (square * sub + (main.pulse - main.saw) * shape + main.saw) / (sub + 1.0f);
    const float x = softClip (mix * (drive + 1.0f));

    const float octaves = v.level * p[10];
    if (octaves != v.cornerOctaves || p[8] != v.cornerCutoff)
    {
        v.cornerOctaves = octaves;
        v.cornerCutoff = p[8];
        v.cornerG = lowPassG (static_cast<double> (p[8]) * twoToThe (octaves), rate);
    }
    return { lowPass (x, v.cornerG, lowPassK (p[9]), v.filterState1, v.filterState2), 0.0f };
}

double InstrumentEngine::dropStep (Voice& v, double f) noexcept
{
    const float* p = params.data();
    // Starts "drop" semitones high and falls to the tuned pitch. Once the fall has settled, the
    // tune alone gives the same frequency, without the exponential.
    const double elapsed = v.time / static_cast<double> (p[7]);
    const double drop = elapsed > frame.dropSettled ? static_cast<double> (p[5])
                                                    : static_cast<double> (p[5]) + static_cast<double> (p[6]) * exponential (-elapsed);
    if (drop != v.dropKey || f != v.dropFrequencyKey)
    {
        v.dropKey = drop;
        v.dropFrequencyKey = f;
        v.dropStep = std::min (f * twoToThe (drop / 12.0), 0.44 * rate) / (2.0 * rate);
    }
    return v.dropStep;
}

float InstrumentEngine::dropSample (double first, double second, float noise0, float noise1, double time) const noexcept
{
    const float* p = params.data();
    const float click = p[10], drive = p[9];
    // The two sub-steps side by side: the sines and the clipper two lanes at a time. From
    // 0.44 s (110 time constants) the click's envelope rounds to 0 in float: no exponential.
    const float clickEnvelope = time > 0.44 ? 0.0f : static_cast<float> (exponential (-time / 0.004));
    const voicelanes::Float2 y = voicelanes::phaseSine (Double2 { first, second });
    const voicelanes::Float2 c = voicelanes::Float2 { noise0, noise1 } * click * clickEnvelope;
    const voicelanes::Float2 clipped = voicelanes::softClip ((drive + 1.0f) * (c + y)) * 0.5f;
    float acc = 0.0f;
    acc += clipped[0];
    acc += clipped[1];
    return acc;
}

InstrumentEngine::VoiceOutput InstrumentEngine::dropBassVoice (Voice& v, double f) noexcept
{
    const double step = dropStep (v, f);
    // Both phases, both noise values, then the sample. A voice at level 0 (held at a sustain of
    // 0) is not heard: its phase and the noise move on alone.
    const double first = v.phase[0];
    advance (v.phase[0], step);
    const double second = v.phase[0];
    advance (v.phase[0], step);
    const float noise0 = nextNoise (noiseState);
    const float noise1 = nextNoise (noiseState);
    if (v.level == 0.0f)
        return { 0.0f, 0.0f };
    return { dropSample (first, second, noise0, noise1, v.time), 0.0f };
}

void InstrumentEngine::dropBassRun (float* left, float* right, int count, const float* given) noexcept
{
    // The one voice in stages, as renderFrame takes it frame by frame: glide and envelope (up to
    // the frame where a release ends), then the drop's steps, the phases and the noise, which
    // alone run frame after frame, then the samples, then the output smoother.
    sanitise (given);
    const float* p = params.data();
    Voice& v = voices[0];
    const double timeStep = 1.0 / rate;
    int end = count;
    float level[kVoiceRunFrames];
    double time[kVoiceRunFrames], step[kVoiceRunFrames];
    for (int j = 0; j < count; ++j)
    {
        double d = v.note - v.pitch;
        if (frame.glideCoefficient < 1.0)
            d *= frame.glideCoefficient;
        v.pitch += d;
        if (! stepEnvelope (v, p[3]))
        {
            end = j;
            break;
        }
        level[j] = v.level;
        time[j] = v.time;
        step[j] = dropStep (v, frequencyOf (v));
        v.time += timeStep;
    }
    double first[kVoiceRunFrames], second[kVoiceRunFrames];
    float noise[kVoiceRunFrames][2];
    for (int j = 0; j < end; ++j)
    {
        first[j] = v.phase[0];
        advance (v.phase[0], step[j]);
        second[j] = v.phase[0];
        advance (v.phase[0], step[j]);
        noise[j][0] = nextNoise (noiseState);
        noise[j][1] = nextNoise (noiseState);
    }
    float mixed[kVoiceRunFrames];
    const float velocity = v.velocity;
    for (int j = 0; j < end; ++j)
    {
        const float sample = level[j] == 0.0f ? 0.0f : dropSample (first[j], second[j], noise[j][0], noise[j][1], time[j]);
        mixed[j] = 0.0f + 0.70710677f * (sample * level[j] * velocity);
    }
    for (int j = end; j < count; ++j)
        mixed[j] = 0.0f;
    if (end < count)
        freeVoice (0);
    // Both channels get the same sum.
    for (int j = 0; j < count; ++j)
    {
        smoothing[0] = flushTiny (smoothing[0] + (mixed[j] - smoothing[0]) * 0.89585245f);
        smoothing[1] = flushTiny (smoothing[1] + (mixed[j] - smoothing[1]) * 0.89585245f);
        left[j] = smoothing[0] * frame.outputGain;
        right[j] = smoothing[1] * frame.outputGain;
    }
    frameCount += static_cast<uint64_t> (count);
}
} // namespace tevsuite
