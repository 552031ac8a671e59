// Idle: whether the time engine rests, and what moves in it over frames of silence it is spared.

#include "engines/time/reverb_front_end.h"
#include "engines/time/time_engine.h"

namespace tevsuite
{
namespace
{
// The reverbs whose only motion in silence is the front end's LFO phase (the plate's staged
// LFO besides). The rotating pitch shift of 40 moves on a phase of its own.
bool restsInSilence (int productId) noexcept
{
    return productId >= 31 && productId <= 35;
}
} // namespace

bool TimeEngine::isIdle (const float*) const noexcept
{
    if (! prepared || ! restsInSilence (id))
        return false;
    for (float f : filters)
        if (f != 0.0f)
            return false;
    for (int k = 0; k < kLineCount; ++k)
        if (modelUsesLine (id, k) && ! lines[static_cast<std::size_t> (k)].isSilent())
            return false;
    return true;
}

void TimeEngine::restSilence (int frames, const float* parameters) noexcept
{
    if (! prepared || ! restsInSilence (id) || frames <= 0)
        return;
    // The sanitised values and the memos as the frames would leave them.
    const float* given = parameters != nullptr ? parameters : defaults.data();
    if (descriptor.parameterCount <= 8)
        sanitise<8> (given);
    else
        sanitise<tev::kMaxParameters> (given);
    const ReverbControls rc = reverbControls (id, params.data());
    dampingFor (rc.damping);

    // Writes of zeros into lines of zeros move only the write indices.
    for (int k = 0; k < kLineCount; ++k)
        if (modelUsesLine (id, k))
            lines[static_cast<std::size_t> (k)].skipSilence (frames);
    if (id == 32)
    {
        updatePlateGains (rc.decay);
        restPlate (frames, rc.modulation);
    }
    else
    {
        // The front end's step; the phase stays in [0, 1), so taking off its floor is taking
        // off 1 where it reaches 1.
        phaseA = phaseAfterSteps (phaseA, reverbPhaseStep, frames);
    }
}
} // namespace tevsuite
