#pragma once
// What the preset bar shows and remembers: the preset last chosen with the setting it put in
// place (so that a changed value shows as modified), stepping through the programs with wrap,
// and the A/B pair of complete settings. Plain data and arithmetic, no JUCE: the processor
// keeps one on the message thread, so that it outlives any editor, and the editor's bar only
// reads it and asks it what to apply.

#include "catalog/catalog.h"

#include <array>
#include <string>

namespace tev
{
using SlotValues = std::array<float, kMaxParameters>;

// True when two settings hold the same value in every one of the first `count` slots, up to
// the float noise a value picks up on its way through a host's normalised parameter.
bool sameSetting (const SlotValues& a, const SlotValues& b, int count);

struct PresetChoice
{
    std::string name;      // as the bar shows it: a program's name or a user file's name
    int program = 0;       // the processor's program index; -1 for a user preset file
    SlotValues reference {}; // the setting the choice put in place
};

class PresetSession
{
public:
    enum class Side
    {
        a,
        b
    };

    // `defaults` is the setting of program 0 ("Default"), which is also where both A and B
    // start; `programCount` counts "Default" and the factory presets.
    PresetSession (int parameterCount, int programCount, const SlotValues& defaults);

    // Records a preset that has just been put in place.
    void choose (PresetChoice choice);
    const PresetChoice& choice() const noexcept { return current; }

    // The chosen preset's values no longer match the current setting.
    bool modified (const SlotValues& setting) const;

    // The program one step before (-1) or after (+1) the chosen one, wrapping at both ends. From
    // a user file the steps start at the ends of the program list: next gives the first program,
    // previous the last.
    int stepProgram (int direction) const;

    Side activeSide() const noexcept { return active; }

    // A/B: keeps `setting` (the current one) as the active side, makes the other side active and
    // returns the setting to put in place. The chosen preset follows each side.
    const SlotValues& switchSide (const SlotValues& setting);

    // Copies `setting` with the chosen preset into the side that is not active.
    void copyToOther (const SlotValues& setting);

    // The setting kept for a side (the active side's is its value when it was last left).
    const SlotValues& sideSetting (Side side) const noexcept { return sides[index (side)].setting; }

private:
    struct Kept
    {
        SlotValues setting {};
        PresetChoice choice;
    };

    static int index (Side side) noexcept { return side == Side::a ? 0 : 1; }

    int parameterCount;
    int programCount;
    PresetChoice current;
    Side active = Side::a;
    std::array<Kept, 2> sides;
};
} // namespace tev
