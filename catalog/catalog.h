#pragma once
// The model catalog: the one place that says what a product id is called and which
// parameters it has. Pure functions over static data; nothing here allocates.

#include <cstdint>

namespace tev
{
constexpr int kMaxParameters = 32;

enum class EngineFamily
{
    Dynamics,
    Colour,
    Time,
    Instrument
};

struct ParameterSpec
{
    const char* id;
    const char* label;
    float minimum;
    float maximum;
    float defaultValue;
    const char* unit;
};

struct ModelDescriptor
{
    const char* name;
    const char* subtitle;
    ParameterSpec parameters[kMaxParameters];
    int32_t parameterCount;
    uint32_t accentColour; // ARGB
};

// Constant in a constant expression, so that a wrapper of one product can pick its family's
// engine when it is compiled.
constexpr EngineFamily familyOf (int productId)
{
    if (productId <= 20)
        return EngineFamily::Dynamics;
    if ((productId >= 49 && productId <= 54) || productId <= 30)
        return EngineFamily::Colour;
    if (productId <= 48)
        return EngineFamily::Time;
    return EngineFamily::Instrument;
}

// Clears the record, then fills it with the family function that familyOf names.
ModelDescriptor describeModel (int productId);

// Each fills a cleared descriptor; an id outside the family gets the family's fallback entry.
void describeDynamicsModel (int productId, ModelDescriptor& descriptor);
void describeColourModel (int productId, ModelDescriptor& descriptor);
void describeTimeModel (int productId, ModelDescriptor& descriptor);
void describeInstrumentModel (int productId, ModelDescriptor& descriptor);

// True when the id names one of the 61 models (not a fallback entry).
bool isCatalogModel (int productId);
} // namespace tev
