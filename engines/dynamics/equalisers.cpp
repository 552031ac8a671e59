// Equalisers, ids 11 to 18: fixed chains of sections from the bank. Not built yet: the input
// passes unchanged.

#include "engines/dynamics/dynamics_engine.h"

namespace tevsuite
{
DynamicsEngine::WetFrame DynamicsEngine::equaliserFrame (const float*, float xL, float xR) noexcept
{
    return { xL, xR, 1.0f, 0.0f };
}
} // namespace tevsuite
