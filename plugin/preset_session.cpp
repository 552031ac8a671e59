/*
 * Keeps the chosen preset and the two A/B sides as plain values. `current` belongs to the active
 * side, and that side's entry in `sides` is refreshed only when switchSide leaves it, so until
 * then it may lag behind. Nothing here applies a setting: the caller puts it in place, and the
 * reference passed to choose is what modified compares with later.
 */
#include "plugin/preset_session.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tev
{
bool sameSetting (const SlotValues& a, const SlotValues& b, int count)
{
    count = std::clamp (count, 0, kMaxParameters);
    for (int n = 0; n < count; ++n)
    {
        const float x = a[(size_t) n], y = b[(size_t) n];
        // Parameters sit on a 0.001 grid; a host's float round trip moves a value by a few ulps
        // (6500 comes back as 6500.0005), far less than a step.
        const float tolerance = 0.0004f + 1.0e-6f * std::max (std::abs (x), std::abs (y));
        // Negated so that a NaN on either side, for which the comparison is false, counts as
        // different.
        if (! (std::abs (x - y) <= tolerance))
            return false;
    }
    return true;
}

PresetSession::PresetSession (int count, int programs, const SlotValues& defaults)
    : parameterCount (std::clamp (count, 0, kMaxParameters)), programCount (std::max (1, programs))
{
    current = { "Default", 0, defaults };
    for (auto& side : sides)
        side = { defaults, current };
}

void PresetSession::choose (PresetChoice choice)
{
    current = std::move (choice);
}

bool PresetSession::modified (const SlotValues& setting) const
{
    return ! sameSetting (setting, current.reference, parameterCount);
}

int PresetSession::stepProgram (int direction) const
{
    if (current.program < 0 || current.program >= programCount)
        return direction < 0 ? programCount - 1 : 0;
    const int step = direction < 0 ? -1 : 1;
    // Adding the count keeps the remainder from going negative: with 5 programs, back from 0 gives
    // (0 - 1 + 5) % 5 = 4.
    return (current.program + step + programCount) % programCount;
}

const SlotValues& PresetSession::switchSide (const SlotValues& setting)
{
    sides[(size_t) index (active)] = { setting, current };
    active = active == Side::a ? Side::b : Side::a;
    current = sides[(size_t) index (active)].choice;
    return sides[(size_t) index (active)].setting;
}

void PresetSession::copyToOther (const SlotValues& setting)
{
    sides[(size_t) index (active == Side::a ? Side::b : Side::a)] = { setting, current };
}
} // namespace tev
