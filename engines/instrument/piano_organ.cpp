// Voices of the tine piano (59) and the tonewheel organ (60), and the organ's tonewheel bank.

#include "engines/instrument/instrument_engine.h"
#include "engines/instrument/voice_parts.h"
#include "engines/dsp/frame_runs.h"
#include "engines/dsp/vector_math.h"
#include "engines/instrument/tine_wide.h"
#include "engines/instrument/voice_lanes.h"

#include <bit>
#include <cmath>

namespace tevsuite
{
using namespace voiceparts;
using voicelanes::Float2;
using voicelanes::Int32x2;

namespace
{
// A tine voice's pan: a quarter to each side over five octaves around middle C.
float tinePan (int note) noexcept
{
    return (static_cast<float> (note - 60) * 0.25f) / 60.0f;
}

// Wheel offsets of the organ's nine drawbars, 16' (an octave below the key) to 1'.
constexpr int kDrawbarWheelOffsets[9] = { 0, 19, 12, 24, 31, 36, 40, 43, 48 };
} // namespace

// Two voices of the tine piano side by side in a pair of lanes (a single voice fills both and
// keeps the first): what a frame reads and moves of them, lane by lane the arithmetic of one
// voice.
struct InstrumentEngine::TinePair
{
    Voice* voice[2];
    Double2 phase[4], fades[5], modeSine[3], modeCosine[3], modeStep[4], stepSine[3], stepCosine[3];
    Int32x2 audible[4];
    Float2 velocity;
    int32_t fadesCountdown[2], rotationCountdown[2];
    double time[2];
    float level[2];

    // The start of a frame: the fades and the sines of modes 1 to 3 evaluated afresh where due,
    // and what the frame reads of them; true where the sines were evaluated.
    bool begin (double decay, TineFrame& now) noexcept
    {
        // Mode k fades as exp(-(1.8 k + 1) t / decay) (higher modes die faster), the bark as
        // exp(-6 t). Stepping them frame by frame stays within 1e-14 of the direct values
        // between the evaluations every 64 frames.
        for (int m = 0; m < 2; ++m)
            if (fadesCountdown[m] <= 0)
            {
                for (int k = 0; k < 4; ++k)
                    fades[k][m] = exponential (((1.8 * k + 1.0) * -time[m]) / decay);
                fades[4][m] = exponential (-6.0 * time[m]);
                fadesCountdown[m] = 64;
            }
        for (int k = 0; k < 5; ++k)
            now.decays[k] = voicelanes::toFloat (fades[k]);
        // sin and cos of 2 pi phase of modes 1 to 3: evaluated every 64 frames (and after the
        // steps changed), rotated by the step in between.
        const bool anchored = rotationCountdown[0] <= 0 || rotationCountdown[1] <= 0;
        if (anchored)
            for (int k = 1; k < 4; ++k)
                sinCosCyclePair (phase[k], modeSine[k - 1], modeCosine[k - 1]);
        for (int k = 0; k < 4; ++k)
            now.phase[k] = phase[k];
        for (int k = 0; k < 3; ++k)
        {
            now.modeSine[k] = modeSine[k];
            now.modeCosine[k] = modeCosine[k];
        }
        return anchored;
    }

