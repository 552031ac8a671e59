// Factory presets of the time family.

#include "catalog/factory_presets.h"

namespace tev
{
FactoryPresetList timePresets (int productId)
{
    switch (productId)
    {
        default: return {};
    }
}
} // namespace tev
