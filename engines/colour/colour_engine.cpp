#include "engines/colour/colour_engine.h"

#include "catalog/catalog.h"

#include <algorithm>

namespace tevsuite
{
ColourEngine::ColourEngine (int productId) : id (productId)
{
    tev::ModelDescriptor d {};
    tev::describeColourModel (productId, d);
    parameters = d.parameterCount;
}

void ColourEngine::prepare (double rate)
{
    sampleRate = rate;
}

void ColourEngine::processFrame (float&, float&, const float*)
{
}

void ColourEngine::setImpulseResponse (const std::vector<float>& response)
{
    if (response.empty())
    {
        impulse.assign (1, 1.0f);
        return;
    }
    const auto length = std::min<std::size_t> (response.size(), kMaxImpulseLength);
    impulse.assign (response.begin(), response.begin() + static_cast<std::ptrdiff_t> (length));
}
} // namespace tevsuite
