// Voices of the polyphonic subtractive synthesizer (55), the monophonic lead (56) and the
// pitch-drop bass (62).

#include "engines/instrument/instrument_engine.h"
#include "engines/instrument/voice_lanes.h"
#include "engines/instrument/voice_parts.h"

#include <bit>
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

void InstrumentEngine::subtractiveRun (float* left, float* right, int count, const float* given) noexcept
{
    sanitise (given);
    const float* p = params.data();

    // The vibrato factor of each frame: the LFO moves whether or not a voice still sounds.
    double vibrato[kVoiceRunFrames];
    for (int j = 0; j < count; ++j)
    {
        advanceLfo (given);
        const float depth = static_cast<float> (sinCycle (lfo)) * p[13];
        vibrato[j] = twoToThe (static_cast<double> (depth) / 12.0);
    }

    int active[kVoiceCount];
    int voiceCount = 0;
    for (uint32_t mask = activeMask; mask != 0; mask &= mask - 1)
        active[voiceCount++] = std::countr_zero (mask);

    // Each voice's contributions through the run and its pan gains (the pan does not move within
    // a run), then the frames' sums in voice order as renderFrame adds them: a sum that is never
    // -0 stays as it was where a voice adds 0 after its end.
    float row[kVoiceCount][kVoiceRunFrames];
    float spare[kVoiceRunFrames]; // the second lane's row of a voice alone
    float gainLeft[kVoiceCount], gainRight[kVoiceCount];
    uint32_t ended = 0;
    for (int first = 0; first < voiceCount; first += 2)
    {
        const int lanes = std::min (2, voiceCount - first);
        Voice& a = voices[static_cast<std::size_t> (active[first])];
        Voice& b = voices[static_cast<std::size_t> (active[first + lanes - 1])];
        const uint32_t endedLanes = subtractivePairRun (a, b, lanes, vibrato, count, row[first], lanes == 2 ? row[first + 1] : spare);
        for (int m = 0; m < lanes; ++m)
            if ((endedLanes >> m) & 1u)
                ended |= 1u << active[first + m];
    }
    for (int l = 0; l < voiceCount; ++l)
    {
        Voice& v = voices[static_cast<std::size_t> (active[l])];
        panGainsOf (v, subtractivePan (v.note, p[14]), gainLeft[l], gainRight[l]);
    }
    float outL[kVoiceRunFrames] {}, outR[kVoiceRunFrames] {};
    for (int l = 0; l < voiceCount; ++l)
        for (int j = 0; j < count; ++j)
        {
            outL[j] += gainLeft[l] * row[l][j];
            outR[j] += gainRight[l] * row[l][j];
        }
    for (int j = 0; j < count; ++j)
    {
        left[j] = outL[j] * frame.outputGain;
        right[j] = outR[j] * frame.outputGain;
    }
    for (uint32_t mask = ended; mask != 0; mask &= mask - 1)
        freeVoice (std::countr_zero (mask));
    frameCount += static_cast<uint64_t> (count);
}

