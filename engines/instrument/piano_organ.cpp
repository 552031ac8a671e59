// Voices of the tine piano (59) and the tonewheel organ (60), and the organ's tonewheel bank.

#include "engines/instrument/instrument_engine.h"
#include "engines/instrument/voice_parts.h"
#include "engines/dsp/frame_runs.h"
#include "engines/dsp/vector_math.h"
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
// Wheel offsets of the organ's nine drawbars, 16' (an octave below the key) to 1'.
constexpr int kDrawbarWheelOffsets[9] = { 0, 19, 12, 24, 31, 36, 40, 43, 48 };
} // namespace

template <int Lanes>
void InstrumentEngine::tineVoices (Voice* const (&v)[Lanes], const double (&f)[Lanes], VoiceOutput (&out)[Lanes]) noexcept
{
    // Voices side by side, mode by mode, so that their sines overlap; lane by lane the
    // arithmetic is exactly that of one voice.
    const float* p = params.data();
    const float tone = p[5], tine = p[6], inharmonic = p[7], drive = p[10];
    const double decay = p[2];
    constexpr double ratios[4] = { 1.0, 2.0, 3.98, 7.03 };
    const double limit = 0.45 * rate;

    // Mode k fades as exp(-(1.8 k + 1) t / decay) (higher modes die faster), the bark as
    // exp(-6 t). Stepping them frame by frame stays within 1e-14 of the direct values between
    // the evaluations every 64 frames.
    for (int l = 0; l < Lanes; ++l)
    {
        Voice& voice = *v[l];
        if (voice.fadesCountdown <= 0)
        {
            for (int k = 0; k < 4; ++k)
                voice.fades[k] = exponential (((1.8 * k + 1.0) * -voice.time) / decay);
            voice.fades[4] = exponential (-6.0 * voice.time);
            voice.fadesCountdown = 64;
        }
    }

    for (int l = 0; l < Lanes; ++l)
    {
        Voice& voice = *v[l];
        if (f[l] != voice.modeKeyFrequency || inharmonic != voice.modeKeyInharmonic)
        {
            voice.modeKeyFrequency = f[l];
            voice.modeKeyInharmonic = inharmonic;
            for (int k = 0; k < 4; ++k)
            {
                const float stretch = static_cast<float> (k) * inharmonic * static_cast<float> (k) + 1.0f;
                voice.modeFrequency[k] = static_cast<double> (stretch) * (ratios[k] * f[l]);
                voice.modeStep[k] = std::min (voice.modeFrequency[k], limit) / rate;
            }
            for (int k = 1; k < 4; ++k)
                sinCosCycle (voice.modeStep[k], voice.rotationSine[k - 1], voice.rotationCosine[k - 1]);
            voice.rotationCountdown = 0;
        }
    }

    // Two voices to a pair of lanes (a single voice fills both and keeps the first), the pairs
    // step by step side by side so that their chains overlap.
    constexpr int Pairs = (Lanes + 1) / 2;
    Voice* a[Pairs];
    Voice* b[Pairs];
    for (int q = 0; q < Pairs; ++q)
    {
        a[q] = v[2 * q];
        b[q] = v[Lanes == 1 ? 0 : 2 * q + 1];
    }
    Double2 phase[Pairs][4], fades[Pairs][5], modeSine[Pairs][3], modeCosine[Pairs][3];
    Float2 decays[Pairs][5];
    bool anchored[Pairs], heard[Pairs];
    for (int q = 0; q < Pairs; ++q)
    {
        const Voice& x = *a[q];
        const Voice& y = *b[q];
        for (int k = 0; k < 4; ++k)
            phase[q][k] = Double2 { x.phase[k], y.phase[k] };
        for (int k = 0; k < 5; ++k)
        {
            fades[q][k] = Double2 { x.fades[k], y.fades[k] };
            decays[q][k] = voicelanes::toFloat (fades[q][k]);
        }
        // sin and cos of 2 pi phase of modes 1 to 3: evaluated every 64 frames (and after the
        // steps changed), rotated by the step in between.
        anchored[q] = x.rotationCountdown <= 0 || y.rotationCountdown <= 0;
        if (anchored[q])
        {
            for (int k = 1; k < 4; ++k)
                sinCosCyclePair (phase[q][k], modeSine[q][k - 1], modeCosine[q][k - 1]);
        }
        else
        {
            for (int k = 0; k < 3; ++k)
            {
                modeSine[q][k] = Double2 { x.modeSine[k], y.modeSine[k] };
                modeCosine[q][k] = Double2 { x.modeCosine[k], y.modeCosine[k] };
            }
        }
        // A voice at level 0 (held at a sustain of 0) is not heard: its state moves on alone.
        heard[q] = x.level != 0.0f || y.level != 0.0f;
    }

    Float2 sum[Pairs] {};
    for (int k = 0; k < 4; ++k)
    {
        // Higher modes are weaker and die faster; a mode at or above 0.45 fs is left out
        // (adding +0 leaves a sum that is never -0 as it was).
        for (int q = 0; q < Pairs; ++q)
        {
            if (! heard[q])
                continue;
            const Int32x2 audible { a[q]->modeFrequency[k] < limit ? -1 : 0, b[q]->modeFrequency[k] < limit ? -1 : 0 };
            Float2 term;
            if (k == 0)
            {
                // The bark: the fundamental's phase driven by the second mode (before it
                // advances), stronger with velocity, fading with a 1/6 s time constant.
                const Float2 velocity { a[q]->velocity, b[q]->velocity };
                const Float2 bark = (tine * velocity) * 2.0f * voicelanes::toFloat (modeSine[q][0]) * decays[q][4];
                term = voicelanes::sine (voicelanes::angleOf (phase[q][0]) + bark) * decays[q][0];
            }
            else
            {
                // The sine of the single-precision angle: the phase's sine, moved by the angle's
                // rounding d (|d| below 2.4e-7) to second order.
                const Double2 angle = kTwoPi * phase[q][k];
                const Double2 d = voicelanes::toDouble (voicelanes::toFloat (angle)) - angle;
                const Double2 s = modeSine[q][k - 1] + d * modeCosine[q][k - 1] - (0.5 * d * d) * modeSine[q][k - 1];
                term = voicelanes::toFloat (s) * ((tine * tone) / static_cast<float> (k + 1)) * decays[q][k];
            }
            sum[q] += voicelanes::select (audible, term, Float2 {});
        }
    }
    Float2 sample[Pairs] {};
    for (int q = 0; q < Pairs; ++q)
        if (heard[q])
            sample[q] = frame.tremolo * (voicelanes::softClip ((drive + 1.0f) * sum[q]) / (drive * 0.5f + 1.0f));

    for (int q = 0; q < Pairs; ++q)
    {
        for (int k = 0; k < 4; ++k)
            voicelanes::advance (phase[q][k], Double2 { a[q]->modeStep[k], b[q]->modeStep[k] });
        for (int k = 0; k < 3; ++k)
        {
            const Double2 stepSine { a[q]->rotationSine[k], b[q]->rotationSine[k] };
            const Double2 stepCosine { a[q]->rotationCosine[k], b[q]->rotationCosine[k] };
            const Double2 sine = modeSine[q][k];
            modeSine[q][k] = sine * stepCosine + modeCosine[q][k] * stepSine;
            modeCosine[q][k] = modeCosine[q][k] * stepCosine - sine * stepSine;
        }
        for (int k = 0; k < 5; ++k)
            fades[q][k] *= frame.fadeStep[k];
        for (int m = 0; m < 2 && 2 * q + m < Lanes; ++m)
        {
            Voice& voice = *v[2 * q + m];
            for (int k = 0; k < 4; ++k)
                voice.phase[k] = phase[q][k][m];
            for (int k = 0; k < 5; ++k)
                voice.fades[k] = fades[q][k][m];
            for (int k = 0; k < 3; ++k)
            {
                voice.modeSine[k] = modeSine[q][k][m];
                voice.modeCosine[k] = modeCosine[q][k][m];
            }
            --voice.fadesCountdown;
            voice.rotationCountdown = anchored[q] ? 63 : voice.rotationCountdown - 1;
            out[2 * q + m] = { sample[q][m], (static_cast<float> (voice.note - 60) * 0.25f) / 60.0f };
        }
    }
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
