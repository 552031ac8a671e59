#pragma once
// Factory presets: named starting points for every model, as plain data beside the catalog.
// A preset names only the parameters it moves from their defaults; every other slot keeps its
// catalog default. One table per family (factory_presets_<family>.cpp), a switch by id in each.

#include "catalog/catalog.h"

namespace tev
{
struct PresetValue
{
    const char* id; // a catalog parameter id of the model; nullptr ends the list
    float value;    // plain value, inside the parameter's range
};

struct FactoryPreset
{
    const char* name;    // as the preset menus show it ("Vocal Plate")
    const char* purpose; // one line: what it is for
    PresetValue values[kMaxParameters];
};

struct FactoryPresetList
{
    const FactoryPreset* presets = nullptr;
    int count = 0;
};

// A family table's list for one model's array of presets.
template <int N>
constexpr FactoryPresetList listOf (const FactoryPreset (&presets)[N])
{
    return { presets, N };
}

// The factory presets of a product; empty for ids without a model.
FactoryPresetList factoryPresets (int productId);

// Each family's table; an id outside the family gets an empty list.
FactoryPresetList dynamicsPresets (int productId);
FactoryPresetList colourPresets (int productId);
FactoryPresetList timePresets (int productId);
FactoryPresetList instrumentPresets (int productId);

// Number of entries before the terminating nullptr id.
int presetValueCount (const FactoryPreset& preset);

// The preset's full setting in slot order: the catalog defaults with the preset's values put in
// their slots. Writes descriptor.parameterCount values; returns false (and writes the defaults)
// when the preset names an id the model does not have or a value outside its range.
bool presetSlotValues (const ModelDescriptor& descriptor, const FactoryPreset& preset,
                       float (&slotValues)[kMaxParameters]);

// Index of the preset whose name matches, ignoring ASCII case; -1 when there is none.
int findFactoryPreset (int productId, const char* name);
} // namespace tev
