#pragma once
// A scripted engine for processor tests: records what the block loop hands it, frame by frame.

#include "engines/engine.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace tevtest
{
struct EngineCall
{
    long frame;  // frames processed before the call
    std::string what;
    int note;
    float value;
};

class RecordingEngine final : public tev::Engine
{
public:
    int latency = 0;
    long frames = 0;
    std::vector<std::array<float, tev::kMaxParameters>> seenParameters;
    std::vector<EngineCall> calls;
    bool recordParameters = false;
    // Takes runs of frames (as the plate does), each frame of a run as processFrame takes it.
    bool takesRuns = false;
    // Output of one frame from its input; by default the engine passes audio through.
    std::function<void (float&, float&)> render;

    void prepare (double) override { frames = 0; }
    void processFrame (float& l, float& r, const float* p) override
    {
        if (recordParameters)
        {
            std::array<float, tev::kMaxParameters> copy {};
            std::copy (p, p + tev::kMaxParameters, copy.begin());
            seenParameters.push_back (copy);
        }
        if (render)
            render (l, r);
        ++frames;
    }
    bool processRun (float* left, float* right, int count, const float* p, int stride) override
    {
        if (takesRuns)
            for (int j = 0; j < count; ++j)
                processFrame (left[j], right[j], p + j * stride);
        return takesRuns;
    }
    float bandMeter (int index) override { return (float) index + 0.5f; }
    int latencySamples() override { return latency; }
    float gainReduction() override { return 3.25f; }
    void noteOn (int note, float velocity) override { calls.push_back ({ frames, "on", note, velocity }); }
    void noteOff (int note) override { calls.push_back ({ frames, "off", note, 0.0f }); }
    void allNotesOff() override { calls.push_back ({ frames, "alloff", -1, 0.0f }); }
    void setPitchBend (float semitones) override { calls.push_back ({ frames, "bend", -1, semitones }); }
    void setImpulseResponse (const std::vector<float>& ir) override { calls.push_back ({ frames, "ir", (int) ir.size(), 0.0f }); }
};
} // namespace tevtest
