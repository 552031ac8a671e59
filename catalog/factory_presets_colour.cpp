// Factory presets of the colour family.

#include "catalog/factory_presets.h"

namespace tev
{
FactoryPresetList colourPresets (int productId)
{
    switch (productId)
    {
        default: return {};
    }
}
} // namespace tev
