/*
 * Routes a product id to its engine family by range tests whose order matters, then has that
 * family's function fill a zeroed descriptor, which is returned by value.
 */
#include "catalog/catalog.h"

namespace tev
{
EngineFamily familyOf (int productId)
{
    if (productId <= 20)
        return EngineFamily::Dynamics;
    // Id 50 matches the first range and 25 the second, since ids up to 20 have already returned.
    if ((productId >= 49 && productId <= 54) || productId <= 30)
        return EngineFamily::Colour;
    if (productId <= 48)
        return EngineFamily::Time;
    return EngineFamily::Instrument;
}

ModelDescriptor describeModel (int productId)
{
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
