// Factory presets of the dynamics family.

#include "catalog/factory_presets.h"

namespace tev
{
FactoryPresetList dynamicsPresets (int productId)
{
    switch (productId)
    {
        default: return {};
    }
}
} // namespace tev
