#pragma once
// Parameter arrays of any model, by the catalog: defaults, a slot by its id, defaults with some
// parameters set by id, and a factory preset by name. Shared by the family tests.

#include "catalog/catalog.h"
#include "catalog/factory_presets.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

namespace catalogtest
{
using Params = std::array<float, tev::kMaxParameters>;

// Catalog defaults of a model, zeros after the last slot.
inline Params defaultsOf (int productId)
{
    const tev::ModelDescriptor d = tev::describeModel (productId);
    Params p {};
    for (int k = 0; k < d.parameterCount; ++k)
        p[static_cast<std::size_t> (k)] = d.parameters[k].defaultValue;
    return p;
}

// Slot index of a parameter id of a model (fails the test when there is none).
inline std::size_t slotOf (int productId, const std::string& parameterId)
{
    const tev::ModelDescriptor d = tev::describeModel (productId);
    for (int k = 0; k < d.parameterCount; ++k)
        if (parameterId == d.parameters[k].id)
            return static_cast<std::size_t> (k);
    ADD_FAILURE() << "model " << productId << " has no parameter " << parameterId;
    return 0;
}

// Defaults of a model with some parameters set by id.
inline Params paramsOf (int productId, std::initializer_list<std::pair<const char*, float>> settings)
{
    Params p = defaultsOf (productId);
    for (const auto& s : settings)
        p[slotOf (productId, s.first)] = s.second;
    return p;
}

// A factory preset's full setting, by name; fails the test (and gives the defaults) when the
// model has no preset of that name or the preset does not fit the model.
inline Params presetOf (int productId, const char* name)
{
    Params p = defaultsOf (productId);
    const int index = tev::findFactoryPreset (productId, name);
    if (index < 0)
    {
        ADD_FAILURE() << "model " << productId << " has no preset \"" << name << "\"";
        return p;
    }
    float slots[tev::kMaxParameters];
    EXPECT_TRUE (tev::presetSlotValues (tev::describeModel (productId), tev::factoryPresets (productId).presets[index], slots));
    for (int k = 0; k < tev::kMaxParameters; ++k)
        p[static_cast<std::size_t> (k)] = slots[k];
    return p;
}
} // namespace catalogtest
