// Model 32: cross-coupled all-pass plate. Each input passes two all-pass diffusers; two tanks
// (modulated delay, damping low-pass, decay gain, all-pass) feed each other; each side's wet
// signal is its tank's damped output plus a tap from the other tank.

#include "engines/time/reverb_front_end.h"
#include "engines/time/time_engine.h"
#include "engines/time/time_runs.h"
#include "engines/dsp/frame_runs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tevsuite
{
namespace
{
// Tank delays before clamping, from the LFO's sine (tank 0) or cosine (tank 1) and the
// modulation depth in ms.
inline double tankDelay0 (double fs, double sine, double depth) noexcept
{
    return 0.079 * fs + sine * depth * 0.001 * fs;
}

inline double tankDelay1 (double fs, double cosine, double depth) noexcept
{
    return 0.093 * fs + depth * cosine * 0.001 * fs;
}

#if defined(__SSE2__)
// The float whose comparison stands for the flush's test in double: for a float x,
// (double) x < 1e-25 exactly when x < flushBelow().
inline float flushBelow() noexcept
{
    const float t = static_cast<float> (kFlushThreshold);
    return static_cast<double> (t) < kFlushThreshold ? std::nextafter (t, 1.0f) : t;
}
#endif

// A run shorter than this is handed to processFrame frame by frame.
constexpr int kShortestRun = 8;

// decayGain (tank delay + 29 ms, decay, fs) of tank 0 and tank 1, one lane each: each half of
// the loop decays as if it were its own tank delay plus the 29 ms all-pass.
inline void plateDecayGains (double fs, float decay, float& gain0, float& gain1) noexcept
{
    const Double2 path { 0.079 * fs + 0.029 * fs, 0.093 * fs + 0.029 * fs };
    const Double2 gain = tenToThePair ((-3.0 * path) / splatPair (static_cast<double> (decay) * fs));
    const Double2 capped = select (0.9995 < gain, splatPair (0.9995), gain);
    gain0 = static_cast<float> (capped[0]);
    gain1 = static_cast<float> (capped[1]);
}

} // namespace

void TimeEngine::preparePlate() noexcept
{
    const double fs = rate;
    plate.diffuser[0] = lines[12].clampDelay (0.0047 * fs);
    plate.diffuser[1] = lines[13].clampDelay (0.0093 * fs);
    plate.diffuser[2] = lines[14].clampDelay (0.006 * fs);
    plate.diffuser[3] = lines[15].clampDelay (0.0114 * fs);
    plate.tankAllPass[0] = lines[16].clampDelay ((23 * 0.001) * fs);
    plate.tankAllPass[1] = lines[17].clampDelay ((29 * 0.001) * fs);
    plate.tap[0] = lines[5].clampDelay ((39 * 0.001) * fs);
    plate.tap[1] = lines[4].clampDelay ((46 * 0.001) * fs);
    plate.decayMemo.reset();
    plate.lfo.reset (reverbPhaseStep);
    plate.aheadPhase = -1.0;
    plate.aheadLocated = false;

    // A run must stay shorter than every delay from a line's write to a stage that reads it
    // before the run's own writes: the diffusers, the tank all-passes, the left tap and the
    // tank reads at their shortest (full modulation swings them by 0.6 ms). The right tap reads
    // behind this frame's write, which any delay above one sample allows.
    double shortest = std::min ({ plate.diffuser[0], plate.diffuser[1], plate.diffuser[2], plate.diffuser[3],
                                  plate.tankAllPass[0], plate.tankAllPass[1], plate.tap[0],
                                  lines[4].clampDelay (0.078 * fs), lines[5].clampDelay (0.092 * fs) });
    plate.runLimit = std::clamp (static_cast<int> (shortest) - 1, 1, kPlateRunFrames);
}

void TimeEngine::updatePlateGains (float decay) noexcept
{
    if (plate.decayMemo.changed (decay)) [[unlikely]]
        plateDecayGains (rate, decay, plate.gain0, plate.gain1);
}

// Tank delays swing in quadrature (the second LFO reads a quarter cycle later), up to
// +-0.6 ms at full modulation. Lines 4 and 5 must not be written between this and the reads.
inline void TimeEngine::locatePlateTanks (float modulation, DelayLine::ReadPoint (&at)[2]) const noexcept
{
    const double depth = static_cast<double> (modulation) * 0.6;
    at[0] = lines[4].locate (lines[4].clampDelay (tankDelay0 (rate, plate.lfo.sine, depth)));
    at[1] = lines[5].locate (lines[5].clampDelay (tankDelay1 (rate, plate.lfo.cosine, depth)));
}

void TimeEngine::plateFrame (const float* p, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    const ReverbControls rc = reverbControls (32, p);
    float xL, xR;
    const float c = reverbFrontEnd (rc, dryL, dryR, xL, xR);

    const float g = rc.diffusion;

    updatePlateGains (rc.decay);

    const float a = allPassClamped (lines[12], plate.diffuser[0], g, xL);
    const float inL = allPassClamped (lines[13], plate.diffuser[1], g, a);
    const float b = allPassClamped (lines[14], plate.diffuser[2], g, xR);
    const float inR = allPassClamped (lines[15], plate.diffuser[3], g, b);

    // The tank reads were located at the end of the previous frame; redone here after a
    // prepare or when the modulation moved.
    if (phaseA != plate.aheadPhase) [[unlikely]]
    {
        plate.lfo.anchor (phaseA);
        plate.aheadLocated = false;
    }
    const bool steady = std::bit_cast<uint32_t> (rc.modulation) == std::bit_cast<uint32_t> (plate.aheadModulation);
    if (! (steady && plate.aheadLocated)) [[unlikely]]
        locatePlateTanks (rc.modulation, plate.aheadTank);
    const float s0 = onePole (filters[0], lines[4].readAt (plate.aheadTank[0]), c);
    const float s1 = onePole (filters[1], lines[5].readAt (plate.aheadTank[1]), c);

    // Tank 0 takes tank 1's damped output (the cross-coupling). The left tap reads line 5
    // before tank 1 writes it this frame.
    const float t0 = plate.gain0 * s1 + 0.5f * inL;
    lines[4].write (allPassClamped (lines[16], plate.tankAllPass[0], g, t0));
    const float tapL = lines[5].readClamped (plate.tap[0]);
    wetL = 0.3f * tapL + s0;

    // Tank 1; the right tap reads line 4 after this frame's write.
    const float t1 = plate.gain1 * s0 + 0.5f * inR;
    lines[5].write (allPassClamped (lines[17], plate.tankAllPass[1], g, t1));
    const float tapR = lines[4].readClamped (plate.tap[1]);
    wetR = 0.3f * tapR + s1;

    widthStage (wetL, wetR, rc.width);

    // Next frame's phase exactly as the front end will advance it, and its tank reads.
    double next = phaseA + reverbPhaseStep;
    next -= floorOf (next);
    plate.lfo.advance (next);
    plate.aheadPhase = next;
    plate.aheadModulation = rc.modulation;
    // While the modulation moves the next frame locates for itself, once.
    plate.aheadLocated = steady;
    if (steady) [[likely]]
        locatePlateTanks (rc.modulation, plate.aheadTank);
}

// The controls of `count` rows that differ, frame j's from rows + j * stride, each as plateFrame
// derives them: the slots sanitised four at a time, the decay gains of a row side by side and the
// damping coefficients of two rows side by side, each only where its parameter moves in the run.
// Leaves the sanitising memo, the damping memo and the gains as the last row leaves them.
void TimeEngine::plateRowControls (const float* rows, int stride, int count, float* g, float* c, float* gain0,
                                   float* gain1, float* modulation, float* width, float* mix, float* predelay) noexcept
{
    static_assert (kPlateRunFrames % 2 == 0);
    if (count <= 0)
        return;
    float decay[kPlateRunFrames], damping[kPlateRunFrames + 1];
    const int mixSlot = descriptor.parameterCount - 1;
    for (int j = 0; j < count; ++j)
    {
        // As sanitise() gives them (the rows hold kMaxParameters slots each).
        alignas (16) float clean[8];
        clampParameters (rows + j * stride, lowest.data(), highest.data(), defaults.data(), clean, 8);
        const ReverbControls rc = reverbControls (32, clean);
        decay[j] = rc.decay;
        damping[j] = rc.damping;
        g[j] = rc.diffusion;
        modulation[j] = rc.modulation;
        width[j] = rc.width;
        predelay[j] = rc.predelay;
        mix[j] = clean[mixSlot];
        if (j == count - 1)
        {
            std::memcpy (lastGiven.data(), rows + j * stride, 8 * sizeof (float));
            std::memcpy (params.data(), clean, sizeof clean);
            givenValid = true;
        }
    }

    const auto held = [count] (const float* values)
    {
        for (int j = 1; j < count; ++j)
            if (std::bit_cast<uint32_t> (values[j]) != std::bit_cast<uint32_t> (values[0]))
                return false;
        return true;
    };

    if (held (decay))
    {
        updatePlateGains (decay[0]);
        std::fill_n (gain0, count, plate.gain0);
        std::fill_n (gain1, count, plate.gain1);
    }
    else
    {
        for (int j = 0; j < count; ++j)
            plateDecayGains (rate, decay[j], gain0[j], gain1[j]);
        plate.decayMemo.changed (decay[count - 1]);
        plate.gain0 = gain0[count - 1];
        plate.gain1 = gain1[count - 1];
    }

    // onePoleCoefficient (damping, fs), two rows at a time.
    if (held (damping))
        std::fill_n (c, count, dampingFor (damping[0]));
    else
    {
        const double fs = rate;
        damping[count] = damping[count - 1];
        for (int j = 0; j < count; j += 2)
        {
            const Double2 corner { static_cast<double> (damping[j]), static_cast<double> (damping[j + 1]) };
            const Double2 below = select (0.45 * fs < corner, splatPair (0.45 * fs), corner);
            const Double2 coefficient = 1.0 - exponentialPair (-kTwoPi * below / fs);
            c[j] = static_cast<float> (coefficient[0]);
            if (j + 1 < count)
                c[j + 1] = static_cast<float> (coefficient[1]);
        }
        dampingMemo.changed (damping[count - 1]);
        dampingCoefficient = c[count - 1];
    }
}

bool TimeEngine::processRun (float* left, float* right, int frames, const float* parameters, int parameterStride) noexcept
{
    if (id < 31 || id > 48)
        return false;
    if (! prepared || frames <= 0)
        return true;

    const float* rows = parameters != nullptr ? parameters : defaults.data();
    const int stride = parameters != nullptr ? parameterStride : 0;
    if (id != 32)
    {
        // Rows that all hold the same values (the slots sanitise reads, bitwise) are one set
        // of values for the run; moving ones go frame by frame.
        const std::size_t bytes = (descriptor.parameterCount <= 8 ? 8 : tev::kMaxParameters) * sizeof (float);
        bool held = true;
        for (int j = 1; j < frames && stride != 0 && held; ++j)
            held = std::memcmp (rows + j * stride, rows, bytes) == 0;
        if (held)
        {
            sanitiseFrameValues (rows);
            heldRun (left, right, frames);
        }
        else
            for (int j = 0; j < frames; ++j)
                processFrame (left[j], right[j], rows + j * stride);
        return true;
    }
    if (frames < kShortestRun)
    {
        for (int j = 0; j < frames; ++j)
            processFrame (left[j], right[j], rows + j * stride);
        return true;
    }
    for (int j = 0; j < frames; j += plate.runLimit)
        plateRun (left + j, right + j, std::min (plate.runLimit, frames - j), rows + j * stride, stride);
    return true;
}

// plateFrame() and the mix over a run, stage by stage in the frame's order: no stage reads a
// sample that another frame of the run wrote, so each stage runs over the whole run and gives
// the floats of the per-frame path. Only the damping one-poles and the LFO run frame by frame.
void TimeEngine::plateRun (float* left, float* right, int count, const float* rows, int stride) noexcept
{
    // What each frame derives from its parameters, as plateFrame does (the memos recompute a
    // coefficient only when its parameter moved); held parameters are worked out once.
    float g[kPlateRunFrames], c[kPlateRunFrames], gain0[kPlateRunFrames], gain1[kPlateRunFrames];
    float modulation[kPlateRunFrames], width[kPlateRunFrames], mix[kPlateRunFrames], predelay[kPlateRunFrames];
    // Rows that all hold the same values (the slots sanitise reads, bitwise) count as one.
    for (int j = 1; j < count && stride != 0; ++j)
        if (std::memcmp (rows + j * stride, rows, 8 * sizeof (float)) != 0)
            break;
        else if (j == count - 1)
            stride = 0;
    const int distinct = stride == 0 ? 1 : count;
    if (distinct == 1)
    {
        sanitise<8> (rows);
        const ReverbControls rc = reverbControls (32, params.data());
        g[0] = rc.diffusion;
        c[0] = dampingFor (rc.damping);
        updatePlateGains (rc.decay);
        gain0[0] = plate.gain0;
        gain1[0] = plate.gain1;
        modulation[0] = rc.modulation;
        width[0] = rc.width;
        mix[0] = params[static_cast<std::size_t> (descriptor.parameterCount - 1)];
        predelay[0] = rc.predelay;
    }
    else
        plateRowControls (rows, stride, count, g, c, gain0, gain1, modulation, width, mix, predelay);
    bool predelayHeld = true, unmodulated = modulation[0] == 0.0f;
    for (int row = 1; row < distinct; ++row)
    {
        predelayHeld = predelayHeld && std::bit_cast<uint32_t> (predelay[row]) == std::bit_cast<uint32_t> (predelay[0]);
        unmodulated = unmodulated && modulation[row] == 0.0f;
    }

    // The stages, with the controls read once outside the loops when they are held.
    const auto stages = [&] (auto moving)
    {
        const auto at = [] (int j) { return decltype (moving)::value ? j : 0; };
        const auto perFrame = [] (const float* values)
        {
            if constexpr (decltype (moving)::value)
                return values;
            else
                return HeldCoefficient { values[0] };
        };

        float dryL[kPlateRunFrames], dryR[kPlateRunFrames];
        for (int j = 0; j < count; ++j)
        {
            dryL[j] = std::isfinite (left[j]) ? left[j] : 0.0f;
            dryR[j] = std::isfinite (right[j]) ? right[j] : 0.0f;
        }

        // Front end: predelay. A predelay that moves, or one shorter than the run (which then
        // reads what the run itself wrote), goes frame by frame.
        float xL[kPlateRunFrames], xR[kPlateRunFrames];
        const float* fedL = xL;
        const float* fedR = xR;
        const double heldDelay = predelaySamples (predelay[0]);
        if (predelayHeld && predelay[0] < 0.001f)
        {
            fedL = dryL;
            fedR = dryR;
            lines[0].writeRun (dryL, count);
            lines[1].writeRun (dryR, count);
        }
        else if (predelayHeld && heldDelay > count)
        {
            lines[0].readRun (lines[0].writeIndex(), heldDelay, count, xL);
            lines[1].readRun (lines[1].writeIndex(), heldDelay, count, xR);
            lines[0].writeRun (dryL, count);
            lines[1].writeRun (dryR, count);
        }
        else
        {
            // A moving predelay: frame j reads at its own delay from write index first + j. With
            // every delay of at least 2 samples and short of the ring less the run, no read lands
            // on a sample this run writes (the ones before it from earlier frames, as frame by
            // frame, the ones after it from later frames), so the run writes first and then
            // reads, both lines at one located position (they have the same length and index).
            const int32_t first = lines[0].writeIndex();
            const int32_t length = lines[0].size();
            double delay[kPlateRunFrames];
            bool apart = true;
            for (int j = 0; j < count; ++j)
            {
                delay[j] = predelaySamples (predelay[at (j)]);
                apart = apart && delay[j] >= 2.0 && delay[j] + count + 2 < length;
            }
            if (apart)
            {
                lines[0].writeRun (dryL, count);
                lines[1].writeRun (dryR, count);
                for (int j = 0, index = first; j < count; ++j)
                {
                    const DelayLine::ReadPoint point = lines[0].locateFrom (index, delay[j]);
                    const bool bypass = predelay[at (j)] < 0.001f;
                    xL[j] = bypass ? dryL[j] : lines[0].readAt (point);
                    xR[j] = bypass ? dryR[j] : lines[1].readAt (point);
                    if (++index == length)
                        index = 0;
                }
            }
            else
            {
                for (int j = 0; j < count; ++j)
                {
                    const bool bypass = predelay[at (j)] < 0.001f;
                    xL[j] = bypass ? dryL[j] : lines[0].readClamped (delay[j]);
                    lines[0].write (dryL[j]);
                    xR[j] = bypass ? dryR[j] : lines[1].readClamped (delay[j]);
                    lines[1].write (dryR[j]);
                }
            }
        }

        // Input diffusion.
        float a[kPlateRunFrames], inL[kPlateRunFrames], b[kPlateRunFrames], inR[kPlateRunFrames];
        allPassRun (lines[12], plate.diffuser[0], perFrame (g), fedL, a, count);
        allPassRun (lines[13], plate.diffuser[1], perFrame (g), a, inL, count);
        allPassRun (lines[14], plate.diffuser[2], perFrame (g), fedR, b, count);
        allPassRun (lines[15], plate.diffuser[3], perFrame (g), b, inR, count);

        // Tank reads and damping. The LFO phase and its sine and cosine advance exactly as frame
        // by frame (anchored on the first frame after a prepare, rotated in between).
        const double step = reverbPhaseStep;
        double phase = phaseA + step;
        phase -= floorOf (phase);
        if (phase != plate.aheadPhase) [[unlikely]]
            plate.lfo.anchor (phase);
        float s0[kPlateRunFrames], s1[kPlateRunFrames];
        float state0 = filters[0], state1 = filters[1];
        if (unmodulated)
        {
            // Unmodulated, the tank delays are the centre ones on every frame.
            float r0[kPlateRunFrames], r1[kPlateRunFrames];
            lines[4].readRun (lines[4].writeIndex(), lines[4].clampDelay (tankDelay0 (rate, plate.lfo.sine, 0.0)), count, r0);
            lines[5].readRun (lines[5].writeIndex(), lines[5].clampDelay (tankDelay1 (rate, plate.lfo.cosine, 0.0)), count, r1);
            for (int j = 0; j < count; ++j)
            {
                s0[j] = onePole (state0, r0[j], c[at (j)]);
                s1[j] = onePole (state1, r1[j], c[at (j)]);
                phaseA = phase;
                phase = wrappedOnce (phase + step);
                plate.lfo.advance (phase);
            }
        }
        else
        {
            const DelayLine& tank0 = lines[4];
            const DelayLine& tank1 = lines[5];
#if defined(__SSE2__)
            // Both tanks at once, tank 0 in lane 0 and tank 1 in lane 1 of each register: the
            // delays, read positions, interpolations and one-poles of the frame-by-frame path,
            // operation for operation (the delay's clamp, the wrap by the length and the flush).
            const __m128d centre = _mm_set_pd (0.093 * rate, 0.079 * rate);
            const __m128d lowest = _mm_set1_pd (1.0);
            const __m128d longest = _mm_set_pd (static_cast<double> (tank1.size() - 2), static_cast<double> (tank0.size() - 2));
            const __m128d lengths = _mm_set_pd (static_cast<double> (tank1.size()), static_cast<double> (tank0.size()));
            const __m128d milli = _mm_set1_pd (0.001), fsPair = _mm_set1_pd (rate);
            const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            const __m128 tiny = _mm_set1_ps (flushBelow());
            // Write positions as doubles: the run's first plus a frame count, wrapped by the lengths
            // apart from the count so that the wrap is off the chain from frame to frame.
            const __m128d firstAt = _mm_set_pd (static_cast<double> (tank1.writeIndex()), static_cast<double> (tank0.writeIndex()));
            __m128d frame = _mm_setzero_pd();
            __m128 state = _mm_set_ps (0.0f, 0.0f, state1, state0);
            const float* samples0 = tank0.samples();
            const float* samples1 = tank1.samples();
            {
                for (int j = 0; j < count; ++j)
                {
                    const int k = at (j);
                    // The sine drives tank 0, the cosine tank 1 (depth x cosine is cosine x depth).
                    const __m128d depthPair = _mm_set1_pd (static_cast<double> (modulation[k]) * 0.6);
                    const __m128d swing = _mm_mul_pd (_mm_mul_pd (_mm_mul_pd (_mm_set_pd (plate.lfo.cosine, plate.lfo.sine), depthPair), milli), fsPair);
                    const __m128d d = _mm_min_pd (_mm_max_pd (_mm_add_pd (centre, swing), lowest), longest);
                    __m128d writeAt = _mm_add_pd (firstAt, frame);
                    writeAt = _mm_sub_pd (writeAt, _mm_and_pd (_mm_cmpge_pd (writeAt, lengths), lengths));
                    frame = _mm_add_pd (frame, lowest);
                    __m128d pos = _mm_sub_pd (writeAt, d);
                    pos = _mm_add_pd (pos, _mm_and_pd (_mm_cmplt_pd (pos, _mm_setzero_pd()), lengths));
                    __m128 r;
                    if (_mm_movemask_pd (_mm_cmpge_pd (pos, lengths)) != 0) [[unlikely]]
                    {
                        const int32_t at0 = static_cast<int32_t> (_mm_cvtsd_f64 (writeAt));
                        const int32_t at1 = static_cast<int32_t> (_mm_cvtsd_f64 (_mm_unpackhi_pd (writeAt, writeAt)));
                        r = _mm_set_ps (0.0f, 0.0f, tank1.readAt (tank1.locateFrom (at1, _mm_cvtsd_f64 (_mm_unpackhi_pd (d, d)))),
                                        tank0.readAt (tank0.locateFrom (at0, _mm_cvtsd_f64 (d))));
                    }
                    else
                    {
                        const __m128i index = _mm_cvttpd_epi32 (pos);
                        const __m128 frac = _mm_cvtpd_ps (_mm_sub_pd (pos, _mm_cvtepi32_pd (index)));
                        const float* p0 = samples0 + _mm_cvtsi128_si32 (index);
                        const float* p1 = samples1 + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 1));
                        const __m128 here = _mm_unpacklo_ps (_mm_load_ss (p0), _mm_load_ss (p1));
                        const __m128 next = _mm_unpacklo_ps (_mm_load_ss (p0 + 1), _mm_load_ss (p1 + 1));
                        r = _mm_add_ps (here, _mm_mul_ps (_mm_sub_ps (next, here), frac));
                    }
                    state = _mm_add_ps (state, _mm_mul_ps (_mm_sub_ps (r, state), _mm_set1_ps (c[k])));
                    const __m128 flushed = _mm_cmplt_ps (_mm_and_ps (state, magnitude), tiny);
                    if ((_mm_movemask_ps (flushed) & 3) != 0) [[unlikely]]
                        state = _mm_andnot_ps (flushed, state);
                    _mm_store_ss (s0 + j, state);
                    _mm_store_ss (s1 + j, _mm_shuffle_ps (state, state, 1));

                    phaseA = phase;
                    phase = wrappedOnce (phase + step);
                    plate.lfo.advance (phase);
                }
            }
            state0 = _mm_cvtss_f32 (state);
            state1 = _mm_cvtss_f32 (_mm_shuffle_ps (state, state, 1));
#else
            int32_t at0 = tank0.writeIndex(), at1 = tank1.writeIndex();
            for (int j = 0; j < count; ++j)
            {
                const double depth = static_cast<double> (modulation[at (j)]) * 0.6;
                const double d0 = tank0.clampDelay (tankDelay0 (rate, plate.lfo.sine, depth));
                const double d1 = tank1.clampDelay (tankDelay1 (rate, plate.lfo.cosine, depth));
                s0[j] = onePole (state0, tank0.readAt (tank0.locateFrom (at0, d0)), c[at (j)]);
                s1[j] = onePole (state1, tank1.readAt (tank1.locateFrom (at1, d1)), c[at (j)]);
                if (++at0 == tank0.size())
                    at0 = 0;
                if (++at1 == tank1.size())
                    at1 = 0;
                phaseA = phase;
                phase = wrappedOnce (phase + step);
                plate.lfo.advance (phase);
            }
#endif
        }
        filters[0] = state0;
        filters[1] = state1;
        plate.aheadPhase = phase;

        // Tank 0 takes tank 1's damped output; the left tap reads line 5 before tank 1 writes it.
        float t[kPlateRunFrames], u[kPlateRunFrames], tapL[kPlateRunFrames], tapR[kPlateRunFrames];
        for (int j = 0; j < count; ++j)
            t[j] = gain0[at (j)] * s1[j] + 0.5f * inL[j];
        allPassRun (lines[16], plate.tankAllPass[0], perFrame (g), t, u, count);
        lines[5].readRun (lines[5].writeIndex(), plate.tap[0], count, tapL);
        const int32_t tank0Start = lines[4].writeIndex();
        lines[4].writeRun (u, count);

        // Tank 1; the right tap reads line 4 behind each frame's write.
        for (int j = 0; j < count; ++j)
            t[j] = gain1[at (j)] * s0[j] + 0.5f * inR[j];
        allPassRun (lines[17], plate.tankAllPass[1], perFrame (g), t, u, count);
        lines[5].writeRun (u, count);
        lines[4].readRun (tank0Start + 1 == lines[4].size() ? 0 : tank0Start + 1, plate.tap[1], count, tapR);

        for (int j = 0; j < count; ++j)
        {
            float wetL = 0.3f * tapL[j] + s0[j];
            float wetR = 0.3f * tapR[j] + s1[j];
            widthStage (wetL, wetR, width[at (j)]);
            left[j] = dryL[j] + (wetL - dryL[j]) * mix[at (j)];
            right[j] = dryR[j] + (wetR - dryR[j]) * mix[at (j)];
        }

        // What the last frame leaves for the next one, as plateFrame leaves it: its modulation and,
        // when that held for two frames, the next frame's tank reads.
        const float last = modulation[at (count - 1)];
        const float before = count > 1 ? modulation[at (count - 2)] : plate.aheadModulation;
        const bool steady = std::bit_cast<uint32_t> (last) == std::bit_cast<uint32_t> (before);
        plate.aheadModulation = last;
        plate.aheadLocated = steady;
        if (steady)
            locatePlateTanks (last, plate.aheadTank);
    };
    if (distinct == 1)
        stages (std::false_type {});
    else
        stages (std::true_type {});
}

