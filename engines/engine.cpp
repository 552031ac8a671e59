/*
 * Builds the adapter for a product id's family, passing the id on; the caller owns the result.
 */
#include "engines/engine.h"

namespace tev
{
std::unique_ptr<Engine> createEngine (int productId)
{
    switch (familyOf (productId))
    {
        case EngineFamily::Dynamics: return std::make_unique<Model<tevsuite::DynamicsEngine>> (productId);
        case EngineFamily::Colour: return std::make_unique<Model<tevsuite::ColourEngine>> (productId);
        case EngineFamily::Time: return std::make_unique<Model<tevsuite::TimeEngine>> (productId);
        case EngineFamily::Instrument: return std::make_unique<Model<tevsuite::InstrumentEngine>> (productId);
    }
    // Null is returned only when familyOf yields none of the four families above.
    return nullptr;
}
} // namespace tev
