// Transient shaper Kestrel Thump (6), gate Sluice Keeper (7) and de-esser Hush Orchid (8).

#include "engines/dynamics/dynamics_engine.h"
#include "engines/dsp/primitives.h"

#include <algorithm>
#include <cmath>

namespace tevsuite
{
DynamicsEngine::WetFrame DynamicsEngine::shaperGateDeesserFrame (const float* p, float xL, float xR, float inputPeak) noexcept
{
    switch (id)
    {
        case 6:
        {
            // A fast and a slow envelope: fast above slow is an attack, below it a decay.
            const float fast = followers[0] = follow (followers[0], inputPeak, 0.3f, 20.0f);
            const float slow = followers[1] = follow (followers[1], inputPeak, 15.0f, p[3]);
            // Sensitivity floor from -55 dBFS (0 %) to -30 dBFS (100 %).
            DerivedControls& controls = derivedControls;
            if (! parametersUnchanged)
            {
                controls.drive = decibelGain (0.25f * p[2] - 55.0f); // the sensitivity floor
                controls.outputGain = decibelGain (p[4]);
            }
            const float sensitivityFloor = controls.drive;
            const float attackAmount = std::clamp ((fast - slow) / (sensitivityFloor + slow), 0.0f, 1.0f);
            // Quiet tails below the floor get proportionally less sustain gain.
            const float sustainAmount = std::clamp ((slow - fast) / (sensitivityFloor + slow), 0.0f, 1.0f) * std::min (slow / sensitivityFloor, 1.0f);
            const float gainDb = attackAmount * p[0] + sustainAmount * p[1];
            const float gain = decibelGain (gainDb) * controls.outputGain;
            return { xL * gain, xR * gain, p[5] * 0.01f, gainDb < 0.0f ? -gainDb : 0.0f };
        }
        case 7:
        {
            followers[0] = follow (followers[0], inputPeak, 0.1f, 5.0f);
            const float level = levelDb (followers[0]);
            const auto holdFrames = static_cast<int32_t> (p[2] * rate * 0.001);
            if (level >= p[0])
            {
                gateOpen = true;
                gateHoldCounter = holdFrames;
            }
            else if (gateOpen)
            {
                // Inside the hysteresis band the hold starts again; below it the hold runs out.
                if (level >= p[0] - p[5])
                    gateHoldCounter = holdFrames;
                else if (gateHoldCounter < 1)
                    gateOpen = false;
                else
                    --gateHoldCounter;
            }
            // Closed, the gate expands downwards, never deeper than the range.
            float target = 1.0f;
            if (! gateOpen)
            {
                const float depth = (p[0] - level) * (p[6] - 1.0f);
                if (depth > 0.0f)
                    target = decibelGain (-std::min (depth, p[1]));
            }
            const float opening = coefficientFor (p[4]);
            const float closing = coefficientFor (p[3]);
            gainState = followStep (gainState, target, target > gainState ? opening : closing, false);
            return { xL * gainState, xR * gainState, p[7] * 0.01f, -levelDb (gainState) };
        }
        case 8:
        {
            // The sibilance band, compressed 8:1 with a +-3 dB knee, is taken out of the full
            // band by the amount of its reduction.
            float bL = xL, bR = xR;
            runStereoBand (0, BiquadShape::BandPass, p[0], p[4], 0.0, bL, bR);
            followers[0] = follow (followers[0], std::max (std::fabs (bL), std::fabs (bR)), 0.25f, p[5]);
            const float reduction = std::min (kneeReduction (levelDb (followers[0]), p[1], 8.0f, 6.0f), p[2]);
            const float cut = 1.0f - decibelGain (-reduction);
            const float yL = xL - cut * bL;
            const float yR = xR - cut * bR;
            // Listen crossfades towards the band alone.
            return { yL + (bL - yL) * p[3], yR + (bR - yR) * p[3], p[6] * 0.01f, reduction };
        }
        default: return { xL, xR, 1.0f, 0.0f };
    }
}
} // namespace tevsuite
