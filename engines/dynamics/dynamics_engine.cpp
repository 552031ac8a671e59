#include "engines/dynamics/dynamics_engine.h"

#include <algorithm>
#include <iterator>

namespace tevsuite
{
DynamicsEngine::DynamicsEngine (int productId) : id (productId)
{
    tev::describeDynamicsModel (productId, descriptor);
}

void DynamicsEngine::prepare (double rate)
{
    sampleRate = rate;
    latency = 0;
    reductionDb = 0.0f;
    std::fill (std::begin (bandGains), std::end (bandGains), 0.0f);
}

void DynamicsEngine::processFrame (float&, float&, const float*)
{
}

float DynamicsEngine::bandMeter (int index) const
{
    return bandGains[std::clamp (index, 0, 3)];
}
} // namespace tevsuite
