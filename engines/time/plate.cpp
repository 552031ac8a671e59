// Model 32: cross-coupled all-pass plate. Each input passes two all-pass diffusers; two tanks
// (modulated delay, damping low-pass, decay gain, all-pass) feed each other; each side's wet
// signal is its tank's damped output plus a tap from the other tank.

#include "engines/time/reverb_front_end.h"
#include "engines/time/time_engine.h"

namespace tevsuite
{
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
}

// Tank delays swing in quadrature (the second LFO reads a quarter cycle later), up to
// +-0.6 ms at full modulation. Lines 4 and 5 must not be written between this and the reads.
inline void TimeEngine::locatePlateTanks (float modulation, DelayLine::ReadPoint (&at)[2]) const noexcept
{
    const double fs = rate;
    const double depth = static_cast<double> (modulation) * 0.6;
    const double d0 = 0.079 * fs + plate.lfo.sine * depth * 0.001 * fs;
    const double d1 = 0.093 * fs + depth * plate.lfo.cosine * 0.001 * fs;
    at[0] = lines[4].locate (lines[4].clampDelay (d0));
    at[1] = lines[5].locate (lines[5].clampDelay (d1));
}

void TimeEngine::plateFrame (const float* p, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    const ReverbControls rc = reverbControls (32, p);
    float xL, xR;
    const float c = reverbFrontEnd (rc, dryL, dryR, xL, xR);

    const double fs = rate;
    const float g = rc.diffusion;

    // Each half of the loop decays as if it were its own tank delay plus the 29 ms all-pass.
    if (plate.decayMemo.changed (rc.decay)) [[unlikely]]
    {
        plate.gain0 = decayGain (0.079 * fs + 0.029 * fs, rc.decay, fs);
        plate.gain1 = decayGain (0.093 * fs + 0.029 * fs, rc.decay, fs);
    }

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
} // namespace tevsuite