uint32_t InstrumentEngine::subtractivePairRun (Voice& a, Voice& b, int lanes, const double* vibrato, int count,
                                               float* rowA, float* rowB) noexcept
{
    using voicelanes::Float2;
    using voicelanes::Int32x2;
    const float* p = params.data();
    const float shape = p[5], cutoff = p[8], filterEnvelope = p[10], sustain = p[3];
    const double width = p[7];
    const float k = lowPassK (p[9]);
    Voice* const voice[2] = { &a, &b };

    // subtractiveVoice's state of both voices in lanes. The corner is worked out afresh in the
    // frames where either lane's octaves moved (a lane whose key stayed gets its kept corner
    // again); a lane whose cutoff or resonance changed since its corner was kept starts
    // without one.
    double f[2] {};
    float keyOctaves[2], keptOctaves[2];
    for (int m = 0; m < 2; ++m)
    {
        Voice& v = *voice[m];
        if (m < lanes)
        {
            v.pitch = v.note;
            f[m] = frequencyOf (v);
        }
        else
            f[m] = f[0];
        keyOctaves[m] = static_cast<float> (v.note - 60) * p[11] / 12.0f;
        keptOctaves[m] = v.cornerCutoff == cutoff && v.cornerK == k ? v.cornerOctaves : std::numeric_limits<float>::quiet_NaN();
    }
    const Double2 frequency { f[0], f[1] };
    const Float2 key { keyOctaves[0], keyOctaves[1] };
    const Float2 velocity { a.velocity, b.velocity };
    Float2 kept { keptOctaves[0], keptOctaves[1] };
    Float2 g { a.cornerG, b.cornerG }, scale { a.cornerScale, b.cornerScale };
    Float2 ic1 { a.filterState1, b.filterState1 }, ic2 { a.filterState2, b.filterState2 };
    Double2 phase1 { a.phase[0], b.phase[0] }, phase2 { a.phase[1], b.phase[1] };
    Double2 time { a.time, b.time };
    const double timeStep = 1.0 / rate;
    const double detune = frame.detuneRatio;

    // A lane whose release ends stays in the lanes, its contributions 0 from that frame on.
    bool sounding[2] = { true, lanes == 2 };
    Int32x2 heard { -1, -1 };
    int j = 0;
    for (; j < count; ++j)
    {
        for (int m = 0; m < lanes; ++m)
            if (sounding[m] && ! stepEnvelope (*voice[m], sustain))
            {
                sounding[m] = false;
                heard[m] = 0;
            }
        if (! sounding[0] && ! sounding[1])
            break;
        const Float2 level { a.level, b.level };

        // Vibrato, then half the detune each way.
        const Double2 fv = frequency * vibrato[j];
        const Double2 step1 = voicelanes::oscillatorStep (fv / detune, rate);
        const Double2 step2 = voicelanes::oscillatorStep (fv * detune, rate);
        const voicelanes::SawPulse osc1 = voicelanes::sawPulse (phase1, step1, width);
        const voicelanes::SawPulse osc2 = voicelanes::sawPulse (phase2, step2, width);
        voicelanes::advance (phase1, step1);
        voicelanes::advance (phase2, step2);
        const Float2 x = ((((osc2.pulse - osc2.saw) * shape + osc2.saw) + osc1.saw) + (osc1.pulse - osc1.saw) * shape) * 0.5f;

        const Float2 octaves = key + level * filterEnvelope;
        const Int32x2 moved = octaves != kept;
        if ((moved[0] | moved[1]) != 0)
        {
            kept = octaves;
            g = voicelanes::lowPassG (static_cast<double> (cutoff) * twoToThePair (voicelanes::toDouble (octaves)), rate);
            scale = voicelanes::lowPassScale (g, k);
        }
        const Float2 s = voicelanes::lowPassScaled (x, g, scale, ic1, ic2);
        const Float2 y = voicelanes::select (heard, s * level * velocity, Float2 {});
        rowA[j] = y[0];
        rowB[j] = y[1];
        time += timeStep;
    }
    for (; j < count; ++j)
    {
        rowA[j] = 0.0f;
        rowB[j] = 0.0f;
    }

    uint32_t ended = 0;
    for (int m = 0; m < lanes; ++m)
    {
        if (! sounding[m])
        {
            ended |= 1u << m;
            continue;
        }
        Voice& v = *voice[m];
        v.phase[0] = phase1[m];
        v.phase[1] = phase2[m];
        v.filterState1 = ic1[m];
        v.filterState2 = ic2[m];
        v.cornerOctaves = kept[m];
        v.cornerCutoff = cutoff;
        v.cornerK = k;
        v.cornerG = g[m];
        v.cornerScale = scale[m];
        v.time = time[m];
    }
    return ended;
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

InstrumentEngine::VoiceOutput InstrumentEngine::dropBassVoice (Voice& v, double f) noexcept
{
    const float* p = params.data();
    const float click = p[10], drive = p[9];

    // Starts "drop" semitones high and falls to the tuned pitch. Once the fall has settled,
    // the tune alone gives the same frequency, and from 0.44 s (110 time constants) the click's
    // envelope rounds to 0 in float: both without their exponentials.
    const double elapsed = v.time / static_cast<double> (p[7]);
    const double drop = elapsed > frame.dropSettled ? static_cast<double> (p[5])
                                                    : static_cast<double> (p[5]) + static_cast<double> (p[6]) * exponential (-elapsed);
    if (drop != v.dropKey || f != v.dropFrequencyKey)
    {
        v.dropKey = drop;
        v.dropFrequencyKey = f;
        v.dropStep = std::min (f * twoToThe (drop / 12.0), 0.44 * rate) / (2.0 * rate);
    }
    const double step = v.dropStep;

    // The two sub-steps side by side: both phases, both noise values, then the sines and the
    // clipper two lanes at a time. A voice at level 0 (held at a sustain of 0) is not heard:
    // its phase and the noise move on alone.
    const double first = v.phase[0];
    advance (v.phase[0], step);
    const double second = v.phase[0];
    advance (v.phase[0], step);
    const float noise0 = nextNoise (noiseState);
    const float noise1 = nextNoise (noiseState);
    if (v.level == 0.0f)
        return { 0.0f, 0.0f };
    const float clickEnvelope = v.time > 0.44 ? 0.0f : static_cast<float> (exponential (-v.time / 0.004));
    const voicelanes::Float2 y = voicelanes::phaseSine (Double2 { first, second });
    const voicelanes::Float2 c = voicelanes::Float2 { noise0, noise1 } * click * clickEnvelope;
    const voicelanes::Float2 clipped = voicelanes::softClip ((drive + 1.0f) * (c + y)) * 0.5f;
    float acc = 0.0f;
    acc += clipped[0];
    acc += clipped[1];
    return { acc, 0.0f };
}
} // namespace tevsuite
