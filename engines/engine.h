#pragma once
// The per-frame DSP interface the processor drives, the four family adapters and the
// creation by product id. Plain C++: no JUCE.

#include "catalog/catalog.h"
#include "engines/colour/colour_engine.h"
#include "engines/dynamics/dynamics_engine.h"
#include "engines/instrument/instrument_engine.h"
#include "engines/time/time_engine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

namespace tev
{
class Engine
{
public:
    virtual ~Engine() = default;

    // The family adapters make a prepare at the rate of the previous one allocation-free: the
    // block loop uses it on the audio thread to bring back an engine whose state overflowed.
    virtual void prepare (double sampleRate) = 0;
    virtual void processFrame (float& left, float& right, const float* parameters) = 0;
    virtual float bandMeter (int index) = 0;
    virtual int latencySamples() = 0;
    virtual float gainReduction() = 0;
    virtual void noteOn (int note, float velocity) = 0;
    virtual void noteOff (int note) = 0;
    virtual void allNotesOff() = 0;
    virtual void setPitchBend (float semitones) = 0;
    virtual void setImpulseResponse (const std::vector<float>& impulse) = 0;

    // Optional: renders `frames` frames in place at once, the same samples as that many
    // processFrame calls; frame j's parameter values start at parameters + j * parameterStride
    // (stride 0: the same values for every frame). An engine without such a path returns false
    // and touches nothing; the block loop then calls processFrame.
    virtual bool processRun (float* /*left*/, float* /*right*/, int /*frames*/, const float* /*parameters*/, int /*parameterStride*/)
    {
        return false;
    }

    // Optional: true when the engine rests at these parameter values: every state it keeps is
    // exactly zero (meters included), a frame of +0 input on both sides would give an output of
    // zero and leave all of it so, and nothing in it moves with time (no phase, generator or
    // counter that a later frame would hear). The block loop may then skip frames of silence
    // without calling the engine. An engine that cannot tell answers false.
    virtual bool isIdle (const float* /*parameters*/) { return false; }

    // While it rests: advances what moves with time (phases, indices) as `frames` frames of
    // silence at these values would, rendering nothing. Called for the frames the block loop
    // skips, after isIdle said true.
    virtual void restSilence (int /*frames*/, const float* /*parameters*/) {}
};

// Forwards to one family engine held by value and answers what the family does not support
// with a no-op or zero.
template <typename EngineT>
class Model final : public Engine
{
public:
    explicit Model (int productId) : engine (productId), prepared (productId) {}

    // The state a prepare leaves is kept; asked again for the same rate, the adapter copies it
    // back into storage of the same sizes, which allocates nothing, whatever the family's own
    // prepare does. That is the state a new prepare at that rate would give.
    void prepare (double sampleRate) override
    {
        if constexpr (std::is_copy_assignable_v<EngineT>)
        {
            if (sampleRate == preparedRate)
            {
                engine = prepared;
                return;
            }
            engine.prepare (sampleRate);
            prepared = engine;
            preparedRate = sampleRate;
        }
        else
        {
            engine.prepare (sampleRate);
        }
    }

    void processFrame (float& left, float& right, const float* parameters) override
    {
        engine.processFrame (left, right, parameters);
    }

    float bandMeter (int index) override
    {
        if constexpr (isDynamics)
            return engine.bandMeter (std::clamp (index, 0, 3));
        else
            return 0.0f;
    }

    int latencySamples() override
    {
        if constexpr (isInstrument)
            return 0;
        else
            return engine.latencySamples();
    }

    float gainReduction() override
    {
        if constexpr (isDynamics)
            return engine.gainReduction();
        else
            return 0.0f;
    }

    void noteOn (int note, float velocity) override
    {
        if constexpr (isInstrument)
            engine.noteOn (note, velocity);
    }

    void noteOff (int note) override
    {
        if constexpr (isInstrument)
            engine.noteOff (note);
    }

    void allNotesOff() override
    {
        if constexpr (isInstrument)
            engine.allNotesOff();
    }

    void setPitchBend (float semitones) override
    {
        if constexpr (isInstrument)
            engine.setPitchBend (std::isfinite (semitones) ? std::clamp (semitones, -48.0f, 48.0f) : 0.0f);
    }

    void setImpulseResponse (const std::vector<float>& impulse) override
    {
        if constexpr (isColour)
        {
            engine.setImpulseResponse (impulse);
            // What a prepare then this response would give.
            if constexpr (std::is_copy_assignable_v<EngineT>)
                prepared.setImpulseResponse (impulse);
        }
    }

    bool processRun (float* left, float* right, int frames, const float* parameters, int parameterStride) override
    {
        if constexpr (isTime || isColour || isDynamics || isInstrument)
            return engine.processRun (left, right, frames, parameters, parameterStride);
        else
            return false;
    }

    bool isIdle (const float* parameters) override
    {
        if constexpr (isDynamics || isColour || isTime || isInstrument)
            return engine.isIdle (parameters);
        else
            return false;
    }

    void restSilence (int frames, const float* parameters) override
    {
        if constexpr (isTime || isInstrument)
            engine.restSilence (frames, parameters);
        else if constexpr (isColour)
            engine.restSilence (frames);
        else if constexpr (isDynamics)
            engine.restSilence (frames, parameters);
    }

    EngineT& family() noexcept { return engine; }

private:
    static constexpr bool isDynamics = std::is_same_v<EngineT, tevsuite::DynamicsEngine>;
    static constexpr bool isColour = std::is_same_v<EngineT, tevsuite::ColourEngine>;
    static constexpr bool isInstrument = std::is_same_v<EngineT, tevsuite::InstrumentEngine>;
    static constexpr bool isTime = std::is_same_v<EngineT, tevsuite::TimeEngine>;

    EngineT engine;
    EngineT prepared;             // the state the last prepare left (see prepare)
    double preparedRate = 0.0;    // 0: not prepared yet
};

// Allocates the adapter of the id's family (ids without a model included).
std::unique_ptr<Engine> createEngine (int productId);

// The same for a family known when compiling: a plug-in wrapper of one product calls this, so
// that its module holds no other family's code.
template <EngineFamily Family>
std::unique_ptr<Engine> createFamilyEngine (int productId)
{
    if constexpr (Family == EngineFamily::Dynamics)
        return std::make_unique<Model<tevsuite::DynamicsEngine>> (productId);
    else if constexpr (Family == EngineFamily::Colour)
        return std::make_unique<Model<tevsuite::ColourEngine>> (productId);
    else if constexpr (Family == EngineFamily::Time)
        return std::make_unique<Model<tevsuite::TimeEngine>> (productId);
    else
        return std::make_unique<Model<tevsuite::InstrumentEngine>> (productId);
}
} // namespace tev
