/*
 * Gathers a product's presets from its family table, finds one by name, and expands one into a
 * full row of values in slot order. The expansion ties preset entries to descriptor slots by id
 * string, so the order of entries within a preset does not matter. It writes the defaults first
 * and the preset's values last, after every entry has passed its checks.
 */
#include "catalog/factory_presets.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace tev
{
FactoryPresetList factoryPresets (int productId)
{
    // familyOf has no failure value: id 0 would land in Dynamics and id 99 in Instrument, so
    // unknown ids must stop here.
    if (! isCatalogModel (productId))
        return {};
    switch (familyOf (productId))
    {
        case EngineFamily::Dynamics: return dynamicsPresets (productId);
        case EngineFamily::Colour: return colourPresets (productId);
        case EngineFamily::Time: return timePresets (productId);
        case EngineFamily::Instrument: return instrumentPresets (productId);
    }
    return {};
}

int presetValueCount (const FactoryPreset& preset)
{
    int n = 0;
    // The bound is tested first because a preset that fills all 32 entries has no terminator.
    while (n < kMaxParameters && preset.values[n].id != nullptr)
        ++n;
    return n;
}

bool presetSlotValues (const ModelDescriptor& descriptor, const FactoryPreset& preset,
                       float (&slotValues)[kMaxParameters])
{
    for (int slot = 0; slot < kMaxParameters; ++slot)
        slotValues[slot] = slot < descriptor.parameterCount ? descriptor.parameters[slot].defaultValue : 0.0f;

    // Entries go into a copy, so a bad one halfway through still leaves plain defaults in
    // slotValues.
    float chosen[kMaxParameters];
    for (int slot = 0; slot < kMaxParameters; ++slot)
        chosen[slot] = slotValues[slot];

    const int count = presetValueCount (preset);
    for (int i = 0; i < count; ++i)
    {
        const auto& entry = preset.values[i];
        int slot = 0;
        while (slot < descriptor.parameterCount && std::strcmp (descriptor.parameters[slot].id, entry.id) != 0)
            ++slot;
        if (slot == descriptor.parameterCount)
            return false;
        const auto& spec = descriptor.parameters[slot];
        // NaN compares false against both limits, so the range test alone would let it through.
        // Values equal to a limit pass.
        if (! std::isfinite (entry.value) || entry.value < spec.minimum || entry.value > spec.maximum)
            return false;
        chosen[slot] = entry.value;
    }

    for (int slot = 0; slot < kMaxParameters; ++slot)
        slotValues[slot] = chosen[slot];
    return true;
}

int findFactoryPreset (int productId, const char* name)
{
    if (name == nullptr)
        return -1;
    const auto list = factoryPresets (productId);
    for (int i = 0; i < list.count; ++i)
    {
        const char* a = list.presets[i].name;
        const char* b = name;
        while (*a != '\0' && *b != '\0'
               && std::tolower (static_cast<unsigned char> (*a)) == std::tolower (static_cast<unsigned char> (*b)))
        {
            ++a;
            ++b;
        }
        // Both strings must end together, or "Growl" would match a longer name that starts with
        // it.
        if (*a == '\0' && *b == '\0')
            return i;
    }
    return -1;
}
} // namespace tev
