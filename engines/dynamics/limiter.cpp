// Lookahead limiter Rampart Cap (9): writes its output and gain reduction itself. Not built
// yet: the input passes unchanged (prepare already sizes its ring and tree).

#include "engines/dynamics/dynamics_engine.h"

namespace tevsuite
{
void DynamicsEngine::limiterFrame (const float*, float xL, float xR, float, float& left, float& right) noexcept
{
    left = xL;
    right = xR;
    reductionDb = 0.0f;
}
} // namespace tevsuite
