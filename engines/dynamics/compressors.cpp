// Compressors: Basalt Sprint (2), Marble Bus (3), Cobalt Arch (4), Gravel Tandem (5) and
// Prism Tiers (10). Not built yet: the input passes unchanged.

#include "engines/dynamics/dynamics_engine.h"

namespace tevsuite
{
DynamicsEngine::WetFrame DynamicsEngine::compressorFrame (const float*, float xL, float xR, float) noexcept
{
    return { xL, xR, 1.0f, 0.0f };
}
} // namespace tevsuite