void TimeEngine::restPlate (int frames, float modulation) noexcept
{
    // The front end's phase step and plateFrame's bookkeeping of the LFO and the staged reads;
    // the reads themselves would find only zeros. The first frame as plateFrame takes it (it may anchor the LFO and find the
    // modulation moved); on every later one the phase is the one staged and the modulation
    // steady, so only the phase and the LFO's rotation move, taken over the frames at once.
    if (frames <= 0)
        return;
    phaseA += reverbPhaseStep;
    phaseA -= floorOf (phaseA);
    if (phaseA != plate.aheadPhase) [[unlikely]]
        plate.lfo.anchor (phaseA);
    const bool steady = std::bit_cast<uint32_t> (modulation) == std::bit_cast<uint32_t> (plate.aheadModulation);
    double next = phaseA + reverbPhaseStep;
    next -= floorOf (next);
    plate.lfo.advance (next);
    plate.aheadPhase = next;
    plate.aheadModulation = modulation;
    plate.aheadLocated = steady;
    if (frames > 1)
    {
        const double first = next;
        const double step = reverbPhaseStep;
        plate.lfo.advanceOver (frames - 1, [first, step] (int64_t j) { return phaseAfterSteps (first, step, j + 1); });
        phaseA = phaseAfterSteps (first, step, frames - 2);
        plate.aheadPhase = phaseAfterSteps (phaseA, step, 1);
        plate.aheadLocated = true;
    }
    // Located from the write indices the lines have moved on to.
    if (plate.aheadLocated)
        locatePlateTanks (modulation, plate.aheadTank);
}
} // namespace tevsuite
