/*
 * Picks the engine family from a product id at run time and hands the id on to that family's
 * compile-time factory.
 */
#include "engines/engine.h"

namespace tev
{
std::unique_ptr<Engine> createEngine (int productId)
{
    switch (familyOf (productId))
    {
        case EngineFamily::Dynamics: return createFamilyEngine<EngineFamily::Dynamics> (productId);
        case EngineFamily::Colour: return createFamilyEngine<EngineFamily::Colour> (productId);
        case EngineFamily::Time: return createFamilyEngine<EngineFamily::Time> (productId);
        case EngineFamily::Instrument: return createFamilyEngine<EngineFamily::Instrument> (productId);
    }
    // A family value outside the four cases gives a null pointer.
    return nullptr;
}
} // namespace tev
