#pragma once
// Colour family (ids 21 to 30 and 49 to 54). Until its models are built the engine keeps its
// id, its parameter count and the installed impulse response, and passes audio through.

#include <vector>

namespace tevsuite
{
class ColourEngine
{
public:
    static constexpr int kMaxImpulseLength = 2048;

    explicit ColourEngine (int productId);

    void prepare (double sampleRate);
    void processFrame (float& left, float& right, const float* parameters);
    int latencySamples() const { return 0; }

    // Keeps at most the first 2048 samples; an empty response installs a unit impulse.
    // Clears the convolution history. Allocates: never call it while audio runs.
    void setImpulseResponse (const std::vector<float>& impulse);
    const std::vector<float>& impulseResponse() const { return impulse; }

    int productId() const { return id; }
    int parameterCount() const { return parameters; }

private:
    int id;
    int parameters = 0;
    double sampleRate = 48000.0;
    std::vector<float> impulse { 1.0f };
};
} // namespace tevsuite
