// Transient shaper Kestrel Thump (6), gate Sluice Keeper (7) and de-esser Hush Orchid (8).
// Not built yet: the input passes unchanged.

#include "engines/dynamics/dynamics_engine.h"

namespace tevsuite
{
DynamicsEngine::WetFrame DynamicsEngine::shaperGateDeesserFrame (const float*, float xL, float xR, float) noexcept
{
    return { xL, xR, 1.0f, 0.0f };
}
} // namespace tevsuite
