// Four FM voices in AVX2 lanes.

#if defined(__GNUC__) && ! defined(__clang__)
// The four-lane vectors are only passed between functions compiled for AVX2.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "engines/instrument/fm_wide.h"

#include "engines/dsp/wide_math.h"

#include <cstdint>

namespace tevsuite::fmwide
{
namespace
{
#ifdef TEV_WIDE_LANES
using namespace widemath;

// The four voices' running state, in registers through a run.
struct State
{
    Double4 phase[4];
    Double4 fade;
    Float4 feedback;
};

// The phase steps of half a frame: min (ratio f, 0.8 fs) / 2 fs, the minimum as std::min takes it.
TEV_WIDE void stepsOf (const double* frequencies, const Settings& settings, Double4 (&step)[4]) noexcept
{
    const Double4 frequency = Double4 { frequencies[0], frequencies[1], frequencies[2], frequencies[3] };
    const Double4 ceiling = Double4 {} + 0.8 * settings.rate;
    const Double4 twiceRate = Double4 {} + 2.0 * settings.rate;
    for (int k = 0; k < 4; ++k)
    {
        const Double4 wanted = settings.ratio[k] * frequency;
        const Int64x4 capped = ceiling < wanted;
        step[k] = reinterpret_cast<Double4> ((reinterpret_cast<Int64x4> (ceiling) & capped) | (reinterpret_cast<Int64x4> (wanted) & ~capped))
                  / twiceRate;
    }
}

TEV_WIDE void load (State& state, double* const (&phase)[4], float* const (&feedback)[4], double* const (&fade)[4]) noexcept
{
    for (int k = 0; k < 4; ++k)
        state.phase[k] = Double4 { phase[0][k], phase[1][k], phase[2][k], phase[3][k] };
    state.fade = Double4 { *fade[0], *fade[1], *fade[2], *fade[3] };
    state.feedback = Float4 { *feedback[0], *feedback[1], *feedback[2], *feedback[3] };
}

TEV_WIDE void store (const State& state, double* const (&phase)[4], float* const (&feedback)[4], double* const (&fade)[4]) noexcept
{
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l)
            phase[l][k] = state.phase[k][l];
    for (int l = 0; l < 4; ++l)
    {
        *fade[l] = state.fade[l];
        *feedback[l] = state.feedback[l];
    }
}

// One frame's values between the stages of its graph.
struct Flight
{
    Float4 angle[3][2];  // operators 1 to 3's angles, by sub-step
    Float4 i2, i3, i4;   // the modulation indices
    Float4 op4[2], op3[2], op2[2];
    Float4 drive[2];     // the unmodulated operator 2 of the pairs, by sub-step
};

// The frame's first stage: the phases, the fade and operator 4's two sub-steps, the only
// values a frame hands the next (its feedback). The state moves on by a frame.
TEV_WIDE void headOf (State& state, const Double4 (&step)[4], const Settings& settings, Flight& flight) noexcept
{
    Double4 phaseA[4], phaseB[4];
    for (int k = 0; k < 4; ++k)
    {
        phaseA[k] = state.phase[k];
        phaseB[k] = advanced (phaseA[k], step[k]);
        state.phase[k] = advanced (phaseB[k], step[k]);
    }
    // The modulation indices fall from full to the sustained part as the fade falls.
    const Double4 fade = state.fade;
    const double sustain = settings.modSustain;
    const Float4 modEnvelope = __builtin_convertvector ((1.0 - sustain) * fade + sustain, Float4);
    flight.i2 = settings.index[0] * modEnvelope;
    flight.i3 = settings.index[1] * modEnvelope;
    flight.i4 = settings.index[2] * modEnvelope;
    state.fade = fade * settings.fadeStep;

    const float feedback = settings.feedback;
    flight.op4[0] = sine (angleOf (phaseA[3]) + feedback * state.feedback);
    flight.op4[1] = sine (angleOf (phaseB[3]) + feedback * flight.op4[0]);
    state.feedback = flight.op4[1];
    for (int k = 0; k < 3; ++k)
    {
        flight.angle[k][0] = angleOf (phaseA[k]);
        flight.angle[k][1] = angleOf (phaseB[k]);
    }
    if (settings.pairs)
    {
        flight.drive[0] = __builtin_convertvector (sineOfQuarters (phaseA[1] * 4.0), Float4);
        flight.drive[1] = __builtin_convertvector (sineOfQuarters (phaseB[1] * 4.0), Float4);
    }
}

// Operators 3 and 2, both sub-steps side by side.
TEV_WIDE void operator3Of (Flight& flight) noexcept
{
    flight.op3[0] = sine (flight.angle[2][0] + flight.op4[0] * flight.i4);
    flight.op3[1] = sine (flight.angle[2][1] + flight.op4[1] * flight.i4);
}

TEV_WIDE void operator2Of (Flight& flight) noexcept
{
    flight.op2[0] = sine (flight.i3 * flight.op3[0] + flight.angle[1][0]);
    flight.op2[1] = sine (flight.i3 * flight.op3[1] + flight.angle[1][1]);
}

// Operator 1 and, where pairs is set, operator 1 driven by the unmodulated operator 2,
// blended by the algorithm; the frame's output, the mean of the two sub-steps.
TEV_WIDE Float4 outputOf (const Flight& flight, const Settings& settings) noexcept
{
    const Float4 op1a = sine (flight.op2[0] * flight.i2 + flight.angle[0][0]);
    const Float4 op1b = sine (flight.op2[1] * flight.i2 + flight.angle[0][1]);
    Float4 resultA = op1a, resultB = op1b;
    if (settings.pairs)
    {
        const float algorithm = settings.algorithm;
        const Float4 parallelA = sine (flight.drive[0] * flight.i2 + flight.angle[0][0]);
        const Float4 parallelB = sine (flight.drive[1] * flight.i2 + flight.angle[0][1]);
        resultA = op1a + ((parallelA + flight.op3[0]) * 0.5f - op1a) * algorithm;
        resultB = op1b + ((flight.op3[1] + parallelB) * 0.5f - op1b) * algorithm;
    }
    return resultB * 0.5f + resultA * 0.5f;
}

[[gnu::target ("avx2")]] void frameWide (Quad& q, const Settings& settings) noexcept
{
    Double4 step[4];
    stepsOf (q.frequency, settings, step);
    State state;
    load (state, q.phase, q.feedback, q.fade);
    Flight flight;
    headOf (state, step, settings, flight);
    operator3Of (flight);
    operator2Of (flight);
    const Float4 out = outputOf (flight, settings);
    store (state, q.phase, q.feedback, q.fade);
    for (int l = 0; l < 4; ++l)
        q.out[l] = out[l];
}

// The frames one after another with the state in registers, pipelined: frame n's operator 4
// beside frame n - 1's operator 3, n - 2's operator 2 and n - 3's operator 1, so that only
// operator 4's feedback chain runs frame after frame.
[[gnu::target ("avx2")]] void runWide (const Run& run, const Settings& settings) noexcept
{
    Double4 step[4];
    stepsOf (run.frequency, settings, step);
    State state;
    load (state, run.phase, run.feedback, run.fade);
    Flight flight[4];
    const int frames = run.frames;
    for (int n = 0; n < frames + 3; ++n)
    {
        if (n < frames)
        {
            Int64x4 fresh;
            Double4 freshFade;
            __builtin_memcpy (&fresh, run.fresh[n], sizeof (fresh));
            __builtin_memcpy (&freshFade, run.freshFade[n], sizeof (freshFade));
            state.fade = reinterpret_cast<Double4> ((reinterpret_cast<Int64x4> (freshFade) & fresh) | (reinterpret_cast<Int64x4> (state.fade) & ~fresh));
            headOf (state, step, settings, flight[n & 3]);
        }
        if (n >= 1 && n - 1 < frames)
            operator3Of (flight[(n - 1) & 3]);
        if (n >= 2 && n - 2 < frames)
            operator2Of (flight[(n - 2) & 3]);
        if (n >= 3)
        {
            const Float4 out = outputOf (flight[(n - 3) & 3], settings);
            __builtin_memcpy (run.out[n - 3], &out, sizeof (out));
        }
    }
    store (state, run.phase, run.feedback, run.fade);
}
#endif
} // namespace

void fmFrame (Quad& q, const Settings& settings) noexcept
{
#ifdef TEV_WIDE_LANES
    frameWide (q, settings);
#else
    (void) q;
    (void) settings;
#endif
}

void fmRun (const Run& run, const Settings& settings) noexcept
{
#ifdef TEV_WIDE_LANES
    runWide (run, settings);
#else
    (void) run;
    (void) settings;
#endif
}
} // namespace tevsuite::fmwide
