#pragma once
// Dynamics, EQ and filter family (ids 20 and below). Until its models are built the engine
// keeps its id and descriptor and passes audio through unchanged.

#include "catalog/catalog.h"

namespace tevsuite
{
class DynamicsEngine
{
public:
    explicit DynamicsEngine (int productId);

    void prepare (double sampleRate);
    void processFrame (float& left, float& right, const float* parameters);
    float bandMeter (int index) const;
    int latencySamples() const { return latency; }
    float gainReduction() const { return reductionDb; }

    int productId() const { return id; }
    const tev::ModelDescriptor& model() const { return descriptor; }

private:
    int id;
    tev::ModelDescriptor descriptor {};
    double sampleRate = 44100.0;
    int latency = 0;
    float reductionDb = 0.0f;
    float bandGains[4] {};
};
} // namespace tevsuite
