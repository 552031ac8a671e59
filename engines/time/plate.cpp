// Model 32: cross-coupled all-pass plate. Each input passes two all-pass diffusers; two tanks
// (modulated delay, damping low-pass, decay gain, all-pass) feed each other; each side's wet
// signal is its tank's damped output plus a tap from the other tank.

#include "engines/time/time_engine.h"

namespace tevsuite
{
void TimeEngine::plate (const ReverbControls& rc, float c, float xL, float xR, float& wetL, float& wetR) noexcept
{
    const double fs = rate;
    const float g = rc.diffusion;

    // Each half of the loop decays as if it were its own tank delay plus the 29 ms all-pass.
    if (plateDecayMemo.changed (rc.decay))
    {
        plateGain0 = decayGain (0.079 * fs + 0.029 * fs, rc.decay, fs);
        plateGain1 = decayGain (0.093 * fs + 0.029 * fs, rc.decay, fs);
    }

    const float a = allPass (lines[12], 0.0047 * fs, g, xL);
    const float inL = allPass (lines[13], 0.0093 * fs, g, a);
    const float b = allPass (lines[14], 0.006 * fs, g, xR);
    const float inR = allPass (lines[15], 0.0114 * fs, g, b);

    // Tank delays swing in quadrature, up to +-0.6 ms at full modulation.
    const double depth = static_cast<double> (rc.modulation) * 0.6;
    const double d0 = 0.079 * fs + sinCycle (phaseA + 0.0) * depth * 0.001 * fs;
    const float s0 = onePole (filters[0], lines[4].read (d0), c);
    const double d1 = 0.093 * fs + depth * sinCycle (phaseA + 0.25) * 0.001 * fs;
    const float s1 = onePole (filters[1], lines[5].read (d1), c);

    // Tank 0 takes tank 1's damped output (the cross-coupling). The left tap reads line 5
    // before tank 1 writes it this frame.
    const float t0 = plateGain0 * s1 + 0.5f * inL;
    lines[4].write (allPass (lines[16], (23 * 0.001) * fs, g, t0));
    const float tapL = lines[5].read ((39 * 0.001) * fs);
    wetL = 0.3f * tapL + s0;

    // Tank 1; the right tap reads line 4 after this frame's write.
    const float t1 = plateGain1 * s0 + 0.5f * inR;
    lines[5].write (allPass (lines[17], (29 * 0.001) * fs, g, t1));
    const float tapR = lines[4].read ((46 * 0.001) * fs);
    wetR = 0.3f * tapR + s1;
}
} // namespace tevsuite
