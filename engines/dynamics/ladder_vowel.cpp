// Ladder filter Juniper Climb (19) and vowel filter Yarrow Mouth (20). Not built yet: the
// input passes unchanged.

#include "engines/dynamics/dynamics_engine.h"

namespace tevsuite
{
DynamicsEngine::WetFrame DynamicsEngine::ladderVowelFrame (const float*, float xL, float xR, float) noexcept
{
    return { xL, xR, 1.0f, 0.0f };
}
} // namespace tevsuite
