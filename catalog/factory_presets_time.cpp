// Factory presets of the time family.

#include "catalog/factory_presets.h"

namespace tev
{
namespace
{
const FactoryPreset quartzVeil[] = {
    { "Vocal Plate", "A bright, smooth plate that sits behind a lead vocal",
      { { "decay", 1.8f }, { "predelay", 35.0f }, { "damping", 9000.0f }, { "modulation", 0.3f }, { "mix", 0.22f } } },
    { "Snare Plate", "Short, dense and bright: the classic crack and tail on a snare",
      { { "decay", 1.2f }, { "diffusion", 0.8f }, { "predelay", 5.0f }, { "damping", 11000.0f }, { "mix", 0.3f } } },
    { "Dark Plate", "A long, dark wash that stays out of the way of the mix",
      { { "decay", 4.5f }, { "damping", 2500.0f }, { "predelay", 20.0f }, { "mix", 0.3f } } },
    { "Drum Room Plate", "A tight, low-diffusion plate for a whole drum bus",
      { { "decay", 0.6f }, { "diffusion", 0.45f }, { "predelay", 0.0f }, { "damping", 7000.0f }, { "mix", 0.2f } } },
    { "Shimmer Wide", "A very wide, gently moving tail for pads and guitars",
      { { "decay", 6.0f }, { "modulation", 0.8f }, { "width", 2.0f }, { "damping", 8000.0f }, { "mix", 0.4f } } },
    { "Infinite Wash", "An almost endless tail, fully wet, for an effect return",
      { { "decay", 12.0f }, { "diffusion", 0.75f }, { "damping", 5000.0f }, { "modulation", 0.5f }, { "mix", 1.0f } } },
};
} // namespace

FactoryPresetList timePresets (int productId)
{
    switch (productId)
    {
        case 32: return listOf (quartzVeil);
        default: return {};
    }
}
} // namespace tev