    // The sum of the modes of a frame that is heard.
    Float2 modes (const TineFrame& now, float tine, float tone) const noexcept
    {
        // Higher modes are weaker and die faster; a mode at or above 0.45 fs is left out
        // (adding +0 leaves a sum that is never -0 as it was).
        Float2 sum {};
        for (int k = 0; k < 4; ++k)
        {
            Float2 term;
            if (k == 0)
            {
                // The bark: the fundamental's phase driven by the second mode (before it
                // advances), stronger with velocity, fading with a 1/6 s time constant.
                const Float2 bark = (tine * velocity) * 2.0f * voicelanes::toFloat (now.modeSine[0]) * now.decays[4];
                term = voicelanes::sine (voicelanes::angleOf (now.phase[0]) + bark) * now.decays[0];
            }
            else
            {
                // The sine of the single-precision angle: the phase's sine, moved by the angle's
                // rounding d (|d| below 2.4e-7) to second order.
                const Double2 angle = kTwoPi * now.phase[k];
                const Double2 d = voicelanes::toDouble (voicelanes::toFloat (angle)) - angle;
                const Double2 s = now.modeSine[k - 1] + d * now.modeCosine[k - 1] - (0.5 * d * d) * now.modeSine[k - 1];
                term = voicelanes::toFloat (s) * ((tine * tone) / static_cast<float> (k + 1)) * now.decays[k];
            }
            sum += voicelanes::select (audible[k], term, Float2 {});
        }
        return sum;
    }

    // The pickup: the sum driven into the soft clipper, under the tremolo.
    static Float2 pickup (Float2 sum, float drive, float tremolo) noexcept
    {
        return tremolo * (voicelanes::softClip ((drive + 1.0f) * sum) / (drive * 0.5f + 1.0f));
    }

