#pragma once
// Gives the parameters of a JUCE-generated LV2 dsp.ttl the units the catalog names. JUCE's LV2
// helper writes each parameter as a `plug:<id>` block without `units:unit`, so an LV2 host shows
// bare numbers where the editor and the VST3 host show "6500 Hz". Plain C++: no JUCE.

#include "catalog/catalog.h"
#include "tools/lv2/ttl_text.h"

#include <string>
#include <string_view>

namespace tev
{
// The Turtle object of `units:unit` for a catalog unit: a term of the LV2 units vocabulary
// ("units:hz") where one exists, otherwise an inline unit rendered as the editor writes it
// ("%f Q"). Empty for a unitless parameter.
std::string lv2UnitObject (std::string_view catalogUnit);

// The whole file with the units added, or one line saying what is wrong.
using Lv2UnitsResult = TtlEdit;

// Adds `units:unit ...` as the last statement of every parameter block of `ttl` whose symbol is
// a parameter of `descriptor` with a unit. A block that already ends with that statement is left
// as it is, so a second run changes nothing. A file that is not a JUCE dsp.ttl, a catalog
// parameter (with or without a unit) without a block, or a block that names another unit is an
// error.
Lv2UnitsResult addLv2Units (std::string_view ttl, const ModelDescriptor& descriptor);
} // namespace tev
