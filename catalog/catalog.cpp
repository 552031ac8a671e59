/*
 * Maps a product id to its model record through the family that familyOf picks, and separately
 * tells real models from fallback entries by a plain range test.
 */
#include "catalog/catalog.h"

namespace tev
{
ModelDescriptor describeModel (int productId)
{
    // The family functions expect a cleared record.
    ModelDescriptor d {};
    switch (familyOf (productId))
    {
        case EngineFamily::Dynamics: describeDynamicsModel (productId, d); break;
        case EngineFamily::Colour: describeColourModel (productId, d); break;
        case EngineFamily::Time: describeTimeModel (productId, d); break;
        case EngineFamily::Instrument: describeInstrumentModel (productId, d); break;
    }
    return d;
}

bool isCatalogModel (int productId)
{
    return productId >= 2 && productId <= 62;
}
} // namespace tev
