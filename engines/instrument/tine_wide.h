#pragma once
// The tine piano's modes and pickup for a pair of voices, two frames at a time in AVX2 lanes of
// doubles. Compiled for AVX2 without FMA, so each lane runs the very operations of the two-lane
// code and gives the same floats; used only where hasWideLanes().

#include "engines/dsp/wide_lanes.h"
#include "engines/instrument/voice_lanes.h"

namespace tevsuite
{
// What a frame of the tine piano reads of two voices in a pair of lanes: the modes' phases and
// the sines and cosines of modes 1 to 3 once anchored, and the fades rounded to single precision.
struct TineFrame
{
    Double2 phase[4], modeSine[3], modeCosine[3];
    voicelanes::Float2 decays[5];
};

namespace tinewide
{
// What the frames of a pair share: the settings, both voices' velocities, and for each mode the
// lanes where it lies below 0.45 fs.
struct Voicing
{
    float tine, tone, drive;
    voicelanes::Float2 velocity;
    voicelanes::Int32x2 audible[4];
};

// For frames 0 to count - 1 (count at most 64): the pickup of the frame's modes under its
// tremolo where the frame is heard, else zero.
void pickups (const TineFrame* frames, const bool* heard, const float* tremolo, int count, const Voicing& voicing,
              voicelanes::Float2* out) noexcept;
} // namespace tinewide
} // namespace tevsuite
