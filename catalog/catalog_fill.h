#pragma once
// Shared by the four family tables: writes one model's record into a cleared descriptor.

#include "catalog/catalog.h"

#include <initializer_list>

namespace tev
{
inline void fillModel (ModelDescriptor& d,
                       const char* name,
                       const char* subtitle,
                       uint32_t accentColour,
                       std::initializer_list<ParameterSpec> slots)
{
    d.name = name;
    d.subtitle = subtitle;
    d.accentColour = accentColour;
    d.parameterCount = 0;
    for (const auto& slot : slots)
        if (d.parameterCount < kMaxParameters)
            d.parameters[d.parameterCount++] = slot;
}
} // namespace tev
