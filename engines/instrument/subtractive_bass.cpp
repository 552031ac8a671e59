// Voices of the polyphonic subtractive synthesizer (55), the monophonic lead (56) and the
// pitch-drop bass (62).

#include "engines/instrument/instrument_engine.h"
#include "engines/instrument/voice_lanes.h"
#include "engines/instrument/voice_parts.h"

namespace tevsuite
{
using namespace voiceparts;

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

    // Seven pan positions by note number.
    const float pan = (static_cast<float> (v.note % 7) / 3.0f - 1.0f) * p[14] * 0.7f;
    return { s, pan };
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
