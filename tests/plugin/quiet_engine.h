#pragma once
// A base for small test and benchmark engines: no meters, no latency, no notes, no impulse.
// A derived engine writes only the calls its test is about.

#include "engines/engine.h"

#include <vector>

namespace tevtest
{
class QuietEngine : public tev::Engine
{
public:
    void prepare (double) override {}
    float bandMeter (int) override { return 0.0f; }
    int latencySamples() override { return 0; }
    float gainReduction() override { return 0.0f; }
    void noteOn (int, float) override {}
    void noteOff (int) override {}
    void allNotesOff() override {}
    void setPitchBend (float) override {}
    void setImpulseResponse (const std::vector<float>&) override {}
};
} // namespace tevtest
