#include "engines/instrument/instrument_engine.h"

namespace tevsuite
{
InstrumentEngine::InstrumentEngine (int productId) : id (productId)
{
    tev::describeInstrumentModel (productId, descriptor);
}

void InstrumentEngine::prepare (double rate)
{
    sampleRate = rate;
    pitchBend = 0.0;
    sounding.reset();
}

void InstrumentEngine::processFrame (float& left, float& right, const float*)
{
    left = 0.0f;
    right = 0.0f;
}

void InstrumentEngine::noteOn (int note, float)
{
    if (note >= 0 && note < 128)
        sounding.set (static_cast<std::size_t> (note));
}

void InstrumentEngine::noteOff (int note)
{
    if (note >= 0 && note < 128)
        sounding.reset (static_cast<std::size_t> (note));
}

void InstrumentEngine::allNotesOff()
{
    sounding.reset();
}
} // namespace tevsuite