    // The end of a frame: phases, rotations and fades one frame on.
    void advance (const double (&fadeStep)[5], bool anchored) noexcept
    {
        for (int k = 0; k < 4; ++k)
            voicelanes::advance (phase[k], modeStep[k]);
        for (int k = 0; k < 3; ++k)
        {
            const Double2 sine = modeSine[k];
            modeSine[k] = sine * stepCosine[k] + modeCosine[k] * stepSine[k];
            modeCosine[k] = modeCosine[k] * stepCosine[k] - sine * stepSine[k];
        }
        for (int k = 0; k < 5; ++k)
            fades[k] *= fadeStep[k];
        for (int m = 0; m < 2; ++m)
        {
            --fadesCountdown[m];
            rotationCountdown[m] = anchored ? 63 : rotationCountdown[m] - 1;
        }
    }
};

void InstrumentEngine::tineModes (Voice& voice, double f) noexcept
{
    const float inharmonic = params[7];
    if (f == voice.modeKeyFrequency && inharmonic == voice.modeKeyInharmonic)
        return;
    constexpr double ratios[4] = { 1.0, 2.0, 3.98, 7.03 };
    const double limit = 0.45 * rate;
    voice.modeKeyFrequency = f;
    voice.modeKeyInharmonic = inharmonic;
    for (int k = 0; k < 4; ++k)
    {
        const float stretch = static_cast<float> (k) * inharmonic * static_cast<float> (k) + 1.0f;
        voice.modeFrequency[k] = static_cast<double> (stretch) * (ratios[k] * f);
        voice.modeStep[k] = std::min (voice.modeFrequency[k], limit) / rate;
    }
    for (int k = 1; k < 4; ++k)
        sinCosCycle (voice.modeStep[k], voice.rotationSine[k - 1], voice.rotationCosine[k - 1]);
    voice.rotationCountdown = 0;
}

void InstrumentEngine::loadTinePair (TinePair& pair, Voice& a, Voice& b) const noexcept
{
    const double limit = 0.45 * rate;
    pair.voice[0] = &a;
    pair.voice[1] = &b;
    for (int k = 0; k < 4; ++k)
    {
        pair.phase[k] = Double2 { a.phase[k], b.phase[k] };
        pair.modeStep[k] = Double2 { a.modeStep[k], b.modeStep[k] };
        pair.audible[k] = Int32x2 { a.modeFrequency[k] < limit ? -1 : 0, b.modeFrequency[k] < limit ? -1 : 0 };
    }
    for (int k = 0; k < 5; ++k)
        pair.fades[k] = Double2 { a.fades[k], b.fades[k] };
    for (int k = 0; k < 3; ++k)
    {
        pair.modeSine[k] = Double2 { a.modeSine[k], b.modeSine[k] };
        pair.modeCosine[k] = Double2 { a.modeCosine[k], b.modeCosine[k] };
        pair.stepSine[k] = Double2 { a.rotationSine[k], b.rotationSine[k] };
        pair.stepCosine[k] = Double2 { a.rotationCosine[k], b.rotationCosine[k] };
    }
    pair.velocity = Float2 { a.velocity, b.velocity };
    const Voice* lanes[2] = { &a, &b };
    for (int m = 0; m < 2; ++m)
    {
        pair.fadesCountdown[m] = lanes[m]->fadesCountdown;
        pair.rotationCountdown[m] = lanes[m]->rotationCountdown;
        pair.time[m] = lanes[m]->time;
        pair.level[m] = lanes[m]->level;
    }
}

void InstrumentEngine::storeTinePair (const TinePair& pair, int lanes) noexcept
{
    for (int m = 0; m < lanes; ++m)
    {
        Voice& voice = *pair.voice[m];
        for (int k = 0; k < 4; ++k)
            voice.phase[k] = pair.phase[k][m];
        for (int k = 0; k < 5; ++k)
            voice.fades[k] = pair.fades[k][m];
        for (int k = 0; k < 3; ++k)
        {
            voice.modeSine[k] = pair.modeSine[k][m];
            voice.modeCosine[k] = pair.modeCosine[k][m];
        }
        voice.fadesCountdown = pair.fadesCountdown[m];
        voice.rotationCountdown = pair.rotationCountdown[m];
    }
}

template <int Pairs>
void InstrumentEngine::tineStep (TinePair (&pairs)[Pairs], float (&sample)[2 * Pairs]) noexcept
{
    const float* p = params.data();
    for (int q = 0; q < Pairs; ++q)
    {
        // A voice at level 0 (held at a sustain of 0) is not heard: its state moves on alone.
        TinePair& pair = pairs[q];
        TineFrame now;
        const bool anchored = pair.begin (p[2], now);
        const bool heard = pair.level[0] != 0.0f || pair.level[1] != 0.0f;
        const Float2 y = heard ? TinePair::pickup (pair.modes (now, p[6], p[5]), p[10], frame.tremolo) : Float2 {};
        sample[2 * q] = y[0];
        sample[2 * q + 1] = y[1];
        pair.advance (frame.fadeStep, anchored);
    }
}

template <int Lanes>
void InstrumentEngine::tineVoices (Voice* const (&v)[Lanes], const double (&f)[Lanes], VoiceOutput (&out)[Lanes]) noexcept
{
    constexpr int Pairs = (Lanes + 1) / 2;
    for (int l = 0; l < Lanes; ++l)
        tineModes (*v[l], f[l]);
    TinePair pairs[Pairs];
    for (int q = 0; q < Pairs; ++q)
        loadTinePair (pairs[q], *v[2 * q], *v[Lanes == 1 ? 0 : 2 * q + 1]);
    float sample[2 * Pairs];
    tineStep<Pairs> (pairs, sample);
    for (int q = 0; q < Pairs; ++q)
    {
        storeTinePair (pairs[q], std::min (2, Lanes - 2 * q));
        for (int m = 0; m < 2 && 2 * q + m < Lanes; ++m)
            out[2 * q + m] = { sample[2 * q + m], tinePan (v[2 * q + m]->note) };
    }
}

void InstrumentEngine::tineRun (float* left, float* right, int count, const float* given) noexcept
{
    // The envelopes move alone, so they go through the run first: that gives every voice's
    // levels and the frame where its release ends. Between two such ends the voices alive pair
    // up as renderFrame pairs them (in order, the last alone) and each pair goes through that
    // stretch in its lanes; the stretch's frames are then mixed in voice order.
    sanitise (given);
    const float* p = params.data();
    float tremolo[kVoiceRunFrames];
    for (int j = 0; j < count; ++j)
    {
        advanceLfo (given);
        tremolo[j] = 1.0f - (static_cast<float> (sinCycle (lfo)) * 0.5f + 0.5f) * p[9];
    }
    int active[kVoiceCount];
    int end[kVoiceCount];
    Envelope envelope[kVoiceCount];
    float level[kVoiceCount][kVoiceRunFrames];
    int voiceCount = 0;
    for (uint32_t mask = activeMask; mask != 0; mask &= mask - 1)
    {
        const int index = std::countr_zero (mask);
        Voice& v = voices[static_cast<std::size_t> (index)];
        v.pitch = v.note;
        tineModes (v, frequencyOf (v));
        active[voiceCount] = index;
        envelope[voiceCount] = { v.stage, v.level };
        end[voiceCount++] = count;
    }
    // Frame by frame across the voices, on copies of their stages and levels, so that the
    // envelopes' chains overlap.
    for (int j = 0; j < count; ++j)
    {
        for (int l = 0; l < voiceCount; ++l)
        {
            if (end[l] <= j)
                continue;
            if (stepEnvelope (envelope[l], p[3]))
                level[l][j] = envelope[l].level;
            else
                end[l] = j;
        }
    }
    for (int l = 0; l < voiceCount; ++l)
    {
        voices[static_cast<std::size_t> (active[l])].stage = envelope[l].stage;
        voices[static_cast<std::size_t> (active[l])].level = envelope[l].level;
    }

    float sample[kVoiceCount][kVoiceRunFrames];
    float outL[kVoiceRunFrames] {}, outR[kVoiceRunFrames] {};
    const double timeStep = 1.0 / rate;
    for (int start = 0; start < count;)
    {
        int alive[kVoiceCount];
        int aliveCount = 0;
        int stop = count;
        for (int l = 0; l < voiceCount; ++l)
        {
            if (end[l] > start)
            {
                alive[aliveCount++] = l;
                stop = std::min (stop, end[l]);
            }
        }
        for (int first = 0; first < aliveCount; first += 2)
        {
            const int lanes = std::min (2, aliveCount - first);
            const int la = alive[first], lb = alive[first + lanes - 1];
            // In stages, so that only the phases, rotations and fades go frame after frame:
            // what each frame reads, then the modes' sums, then the pickup.
            TinePair pair;
            loadTinePair (pair, voices[static_cast<std::size_t> (active[la])], voices[static_cast<std::size_t> (active[lb])]);
            TineFrame now[kVoiceRunFrames];
            for (int j = start; j < stop; ++j)
            {
                pair.advance (frame.fadeStep, pair.begin (p[2], now[j]));
                pair.time[0] += timeStep;
                pair.time[1] += timeStep;
            }
            storeTinePair (pair, lanes);
            // A voice at level 0 (held at a sustain of 0) is not heard.
            bool heard[kVoiceRunFrames];
            for (int j = start; j < stop; ++j)
                heard[j] = level[la][j] != 0.0f || level[lb][j] != 0.0f;
            Float2 y[kVoiceRunFrames];
            if (hasWideLanes())
            {
                const tinewide::Voicing voicing { p[6], p[5], p[10], pair.velocity,
                                                  { pair.audible[0], pair.audible[1], pair.audible[2], pair.audible[3] } };
                tinewide::pickups (now + start, heard + start, tremolo + start, stop - start, voicing, y + start);
            }
            else
            {
                for (int j = start; j < stop; ++j)
                    y[j] = heard[j] ? pair.modes (now[j], p[6], p[5]) : Float2 {};
                for (int j = start; j < stop; ++j)
                    y[j] = heard[j] ? TinePair::pickup (y[j], p[10], tremolo[j]) : Float2 {};
            }
            for (int j = start; j < stop; ++j)
            {
                sample[la][j] = y[j][0];
                sample[lb][j] = y[j][lanes - 1];
            }
        }
        // The stretch's frames, voice by voice in voice order as mixVoice adds them; then the
        // voices' clocks.
        for (int k = 0; k < aliveCount; ++k)
        {
            const int l = alive[k];
            Voice& v = voices[static_cast<std::size_t> (active[l])];
            float gainLeft, gainRight;
            panGainsOf (v, tinePan (v.note), gainLeft, gainRight);
            const float velocity = v.velocity;
            for (int j = start; j < stop; ++j)
            {
                const float y = sample[l][j] * level[l][j] * velocity;
                outL[j] += gainLeft * y;
                outR[j] += gainRight * y;
            }
            double time = v.time;
            for (int j = start; j < stop; ++j)
                time += timeStep;
            v.time = time;
        }
        start = stop;
    }
    for (int j = 0; j < count; ++j)
    {
        left[j] = outL[j] * frame.outputGain;
        right[j] = outR[j] * frame.outputGain;
    }
    frameCount += static_cast<uint64_t> (count);
    for (int l = 0; l < voiceCount; ++l)
        if (end[l] < count)
            freeVoice (active[l]);
}

template void InstrumentEngine::tineVoices<1> (Voice* const (&)[1], const double (&)[1], VoiceOutput (&)[1]) noexcept;
template void InstrumentEngine::tineVoices<2> (Voice* const (&)[2], const double (&)[2], VoiceOutput (&)[2]) noexcept;
template void InstrumentEngine::tineVoices<4> (Voice* const (&)[4], const double (&)[4], VoiceOutput (&)[4]) noexcept;

void InstrumentEngine::fillWheelSteps() noexcept
{
    const double bend = twoToThe (pitchBend / 12.0);
    for (std::size_t i = 0; i < kWheelCount; ++i)
    {
        const double fw = wheelFrequency[i] * bend;
        wheelAudible[i] = fw < 0.45 * rate;
        // Cycles per frame as a 64-bit fraction; whole cycles drop out.
        const double cycles = fw / rate;
        wheelStep[i] = static_cast<uint64_t> (std::ldexp (cycles - std::floor (cycles), 64) * 0.5) * 2u;
    }
    ++wheelEpoch;
    wheelStepsStale = false;
}

double InstrumentEngine::tonewheelPhase (int index) const noexcept
{
    const auto i = static_cast<std::size_t> (index);
    const uint64_t phase = wheelAnchorPhase[i] + (frameCount - wheelAnchorFrame) * wheelStep[i];
    // The top 53 bits as a fraction of a cycle: the product with 2^-53 is exact, std::ldexp's
    // value without its call.
    return static_cast<double> (phase >> 11) * 0x1p-53;
}

void InstrumentEngine::prepareWheels() noexcept
{
    WheelPlan& plan = wheelPlan;
    const int count = plan.count;
    if (plan.epoch == wheelEpoch && plan.frame + 1 == frameCount && plan.countdown > 0)
    {
        // Turned by the steps: within about 1e-14 of the direct values over 64 frames.
        for (int k = 0; k < count; ++k)
        {
            const double sine = plan.sine[static_cast<std::size_t> (k)];
            const double cosine = plan.cosine[static_cast<std::size_t> (k)];
            const double stepSine = plan.stepSine[static_cast<std::size_t> (k)];
            const double stepCosine = plan.stepCosine[static_cast<std::size_t> (k)];
            plan.sine[static_cast<std::size_t> (k)] = sine * stepCosine + cosine * stepSine;
            plan.cosine[static_cast<std::size_t> (k)] = cosine * stepCosine - sine * stepSine;
        }
        --plan.countdown;
    }
    else
        planWheels();
    plan.frame = frameCount;
    for (int k = 0; k < plan.count; ++k)
    {
        const auto i = static_cast<std::size_t> (plan.wheel[static_cast<std::size_t> (k)]);
        wheelStamp[i] = frameCount;
        wheelValue[i] = static_cast<float> (plan.sine[static_cast<std::size_t> (k)]);
    }
}

void InstrumentEngine::planWheels() noexcept
{
    const float* p = params.data();
    WheelPlan& plan = wheelPlan;
    int count = 0;
    const auto want = [&] (int index) {
        const auto i = static_cast<std::size_t> (index);
        if (wheelStamp[i] == frameCount)
            return;
        wheelStamp[i] = frameCount;
        plan.wheel[static_cast<std::size_t> (count++)] = index;
    };
    for (uint32_t mask = activeMask; mask != 0; mask &= mask - 1)
    {
        const int n = voices[static_cast<std::size_t> (std::countr_zero (mask))].note;
        for (std::size_t j = 0; j < 9; ++j)
            if (frame.drawbarGain[j] != 0.0f)
                want (n + kDrawbarWheelOffsets[j]);
        if (p[14] != 0.0f)
            want (p[15] >= 2.5f ? n + 31 : n + 24);
        if (p[17] != 0.0f)
            want (n + 13);
    }
    plan.count = count;
    plan.countdown = 64;
    plan.epoch = wheelEpoch;
    // The phases' sines and cosines and those of the steps, two wheels at a time.
    const auto pairOf = [&] (int k) {
        return plan.wheel[static_cast<std::size_t> (k < count ? k : count - 1)];
    };
    for (int k = 0; k < count; k += 2)
    {
        const int w0 = pairOf (k), w1 = pairOf (k + 1);
        Double2 sine, cosine, stepSine, stepCosine;
        sinCosCyclePair (Double2 { tonewheelPhase (w0), tonewheelPhase (w1) }, sine, cosine);
        sinCosCyclePair (Double2 { static_cast<double> (wheelStep[static_cast<std::size_t> (w0)]),
                                   static_cast<double> (wheelStep[static_cast<std::size_t> (w1)]) } * 0x1p-64,
                         stepSine, stepCosine);
        for (int m = 0; m < 2 && k + m < count; ++m)
        {
            // A wheel at or above 0.45 fs is silent: 0 turned by nothing stays 0.
            const auto slot = static_cast<std::size_t> (k + m);
            const bool audible = wheelAudible[static_cast<std::size_t> (pairOf (k + m))];
            plan.sine[slot] = audible ? sine[m] : 0.0;
            plan.cosine[slot] = audible ? cosine[m] : 1.0;
            plan.stepSine[slot] = audible ? stepSine[m] : 0.0;
            plan.stepCosine[slot] = audible ? stepCosine[m] : 1.0;
        }
    }
}

InstrumentEngine::VoiceOutput InstrumentEngine::organVoice (Voice& v) noexcept
{
    const float* p = params.data();
    const int n = v.note;
    float drawbars = 0.0f;
    // prepareWheels has set every wheel read here for this frame.
    const auto wheelAt = [this] (int index) { return wheelValue[static_cast<std::size_t> (index)]; };
    for (std::size_t j = 0; j < 9; ++j)
        if (frame.drawbarGain[j] != 0.0f)
            drawbars += frame.drawbarGain[j] * wheelAt (n + kDrawbarWheelOffsets[j]);

    // Percussion: the second or third harmonic, decaying from the key's start; the fade
    // exp(-t / percdecay) steps frame by frame between direct evaluations every 64 frames.
    if (v.fadesCountdown <= 0)
    {
        v.fades[0] = exponential (-v.time / static_cast<double> (p[16]));
        v.fadesCountdown = 64;
    }
    float percussion = 0.0f;
    if (p[14] != 0.0f)
        percussion = static_cast<float> (v.fades[0]) * wheelAt (p[15] >= 2.5f ? n + 31 : n + 24) * p[14];
    v.fades[0] *= frame.fadeStep[0];
    --v.fadesCountdown;
    // Leakage: the wheel a semitone above.
    const float leakage = p[17] != 0.0f ? p[17] * wheelAt (n + 13) : 0.0f;
    return { (leakage + percussion + drawbars) * 0.23f, 0.0f };
}
} // namespace tevsuite
