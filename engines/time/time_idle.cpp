// Idle: whether the time engine rests, and what moves in it over frames of silence it is spared.

#include "engines/time/reverb_front_end.h"
#include "engines/time/time_engine.h"


namespace tevsuite
{
bool TimeEngine::isIdle (const float*) const noexcept
{
    if (! prepared || id != 32)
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
    if (! prepared || id != 32 || frames <= 0)
        return;
    sanitise<8> (parameters != nullptr ? parameters : defaults.data());
    const ReverbControls rc = reverbControls (32, params.data());
    // The memos as the frames would leave them.
    dampingFor (rc.damping);
    updatePlateGains (rc.decay);

    restPlate (frames, rc.modulation);
}
} // namespace tevsuite
