// Factory presets of the instrument family.

#include "catalog/factory_presets.h"

namespace tev
{
FactoryPresetList instrumentPresets (int productId)
{
    switch (productId)
    {
        default: return {};
    }
}
} // namespace tev
